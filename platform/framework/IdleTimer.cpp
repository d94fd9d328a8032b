/*
 * Registers the idle timer with the host run loop and counts its own references; the loop is
 * referenced only between a successful Start and Stop, and each tick runs the callback unless
 * Detach cleared it.
 */
#include "platform/framework/IdleTimer.h"

bool IdleTimer::Start(vst3::IRunLoop* runLoop, vst3::uint64 intervalMs)
{
  if (!runLoop || mRunLoop) return false;
  if (runLoop->registerTimer(this, intervalMs) != vst3::kResultOk) return false;
  runLoop->addRef();
  mRunLoop = runLoop;
  return true;
}

void IdleTimer::Stop()
{
  if (!mRunLoop) return;
  vst3::IRunLoop* runLoop = mRunLoop;
  // Cleared before unregistering, so a Stop reached again during unregisterTimer returns early.
  mRunLoop = nullptr;
  runLoop->unregisterTimer(this);
  runLoop->release();
}

vst3::tresult IdleTimer::queryInterface(const vst3::TUID iid, void** obj)
{
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::IidEquals(iid, vst3::FUnknown::kIid) || vst3::IidEquals(iid, vst3::ITimerHandler::kIid))
  {
    addRef();
    *obj = static_cast<vst3::ITimerHandler*>(this);
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::uint32 IdleTimer::release()
{
  const vst3::uint32 count = --mRefCount;
  if (count == 0) delete this;
  return count;
}

void IdleTimer::onTimer()
{
  if (mOnTick) mOnTick();
}
