#pragma once
// The host side of a plug-in's world: the application object handed to initialize and to the
// factory (its name is settable, so host identification can be exercised) and the Linux run loop
// on which plug-ins register their timers. The run loop runs only when the host pumps it, on the
// thread that pumps it.
#include "platform/vst3sdk/IHostApplication.h"
#include "platform/vst3sdk/IRunLoop.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvelhost
{

class HostApplication final : public vst3::IHostApplication, public vst3::IRunLoop
{
public:
  explicit HostApplication(std::string name = "corvel-host") : mName(std::move(name)) {}
  ~HostApplication();
  HostApplication(const HostApplication&) = delete;
  HostApplication& operator=(const HostApplication&) = delete;

  void SetName(const std::string& name) { mName = name; }
  // The object as the context handed to initialize and to the factory.
  vst3::FUnknown* Context() { return static_cast<vst3::IHostApplication*>(this); }
  // Whether queryInterface offers the run loop (a host without one can be played this way).
  void SetOffersRunLoop(bool offers) { mOffersRunLoop = offers; }
  // Whether getName answers (a host that never tells its name can be played this way).
  void SetOffersName(bool offers) { mOffersName = offers; }

  // Fires every timer that is due, and every handler whose descriptor is readable; returns how
  // many callbacks ran.
  int PumpOnce();
  // Calls every handler whose descriptor is readable now, and no timer; returns how many ran.
  int PumpDescriptors();
  // Pumps for the given time, sleeping between due times.
  void RunFor(std::chrono::milliseconds duration);
  // Pumps until done() holds or the timeout passes; returns whether done() held. The timeout
  // bounds the time the host waits: what plug-ins spend in its callbacks does not count.
  template <class Done> bool RunUntil(Done done, std::chrono::milliseconds timeout)
  {
    const WaitClock wait(*this);
    while (!done())
    {
      if (wait.Waited() >= timeout) return false;
      RunFor(std::chrono::milliseconds(5));
    }
    return true;
  }
  // The time spent in plug-ins' callbacks since the loop was made. On a loaded machine a plug-in's
  // work (an editor drawing itself anew) can take long; a wait that gives up should give up on
  // waiting, not on work being done.
  std::chrono::steady_clock::duration TimeInCallbacks() const { return mTimeInCallbacks; }
  // The time since it was made, less the time spent in the loop's callbacks meanwhile.
  class WaitClock
  {
  public:
    explicit WaitClock(const HostApplication& host)
        : mHost(host), mStart(std::chrono::steady_clock::now()), mWorkedBefore(host.TimeInCallbacks())
    {
    }
    std::chrono::steady_clock::duration Waited() const
    {
      return std::chrono::steady_clock::now() - mStart - (mHost.TimeInCallbacks() - mWorkedBefore);
    }

  private:
    const HostApplication& mHost;
    std::chrono::steady_clock::time_point mStart;
    std::chrono::steady_clock::duration mWorkedBefore;
  };
  int NumTimers() const { return static_cast<int>(mTimers.size()); }
  // The descriptors plug-ins registered, in registration order.
  std::vector<vst3::FileDescriptor> Descriptors() const;

  // Timers are waited for by their firings, never by the clock: a loaded machine fires them late,
  // not less often. A mark holds how often each timer registered at the time had fired.
  using TickMark = std::vector<std::pair<std::uint64_t, std::uint64_t>>; // timer serial, firings
  TickMark MarkTicks() const;
  // Whether every timer of the mark has fired ticks more times since, or has been unregistered.
  bool TicksDone(const TickMark& mark, int ticks) const;
  // Pumps until every timer registered now has fired ticks more times (or has been unregistered);
  // false when the timeout passed first. Without timers there is nothing to wait for.
  bool RunTicks(int ticks, std::chrono::milliseconds timeout);
  // References plug-ins hold on this object (it is owned by the host and never deletes itself).
  vst3::uint32 RefCount() const { return mRefCount.load(); }

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return ++mRefCount; }
  vst3::uint32 release() override { return --mRefCount; }

  vst3::tresult getName(vst3::char16* name) override;
  vst3::tresult createInstance(vst3::TUID cid, vst3::TUID iid, void** obj) override;

  vst3::tresult registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd) override;
  vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) override;
  vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds) override;
  vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override;

private:
  using Clock = std::chrono::steady_clock;
  struct Timer
  {
    vst3::ITimerHandler* handler;
    std::chrono::milliseconds interval;
    Clock::time_point due;
    std::uint64_t serial; // tells a timer from a later one with the same handler
    std::uint64_t firings;
  };
  struct EventHandler
  {
    vst3::IEventHandler* handler;
    vst3::FileDescriptor fd;
  };

  std::string mName;
  bool mOffersRunLoop = true;
  bool mOffersName = true;
  std::atomic<vst3::uint32> mRefCount{1};
  std::vector<Timer> mTimers;
  std::uint64_t mNextTimerSerial = 1;
  Clock::duration mTimeInCallbacks{};
  std::vector<EventHandler> mEventHandlers;
};

} // namespace corvelhost
