#include "tools/EditorHost.h"

#include "tools/ViewSync.h"
#include "tools/XErrorTrap.h"
#include "tools/XTestInput.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstdlib>
#include <thread>

namespace corvelhost
{

namespace
{
using std::chrono::milliseconds;

// How long the host waits for what it waits on (windows to appear, the view to handle input, timer
// ticks) before it reports that it never happened: generous, as sanitizer builds on a loaded machine
// are slow. The time the plug-in spends in its callbacks does not count. Nothing waits this long
// unless something is wrong.
constexpr milliseconds kWaitTimeout(10000);
// --idle waits this much longer per tick.
constexpr milliseconds kTickAllowance(100);
// X windows are at most this wide and high (coordinates are 16-bit signed on the wire).
constexpr int kMaxWindowSize = 32767;

// XEmbed's start-up (the protocol's own numbers; its focus messages: EditorHostFocus.cpp).
constexpr long kXEmbedEmbeddedNotify = 0;
constexpr long kXEmbedProtocolVersion = 0;

bool IsWindowSize(int width, int height)
{
  return width > 0 && height > 0 && width <= kMaxWindowSize && height <= kMaxWindowSize;
}
} // namespace

vst3::tresult EditorHost::EditorFrame::queryInterface(const vst3::TUID iid, void** obj)
{
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::IidEquals(iid, vst3::FUnknown::kIid) || vst3::IidEquals(iid, vst3::IPlugFrame::kIid))
  {
    addRef();
    *obj = static_cast<vst3::IPlugFrame*>(this);
    return vst3::kResultOk;
  }
  // On Linux the view reaches the host's run loop through its frame.
  if (vst3::IidEquals(iid, vst3::IRunLoop::kIid)) return mOwner.mHost.queryInterface(iid, obj);
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::tresult EditorHost::EditorFrame::resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize)
{
  return mOwner.OnResizeView(view, newSize);
}

EditorHost::EditorHost(HostApplication& host) : mHost(host) {}

EditorHost::~EditorHost()
{
  std::string ignored;
  Close(ignored);
  if (!mDisplay) return;
  for (unsigned long window : {mMainWindow, mWindowManagerProbe})
    if (window) XDestroyWindow(mDisplay, window);
  XCloseDisplay(mDisplay);
}

bool EditorHost::Open(vst3::IEditController* controller, std::string& error, const EditorOpenOptions& options)
{
  if (IsOpen())
  {
    error = "the editor is already open";
    return false;
  }
  if (!controller)
  {
    error = "there is no edit controller to ask for a view";
    return false;
  }
  vst3::IPlugView* view = controller->createView("editor");
  if (!view)
  {
    error = "the plug-in offers no editor view (createView(\"editor\") gave none)";
    return false;
  }
  return OpenView(view, error, options);
}

bool EditorHost::OpenView(vst3::IPlugView* view, std::string& error, const EditorOpenOptions& options)
{
  if (!view)
  {
    error = "there is no view to open";
    return false;
  }
  if (IsOpen())
  {
    view->release();
    error = "the editor is already open";
    return false;
  }
  mView = vst3::InterfacePtr<vst3::IPlugView>::Adopt(view);
  const auto fail = [&](const std::string& reason)
  {
    error = reason;
    Teardown();
    return false;
  };

  if (mView->isPlatformTypeSupported(vst3::kPlatformTypeX11EmbedWindowID) != vst3::kResultTrue)
    return fail("the view does not support X11 windows (\"X11EmbedWindowID\")");
  if (options.contentScale > 0.0f) SetContentScale(options.contentScale);
  mMinWindowWidth = std::clamp(options.minWindowWidth, 0, kMaxWindowSize);
  mToolkitFocus = options.toolkitFocus;
  mWindowX = options.windowX;
  mWindowY = options.windowY;
  mWindowManagerState = -1; // looked at again: one may have started meanwhile
  // Hosts ask the size before any window exists and make their window that big.
  vst3::ViewRect size{};
  const vst3::tresult sized = mView->getSize(&size);
  if (sized != vst3::kResultTrue)
    return fail("the view did not give its size (getSize: " + std::to_string(sized) + ")");
  if (!IsWindowSize(size.getWidth(), size.getHeight()))
    return fail("the view's size " + std::to_string(size.getWidth()) + "x" +
                std::to_string(size.getHeight()) + " cannot be a window's");
  if (!EnsureDisplay(error) || !CreateHostWindow(size.getWidth(), size.getHeight(), error))
    return fail(error);

  const vst3::tresult framed = mView->setFrame(&mFrame);
  mFrameSet = true;
  if (framed != vst3::kResultTrue)
    return fail("the view refused the frame (setFrame: " + std::to_string(framed) + ")");
  const vst3::tresult attached = mView->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow)),
                                                 vst3::kPlatformTypeX11EmbedWindowID);
  if (attached != vst3::kResultTrue)
    return fail("the view refused to attach to the window (attached: " + std::to_string(attached) + ")");
  mAttached = true;
  if (!Embed(error) || !Settle(error)) return fail(error);
  ReportSize();
  return true;
}

bool EditorHost::Close(std::string& error)
{
  if (!IsOpen()) return true;
  const vst3::tresult removed = Teardown();
  if (removed != vst3::kResultTrue)
  {
    error = "the view's removed() answered " + std::to_string(removed);
    return false;
  }
  return true;
}

vst3::tresult EditorHost::Teardown()
{
  vst3::tresult removed = vst3::kResultTrue;
  if (mView)
  {
    if (mFrameSet) mView->setFrame(nullptr);
    if (mAttached) removed = mView->removed();
    mFrameSet = false;
    mAttached = false;
    mView.Reset();
  }
  DestroyHostWindow();
  return removed;
}

bool EditorHost::EnsureDisplay(std::string& error)
{
  if (mDisplay) return true;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
  {
    error = "DISPLAY is not set: the editor needs an X server";
    return false;
  }
  mDisplay = XOpenDisplay(nullptr);
  if (!mDisplay)
  {
    error = std::string("cannot open the X display \"") + name + "\"";
    return false;
  }
  if (!XTestInput::Available(mDisplay))
  {
    XCloseDisplay(mDisplay);
    mDisplay = nullptr;
    error = std::string("the X server at \"") + name + "\" has no XTEST extension for synthetic input";
    return false;
  }
  return true;
}

bool EditorHost::CreateHostWindow(int width, int height, std::string& error)
{
  const int screen = DefaultScreen(mDisplay);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(mDisplay, screen);
  // Its own size, the child's arrival and departure, and keys that reach it while the pointer is
  // outside the child (they are passed on to the child, as XEmbed embedders do).
  attributes.event_mask =
      StructureNotifyMask | SubstructureNotifyMask | KeyPressMask | KeyReleaseMask | FocusChangeMask;
  // A host that keeps its window wider than the view decides the view's window's size itself, as
  // Ardour's XEmbed socket (GtkSocket) does: the view's own requests to map and configure its window
  // come to the host.
  if (mMinWindowWidth > 0) attributes.event_mask |= SubstructureRedirectMask;
  mWindowWidth = std::max(width, mMinWindowWidth);
  mWindowHeight = height;
  mWindow =
      XCreateWindow(mDisplay, RootWindow(mDisplay, screen), mWindowX, mWindowY, mWindowWidth, mWindowHeight,
                    0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  XStoreName(mDisplay, mWindow, "corvel-host editor");
  // Where the caller puts it (by default the top left), so that it lies on the screen where it can
  // be read back.
  XSizeHints hints{};
  hints.flags = USPosition | PPosition;
  hints.x = mWindowX;
  hints.y = mWindowY;
  XSetWMNormalHints(mDisplay, mWindow, &hints);
  if (mToolkitFocus) CreateFocusWindow();
  XMapWindow(mDisplay, mWindow);
  mWidth = width;
  mHeight = height;
  if (!PumpUntil([this] { return IsShown(mWindow); }, kWaitTimeout))
  {
    error = "the host's window did not appear on the screen";
    return false;
  }
  // The window takes the keyboard focus as a window manager would give it to an activated window.
  XErrorTrap trap(mDisplay);
  XSetInputFocus(mDisplay, mToolkitFocus ? mFocusWindow : mWindow, RevertToParent, CurrentTime);
  return true;
}

void EditorHost::DestroyHostWindow()
{
  if (!mWindow) return;
  XDestroyWindow(mDisplay, mWindow);
  XSync(mDisplay, False);
  HandleXEvents();
  mWindow = 0;
  mFocusWindow = 0; // went with the window
  mHostActive = false;
  mViewFocused = false;
  mChild = 0;
  mChildXEmbedVersion = -1;
  mChildXEmbedFlags = -1;
  mWidth = 0;
  mHeight = 0;
  mWindowWidth = 0;
  mWindowHeight = 0;
}

bool EditorHost::FindChild()
{
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(mDisplay, mWindow, &root, &parent, &children, &count))
    for (unsigned i = 0; i < count && !mChild; ++i)
      if (children[i] != mFocusWindow) mChild = children[i];
  if (children) XFree(children);
  return mChild != 0;
}

bool EditorHost::IsShown(unsigned long window)
{
  XErrorTrap trap(mDisplay);
  XWindowAttributes attributes{};
  return XGetWindowAttributes(mDisplay, window, &attributes) && !trap.Failed() &&
         attributes.map_state == IsViewable;
}

bool EditorHost::Embed(std::string& error)
{
  // The view makes its window in attached(); give the server (and the run loop) time to show it.
  if (!PumpUntil([this] { return FindChild(); }, kWaitTimeout))
  {
    error = "the view put no window into the host's window";
    return false;
  }
  const Atom infoAtom = XInternAtom(mDisplay, "_XEMBED_INFO", False);
  bool hasInfo = false;
  {
    XErrorTrap trap(mDisplay);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(mDisplay, mChild, infoAtom, 0, 2, False, AnyPropertyType, &type,
                                          &format, &items, &remaining, &data);
    if (status == Success && !trap.Failed() && data && format == 32 && items >= 2)
    {
      // 32-bit properties come back as longs.
      const long* values = reinterpret_cast<const long*>(data);
      mChildXEmbedVersion = values[0];
      mChildXEmbedFlags = values[1];
      hasInfo = true;
    }
    if (data) XFree(data);
  }
  if (!hasInfo)
  {
    error = "the view's window carries no _XEMBED_INFO, so it cannot be embedded";
    return false;
  }
  {
    XErrorTrap trap(mDisplay);
    SendXEmbed(kXEmbedEmbeddedNotify, 0, static_cast<long>(mWindow),
               std::min(mChildXEmbedVersion, kXEmbedProtocolVersion));
    FitChild();
    XMapWindow(mDisplay, mChild);
  }
  // As a toolkit gives the focus to the one widget that takes it when its window shows.
  mViewFocused = true;
  mHostActive = false;
  UpdateHostActive();
  if (!PumpUntil([this] { return mChild != 0 && IsShown(mChild); }, kWaitTimeout))
  {
    error = "the view's window did not appear in the host's window";
    return false;
  }
  return true;
}

void EditorHost::SendXEmbed(long message, long detail, long data1, long data2, unsigned long time)
{
  if (!mChild) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = mChild;
  event.xclient.message_type = XInternAtom(mDisplay, "_XEMBED", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(time);
  event.xclient.data.l[1] = message;
  event.xclient.data.l[2] = detail;
  event.xclient.data.l[3] = data1;
  event.xclient.data.l[4] = data2;
  XSendEvent(mDisplay, mChild, False, NoEventMask, &event);
}

void EditorHost::ResizeWindow(int width, int height)
{
  mWindowWidth = std::max(width, mMinWindowWidth);
  mWindowHeight = height;
  XResizeWindow(mDisplay, mWindow, mWindowWidth, mWindowHeight);
  FitChild();
  XSync(mDisplay, False);
  mWidth = width;
  mHeight = height;
}

void EditorHost::FitChild()
{
  if (mMinWindowWidth <= 0 || !mChild) return;
  XErrorTrap trap(mDisplay);
  XMoveResizeWindow(mDisplay, mChild, 0, 0, mWindowWidth, mWindowHeight);
  // As GtkSocket does: the child hears the size it has, also when its own request changed nothing.
  XEvent notify{};
  notify.xconfigure.type = ConfigureNotify;
  notify.xconfigure.event = mChild;
  notify.xconfigure.window = mChild;
  notify.xconfigure.width = mWindowWidth;
  notify.xconfigure.height = mWindowHeight;
  notify.xconfigure.above = None;
  XSendEvent(mDisplay, mChild, False, StructureNotifyMask, &notify);
}

bool EditorHost::HideWindow(std::string& error)
{
  if (!IsOpen())
  {
    error = "the editor is not open";
    return false;
  }
  XUnmapWindow(mDisplay, mWindow);
  XSync(mDisplay, False);
  HandleXEvents();
  return true;
}

bool EditorHost::ShowWindow(std::string& error)
{
  if (!IsOpen())
  {
    error = "the editor is not open";
    return false;
  }
  XMapWindow(mDisplay, mWindow);
  // Only the host's own connection is served while it waits (a window manager may take its time).
  const auto end = std::chrono::steady_clock::now() + kWaitTimeout;
  for (;;)
  {
    XSync(mDisplay, False);
    HandleXEvents();
    if (IsShown(mWindow)) return true;
    if (std::chrono::steady_clock::now() >= end)
    {
      error = "the host's window did not appear on the screen again";
      return false;
    }
    std::this_thread::sleep_for(milliseconds(1));
  }
}

vst3::tresult EditorHost::OnResizeView(vst3::IPlugView* view, vst3::ViewRect* newSize)
{
  if (!mView || view != mView.Get() || !newSize) return vst3::kInvalidArgument;
  if (!mWindow) return vst3::kResultFalse;
  vst3::ViewRect size = *newSize;
  if (!IsWindowSize(size.getWidth(), size.getHeight())) return vst3::kInvalidArgument;
  ResizeWindow(size.getWidth(), size.getHeight());
  // The view resizes its own window in onSize, which it gets in this same call when its size is
  // not the new one yet.
  vst3::tresult result = vst3::kResultTrue;
  vst3::ViewRect current{};
  if (mView->getSize(&current) != vst3::kResultTrue || current.getWidth() != size.getWidth() ||
      current.getHeight() != size.getHeight())
    result = mView->onSize(&size);
  ReportSize();
  return result;
}

void EditorHost::ReportSize()
{
  if (mObserver) mObserver->OnViewSize(mWidth, mHeight);
}

bool EditorHost::ResizeTo(int width, int height, std::string& error)
{
  if (!IsOpen())
  {
    error = "the editor is not open";
    return false;
  }
  if (mView->canResize() != vst3::kResultTrue)
  {
    error = "the view cannot be resized";
    return false;
  }
  vst3::ViewRect size{0, 0, width, height};
  const vst3::tresult checked = mView->checkSizeConstraint(&size);
  if (checked != vst3::kResultTrue)
  {
    error = "the view refused the size (checkSizeConstraint: " + std::to_string(checked) + ")";
    return false;
  }
  if (!IsWindowSize(size.getWidth(), size.getHeight()))
  {
    error = "the view asked for " + std::to_string(size.getWidth()) + "x" + std::to_string(size.getHeight()) +
            ", which cannot be a window's size";
    return false;
  }
  ResizeWindow(size.getWidth(), size.getHeight());
  const vst3::tresult sized = mView->onSize(&size);
  ReportSize();
  if (!Settle(error)) return false;
  if (sized != vst3::kResultTrue)
  {
    error = "the view's onSize answered " + std::to_string(sized);
    return false;
  }
  return true;
}

vst3::tresult EditorHost::SetContentScale(float factor)
{
  auto scaling = vst3::InterfacePtr<vst3::IPlugViewContentScaleSupport>::Query(mView.Get());
  if (!scaling) return vst3::kNoInterface;
  return scaling->setContentScaleFactor(factor);
}

int EditorHost::HandleXEvents()
{
  if (!mDisplay) return 0;
  int handled = 0;
  while (XPending(mDisplay) > 0)
  {
    XEvent event;
    XNextEvent(mDisplay, &event);
    ++handled;
    switch (event.type)
    {
    case DestroyNotify:
      if (event.xdestroywindow.window == mChild) mChild = 0;
      break;
    case ReparentNotify:
      if (event.xreparent.window == mChild && event.xreparent.parent != mWindow) mChild = 0;
      break;
    case MapRequest:
      // (With a minimum width only: the host decides its child's mapping and size.)
      if (event.xmaprequest.parent == mWindow)
      {
        XErrorTrap trap(mDisplay);
        XMapWindow(mDisplay, event.xmaprequest.window);
      }
      break;
    case ConfigureRequest:
      // The view's window keeps the size of the host's.
      if (event.xconfigurerequest.parent == mWindow && event.xconfigurerequest.window == mChild) FitChild();
      break;
    case KeyPress:
    case KeyRelease:
      HandleKey(event);
      break;
    case ClientMessage:
      HandleClientMessage(event);
      break;
    case FocusIn:
    case FocusOut:
      UpdateHostActive();
      break;
    case PropertyNotify:
      // Only the answer to the question asked last, and all of it: openbox sets several properties
      // of the window it is asked about, the frame's extents last, and an answer to an earlier
      // question says nothing of what the window manager has handled since.
      if (event.xproperty.window == mWindowManagerProbe && event.xproperty.state == PropertyNewValue &&
          event.xproperty.atom == XInternAtom(mDisplay, "_NET_FRAME_EXTENTS", False) &&
          static_cast<long>(event.xproperty.serial - mWindowManagerQuestion) >= 0)
        mWindowManagerAnswered = true;
      break;
    default:
      break;
    }
  }
  return handled;
}

bool EditorHost::PumpUntil(const std::function<bool()>& done, milliseconds timeout)
{
  // The timeout bounds the waiting, not the plug-in's work in its callbacks.
  const HostApplication::WaitClock wait(mHost);
  for (;;)
  {
    // A loop may serve the view and its own window in either order. With toolkitFocus the view
    // goes first, as a toolkit's loop may serve its sources: what the host does in answer to the
    // same input (the window manager's WM_TAKE_FOCUS for a click) then reaches the server after
    // what the view did.
    if (mToolkitFocus) mHost.PumpOnce();
    HandleXEvents();
    if (done()) return true;
    if (wait.Waited() >= timeout) return false;
    if (!mToolkitFocus) mHost.PumpOnce();
    std::this_thread::sleep_for(milliseconds(1));
  }
}

bool EditorHost::SyncWithView(std::string& error)
{
  // The window manager sees input first when it holds the pointer for a click, and lets it on
  // to the windows only once it has handled it.
  if (!SyncWithWindowManager(error)) return false;
  std::string problem;
  if (corvelhost::SyncWithView(
          mDisplay, mHost, kWaitTimeout, [this] { return HandleXEvents(); }, &problem))
    return true;
  error = "the view did not settle within " + std::to_string(kWaitTimeout.count()) + " ms: " + problem;
  return false;
}

bool EditorHost::Settle(std::string& error)
{
  return Idle(1, error);
}

bool EditorHost::Idle(int ticks, std::string& error)
{
  if (!SyncWithView(error)) return false;
  const HostApplication::TickMark mark = mHost.MarkTicks();
  const milliseconds timeout = kWaitTimeout + kTickAllowance * std::max(ticks, 0);
  if (!PumpUntil([&] { return mHost.TicksDone(mark, ticks); }, timeout))
  {
    error = "the plug-in's timers did not tick " + std::to_string(ticks) + " times within " +
            std::to_string(timeout.count()) + " ms";
    return false;
  }
  return SyncWithView(error);
}

bool EditorHost::Snapshot(WindowImage& image, std::string& error)
{
  if (!IsOpen())
  {
    error = "the editor is not open";
    return false;
  }
  // What the view drew last is in the window once the server has served the view's connection.
  if (!SyncWithView(error)) return false;
  return CaptureWindow(mDisplay, mWindow, image, error);
}

} // namespace corvelhost
