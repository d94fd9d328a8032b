#include "update/BackgroundUpdateCheck.h"

#include "update/OwnModulePin.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/types.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <utility>

namespace
{
// The longest the process's exit waits for a stopped transfer. libcurl asks whether to stop at
// least about once a second in every phase of a transfer (four times a second while it waits for
// a name look-up), so a stopped transfer ends within about a second; the rest is margin for a
// loaded machine.
constexpr auto kExitWait = std::chrono::seconds(2);

// The process-wide slot. Nothing in it has a destructor, so nothing is torn down at process exit
// while a worker may still be finishing.
struct Slot
{
  std::mutex mutex;
  // The process whose worker runs the current check, 0 while none runs. Written under the lock;
  // read without it where a forked child must not touch a lock that it may have been handed held.
  std::atomic<pid_t> runningIn{0};
  UpdateCheckTicket started = 0;  // the latest check started
  UpdateCheckTicket finished = 0; // the latest check finished
  UpdateCheckOutcome latest;      // the outcome of the latest check finished
};
static_assert(std::is_trivially_destructible_v<Slot>);
constinit Slot gSlot;

// Set when the process exits: a running transfer stops at libcurl's next progress call.
constinit std::atomic<bool> gExiting{false};

// What a worker needs, owned by the worker: nothing of an instance.
struct CheckRequest
{
  UpdateCheckTicket ticket = 0;
  std::string url;
  std::string localVersion;
  UpdateTransferTimeouts timeouts;
};

bool RunningHere()
{
  return gSlot.runningIn.load() == getpid();
}

void Publish(UpdateCheckTicket ticket, const UpdateCheckOutcome& outcome)
{
  std::lock_guard<std::mutex> lock(gSlot.mutex);
  gSlot.latest = outcome;
  gSlot.finished = ticket;
  gSlot.runningIn.store(0);
  // Every instance's update icon follows the latest check at its next idle tick.
  gUpdateAvailable.store(outcome.result == kUpdateCheckUpdateAvailable, std::memory_order_relaxed);
}

// A fork must not copy the slot's lock while another thread holds it: the child would have no
// thread to release it. The lock is held across the fork, which is safe because every section
// under it is a few loads and stores that take no other lock. The child has no worker, so it
// starts with an empty slot (and no stop); its tickets go on from the parent's, so an instance
// there that waits for the parent's check takes the outcome of the child's next one.
void LockSlotForFork()
{
  gSlot.mutex.lock();
}
void UnlockSlotInParent()
{
  gSlot.mutex.unlock();
}
void EmptySlotInChild()
{
  gSlot.runningIn.store(0);
  gExiting.store(false);
  gSlot.mutex.unlock();
}

// Once, before the slot's lock is first taken. Handlers that a module registers are dropped when
// it is unloaded, so this does not wait for the module to be pinned.
void WatchForForks()
{
  static const bool watching = pthread_atfork(LockSlotForFork, UnlockSlotInParent, EmptySlotInChild) == 0;
  (void)watching;
}

// At process exit: a worker still inside libcurl must not see the libraries it uses (TLS above all)
// torn down under it, which happens after the exit handlers. Its transfer is stopped, and the
// worker ends soon after. A forked child inherits this handler but not the worker: it goes on.
void StopWorkerAtExit()
{
  if (!RunningHere()) return;
  gExiting.store(true);
  const auto end = std::chrono::steady_clock::now() + kExitWait;
  while (RunningHere() && std::chrono::steady_clock::now() < end)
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
    std::atexit(StopWorkerAtExit);
    return true;
  }();
  (void)prepared;
}

void RunCheck(CheckRequest request)
{
  UpdateCheckOutcome outcome;
  outcome.result = CheckForUpdate(request.localVersion.c_str(), request.url.c_str(), outcome.errorText,
                                  &outcome.errorCode, request.timeouts, &gExiting);
  Publish(request.ticket, outcome);
}
} // namespace

UpdateCheckTicket StartBackgroundUpdateCheck(const char* url, const char* localVersion,
                                             const UpdateTransferTimeouts& timeouts)
{
  WatchForForks();
  CheckRequest request{0, url ? url : "", localVersion ? localVersion : "", timeouts};
  {
    std::lock_guard<std::mutex> lock(gSlot.mutex);
    // Only this process's own worker is joined.
    if (RunningHere()) return gSlot.started;
    request.ticket = ++gSlot.started;
    gSlot.runningIn.store(getpid());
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
  return RunningHere();
}

void RunWithUpdateCheckSlotLocked(void (*action)(void*), void* context)
{
  WatchForForks();
  std::lock_guard<std::mutex> lock(gSlot.mutex);
  action(context);
}
