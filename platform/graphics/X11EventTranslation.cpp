/*
 * Turns an Xlib event into an X11Event without keeping state. TranslateEvent dispatches on the
 * event type to a helper for each kind, then stamps every result, kNone included, with the serial
 * and whether a client sent it. Types the editor does not use come back as a default X11Event of
 * kind kNone. TranslateRawMotion handles XInput 2 raw motion separately, from a cookie the caller
 * has already fetched.
 */
#include "platform/graphics/X11EventTranslation.h"

#include "platform/graphics/X11Keys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

namespace
{
// X numbers the wheel as buttons: 4 up, 5 down, 6 left, 7 right.
constexpr unsigned kFirstWheelButton = 4;
constexpr unsigned kLastWheelButton = 7;

IMouseMod ModFromState(unsigned int state, bool left, bool right)
{
  return IMouseMod(left, right, (state & ShiftMask) != 0, (state & ControlMask) != 0,
                   (state & Mod1Mask) != 0);
}

void TakePointerState(X11Event& out, unsigned long time, int x, int y, int rootX, int rootY,
                      unsigned int state)
{
  out.time = time;
  out.x = x;
  out.y = y;
  out.rootX = rootX;
  out.rootY = rootY;
  // X reports button state as it was just before the event, so a left press gives leftHeld false
  // and a left release gives true.
  out.leftHeld = (state & Button1Mask) != 0;
  out.rightHeld = (state & Button3Mask) != 0;
}

X11Event TranslateButton(const XButtonEvent& b, bool press)
{
  X11Event out;
  TakePointerState(out, b.time, b.x, b.y, b.x_root, b.y_root, b.state);
  if (b.button >= kFirstWheelButton && b.button <= kLastWheelButton)
  {
    // A wheel step is its press; its release says nothing more.
    if (!press) return X11Event();
    out.kind = X11Event::Kind::kWheel;
    // Buttons 4 and 7 (up, right) give +1, and 5 and 6 (down, left) give -1. A wheel step sets
    // neither L nor R.
    out.wheelDelta = (b.button == 4 || b.button == 7) ? 1.f : -1.f;
    out.mod = ModFromState(b.state, false, false);
    return out;
  }
  out.kind = press ? X11Event::Kind::kButtonPress : X11Event::Kind::kButtonRelease;
  out.button = static_cast<int>(b.button);
  // L and R name only this event's button: a right press while the left is held has R set, L clear
  // and leftHeld true.
  out.mod = ModFromState(b.state, b.button == Button1, b.button == Button3);
  return out;
}

X11Event TranslateMotion(const XMotionEvent& m)
{
  X11Event out;
  out.kind = X11Event::Kind::kMotion;
  TakePointerState(out, m.time, m.x, m.y, m.x_root, m.y_root, m.state);
  out.mod = ModFromState(m.state, out.leftHeld, out.rightHeld);
  return out;
}

X11Event TranslateCrossing(const XCrossingEvent& c, bool enter)
{
  X11Event out;
  out.kind = enter ? X11Event::Kind::kEnter : X11Event::Kind::kLeave;
  TakePointerState(out, c.time, c.x, c.y, c.x_root, c.y_root, c.state);
  out.mod = ModFromState(c.state, false, false);
  // Only NotifyNormal counts as the pointer's own crossing, so crossings caused by a grab or
  // ungrab stay false.
  out.pointerCrossing = c.mode == NotifyNormal;
  return out;
}

X11Event TranslateKey(const XKeyEvent& k)
{
  X11Event out;
  out.kind = X11Event::Kind::kKey;
  out.time = k.time;
  XKeyEvent copy = k; // XLookupString takes a non-const event
  char text[8] = {};
  KeySym keysym = 0;
  // Reading at most 7 bytes into the zeroed 8-byte buffer keeps text NUL-terminated; length is the
  // byte count XLookupString wrote.
  const int length = XLookupString(&copy, text, sizeof(text) - 1, &keysym, nullptr);
  out.key = X11Keys::FromKeysym(keysym, text, length, k.state);
  return out;
}

X11Event TranslateFocus(const XFocusChangeEvent& f)
{
  X11Event out;
  // A grab lends the keyboard for its duration only; the pointer's details say where keys go
  // while the focus is on an ancestor or the root, not that the window has the focus.
  if (f.mode != NotifyNormal && f.mode != NotifyWhileGrabbed) return out;
  // These four details mean the focus moved between this window and somewhere outside it. Pointer
  // details, the remaining details, and an inferior FocusOut stay kNone.
  switch (f.detail)
  {
  case NotifyAncestor:
  case NotifyVirtual:
  case NotifyNonlinear:
  case NotifyNonlinearVirtual:
    out.kind = f.type == FocusIn ? X11Event::Kind::kFocusIn : X11Event::Kind::kFocusOut;
    break;
  case NotifyInferior:
    // Into the window from a child of its own, or out of it into such a child: it keeps it.
    if (f.type == FocusIn) out.kind = X11Event::Kind::kFocusIn;
    break;
  default:
    break;
  }
  return out;
}

X11Event TranslateEventKind(const XEvent& event)
{
  switch (event.type)
  {
  case Expose:
  {
    X11Event out;
    out.kind = X11Event::Kind::kExpose;
    out.x = event.xexpose.x;
    out.y = event.xexpose.y;
    out.width = event.xexpose.width;
    out.height = event.xexpose.height;
    return out;
  }
  case ButtonPress:
    return TranslateButton(event.xbutton, true);
  case ButtonRelease:
    return TranslateButton(event.xbutton, false);
  case MotionNotify:
    return TranslateMotion(event.xmotion);
  case EnterNotify:
    return TranslateCrossing(event.xcrossing, true);
  case LeaveNotify:
    return TranslateCrossing(event.xcrossing, false);
  case KeyPress:
    return TranslateKey(event.xkey);
  case ConfigureNotify:
  {
    X11Event out;
    out.kind = X11Event::Kind::kConfigure;
    out.width = event.xconfigure.width;
    out.height = event.xconfigure.height;
    return out;
  }
  case UnmapNotify:
  {
    X11Event out;
    out.kind = X11Event::Kind::kUnmap;
    return out;
  }
  case DestroyNotify:
  {
    X11Event out;
    out.kind = X11Event::Kind::kDestroy;
    return out;
  }
  case FocusIn:
  case FocusOut:
    return TranslateFocus(event.xfocus);
  case ClientMessage:
  {
    X11Event out;
    out.kind = X11Event::Kind::kClientMessage;
    out.messageType = event.xclient.message_type;
    // The five longs are copied only for 32-bit format messages. Other formats keep data zeroed,
    // while messageType is still set.
    if (event.xclient.format == 32)
      for (int i = 0; i < 5; ++i)
        out.data[i] = event.xclient.data.l[i];
    return out;
  }
  default:
    return X11Event();
  }
}
} // namespace

X11Event TranslateEvent(const XEvent& event)
{
  X11Event out = TranslateEventKind(event);
  out.serial = event.xany.serial;
  out.sent = event.xany.send_event != False;
  return out;
}

X11Event TranslateRawMotion(const XEvent& event)
{
  const XIRawEvent& raw = *static_cast<const XIRawEvent*>(event.xcookie.data);
  X11Event out;
  out.kind = X11Event::Kind::kRawMotion;
  out.time = raw.time;
  out.serial = raw.serial;
  out.sourceDevice = raw.sourceid;
  // The values of the axes that moved, in the order of the axes.
  const double* value = raw.valuators.values;
  // mask_len counts bytes, so the loop visits every bit. Values are packed for set axes only, so
  // the pointer advances only on set bits. With bits 1 and 3 set, values[0] is axis 1 (rawY) and
  // values[1] is axis 3, which is skipped.
  for (int axis = 0; axis < raw.valuators.mask_len * 8; ++axis)
  {
    if (!XIMaskIsSet(raw.valuators.mask, axis)) continue;
    if (axis == 0)
    {
      out.rawHasX = true;
      out.rawX = *value;
    }
    else if (axis == 1)
    {
      out.rawHasY = true;
      out.rawY = *value;
    }
    ++value;
  }
  return out;
}
