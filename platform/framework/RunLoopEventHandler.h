#pragma once
// A descriptor watch on the host's Linux run loop: the host calls onFDIsSet on its main (UI) loop
// when the descriptor is readable.
#include "platform/vst3sdk/IRunLoop.h"

#include <atomic>
#include <functional>

// Reference-counted because the host may hold references to the handler it was given. The owner
// holds one reference; Detach() cuts the callback before the owner goes, so a late call from a
// host that still holds the handler does nothing.
class RunLoopEventHandler final : public vst3::IEventHandler
{
public:
  explicit RunLoopEventHandler(std::function<void()> onReadable) : mOnReadable(std::move(onReadable)) {}

  // Registers with the run loop for fd; false when the loop is null or refuses. The handler keeps a
  // reference to the loop while registered.
  bool Start(vst3::IRunLoop* runLoop, vst3::FileDescriptor fd);
  // Unregisters from the loop and lets it go; harmless when not registered.
  void Stop();
  void Detach() { mOnReadable = nullptr; }

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return ++mRefCount; }
  vst3::uint32 release() override;
  void onFDIsSet(vst3::FileDescriptor fd) override;

private:
  ~RunLoopEventHandler() { Stop(); }

  std::atomic<vst3::uint32> mRefCount{1};
  std::function<void()> mOnReadable;
  vst3::IRunLoop* mRunLoop = nullptr;
};
