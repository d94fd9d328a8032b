#include "update/BackgroundUpdateCheck.h"

#include "update/OwnModulePin.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace
{
// The process-wide slot. Nothing in it has a destructor, so nothing is torn down at process exit
// while a worker may still be finishing.
struct Slot
{
  std::mutex mutex;
  bool running = false;
  UpdateCheckTicket started = 0;  // the latest check started
  UpdateCheckTicket finished = 0; // the latest check finished
  UpdateCheckOutcome latest;      // the outcome of the latest check finished
};
static_assert(std::is_trivially_destructible_v<Slot>);
constinit Slot gSlot;

// What a worker needs, owned by the worker: nothing of an instance.
struct CheckRequest
{
  UpdateCheckTicket ticket = 0;
  std::string url;
  std::string localVersion;
};

void Publish(UpdateCheckTicket ticket, const UpdateCheckOutcome& outcome)
{
  std::lock_guard<std::mutex> lock(gSlot.mutex);
  gSlot.latest = outcome;
  gSlot.finished = ticket;
  gSlot.running = false;
  // Every instance's update icon follows the latest check at its next idle tick.
  gUpdateAvailable.store(outcome.result == kUpdateCheckUpdateAvailable, std::memory_order_relaxed);
}

// At process exit: a worker still inside libcurl must not see the libraries it uses (TLS above all)
// torn down under it, which happens after the exit handlers. The transfer ends within its bound.
void WaitForWorkerAtExit()
{
  const auto end =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kUpdateTransferTimeoutMs + 1000);
  while (IsUpdateCheckRunning() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Once, before the first worker: libcurl's global set-up, complete before any worker runs, then
// the exit handler, registered after the set-up so that it runs before the set-up's own clean-up
// at exit (exit handlers run in reverse order of registration).
void PrepareForWorkers()
{
  static const bool prepared = []
  {
    InitUpdateCheckTransfers();
    std::atexit(WaitForWorkerAtExit);
    return true;
  }();
  (void)prepared;
}

void RunCheck(CheckRequest request)
{
  UpdateCheckOutcome outcome;
  outcome.result = CheckForUpdate(request.localVersion.c_str(), request.url.c_str(), outcome.errorText,
                                  &outcome.errorCode);
  Publish(request.ticket, outcome);
}
} // namespace

UpdateCheckTicket StartBackgroundUpdateCheck(const char* url, const char* localVersion)
{
  CheckRequest request{0, url ? url : "", localVersion ? localVersion : ""};
  {
    std::lock_guard<std::mutex> lock(gSlot.mutex);
    if (gSlot.running) return gSlot.started;
    request.ticket = ++gSlot.started;
    gSlot.running = true;
  }
  const UpdateCheckTicket ticket = request.ticket;
  // The worker may outlive the instance that asked and the host's hold on the module.
  if (KeepOwnModuleMapped())
  {
    PrepareForWorkers();
    try
    {
      std::thread(RunCheck, std::move(request)).detach();
      return ticket;
    }
    catch (...)
    {
      // No thread: the check ends below without a transfer.
    }
  }
  Publish(ticket, UpdateCheckOutcome{});
  return ticket;
}

bool FinishedUpdateCheckOutcome(UpdateCheckTicket ticket, UpdateCheckOutcome& outcome)
{
  std::lock_guard<std::mutex> lock(gSlot.mutex);
  if (ticket == 0 || gSlot.finished < ticket) return false;
  outcome = gSlot.latest;
  return true;
}

bool IsUpdateCheckRunning()
{
  std::lock_guard<std::mutex> lock(gSlot.mutex);
  return gSlot.running;
}
