#pragma once
// The test side of the preloaded stalled-lookup library (StalledLookupShim.cpp): the service
// address whose name does not resolve, the library's counters, and the end of the look-ups that
// wait. A program that runs without the library sees Loaded() false.
#include <dlfcn.h>

namespace corveltest
{

// An update service whose host name the library's look-up holds for minutes.
inline constexpr char kStalledServiceAddress[] = "http://versions.stalled-lookup.test";

class StalledLookup
{
public:
  static bool Loaded() { return Counter("corvel_stalled_lookups") != nullptr; }
  // Look-ups of a stalled name started in this process.
  static int Lookups() { return Read("corvel_stalled_lookups"); }
  // libcurl transfers running now, and ended so far, in this process.
  static int TransfersRunning() { return Read("corvel_transfers_running"); }
  static int TransfersEnded() { return Read("corvel_transfers_ended"); }
  // The code the last transfer ended with (libcurl's CURLcode); -1 before the first.
  static int LastTransferCode() { return Read("corvel_last_transfer_code"); }
  // Ends the look-ups that wait now: each fails at once, as a name server's error would end it.
  static void EndStalledLookups()
  {
    if (const auto end = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "corvel_end_stalled_lookups")))
      end();
  }

private:
  using CounterFn = int (*)();
  static CounterFn Counter(const char* name)
  {
    return reinterpret_cast<CounterFn>(dlsym(RTLD_DEFAULT, name));
  }
  static int Read(const char* name)
  {
    const CounterFn counter = Counter(name);
    return counter ? counter() : -1;
  }
};

} // namespace corveltest
