// A name server that never answers, for the update check's tests, as a library that test programs
// preload (LD_PRELOAD). getaddrinfo for a host name ending in ".stalled-lookup.test" sleeps far
// longer than any bound of the check and then fails, as the system's resolver does when its name
// servers stay silent; every other name goes to the system's resolver. The library also counts
// those look-ups and libcurl's transfers (curl_easy_perform, started and ended), which the tests
// read through the functions below: they see a check pending, and see it end after its host let go.
//
// It acts on the process that preloads it only: LD_PRELOAD is cleared when it loads, so that the
// X server and the tools a test starts run without it.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <netdb.h>
#include <strings.h>
#include <thread>

namespace
{
constexpr char kStalledSuffix[] = ".stalled-lookup.test";
constexpr auto kStall = std::chrono::minutes(10);

std::atomic<int> gStalledLookups{0};
std::atomic<int> gTransfersRunning{0};
std::atomic<int> gTransfersEnded{0};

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

__attribute__((constructor)) void LeaveChildrenAlone()
{
  unsetenv("LD_PRELOAD");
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
      std::this_thread::sleep_for(kStall);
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

} // extern "C"
