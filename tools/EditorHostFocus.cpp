// The editor host's keyboard: where its focus sits, the XEmbed focus messages it exchanges with
// the view, the keys it keeps for itself, its main window, and waiting for a window manager.
//
// Toolkits embed a foreign window in a widget of their own (GTK's socket) and keep the X focus in
// a hidden window of the top-level window; the widget passes keys on to the embedded window when
// it has the toolkit's focus, once the application's shortcuts have had them. The host does the
// same when opened with toolkitFocus.
#include "tools/EditorHost.h"

#include "tools/WindowManagerProbe.h"
#include "tools/XErrorTrap.h"
#include "tools/XTestInput.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <utility>

namespace corvelhost
{

namespace
{
// XEmbed messages and details (the protocol's own numbers).
constexpr long kXEmbedWindowActivate = 1;
constexpr long kXEmbedWindowDeactivate = 2;
constexpr long kXEmbedRequestFocus = 3;
constexpr long kXEmbedFocusIn = 4;
constexpr long kXEmbedFocusOut = 5;
constexpr long kXEmbedFocusCurrent = 0;

// As long as the host waits for anything (EditorHost.cpp).
constexpr std::chrono::milliseconds kWindowManagerTimeout(10000);

// Where the main window goes: right of the widest editor the tests open at scale 1 or 2.
constexpr int kMainWindowX = 1000;
constexpr int kMainWindowY = 900;
constexpr int kMainWindowWidth = 300;
constexpr int kMainWindowHeight = 200;

bool IsHostShortcut(KeySym symbol)
{
  return symbol == XK_Return || symbol == XK_KP_Enter || symbol == XK_Escape || symbol == XK_space;
}
} // namespace

void EditorHost::CreateFocusWindow()
{
  // Input only, outside the window's area: the pointer never is in it, so keys go to it (and to
  // nothing under the pointer) while it has the focus.
  XSetWindowAttributes attributes{};
  attributes.event_mask = KeyPressMask | KeyReleaseMask | FocusChangeMask;
  mFocusWindow = XCreateWindow(mDisplay, mWindow, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask,
                               &attributes);
  XMapWindow(mDisplay, mFocusWindow);
  // The window manager gives the focus by asking (WM_TAKE_FOCUS), and the host puts it there.
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(mDisplay, mWindow, &hints);
  Atom takeFocus = XInternAtom(mDisplay, "WM_TAKE_FOCUS", False);
  XSetWMProtocols(mDisplay, mWindow, &takeFocus, 1);
}

void EditorHost::HandleKey(const XEvent& event)
{
  const ::Window target = event.xkey.window;
  XKeyEvent key = event.xkey; // XLookupKeysym takes a non-const event
  const KeySym symbol = XLookupKeysym(&key, 0);
  const auto keep = [&]
  {
    if (event.type != KeyPress) return;
    const char* name = XKeysymToString(symbol);
    mHostKeys.push_back(name ? name : "?");
  };
  if (target == mMainWindow)
  {
    keep();
    return;
  }
  if (target != mWindow && (target != mFocusWindow || !mFocusWindow)) return;
  if (mToolkitFocus && (IsHostShortcut(symbol) || !mViewFocused || !mChild))
  {
    keep();
    return;
  }
  if (!mChild) return;
  // Passed on to the embedded window, as embedders do.
  XEvent forwarded = event;
  forwarded.xkey.window = mChild;
  forwarded.xkey.subwindow = 0;
  XErrorTrap trap(mDisplay);
  XSendEvent(mDisplay, mChild, False, event.type == KeyPress ? KeyPressMask : KeyReleaseMask, &forwarded);
}

void EditorHost::HandleClientMessage(const XEvent& event)
{
  const XClientMessageEvent& message = event.xclient;
  if (message.window != mWindow || message.format != 32) return;
  if (message.message_type == XInternAtom(mDisplay, "WM_PROTOCOLS", False) &&
      static_cast<Atom>(message.data.l[0]) == XInternAtom(mDisplay, "WM_TAKE_FOCUS", False))
  {
    if (!mFocusWindow) return;
    XErrorTrap trap(mDisplay);
    XSetInputFocus(mDisplay, mFocusWindow, RevertToParent, static_cast<Time>(message.data.l[1]));
    return;
  }
  if (message.message_type != XInternAtom(mDisplay, "_XEMBED", False)) return;
  if (message.data.l[1] != kXEmbedRequestFocus) return;
  ++mFocusRequests;
  // A view that has the focus already hears nothing (GTK answers the same way).
  if (mViewFocused) return;
  mViewFocused = true;
  XErrorTrap trap(mDisplay);
  if (mHostActive)
    SendXEmbed(kXEmbedFocusIn, kXEmbedFocusCurrent, 0, 0, static_cast<unsigned long>(message.data.l[0]));
}

void EditorHost::UpdateHostActive()
{
  if (!mWindow) return;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(mDisplay, &focus, &revert);
  // As a toolkit's window does, the host stays active while the focus is on a window inside its own
  // (the view's, which takes it for typing): only a focus elsewhere deactivates it.
  SetHostActive(focus == mWindow || (mFocusWindow && focus == mFocusWindow) || (mChild && focus == mChild));
}

void EditorHost::SetHostActive(bool active)
{
  if (active == mHostActive) return;
  mHostActive = active;
  XErrorTrap trap(mDisplay);
  SendXEmbed(active ? kXEmbedWindowActivate : kXEmbedWindowDeactivate, 0, 0, 0);
  if (mViewFocused)
    SendXEmbed(active ? kXEmbedFocusIn : kXEmbedFocusOut, active ? kXEmbedFocusCurrent : 0, 0, 0);
}

std::vector<std::string> EditorHost::TakeHostKeys()
{
  HandleXEvents();
  return std::exchange(mHostKeys, {});
}

bool EditorHost::EnsureMainWindow(std::string& error)
{
  if (mMainWindow) return true;
  if (!EnsureDisplay(error)) return false;
  const int screen = DefaultScreen(mDisplay);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = WhitePixel(mDisplay, screen);
  attributes.event_mask = KeyPressMask | KeyReleaseMask | StructureNotifyMask;
  mMainWindow = XCreateWindow(mDisplay, RootWindow(mDisplay, screen), kMainWindowX, kMainWindowY,
                              kMainWindowWidth, kMainWindowHeight, 0, CopyFromParent, InputOutput,
                              CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  XStoreName(mDisplay, mMainWindow, "corvel-host main window");
  XSizeHints hints{};
  hints.flags = USPosition | PPosition;
  hints.x = kMainWindowX;
  hints.y = kMainWindowY;
  XSetWMNormalHints(mDisplay, mMainWindow, &hints);
  XWMHints wmHints{};
  wmHints.flags = InputHint;
  wmHints.input = True;
  XSetWMHints(mDisplay, mMainWindow, &wmHints);
  XMapWindow(mDisplay, mMainWindow);
  if (!PumpUntil([this] { return IsShown(mMainWindow); }, kWindowManagerTimeout))
  {
    error = "the host's main window did not appear on the screen";
    return false;
  }
  return true;
}

bool EditorHost::ClickHost(std::string& error)
{
  if (!IsOpen())
  {
    error = "the editor is not open";
    return false;
  }
  if (!EnsureMainWindow(error)) return false;
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  XTranslateCoordinates(mDisplay, mMainWindow, DefaultRootWindow(mDisplay), kMainWindowWidth / 2,
                        kMainWindowHeight / 2, &rootX, &rootY, &child);
  XTestInput input = Input();
  input.MoveTo(rootX, rootY);
  input.Button(1, true);
  input.Button(1, false);
  return Settle(error);
}

bool EditorHost::ClickHostTitleBar(std::string& error)
{
  if (!IsOpen())
  {
    error = "the editor is not open";
    return false;
  }
  // The frame's extents (left, right, top, bottom), which the window manager writes on the window.
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  const Atom extents = XInternAtom(mDisplay, "_NET_FRAME_EXTENTS", False);
  long top = 0;
  if (XGetWindowProperty(mDisplay, mWindow, extents, 0, 4, False, XA_CARDINAL, &type, &format, &items,
                         &remaining, &data) == Success &&
      data && items == 4)
    top = reinterpret_cast<long*>(data)[2];
  if (data) XFree(data);
  if (top <= 0)
  {
    error = "the window manager gives the host's window no title bar";
    return false;
  }
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), mWindowWidth / 2, 0, &rootX, &rootY,
                        &child);
  XTestInput input = Input();
  input.MoveTo(rootX, rootY - static_cast<int>(top) / 2);
  input.Button(1, true);
  input.Button(1, false);
  return Settle(error);
}

bool EditorHost::WindowManagerRuns()
{
  if (mWindowManagerState >= 0) return mWindowManagerState == 1;
  std::string ignored;
  if (!EnsureDisplay(ignored)) return false;
  XErrorTrap trap(mDisplay);
  const bool found = WindowManagerAnnounced(mDisplay) && !trap.Failed();
  mWindowManagerState = found ? 1 : 0;
  return found;
}

bool EditorHost::SyncWithWindowManager(std::string& error)
{
  // A window manager that focuses on a click holds each press until it has focused the window and
  // let the press on. Events that follow a held press wait in the server meanwhile: a second press
  // reaches the window manager only after it let the first go, which may be after it read a
  // question asked now. So it is asked once for every press made since it last answered, each
  // question once the one before is answered.
  const int rounds = std::max(1, std::exchange(mPressesSinceSync, 0));
  if (!WindowManagerRuns()) return true;
  if (!mWindowManagerProbe) mWindowManagerProbe = CreateWindowManagerProbe(mDisplay);
  for (int round = 0; round < rounds; ++round)
  {
    mWindowManagerAnswered = false;
    mWindowManagerQuestion = NextRequest(mDisplay);
    AskWindowManagerAbout(mDisplay, mWindowManagerProbe);
    if (!PumpUntil([this] { return mWindowManagerAnswered; }, kWindowManagerTimeout))
    {
      error =
          "the window manager did not answer within " + std::to_string(kWindowManagerTimeout.count()) + " ms";
      return false;
    }
  }
  return true;
}

XTestInput EditorHost::Input()
{
  return XTestInput(mDisplay, &mPressesSinceSync);
}

} // namespace corvelhost
