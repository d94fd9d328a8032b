#include "platform/graphics/X11KeyboardFocus.h"

#include "platform/graphics/X11ErrorTrap.h"
#include "platform/graphics/X11EventTranslation.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace
{
// XEmbed messages (the protocol's numbers).
constexpr long kEmbeddedNotify = 0;
constexpr long kRequestFocus = 3;
constexpr long kFocusIn = 4;
constexpr long kFocusOut = 5;

// Server times are 32-bit milliseconds that wrap: a is later than b when a - b is a positive
// signed 32-bit number.
bool IsLater(unsigned long a, unsigned long b)
{
  return static_cast<int32_t>(static_cast<uint32_t>(a - b)) > 0;
}

// Waiting for the server's clock to pass the triggering event's millisecond takes a round trip or
// a few on a local display and one on a remote one; the wait is bounded all the same, in round
// trips and in time, so that a server whose clock stands still never freezes the host.
constexpr int kTimeStampTries = 20;
constexpr std::chrono::milliseconds kTimeStampWait(50);

struct StampMatch
{
  Window window;
  Atom atom;
};

Bool IsStamp(Display*, XEvent* event, XPointer arg)
{
  const StampMatch& match = *reinterpret_cast<const StampMatch*>(arg);
  return event->type == PropertyNotify && event->xproperty.window == match.window &&
         event->xproperty.atom == match.atom;
}
// A message of type to the client of window, with two 32-bit items (the rest zero).
void SendClientMessage(Display* display, Window window, Atom type, long first, long second)
{
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = second;
  XSendEvent(display, window, False, NoEventMask, &event);
}
} // namespace

void X11KeyboardFocus::Attach(Display* display, unsigned long window, unsigned long parent)
{
  *this = X11KeyboardFocus();
  mDisplay = display;
  mWindow = window;
  mParent = parent;
  mXEmbedAtom = XInternAtom(display, "_XEMBED", False);
  mTimeAtom = XInternAtom(display, "_CORVEL_TIME_STAMP", False);
}

void X11KeyboardFocus::Detach(unsigned long eventTime)
{
  if (mDisplay) GiveBack(eventTime);
  *this = X11KeyboardFocus();
}

unsigned long X11KeyboardFocus::ServerTimeAfter(unsigned long after)
{
  StampMatch match{mWindow, mTimeAtom};
  const auto deadline = std::chrono::steady_clock::now() + kTimeStampWait;
  unsigned long now = 0;
  for (int i = 0; i < kTimeStampTries && std::chrono::steady_clock::now() < deadline; ++i)
  {
    // Appending nothing changes nothing but makes the server report the property "changed", with
    // its time.
    XChangeProperty(mDisplay, mWindow, mTimeAtom, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    XSync(mDisplay, False);
    XEvent event;
    while (XCheckIfEvent(mDisplay, &event, IsStamp, reinterpret_cast<XPointer>(&match)))
      now = event.xproperty.time;
    if (now != 0 && (after == 0 || IsLater(now, after))) return now;
  }
  // The server's clock stands still, or after was no time of its own: its time as it is.
  return now != 0 ? now : CurrentTime;
}

bool X11KeyboardFocus::ParentOf(unsigned long window, unsigned long& parent, unsigned long& root)
{
  Window rootWindow = 0, parentWindow = 0;
  Window* children = nullptr;
  unsigned count = 0;
  const Status ok = XQueryTree(mDisplay, window, &rootWindow, &parentWindow, &children, &count);
  if (children) XFree(children);
  parent = parentWindow;
  root = rootWindow;
  return ok && parentWindow != 0;
}

unsigned long X11KeyboardFocus::TopLevelOf(unsigned long window)
{
  unsigned long current = window, parent = 0, root = 0;
  while (ParentOf(current, parent, root))
  {
    if (parent == root) return current;
    current = parent;
  }
  return 0;
}

void X11KeyboardFocus::SendToEmbedder(long message, unsigned long time)
{
  if (!mEmbedder) return;
  SendClientMessage(mDisplay, mEmbedder, mXEmbedAtom, static_cast<long>(time), message);
}

void X11KeyboardFocus::Take(unsigned long triggerTime)
{
  TakeStamped(triggerTime, 0);
}

void X11KeyboardFocus::TakeAsOf(unsigned long lastInputTime)
{
  if (lastInputTime != CurrentTime) TakeStamped(lastInputTime, lastInputTime);
}

void X11KeyboardFocus::TakeStamped(unsigned long triggerTime, unsigned long stamp)
{
  if (!mDisplay) return;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(mDisplay, &focus, &revert);
  if (focus == mWindow)
  {
    mXFocus = true;
    return;
  }
  if (!MayTakeFrom(focus)) return;
  SendToEmbedder(kRequestFocus, triggerTime);
  if (stamp == 0) stamp = ServerTimeAfter(triggerTime);
  if (!mHolding) mReturnFocus = focus;
  mTakeSerial = NextRequest(mDisplay);
  mTaken = true;
  XSetInputFocus(mDisplay, mWindow, RevertToParent, stamp);
  // Answered after the request above: the focus as it is now, with any error of that request in.
  XGetInputFocus(mDisplay, &focus, &revert);
  X11ErrorTrap::TakeErrorCount(mDisplay);
  mXFocus = focus == mWindow;
  mHolding = mXFocus;
  mTakeTime = stamp == CurrentTime ? triggerTime : stamp;
}

bool X11KeyboardFocus::PointerInOwnTopLevel()
{
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned buttons = 0;
  const unsigned long ours = TopLevelOf(mWindow);
  // The root's child under the pointer is a top-level window (or the frame a window manager put
  // around one), as TopLevelOf finds it.
  const bool sameScreen =
      XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &root, &child, &rootX, &rootY, &x, &y, &buttons);
  return sameScreen && ours != 0 && child == ours;
}

std::optional<bool> X11KeyboardFocus::KeysReachOwnTopLevel(unsigned long focus)
{
  // Keys go to the window under the pointer, or nowhere: the user types where the pointer is.
  if (focus == None || focus == PointerRoot) return PointerInOwnTopLevel();
  if (focus == mWindow) return true;
  const unsigned long theirs = TopLevelOf(focus);
  const unsigned long ours = TopLevelOf(mWindow);
  const bool gone = X11ErrorTrap::TakeErrorCount(mDisplay) > 0; // a window went away meanwhile
  if (gone || theirs == 0 || ours == 0) return std::nullopt;
  return theirs == ours;
}

bool X11KeyboardFocus::MayTakeFrom(unsigned long focus)
{
  return KeysReachOwnTopLevel(focus).value_or(true);
}

bool X11KeyboardFocus::FocusInOwnTopLevel()
{
  if (!mDisplay) return false;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(mDisplay, &focus, &revert);
  return KeysReachOwnTopLevel(focus).value_or(false);
}

void X11KeyboardFocus::GiveBack(unsigned long eventTime)
{
  if (!mDisplay || !mHolding) return;
  mHolding = false;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(mDisplay, &focus, &revert);
  if (focus != mWindow) return; // it went elsewhere meanwhile: that stays
  // Not older than the take, or the server would ignore it.
  const unsigned long stamp = IsLater(mTakeTime, eventTime) ? mTakeTime : eventTime;
  const Window target = mReturnFocus == None ? mParent : mReturnFocus;
  XSetInputFocus(mDisplay, target, RevertToParent, stamp);
  XSync(mDisplay, False);
  // The window that had the focus is gone: the host's window takes it.
  if (X11ErrorTrap::TakeErrorCount(mDisplay) > 0 && target != mParent)
  {
    XSetInputFocus(mDisplay, mParent, RevertToParent, stamp);
    XSync(mDisplay, False);
    X11ErrorTrap::TakeErrorCount(mDisplay);
    return;
  }
  // The focus came from the host's top-level window itself: the window manager had just focused
  // it for the click that opened the entry and asked the host's toolkit to take the focus
  // (WM_TAKE_FOCUS), and the toolkit's answer, stamped with that click's time, lost to the take.
  // On an ancestor the focus would send keys to whatever window is under the pointer (the
  // editor's, most likely): the toolkit is asked again, and puts the focus where it keeps it.
  if (IsAncestor(target)) AskToTakeFocus(target, stamp);
}

bool X11KeyboardFocus::IsAncestor(unsigned long window)
{
  unsigned long current = mWindow, parent = 0, root = 0;
  while (ParentOf(current, parent, root) && parent != root)
  {
    if (parent == window) return true;
    current = parent;
  }
  return false;
}

void X11KeyboardFocus::AskToTakeFocus(unsigned long window, unsigned long time)
{
  const Atom protocolsAtom = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
  const Atom takeFocus = XInternAtom(mDisplay, "WM_TAKE_FOCUS", False);
  Atom* protocols = nullptr;
  int count = 0;
  bool takesFocus = false;
  if (XGetWMProtocols(mDisplay, window, &protocols, &count))
    for (int i = 0; i < count; ++i)
      takesFocus = takesFocus || protocols[i] == takeFocus;
  if (protocols) XFree(protocols);
  if (!takesFocus) return;
  SendClientMessage(mDisplay, window, protocolsAtom, static_cast<long>(takeFocus), static_cast<long>(time));
  XFlush(mDisplay);
}

bool X11KeyboardFocus::IsOlderThanTake(const X11Event& event) const
{
  return mTaken && !SerialReached(event.serial, mTakeSerial);
}

bool X11KeyboardFocus::Observe(const X11Event& event)
{
  const bool had = HasKeyboard();
  const bool stale = IsOlderThanTake(event);
  bool takenAway = false;
  switch (event.kind)
  {
  case X11Event::Kind::kFocusIn:
    if (!stale) mXFocus = true;
    break;
  case X11Event::Kind::kFocusOut:
    if (stale) break;
    // The focus the window took went elsewhere (a click in the host's own part of its window, say):
    // the embedder's focus may well stay on the window, but the host's shortcuts have the keys
    // before it passes any on, so the keyboard is lost all the same.
    takenAway = mHolding;
    mXFocus = false;
    mHolding = false; // nothing to give back
    break;
  case X11Event::Kind::kClientMessage:
    if (event.messageType != mXEmbedAtom) return false;
    switch (event.data[1])
    {
    case kEmbeddedNotify:
      mEmbedder = static_cast<unsigned long>(event.data[3]);
      break;
    case kFocusIn:
      mEmbedFocus = true;
      break;
    case kFocusOut:
      mEmbedFocus = false;
      break;
    default:
      break;
    }
    break;
  default:
    return false;
  }
  return !stale && ((had && !HasKeyboard()) || takenAway);
}
