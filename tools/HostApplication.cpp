/*
 * Implements the host object handed to plug-ins: IHostApplication with an optional name, plus an
 * IRunLoop that is offered only when mOffersRunLoop is set. Its timers and descriptor handlers are
 * kept in lists and are called only when the tool drives the loop. PumpOnce fires each due timer
 * and then polls the descriptors without waiting, and RunFor and RunTicks call it repeatedly. Each
 * registered handler holds one reference from registration until it is unregistered or the host is
 * destroyed, and each call holds one more. Time spent inside callbacks is summed in
 * mTimeInCallbacks.
 */
#include "tools/HostApplication.h"

#include "platform/vst3sdk/StringConvert.h"

#include <algorithm>
#include <poll.h>
#include <thread>

namespace corvelhost
{

HostApplication::~HostApplication()
{
  // Releases the registration references of handlers that were never unregistered.
  for (Timer& timer : mTimers)
    timer.handler->release();
  for (EventHandler& entry : mEventHandlers)
    entry.handler->release();
}

vst3::tresult HostApplication::queryInterface(const vst3::TUID iid, void** obj)
{
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::IidEquals(iid, vst3::FUnknown::kIid) || vst3::IidEquals(iid, vst3::IHostApplication::kIid))
  {
    // The caller gets its own reference, as queryInterface requires.
    addRef();
    *obj = static_cast<vst3::IHostApplication*>(this);
    return vst3::kResultOk;
  }
  // Without the flag, kNoInterface tells the plug-in that this host has no run loop.
  if (mOffersRunLoop && vst3::IidEquals(iid, vst3::IRunLoop::kIid))
  {
    addRef();
    *obj = static_cast<vst3::IRunLoop*>(this);
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::tresult HostApplication::getName(vst3::char16* name)
{
  // The offer is checked before the pointer, so a host without a name answers kNotImplemented even
  // for null.
  if (!mOffersName) return vst3::kNotImplemented;
  if (!name) return vst3::kInvalidArgument;
  // 128 is the size of the name buffer a plug-in passes in.
  vst3::Utf8ToUtf16(mName.c_str(), name, 128);
  return vst3::kResultOk;
}

vst3::tresult HostApplication::createInstance(vst3::TUID, vst3::TUID, void** obj)
{
  // Creates nothing, but clears the out pointer so the caller never reads garbage.
  if (obj) *obj = nullptr;
  return vst3::kNotImplemented;
}

vst3::tresult HostApplication::registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd)
{
  // The same handler registered twice gets two entries, and each unregister call removes only the
  // first.
  if (!handler || fd < 0) return vst3::kInvalidArgument;
  handler->addRef();
  mEventHandlers.push_back({handler, fd});
  return vst3::kResultOk;
}

vst3::tresult HostApplication::unregisterEventHandler(vst3::IEventHandler* handler)
{
  auto it = std::find_if(mEventHandlers.begin(), mEventHandlers.end(),
                         [handler](const EventHandler& entry) { return entry.handler == handler; });
  if (it == mEventHandlers.end()) return vst3::kInvalidArgument;
  vst3::IEventHandler* removed = it->handler;
  mEventHandlers.erase(it);
  removed->release();
  return vst3::kResultOk;
}

vst3::tresult HostApplication::registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds)
{
  // A zero interval is rejected; such a timer would be due on every pump.
  if (!handler || milliseconds == 0) return vst3::kInvalidArgument;
  handler->addRef();
  const std::chrono::milliseconds interval(milliseconds);
  // The first firing comes one interval after registration, and the serial is unique per
  // registration, so TicksDone can tell a re-registered handler from its old entry.
  mTimers.push_back({handler, interval, Clock::now() + interval, mNextTimerSerial++, 0});
  return vst3::kResultOk;
}

vst3::tresult HostApplication::unregisterTimer(vst3::ITimerHandler* handler)
{
  auto it = std::find_if(mTimers.begin(), mTimers.end(),
                         [handler](const Timer& timer) { return timer.handler == handler; });
  if (it == mTimers.end()) return vst3::kInvalidArgument;
  vst3::ITimerHandler* removed = it->handler;
  // The entry is erased before the release, since that release may be the last reference and
  // destroy the handler.
  mTimers.erase(it);
  removed->release();
  return vst3::kResultOk;
}

int HostApplication::PumpOnce()
{
  int callbacks = 0;
  const Clock::time_point now = Clock::now();
  // A callback may register or unregister timers: work on a snapshot, holding a reference to each.
  std::vector<vst3::ITimerHandler*> due;
  for (Timer& timer : mTimers)
    if (timer.due <= now)
    {
      // The next due time counts from now, not from the old due time, so a late pump fires once
      // without catching up: with a 10 ms interval due at 100, a pump at 135 fires once and sets
      // 145.
      timer.due = now + timer.interval;
      ++timer.firings;
      timer.handler->addRef();
      due.push_back(timer.handler);
    }
  for (vst3::ITimerHandler* handler : due)
  {
    const Clock::time_point start = Clock::now();
    handler->onTimer();
    mTimeInCallbacks += Clock::now() - start;
    handler->release();
    ++callbacks;
  }
  // Descriptors are polled after the timers, in the same pump.
  return callbacks + PumpDescriptors();
}

int HostApplication::PumpDescriptors()
{
  int callbacks = 0;
  std::vector<pollfd> fds;
  for (const EventHandler& entry : mEventHandlers)
    fds.push_back({entry.fd, POLLIN, 0});
  // A zero timeout makes poll return at once; fds[i] matches mEventHandlers[i] as they were when
  // the array was built.
  if (!fds.empty() && poll(fds.data(), fds.size(), 0) > 0)
  {
    // As with timers: a handler may unregister itself or others while being called.
    const std::vector<EventHandler> handlers = mEventHandlers;
    for (const EventHandler& entry : handlers)
      entry.handler->addRef();
    for (size_t i = 0; i < fds.size(); ++i)
      if (fds[i].revents & POLLIN)
      {
        const Clock::time_point start = Clock::now();
        handlers[i].handler->onFDIsSet(handlers[i].fd);
        mTimeInCallbacks += Clock::now() - start;
        ++callbacks;
      }
    for (const EventHandler& entry : handlers)
      entry.handler->release();
  }
  return callbacks;
}

std::vector<vst3::FileDescriptor> HostApplication::Descriptors() const
{
  std::vector<vst3::FileDescriptor> fds;
  for (const EventHandler& entry : mEventHandlers)
    fds.push_back(entry.fd);
  return fds;
}

HostApplication::TickMark HostApplication::MarkTicks() const
{
  TickMark mark;
  for (const Timer& timer : mTimers)
    mark.emplace_back(timer.serial, timer.firings);
  return mark;
}

bool HostApplication::TicksDone(const TickMark& mark, int ticks) const
{
  for (const auto& entry : mark)
  {
    const auto serial = entry.first;
    auto it = std::find_if(mTimers.begin(), mTimers.end(),
                           [serial](const Timer& timer) { return timer.serial == serial; });
    // Timers unregistered since the mark are ignored, timers registered after it are not waited
    // for, and negative ticks count as 0; from a mark of 3 firings, 2 ticks are done at 5.
    if (it != mTimers.end() && it->firings < entry.second + static_cast<std::uint64_t>(std::max(ticks, 0)))
      return false;
  }
  return true;
}

bool HostApplication::RunTicks(int ticks, std::chrono::milliseconds timeout)
{
  // The mark is taken before pumping, so only firings from now on count.
  const TickMark mark = MarkTicks();
  return RunUntil([&] { return TicksDone(mark, ticks); }, timeout);
}

void HostApplication::RunFor(std::chrono::milliseconds duration)
{
  const Clock::time_point end = Clock::now() + duration;
  while (Clock::now() < end)
  {
    PumpOnce();
    Clock::time_point next = end;
    for (const Timer& timer : mTimers)
      next = std::min(next, timer.due);
    // Sleeps until the earliest due timer but at most 5 ms, so descriptors are still polled often,
    // and never past the end.
    std::this_thread::sleep_until(std::min(next, Clock::now() + std::chrono::milliseconds(5)));
  }
}

} // namespace corvelhost
