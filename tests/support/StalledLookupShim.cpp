// A name server that never answers, for the update check's tests, as a library that test programs
// preload (LD_PRELOAD). getaddrinfo for a host name ending in ".stalled-lookup.test" waits far
// longer than any bound of the check (ten minutes, or CORVEL_STALLED_LOOKUP_SECONDS) and then
// fails, as the system's resolver does when its name servers stay silent; every other name goes to
// the system's resolver. A test can end the look-ups that wait (they fail at once), so that a check
// ends when the test wants it to rather than at a time-out. The library also counts those look-ups
// and libcurl's transfers (curl_easy_perform, started and ended, and the code of the last), which
// the tests read through the functions below: they see a check pending, and see it end after its
// host let go. With CORVEL_STALLED_LOOKUP_REPORT set, it writes those counts to stderr as the
// process ends, after its exit handlers: what a process left running when it exited.
//
// It acts on the process that preloads it only: LD_PRELOAD is cleared when it loads, so that the
// X server and the tools a test starts run without it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>
#include <strings.h>

namespace
{
constexpr char kStalledSuffix[] = ".stalled-lookup.test";
constexpr auto kDefaultStall = std::chrono::minutes(10);

std::chrono::seconds gStall = kDefaultStall;
bool gReportAtExit = false;
std::atomic<int> gStalledLookups{0};
std::atomic<int> gTransfersRunning{0};
std::atomic<int> gTransfersEnded{0};
std::atomic<int> gLastTransferCode{-1};

// The look-ups that wait; each ends at its stall's end or when a test ends the round it began in.
// Never destroyed: look-up threads that libcurl left behind may still wait at the process's end.
struct Stalls
{
  std::mutex mutex;
  std::condition_variable ended;
  unsigned round = 0;
};
Stalls& TheStalls()
{
  static Stalls* const stalls = new Stalls;
  return *stalls;
}

void Stall()
{
  Stalls& stalls = TheStalls();
  std::unique_lock<std::mutex> lock(stalls.mutex);
  const unsigned round = stalls.round;
  stalls.ended.wait_for(lock, gStall, [&] { return stalls.round != round; });
}

bool IsStalledName(const char* name)
{
  if (!name) return false;
  const size_t length = std::strlen(name);
  const size_t suffix = sizeof(kStalledSuffix) - 1;
  return length >= suffix && strcasecmp(name + length - suffix, kStalledSuffix) == 0;
}

using GetAddrInfoFn = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
using PerformFn = int (*)(void*);

// libcurl may be a dependency of a module loaded with RTLD_LOCAL, out of RTLD_NEXT's reach: it is
// looked up by its name among the loaded libraries.
PerformFn RealPerform()
{
  static std::atomic<PerformFn> real{nullptr};
  PerformFn fn = real.load();
  if (!fn)
    if (void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD))
    {
      fn = reinterpret_cast<PerformFn>(dlsym(library, "curl_easy_perform"));
      real.store(fn);
      dlclose(library);
    }
  return fn;
}

// The settings, read as the library loads; LD_PRELOAD is cleared so that the programs this one
// starts run without the library.
__attribute__((constructor)) void TakeSettings()
{
  unsetenv("LD_PRELOAD");
  if (const char* seconds = std::getenv("CORVEL_STALLED_LOOKUP_SECONDS"))
    gStall = std::chrono::seconds(std::atoi(seconds));
  gReportAtExit = std::getenv("CORVEL_STALLED_LOOKUP_REPORT") != nullptr;
}

// Runs after the program's exit handlers, the update check's among them.
__attribute__((destructor)) void ReportAtExit()
{
  if (!gReportAtExit) return;
  std::fprintf(stderr,
               "stalled-lookup at exit: %d look-up(s), %d transfer(s) running, %d ended, last code %d\n",
               gStalledLookups.load(), gTransfersRunning.load(), gTransfersEnded.load(),
               gLastTransferCode.load());
}
} // namespace

extern "C"
{

  __attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service,
                                                         const addrinfo* hints, addrinfo** result)
  {
    if (IsStalledName(node))
    {
      ++gStalledLookups;
      Stall();
      return EAI_AGAIN;
    }
    static const auto real = reinterpret_cast<GetAddrInfoFn>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real ? real(node, service, hints, result) : EAI_FAIL;
  }

  __attribute__((visibility("default"))) int curl_easy_perform(void* handle)
  {
    const PerformFn real = RealPerform();
    if (!real) return 2; // CURLE_FAILED_INIT
    ++gTransfersRunning;
    const int code = real(handle);
    gLastTransferCode.store(code);
    --gTransfersRunning;
    ++gTransfersEnded;
    return code;
  }

  // How many look-ups of a stalled name have started in this process.
  __attribute__((visibility("default"))) int corvel_stalled_lookups()
  {
    return gStalledLookups.load();
  }
  // How many libcurl transfers are running, and how many have ended, in this process.
  __attribute__((visibility("default"))) int corvel_transfers_running()
  {
    return gTransfersRunning.load();
  }
  __attribute__((visibility("default"))) int corvel_transfers_ended()
  {
    return gTransfersEnded.load();
  }
  // The code the last libcurl transfer ended with; -1 before the first.
  __attribute__((visibility("default"))) int corvel_last_transfer_code()
  {
    return gLastTransferCode.load();
  }
  // Ends every look-up that waits now: each fails at once.
  __attribute__((visibility("default"))) void corvel_end_stalled_lookups()
  {
    Stalls& stalls = TheStalls();
    {
      std::lock_guard<std::mutex> lock(stalls.mutex);
      ++stalls.round;
    }
    stalls.ended.notify_all();
  }

} // extern "C"
