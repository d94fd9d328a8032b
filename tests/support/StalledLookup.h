#pragma once
// The test side of the preloaded stalled-lookup library (StalledLookupShim.cpp): the service
// address whose name never resolves, and the library's counters. A program that runs without the
// library sees Loaded() false.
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
