#include "platform/framework/EditorView.h"

#include "platform/framework/IPlugVST3.h"
#include "platform/framework/IdleTimer.h"
#include "platform/framework/RunLoopEventHandler.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/X11Keys.h"
#include "platform/vst3sdk/InterfacePtr.h"
#include "platform/vst3sdk/PluginFactory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using vst3::kInvalidArgument;
using vst3::kResultFalse;
using vst3::kResultOk;
using vst3::kResultTrue;
using vst3::tresult;

EditorView::EditorView(IPlugVST3& plug) : mPlug(plug)
{
  mPlug.addRef();
}

EditorView::~EditorView()
{
  // A host that releases the view without removed() still gets everything taken down.
  if (mAttached) TearDown();
  mGraphics.reset();
  if (mFrame) mFrame->release();
  mPlug.release();
}

tresult EditorView::queryInterface(const vst3::TUID iid, void** obj)
{
  if (!obj) return kInvalidArgument;
  if (vst3::IidEquals(iid, vst3::FUnknown::kIid) || vst3::IidEquals(iid, vst3::IPlugView::kIid))
  {
    addRef();
    *obj = static_cast<vst3::IPlugView*>(this);
    return kResultOk;
  }
  if (vst3::IidEquals(iid, vst3::IPlugViewContentScaleSupport::kIid))
  {
    addRef();
    *obj = static_cast<vst3::IPlugViewContentScaleSupport*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::uint32 EditorView::release()
{
  const vst3::uint32 count = --mRefCount;
  if (count == 0) delete this;
  return count;
}

tresult EditorView::isPlatformTypeSupported(vst3::FIDString type)
{
  return (type && std::strcmp(type, vst3::kPlatformTypeX11EmbedWindowID) == 0) ? kResultTrue : kResultFalse;
}

bool EditorView::EnsureGraphics()
{
  if (mGraphics) return true;
  const IPlugVST3::EditorFactoryFunc& factory = mPlug.GetEditorFactory();
  IGraphics* graphics = factory ? factory() : nullptr;
  if (!graphics) return false;
  mGraphics.reset(graphics);
  mGraphics->SetScreenScale(mContentScale);
  return true;
}

vst3::InterfacePtr<vst3::IRunLoop> EditorView::FindRunLoop() const
{
  for (vst3::FUnknown* source :
       {static_cast<vst3::FUnknown*>(mFrame), mPlug.GetHostContext(), vst3::GetFactoryHostContext()})
  {
    auto runLoop = vst3::InterfacePtr<vst3::IRunLoop>::Query(source);
    if (runLoop) return runLoop;
  }
  return {};
}

tresult EditorView::attached(void* parent, vst3::FIDString type)
{
  if (!parent || !type) return kInvalidArgument;
  if (isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
  // Attached already, or another view of this plug-in is open: one editor at a time.
  if (mAttached || mPlug.GetUI()) return kResultFalse;
  vst3::InterfacePtr<vst3::IRunLoop> runLoop = FindRunLoop();
  if (!runLoop) return kResultFalse;
  if (!EnsureGraphics() || !mGraphics->OpenWindow(parent))
  {
    mGraphics.reset();
    return kResultFalse;
  }

  // The host made its window from getSize: that is the size the window has until the host says
  // otherwise.
  const int hostWidth = mGraphics->PixelWidth();
  const int hostHeight = mGraphics->PixelHeight();
  // The layout runs with the window open, as the editor's controls expect a drawing context.
  if (const IPlugVST3::EditorLayoutFunc& layout = mPlug.GetEditorLayout()) layout(mGraphics.get());
  mGraphics->SetWindowSizeRequestFunc([this](int w, int h) { return RequestHostSize(w, h); });

  IGraphics* graphics = mGraphics.get();
  mEventHandler = new RunLoopEventHandler([graphics] { graphics->OnEventFdReady(); });
  mFrameTimer = new IdleTimer([graphics] { graphics->OnFrameTick(); });
  const vst3::uint64 frameMs = static_cast<vst3::uint64>(std::max(1, 1000 / std::max(1, graphics->FPS())));
  mRunLoop = runLoop;
  if (!mEventHandler->Start(runLoop.Get(), graphics->GetEventFd()) ||
      !mFrameTimer->Start(runLoop.Get(), frameMs))
  {
    mAttached = true;
    TearDown();
    return kResultFalse;
  }
  mAttached = true;
  mWindowWidth = hostWidth;
  mWindowHeight = hostHeight;
  // The layout's scale limits may have changed the size the factory's scale gave: the host is asked
  // for the size the editor has now; a host that keeps its size gets the editor scaled to it.
  if ((graphics->PixelWidth() != hostWidth || graphics->PixelHeight() != hostHeight) &&
      !RequestHostSize(graphics->PixelWidth(), graphics->PixelHeight()))
    graphics->Resize(graphics->Width(), graphics->Height(), graphics->ScaleForPixelWidth(hostWidth), false);
  graphics->SetWindowSize(mWindowWidth, mWindowHeight);

  mPlug.AttachUI(graphics);
  // Hosts that lend their loop only to the editor (Ardour) get the plug-in's idle steps from it.
  mPlug.StartIdleTimerOnEditorLoop(runLoop.Get());
  graphics->OnFrameTick();
  return kResultOk;
}

void EditorView::TearDown()
{
  if (mGraphics && mPlug.GetUI() == mGraphics.get()) mPlug.DetachUI();
  mPlug.StopIdleTimerOnEditorLoop();
  if (mFrameTimer)
  {
    mFrameTimer->Stop();
    mFrameTimer->Detach();
    std::exchange(mFrameTimer, nullptr)->release();
  }
  if (mEventHandler)
  {
    mEventHandler->Stop();
    mEventHandler->Detach();
    std::exchange(mEventHandler, nullptr)->release();
  }
  mRunLoop.Reset();
  if (mGraphics)
  {
    mGraphics->SetWindowSizeRequestFunc(nullptr);
    mGraphics->CloseWindow();
    mGraphics.reset();
  }
  mAttached = false;
  mWindowWidth = mWindowHeight = 0;
}

tresult EditorView::removed()
{
  if (!mAttached) return kResultFalse;
  TearDown();
  return kResultOk;
}

tresult EditorView::onWheel(float)
{
  // The window receives its own wheel events from the X server.
  return kResultFalse;
}

tresult EditorView::onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers)
{
  if (!mAttached) return kResultFalse;
  return mGraphics->OnKeyDown(X11Keys::FromHostKey(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
}

tresult EditorView::onKeyUp(vst3::char16, vst3::int16, vst3::int16)
{
  return kResultFalse;
}

tresult EditorView::getSize(vst3::ViewRect* size)
{
  if (!size) return kInvalidArgument;
  if (mAttached)
  {
    *size = {0, 0, mWindowWidth, mWindowHeight};
    return kResultTrue;
  }
  if (!EnsureGraphics()) return kResultFalse;
  *size = {0, 0, mGraphics->PixelWidth(), mGraphics->PixelHeight()};
  return kResultTrue;
}

void EditorView::FitSize(int width, int& fittedWidth, int& fittedHeight, float& scale) const
{
  // The width the editor has now keeps the scale it has (a width is a rounded scale).
  scale = width == mGraphics->PixelWidth() ? mGraphics->GetDrawScale() : mGraphics->ScaleForPixelWidth(width);
  const float total = scale * mGraphics->GetScreenScale();
  fittedWidth = std::max(1, static_cast<int>(std::lround(mGraphics->Width() * total)));
  fittedHeight = std::max(1, static_cast<int>(std::lround(mGraphics->Height() * total)));
}

tresult EditorView::onSize(vst3::ViewRect* newSize)
{
  if (!newSize) return kInvalidArgument;
  if (newSize->getWidth() <= 0 || newSize->getHeight() <= 0) return kInvalidArgument;
  if (!EnsureGraphics()) return kResultFalse;
  int w = 0, h = 0;
  float scale = 1.f;
  FitSize(newSize->getWidth(), w, h, scale);
  if (scale != mGraphics->GetDrawScale())
    mGraphics->Resize(mGraphics->Width(), mGraphics->Height(), scale, false);
  if (mAttached)
  {
    mWindowWidth = mGraphics->PixelWidth();
    mWindowHeight = mGraphics->PixelHeight();
    mGraphics->SetWindowSize(mWindowWidth, mWindowHeight);
  }
  return kResultTrue;
}

tresult EditorView::onFocus(vst3::TBool)
{
  return kResultOk;
}

tresult EditorView::setFrame(vst3::IPlugFrame* frame)
{
  if (frame) frame->addRef();
  if (mFrame) mFrame->release();
  mFrame = frame;
  return kResultOk;
}

tresult EditorView::canResize()
{
  // The host may resize the editor only when the plug-in says so; the editor scales from its
  // corner handle either way.
  return mPlug.GetConfig().plugHostResize ? kResultTrue : kResultFalse;
}

tresult EditorView::checkSizeConstraint(vst3::ViewRect* rect)
{
  if (!rect) return kInvalidArgument;
  if (!EnsureGraphics()) return kResultFalse;
  int w = 0, h = 0;
  float scale = 1.f;
  FitSize(std::max(1, rect->getWidth()), w, h, scale);
  rect->right = rect->left + w;
  rect->bottom = rect->top + h;
  return kResultTrue;
}

tresult EditorView::setContentScaleFactor(float factor)
{
  if (!std::isfinite(factor) || factor <= 0.f) return kInvalidArgument;
  mContentScale = factor;
  if (!mGraphics) return kResultTrue;
  mGraphics->SetScreenScale(factor);
  if (mAttached && (mGraphics->PixelWidth() != mWindowWidth || mGraphics->PixelHeight() != mWindowHeight))
    RequestHostSize(mGraphics->PixelWidth(), mGraphics->PixelHeight());
  return kResultTrue;
}

bool EditorView::RequestHostSize(int width, int height)
{
  if (!mAttached) return true;
  if (!mFrame)
  {
    // No host to ask: the window takes the size itself.
    mWindowWidth = width;
    mWindowHeight = height;
    mGraphics->SetWindowSize(width, height);
    return true;
  }
  vst3::ViewRect rect{0, 0, width, height};
  return mFrame->resizeView(this, &rect) == kResultOk;
}
