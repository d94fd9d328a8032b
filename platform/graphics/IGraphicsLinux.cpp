#include "platform/graphics/IGraphicsLinux.h"

#include "platform/graphics/IMessageBoxControl.h"
#include "platform/graphics/IPopupMenuControl.h"
#include "platform/graphics/ITextEntryControl.h"
#include "platform/graphics/OverlayStyle.h"
#include "platform/graphics/X11ErrorTrap.h"
#include "platform/graphics/X11EventTranslation.h"
#include "platform/graphics/X11KeyboardFocus.h"
#include "platform/graphics/X11PointerLock.h"
#include "platform/graphics/X11PressProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
// XEmbed: the client's _XEMBED_INFO is (protocol version, flags). The flags stay 0: this window
// maps itself, and some embedders refuse a client that announces itself mapped.
constexpr long kXEmbedVersion = 0;
constexpr long kXEmbedFlags = 0;

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                            StructureNotifyMask | FocusChangeMask | PropertyChangeMask;

// The back buffer holds 32-bit pixels with red, green and blue in bits 16..23, 8..15 and 0..7: a
// 24-bit TrueColor visual whose pixels the server keeps in 32 bits takes them as they are.
bool FindDirectVisual(Display* display, int screen, XVisualInfo& info)
{
  if (!XMatchVisualInfo(display, screen, 24, TrueColor, &info)) return false;
  if (info.red_mask != 0xFF0000 || info.green_mask != 0xFF00 || info.blue_mask != 0xFF) return false;
  int n = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &n);
  bool thirtyTwoBits = false;
  for (int i = 0; i < n; ++i)
    if (formats[i].depth == 24) thirtyTwoBits = formats[i].bits_per_pixel == 32;
  if (formats) XFree(formats);
  return thirtyTwoBits;
}

} // namespace

struct IGraphicsLinux::X11Window
{
  Display* display = nullptr;
  Window window = 0;
  Window root = 0;
  Colormap colormap = 0;
  bool windowGone = false; // destroyed with the host's window
  Visual* visual = nullptr;
  GC gc = 0;
  int width = 0; // the window's size in device pixels
  int height = 0;
  Cursor arrowCursor = 0;
  Cursor resizeCursor = 0;
  Cursor blankCursor = 0;
  Time lastEventTime = CurrentTime;
  Time lastInputTime = CurrentTime; // of the last press, release or key: the user's doing
  X11KeyboardFocus keyboard;
  // The keyboard left for the host's own window while a press in the editor was under way: the
  // window manager focusing the host for that press. Settled by the press when it arrives, or as a
  // loss at a frame tick that finds none coming.
  bool keyboardLossPending = false;
  bool dispatching = false; // an event of the window is being handled

  // Pointer, in device pixels relative to the window, and the same point on the screen.
  int lastX = 0;
  int lastY = 0;
  int lastRootX = 0;
  int lastRootY = 0;
  bool leftDown = false;
  bool rightDown = false;
  // The last left press, for double clicks.
  Time lastPressTime = 0;
  int lastPressX = -1000;
  int lastPressY = -1000;
  bool lastPressWasDouble = false;
  // Hidden, locked pointer (a knob's drag): the drag takes the user's movements as the devices
  // made them, and a mouse's pointer is put back in the middle of its monitor near the monitor's
  // edges (X11PointerLock). After the drag the pointer shows again where the press was.
  bool cursorHidden = false;
  bool locked = false;
  int lockX = 0; // the press, in the window
  int lockY = 0;
  X11PointerLock pointer;

  IRECTList exposed;            // device pixels the server asked for
  bool outsideDirty = false;    // the part of the window beside or below the editor is to be painted
  unsigned long panelPixel = 0; // the editor's panel colour as a pixel of the window's visual
};

IGraphicsLinux::IGraphicsLinux(IEditorDelegate& delegate, int w, int h, int fps, float scale)
    : IGraphics(delegate, w, h, fps, scale), mX(std::make_unique<X11Window>())
{
}

IGraphicsLinux::~IGraphicsLinux()
{
  CloseWindow();
}

bool IGraphicsLinux::OpenWindow(void* parent)
{
  if (mX->display) return false;
  const Window parentWindow = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));
  if (parentWindow == 0) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  X11ErrorTrap::Register(display);

  // The parent must be a window of this server.
  XWindowAttributes parentAttributes{};
  if (!XGetWindowAttributes(display, parentWindow, &parentAttributes) ||
      X11ErrorTrap::TakeErrorCount(display))
  {
    X11ErrorTrap::Unregister(display);
    XCloseDisplay(display);
    return false;
  }

  const int screen = DefaultScreen(display);
  XVisualInfo visualInfo{};
  if (!FindDirectVisual(display, screen, visualInfo))
  {
    std::fprintf(stderr, "graphics: the X server offers no 24-bit TrueColor visual; no editor window\n");
    X11ErrorTrap::Unregister(display);
    XCloseDisplay(display);
    return false;
  }
  Visual* visual = visualInfo.visual;
  const int depth = visualInfo.depth;
  XSetWindowAttributes attributes{};
  attributes.colormap = XCreateColormap(display, RootWindow(display, screen), visual, AllocNone);
  attributes.border_pixel = 0;
  attributes.background_pixmap = None; // no server-side clearing: every pixel comes from the buffer
  attributes.event_mask = kEventMask;
  const int w = PixelWidth();
  const int h = PixelHeight();
  const Window window = XCreateWindow(display, parentWindow, 0, 0, static_cast<unsigned>(w),
                                      static_cast<unsigned>(h), 0, depth, InputOutput, visual,
                                      CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
  const Atom xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
  const long info[2] = {kXEmbedVersion, kXEmbedFlags};
  XChangeProperty(display, window, xembedInfo, xembedInfo, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  XMapWindow(display, window);
  XSync(display, False);
  if (X11ErrorTrap::TakeErrorCount(display))
  {
    XDestroyWindow(display, window);
    XFreeColormap(display, attributes.colormap);
    XSync(display, False);
    X11ErrorTrap::Unregister(display);
    XCloseDisplay(display);
    return false;
  }

  X11Window& x = *mX;
  x.display = display;
  x.window = window;
  x.root = RootWindow(display, screen);
  x.colormap = attributes.colormap;
  x.windowGone = false;
  x.width = w;
  x.height = h;
  x.visual = visual;
  x.gc = XCreateGC(display, window, 0, nullptr);
  const IColor& panel = OverlayStyle::kPanel;
  x.panelPixel = (static_cast<unsigned long>(panel.R) << 16) | (static_cast<unsigned long>(panel.G) << 8) |
                 static_cast<unsigned long>(panel.B);
  x.outsideDirty = true;
  x.arrowCursor = XCreateFontCursor(display, XC_left_ptr);
  x.resizeCursor = XCreateFontCursor(display, XC_bottom_right_corner);
  const char empty[1] = {0};
  const Pixmap blank = XCreateBitmapFromData(display, window, empty, 1, 1);
  XColor black{};
  x.blankCursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display, blank);
  XDefineCursor(display, window, x.arrowCursor);
  x.keyboard.Attach(display, window, parentWindow);
  x.pointer.Attach(display, x.root);
  SetAllControlsDirty();
  XFlush(display);
  return true;
}

void IGraphicsLinux::CloseWindow()
{
  X11Window& x = *mX;
  if (!x.display) return;
  // Closed in the middle of a drag: the drag's gesture ends here, as no release will come. The
  // pointer is left where it is: the editor it would go back to is going.
  x.locked = false;
  ReleaseMouseCapture();
  x.pointer.Detach();
  // Closed while typing: the keys go back to the host.
  if (!x.windowGone) x.keyboard.Detach(x.lastEventTime);
  if (x.gc) XFreeGC(x.display, x.gc);
  for (Cursor* cursor : {&x.arrowCursor, &x.resizeCursor, &x.blankCursor})
    if (*cursor) XFreeCursor(x.display, std::exchange(*cursor, 0));
  // A window destroyed with the host's gives an error here, which the trap absorbs.
  if (!x.windowGone) XDestroyWindow(x.display, x.window);
  if (x.colormap) XFreeColormap(x.display, x.colormap);
  XSync(x.display, False);
  X11ErrorTrap::Unregister(x.display);
  XCloseDisplay(x.display);
  *mX = X11Window();
}

bool IGraphicsLinux::HasDrawingContext() const
{
  return mX->display && mX->gc && IGraphics::HasDrawingContext();
}

int IGraphicsLinux::GetEventFd() const
{
  return mX->display ? ConnectionNumber(mX->display) : -1;
}

unsigned long IGraphicsLinux::GetWindowId() const
{
  return mX->window;
}

void IGraphicsLinux::OnEventFdReady()
{
  ProcessEvents();
}

void IGraphicsLinux::OnFrameTick()
{
  if (!mX->display) return;
  // Events that Xlib read while doing something else sit in its queue and no longer make the
  // descriptor readable: the frame tick looks there too.
  ProcessEvents();
  CheckHeldPress();
  SettleKeyboardLoss();
  if (!mX->display) return;
  OnTimer();
  ReleaseUnneededKeyboard();
  PresentDirty();
  if (mX->outsideDirty) PaintOutsideEditor(nullptr);
  XFlush(mX->display);
}

void IGraphicsLinux::CheckHeldPress()
{
  X11Window& x = *mX;
  if (!x.display || x.windowGone || (!x.leftDown && !x.rightDown)) return;
  // The release of a press can go elsewhere: the window (or one of the host's windows around it)
  // is unmapped, which ends the press's grab, and the button comes up over another window. Each
  // tick of a press asks the server where the buttons are and whether the window can still be seen.
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned int buttons = 0;
  XQueryPointer(x.display, x.window, &root, &child, &rootX, &rootY, &winX, &winY, &buttons);
  XWindowAttributes attributes{};
  const bool known = XGetWindowAttributes(x.display, x.window, &attributes) != 0;
  if (X11ErrorTrap::TakeErrorCount(x.display)) return; // the window went meanwhile
  // Whatever the server sent before its answers is in the queue now: a release among it is handled
  // as the release it is, before the answers are judged.
  ProcessEvents();
  X11Event state;
  state.kind = X11Event::Kind::kPointerState;
  state.leftHeld = (buttons & Button1Mask) != 0;
  state.rightHeld = (buttons & Button3Mask) != 0;
  state.viewable = !known || attributes.map_state == IsViewable;
  if (x.display) DispatchEvent(state);
}

void IGraphicsLinux::ProcessEvents()
{
  X11Window& x = *mX;
  if (!x.display) return;
  while (x.display && XPending(x.display) > 0)
  {
    XEvent event;
    XNextEvent(x.display, &event);
    X11Event raw;
    if (x.pointer.TakeRawMotion(event, raw))
      DispatchEvent(raw);
    else
      HandleEvent(event);
  }
  if (!x.display) return;
  // After a batch of movement: a hidden, locked pointer that a mouse brought near an edge of its
  // monitor goes to the middle of it, so that the mouse can go on moving it.
  if (x.locked && (x.leftDown || x.rightDown)) x.pointer.WarpIfDue();
  if (!x.exposed.Empty())
  {
    // Regions the server lost: what changed is drawn first, then everything due is shown.
    IRECTList drawn;
    IRECTList toShow = x.exposed;
    x.exposed.Clear();
    if (DrawDirty(&drawn))
      for (const IRECT& r : drawn)
      {
        int px = 0, py = 0, pw = 0, ph = 0;
        ToPixelRect(r, px, py, pw, ph);
        toShow.Add(IRECT::MakeXYWH(static_cast<float>(px), static_cast<float>(py), static_cast<float>(pw),
                                   static_cast<float>(ph)));
      }
    Present(toShow);
    PaintOutsideEditor(&toShow);
  }
  if (x.outsideDirty) PaintOutsideEditor(nullptr);
  XFlush(x.display);
}

void IGraphicsLinux::PaintOutsideEditor(const IRECTList* within)
{
  X11Window& x = *mX;
  cairo_surface_t* buffer = GetBackBuffer();
  if (!x.gc || !buffer) return;
  x.outsideDirty = false;
  // A host may keep the window larger than the editor (Ardour keeps its plug-in window as wide as
  // its toolbar): what lies beside and below the editor shows the editor's panel colour, never
  // what was drawn there before. The server clips to the window, whatever its size is.
  const float w = static_cast<float>(cairo_image_surface_get_width(buffer));
  const float h = static_cast<float>(cairo_image_surface_get_height(buffer));
  constexpr float kFar = 32767.f; // the largest window coordinate
  const IRECT outside[2] = {IRECT(w, 0.f, kFar, kFar), IRECT(0.f, h, w, kFar)};
  std::vector<XRectangle> rects;
  const auto add = [&rects](const IRECT& r)
  {
    if (r.W() <= 0.f || r.H() <= 0.f) return;
    rects.push_back({static_cast<short>(r.L), static_cast<short>(r.T), static_cast<unsigned short>(r.W()),
                     static_cast<unsigned short>(r.H())});
  };
  for (const IRECT& part : outside)
  {
    if (!within)
      add(part);
    else
      for (const IRECT& area : *within)
        add(part.Intersect(area));
  }
  if (rects.empty()) return;
  XSetForeground(x.display, x.gc, x.panelPixel);
  XFillRectangles(x.display, x.window, x.gc, rects.data(), static_cast<int>(rects.size()));
}

void IGraphicsLinux::OnPixelSizeChanged()
{
  // The editor's size changed: the window around it may now show more of its surroundings.
  mX->outsideDirty = true;
}

void IGraphicsLinux::PresentDirty()
{
  IRECTList drawn;
  if (!DrawDirty(&drawn)) return;
  IRECTList pixels;
  for (const IRECT& r : drawn)
  {
    int px = 0, py = 0, pw = 0, ph = 0;
    ToPixelRect(r, px, py, pw, ph);
    pixels.Add(IRECT::MakeXYWH(static_cast<float>(px), static_cast<float>(py), static_cast<float>(pw),
                               static_cast<float>(ph)));
  }
  Present(pixels);
}

void IGraphicsLinux::Present(const IRECTList& pixelRects)
{
  X11Window& x = *mX;
  cairo_surface_t* buffer = GetBackBuffer();
  if (!x.gc || !buffer) return;
  cairo_surface_flush(buffer);
  const int bufferW = cairo_image_surface_get_width(buffer);
  const int bufferH = cairo_image_surface_get_height(buffer);
  // The buffer's pixels go to the server as they are: no copy on this side.
  XImage* image = XCreateImage(x.display, x.visual, 24, ZPixmap, 0,
                               reinterpret_cast<char*>(cairo_image_surface_get_data(buffer)),
                               static_cast<unsigned>(bufferW), static_cast<unsigned>(bufferH), 32,
                               cairo_image_surface_get_stride(buffer));
  if (!image) return;
  // The pixels are in this machine's byte order; Xlib converts for a server that differs.
  const uint32_t probe = 1;
  image->byte_order = *reinterpret_cast<const unsigned char*>(&probe) ? LSBFirst : MSBFirst;
  for (const IRECT& r : pixelRects)
  {
    const int px = std::max(0, static_cast<int>(r.L));
    const int py = std::max(0, static_cast<int>(r.T));
    const int pw = std::min({static_cast<int>(std::ceil(r.R)), bufferW, x.width}) - px;
    const int ph = std::min({static_cast<int>(std::ceil(r.B)), bufferH, x.height}) - py;
    if (pw > 0 && ph > 0)
      XPutImage(x.display, x.window, x.gc, image, px, py, px, py, static_cast<unsigned>(pw),
                static_cast<unsigned>(ph));
  }
  image->data = nullptr; // the buffer's memory stays the buffer's
  XDestroyImage(image);
}

void IGraphicsLinux::SetWindowSize(int pixelWidth, int pixelHeight)
{
  X11Window& x = *mX;
  if (!x.display || pixelWidth <= 0 || pixelHeight <= 0) return;
  if (pixelWidth != x.width || pixelHeight != x.height)
  {
    x.width = pixelWidth;
    x.height = pixelHeight;
    XResizeWindow(x.display, x.window, static_cast<unsigned>(pixelWidth), static_cast<unsigned>(pixelHeight));
  }
  SetAllControlsDirty();
  XFlush(x.display);
}

void IGraphicsLinux::HideMouseCursor(bool hide, bool lock)
{
  X11Window& x = *mX;
  const bool wasLocked = x.locked;
  IGraphics::HideMouseCursor(hide, lock);
  if (hide)
  {
    x.cursorHidden = true;
    x.locked = lock;
    x.lockX = x.lastX;
    x.lockY = x.lastY;
    if (lock)
      x.pointer.Lock(x.lastRootX, x.lastRootY);
    else
      x.pointer.Unlock();
    if (!x.display) return;
    XDefineCursor(x.display, x.window, x.blankCursor);
  }
  else
  {
    x.cursorHidden = false;
    x.locked = false;
    x.pointer.Unlock();
    // The pointer shows again where the drag began.
    if (wasLocked)
    {
      // (On the screen too: a press that follows at once locks the pointer there.)
      x.lastRootX += x.lockX - x.lastX;
      x.lastRootY += x.lockY - x.lastY;
      x.lastX = x.lockX;
      x.lastY = x.lockY;
      if (x.display) XWarpPointer(x.display, None, x.window, 0, 0, 0, 0, x.lockX, x.lockY);
    }
    if (!x.display) return;
    XDefineCursor(x.display, x.window,
                  GetMouseCursor() == ECursor::SizeNWSE ? x.resizeCursor : x.arrowCursor);
  }
  XFlush(x.display);
}

void IGraphicsLinux::SetMouseCursor(ECursor cursor)
{
  IGraphics::SetMouseCursor(cursor);
  X11Window& x = *mX;
  if (!x.display || x.cursorHidden) return;
  XDefineCursor(x.display, x.window, cursor == ECursor::SizeNWSE ? x.resizeCursor : x.arrowCursor);
}

void IGraphicsLinux::OnWantsKeyboardFocus()
{
  X11Window& x = *mX;
  if (!x.display || x.windowGone) return;
  // Opened by the user's input this moment, or by itself (on a timer, or by a key the host
  // handed over) as of the user's last input in the window.
  if (x.dispatching)
    x.keyboard.Take(x.lastEventTime);
  else
    x.keyboard.TakeAsOf(x.lastInputTime);
}

void IGraphicsLinux::OnKeyboardTakenAway()
{
  X11Window& x = *mX;
  // A press inside the editor is never the user going elsewhere, whatever the window manager or
  // the host's toolkit does with the focus for it: a window manager that focuses on a click holds
  // the press, focuses the host's top-level window, and only then lets the press on to the editor.
  // The focus must have stayed in the editor's own top-level window for that (a key that switched
  // to another application is a loss, press or not).
  if (x.display && x.keyboard.FocusInOwnTopLevel() && X11PressProbe::PressUnderWay(x.display, x.window))
  {
    // The press reached the editor already (a window manager that focuses after letting it on):
    // what it left open takes the keys again now; otherwise its arrival does.
    if (x.leftDown || x.rightDown)
    {
      if (WantsKeyboard()) OnWantsKeyboardFocus();
    }
    else
      x.keyboardLossPending = true;
    return;
  }
  OnKeyboardFocusLost();
}

void IGraphicsLinux::SettleKeyboardLoss()
{
  X11Window& x = *mX;
  if (!x.display || x.windowGone || !x.keyboardLossPending) return;
  // Still held, or queued: the press is on its way.
  if (X11PressProbe::PressUnderWay(x.display, x.window))
  {
    ProcessEvents();
    return;
  }
  // Released, and no press came: the window manager kept it (a binding of its own). The keys are
  // the host's now, so what needed them closes.
  x.keyboardLossPending = false;
  OnKeyboardFocusLost();
}

void IGraphicsLinux::ReleaseUnneededKeyboard()
{
  X11Window& x = *mX;
  if (!x.display || x.windowGone) return;
  // What needed the keys closed: the host's shortcuts work again.
  if (x.keyboard.Holds() && !WantsKeyboard()) x.keyboard.GiveBack(x.lastEventTime);
}

void IGraphicsLinux::HandleEvent(const XEvent& event)
{
  if (event.xany.window != mX->window) return;
  DispatchEvent(TranslateEvent(event));
}

void IGraphicsLinux::DispatchEvent(const X11Event& event)
{
  X11Window& x = *mX;
  // Times stamp the editor's focus changes, so only the server's own count: a host that passes keys
  // on may write any time into them, even one ahead of the server's clock.
  const bool serverTime = event.time && !event.sent;
  if (serverTime) x.lastEventTime = event.time;
  const bool input = event.kind == X11Event::Kind::kButtonPress ||
                     event.kind == X11Event::Kind::kButtonRelease || event.kind == X11Event::Kind::kKey;
  if (input && serverTime) x.lastInputTime = event.time;
  const bool outer = !std::exchange(x.dispatching, true);
  switch (event.kind)
  {
  case X11Event::Kind::kExpose:
    x.exposed.Add(IRECT::MakeXYWH(static_cast<float>(event.x), static_cast<float>(event.y),
                                  static_cast<float>(event.width), static_cast<float>(event.height)));
    break;
  case X11Event::Kind::kButtonPress:
    DispatchButtonPress(event);
    break;
  case X11Event::Kind::kButtonRelease:
    DispatchButtonRelease(event);
    break;
  case X11Event::Kind::kWheel:
    TakePosition(event);
    OnMouseWheel(Units(event.x), Units(event.y), event.mod, event.wheelDelta);
    break;
  case X11Event::Kind::kMotion:
    DispatchMotion(event);
    break;
  case X11Event::Kind::kEnter:
    if (!x.leftDown && !x.rightDown)
    {
      TakePosition(event);
      OnMouseMove(Units(x.lastX), Units(x.lastY), event.mod);
    }
    break;
  case X11Event::Kind::kLeave:
    // Leaving during a drag (or because of a grab) is not leaving the editor.
    if (event.pointerCrossing && !x.leftDown && !x.rightDown) OnMouseOut();
    break;
  case X11Event::Kind::kKey:
    OnKeyDown(event.key);
    break;
  case X11Event::Kind::kConfigure:
    x.width = event.width;
    x.height = event.height;
    x.outsideDirty = true;
    break;
  case X11Event::Kind::kUnmap:
    // An unmapped window has lost the press's grab: its release will go elsewhere.
    if (x.leftDown || x.rightDown) EndLostPress();
    break;
  case X11Event::Kind::kPointerState:
    // A tick of a press found the button up without its release here, or the window hidden (an
    // ancestor unmapped: the press's grab is gone with it).
    if ((x.leftDown && !event.leftHeld) || (x.rightDown && !event.rightHeld) ||
        ((x.leftDown || x.rightDown) && !event.viewable))
      EndLostPress();
    break;
  case X11Event::Kind::kDestroy:
    x.windowGone = true;
    break;
  case X11Event::Kind::kFocusIn:
  case X11Event::Kind::kFocusOut:
  case X11Event::Kind::kClientMessage:
    if (x.keyboard.Observe(event)) OnKeyboardTakenAway();
    break;
  case X11Event::Kind::kRawMotion:
    if (x.locked) x.pointer.Drag().TakeRawMotion(event);
    break;
  case X11Event::Kind::kNone:
    break;
  }
  ReleaseUnneededKeyboard();
  if (outer) x.dispatching = false;
}

bool IGraphicsLinux::TakeDoubleClick(const X11Event& press)
{
  X11Window& x = *mX;
  if (press.button != Button1) return false;
  const Time pressTime = mPressClock ? mPressClock() : press.time;
  const bool isDouble = !x.lastPressWasDouble && pressTime - x.lastPressTime <= kDoubleClickTimeMs &&
                        std::abs(press.x - x.lastPressX) <= kDoubleClickDistancePx &&
                        std::abs(press.y - x.lastPressY) <= kDoubleClickDistancePx;
  // A third press starts counting anew.
  x.lastPressWasDouble = isDouble;
  x.lastPressTime = pressTime;
  x.lastPressX = press.x;
  x.lastPressY = press.y;
  return isDouble;
}

void IGraphicsLinux::DispatchButtonPress(const X11Event& press)
{
  X11Window& x = *mX;
  // A press that finds no button held while one was thought held: that release went elsewhere.
  if ((x.leftDown && !press.leftHeld) || (x.rightDown && !press.rightHeld)) EndLostPress();
  // The focus change that came just before was the window manager's for this press.
  x.keyboardLossPending = false;
  TakePosition(press);
  const bool left = press.button == Button1;
  const bool right = press.button == Button3;
  x.leftDown = x.leftDown || left;
  x.rightDown = x.rightDown || right;
  if (TakeDoubleClick(press))
    OnMouseDblClick(Units(press.x), Units(press.y), press.mod);
  else
    OnMouseDown(Units(press.x), Units(press.y), press.mod);
  // A click on what takes the keys brings the keyboard back to it when it went elsewhere.
  if (WantsKeyboard() && !x.keyboard.HasXFocus()) OnWantsKeyboardFocus();
}

void IGraphicsLinux::DispatchButtonRelease(const X11Event& release)
{
  X11Window& x = *mX;
  const bool left = release.button == Button1;
  const bool right = release.button == Button3;
  if (left) x.leftDown = false;
  if (right) x.rightDown = false;
  // Wherever the pointer is now, even outside the window: the press's grab brings the release here.
  const int px = x.locked ? x.lockX : release.x;
  const int py = x.locked ? x.lockY : release.y;
  OnMouseUp(Units(px), Units(py), release.mod);
}

void IGraphicsLinux::TakePosition(const X11Event& event)
{
  X11Window& x = *mX;
  x.lastX = event.x;
  x.lastY = event.y;
  x.lastRootX = event.rootX;
  x.lastRootY = event.rootY;
}

void IGraphicsLinux::DispatchMotion(const X11Event& motion)
{
  X11Window& x = *mX;
  if ((x.leftDown && !motion.leftHeld) || (x.rightDown && !motion.rightHeld)) EndLostPress();
  if (x.locked && (x.leftDown || x.rightDown))
  {
    // The user's movement, as the device made it (a warp makes none).
    const DragMovement movement = x.pointer.Drag().TakeMotion(motion);
    TakePosition(motion);
    if (movement.moved)
      OnMouseDrag(Units(x.lockX), Units(x.lockY), Units(static_cast<float>(movement.dx)),
                  Units(static_cast<float>(movement.dy)), motion.mod);
    return;
  }
  // Each movement is taken from the position before it.
  const int dx = motion.x - x.lastX;
  const int dy = motion.y - x.lastY;
  TakePosition(motion);
  if (x.leftDown || x.rightDown)
    OnMouseDrag(Units(motion.x), Units(motion.y), Units(dx), Units(dy), motion.mod);
  else
    OnMouseMove(Units(motion.x), Units(motion.y), motion.mod);
}

void IGraphicsLinux::EndLostPress()
{
  X11Window& x = *mX;
  x.leftDown = x.rightDown = false;
  const int px = x.locked ? x.lockX : x.lastX;
  const int py = x.locked ? x.lockY : x.lastY;
  // The user has moved on (the button came up elsewhere): the pointer stays where it is, shown.
  x.locked = false;
  OnMouseUp(Units(px), Units(py), IMouseMod());
  if (x.cursorHidden) HideMouseCursor(false, false);
}

float IGraphicsLinux::Units(float pixels) const
{
  return pixels / GetTotalScale();
}
