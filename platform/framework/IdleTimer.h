#pragma once
// The plug-in base's idle timer: a repeating timer on the host's Linux run loop whose ticks arrive
// on the host's main (UI) thread.
#include "platform/vst3sdk/IRunLoop.h"

#include <atomic>
#include <functional>

// Reference-counted because the host may hold references to the handler it was given. The owner
// holds one reference; Detach() cuts the callback before the owner goes, so a late tick from a
// host that still holds the handler does nothing.
class IdleTimer final : public vst3::ITimerHandler
{
public:
  explicit IdleTimer(std::function<void()> onTick) : mOnTick(std::move(onTick)) {}

  // Registers with the run loop; false when the loop is null or refuses (validators refuse every
  // call). The timer keeps a reference to the loop while registered.
  bool Start(vst3::IRunLoop* runLoop, vst3::uint64 intervalMs);
  // Unregisters from the loop and lets it go; harmless when not registered.
  void Stop();
  bool IsRunning() const { return mRunLoop != nullptr; }
  void Detach() { mOnTick = nullptr; }

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return ++mRefCount; }
  vst3::uint32 release() override;
  void onTimer() override;

private:
  ~IdleTimer() { Stop(); }

  std::atomic<vst3::uint32> mRefCount{1};
  std::function<void()> mOnTick;
  vst3::IRunLoop* mRunLoop = nullptr;
};
