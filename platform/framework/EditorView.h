#pragma once
// The plug-in's editor view as VST 3 hosts on Linux open it ("X11EmbedWindowID").
//
// A host creates it with createView("editor"), asks getSize (before any window exists), hands a
// frame (setFrame) and calls attached with its window. attached makes a new graphics context with
// the plug-in's editor factory, opens the X11 child window in the host's window, runs the
// plug-in's layout, registers the window's event handler and a frame timer on the host's run loop
// (the frame's, else the one of the host context), and attaches the editor to the plug-in (which
// runs OnUIOpen). removed detaches the editor (OnUIClose) and takes everything down again; a view
// can be attached and removed any number of times.
//
// Size: the editor only scales, at a fixed aspect; the width decides the scale, within the
// editor's scale limits. A rescale from inside (the corner handle, the plug-in's deferred rescale)
// asks the host with IPlugFrame::resizeView, and the window takes the new size in onSize. While
// attached, getSize reports the size the window has, so a host that compares it with the size it
// was asked for calls onSize.
//
// Misbehaving hosts get result codes, never a crash: removed before attached, attached twice, no
// run loop, a second view while one is open, calls after the plug-in was terminated. The view
// holds a reference on the plug-in as long as it exists.
//
// Threads: the host's UI thread.
#include "platform/vst3sdk/IPlugView.h"
#include "platform/vst3sdk/IRunLoop.h"
#include "platform/vst3sdk/InterfacePtr.h"

#include <atomic>
#include <memory>

class IGraphics;
class IPlugVST3;
class IdleTimer;
class RunLoopEventHandler;

class EditorView final : public vst3::IPlugView, public vst3::IPlugViewContentScaleSupport
{
public:
  explicit EditorView(IPlugVST3& plug);

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return ++mRefCount; }
  vst3::uint32 release() override;

  vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
  vst3::tresult attached(void* parent, vst3::FIDString type) override;
  vst3::tresult removed() override;
  vst3::tresult onWheel(float distance) override;
  vst3::tresult onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
  vst3::tresult onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
  vst3::tresult getSize(vst3::ViewRect* size) override;
  vst3::tresult onSize(vst3::ViewRect* newSize) override;
  vst3::tresult onFocus(vst3::TBool state) override;
  vst3::tresult setFrame(vst3::IPlugFrame* frame) override;
  vst3::tresult canResize() override;
  vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

  vst3::tresult setContentScaleFactor(float factor) override;

  // For tests: the open editor's graphics context (null while removed).
  IGraphics* GetGraphics() const { return mAttached ? mGraphics.get() : nullptr; }
  bool IsAttached() const { return mAttached; }

private:
  ~EditorView();
  // Makes the graphics context through the plug-in's factory when there is none yet.
  bool EnsureGraphics();
  // The run loop to drive the editor: the frame's, else the host context's; empty for none.
  vst3::InterfacePtr<vst3::IRunLoop> FindRunLoop() const;
  // The editor asks for a new window size (device pixels): answered by the host.
  bool RequestHostSize(int width, int height);
  // The size the window takes for a host-given width: the width decides the scale.
  void FitSize(int width, int& fittedWidth, int& fittedHeight, float& scale) const;
  void TearDown();

  std::atomic<vst3::uint32> mRefCount{1};
  IPlugVST3& mPlug;
  std::unique_ptr<IGraphics> mGraphics;
  vst3::IPlugFrame* mFrame = nullptr;
  vst3::InterfacePtr<vst3::IRunLoop> mRunLoop;
  IdleTimer* mFrameTimer = nullptr;
  RunLoopEventHandler* mEventHandler = nullptr;
  float mContentScale = 1.f;
  bool mAttached = false;
  // The window's size in device pixels while attached.
  int mWindowWidth = 0;
  int mWindowHeight = 0;
};
