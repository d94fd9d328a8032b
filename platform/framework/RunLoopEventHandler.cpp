/*
 * Registers a descriptor watch with the host run loop and counts its own references; the loop is
 * referenced only between a successful Start and Stop, and each readiness call runs the callback
 * unless Detach cleared it.
 */
#include "platform/framework/RunLoopEventHandler.h"

bool RunLoopEventHandler::Start(vst3::IRunLoop* runLoop, vst3::FileDescriptor fd)
{
  // A null loop, a negative descriptor or an existing registration is refused before the host is
  // asked.
  if (!runLoop || mRunLoop || fd < 0) return false;
  if (runLoop->registerEventHandler(this, fd) != vst3::kResultOk) return false;
  runLoop->addRef();
  mRunLoop = runLoop;
  return true;
}

void RunLoopEventHandler::Stop()
{
  if (!mRunLoop) return;
  vst3::IRunLoop* runLoop = mRunLoop;
  mRunLoop = nullptr;
  runLoop->unregisterEventHandler(this);
  runLoop->release();
}

vst3::tresult RunLoopEventHandler::queryInterface(const vst3::TUID iid, void** obj)
{
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::IidEquals(iid, vst3::FUnknown::kIid) || vst3::IidEquals(iid, vst3::IEventHandler::kIid))
  {
    addRef();
    *obj = static_cast<vst3::IEventHandler*>(this);
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::uint32 RunLoopEventHandler::release()
{
  const vst3::uint32 count = --mRefCount;
  if (count == 0) delete this;
  return count;
}

void RunLoopEventHandler::onFDIsSet(vst3::FileDescriptor)
{
  if (mOnReadable) mOnReadable();
}
