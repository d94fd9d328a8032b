#pragma once
// The Linux run loop: Linux has no common GUI event loop, so the host lends its own to plug-ins
// through the factory's host context and the editor frame. Timer and descriptor callbacks arrive on
// the host's main (UI) loop.
#include "platform/vst3sdk/Vst3Base.h"

namespace vst3
{

using FileDescriptor = int;
using TimerInterval = uint64; // milliseconds

class IEventHandler : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

  virtual void onFDIsSet(FileDescriptor fd) = 0; // slot 3

protected:
  ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

  virtual void onTimer() = 0; // slot 3

protected:
  ~ITimerHandler() = default;
};

// Hosts may refuse every call (validators answer kNotImplemented): plug-ins must cope with that.
class IRunLoop : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

  virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;   // slot 3
  virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;                    // slot 4
  virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0; // slot 5
  virtual tresult unregisterTimer(ITimerHandler* handler) = 0;                           // slot 6

protected:
  ~IRunLoop() = default;
};

} // namespace vst3
