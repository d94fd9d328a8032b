#pragma once
// What an X event of the editor's window says, in the editor's own terms and before any state of
// the editor applies: which kind of event, where (device pixels in the window), which button, which
// buttons and modifier keys were held, the server time. Turning that into clicks, double clicks,
// drags and wheel steps is the window's dispatch (IGraphicsLinux), which keeps the state.
//
// Pure functions of the event (key events read the keyboard map through the event's display).
#include "platform/graphics/IInputEvents.h"

union _XEvent;

struct X11Event
{
  enum class Kind
  {
    kNone, // an event the editor does not use
    kExpose,
    kButtonPress,
    kButtonRelease,
    kWheel,
    kMotion,
    kEnter,
    kLeave,
    kKey,
    kConfigure,
    kUnmap,
    kDestroy,
    // Not an event of the server: the pointer's state as the window's frame tick asked for it
    // (XQueryPointer) and whether the window could still be seen (its map state).
    kPointerState,
    // The keyboard focus came to the window or left it. Focus that only passes through while a
    // client grabs the keyboard, and keys that reach the window merely because the pointer is
    // in it, are not the window's focus: they are kNone.
    kFocusIn,
    kFocusOut,
    kClientMessage, // messageType and data as sent (XEmbed talks this way)
    // A pointing device's own report of a movement (XInput 2's raw motion), which the server sends
    // just before the motion the device makes, with the same time and serial.
    kRawMotion,
  };

  Kind kind = Kind::kNone;
  unsigned long time = 0;   // server time in milliseconds (0 for events that carry none)
  unsigned long serial = 0; // the last request of this connection the server had read
  // Sent by a client (XSendEvent: a host passing keys on, an embedder's message), not made by the
  // server: its time is whatever the sender wrote there.
  bool sent = false;
  int x = 0; // device pixels in the window; the area's origin for kExpose
  int y = 0;
  int rootX = 0; // the same point on the screen (pointer events)
  int rootY = 0;
  int width = 0; // kExpose: the area; kConfigure: the window's new size
  int height = 0;
  int button = 0;         // kButtonPress, kButtonRelease: 1 left, 2 middle, 3 right, 8.. others
  float wheelDelta = 0.f; // kWheel: 1 a step up or right, -1 a step down or left
  bool leftHeld = false;  // buttons held just before the event (as X reports them)
  bool rightHeld = false;
  bool viewable = true;          // kPointerState: the window and all its ancestors are mapped
  IMouseMod mod;                 // shift, control and alt held; L and R name the event's own button
  bool pointerCrossing = false;  // kEnter, kLeave: the pointer itself crossed (no grab involved)
  IKeyPress key;                 // kKey
  unsigned long messageType = 0; // kClientMessage: the message's atom
  long data[5] = {};             // kClientMessage: its five 32-bit items
  // kRawMotion: the device that moved, which of its first two axes (x, y) moved and by what as the
  // server took it (offsets after acceleration, or positions), and whether the device's axes
  // report positions (its axis mode: the window's dispatch asks the server, not the event).
  int sourceDevice = 0;
  bool rawHasX = false;
  bool rawHasY = false;
  double rawX = 0.0;
  double rawY = 0.0;
  bool sourceReportsPositions = false;
};

X11Event TranslateEvent(const union _XEvent& event);

// Whether the server had read request serial when it made an event that carries eventSerial
// (serials grow by one a request and wrap around).
inline bool SerialReached(unsigned long eventSerial, unsigned long serial)
{
  return static_cast<long>(eventSerial - serial) >= 0;
}
// An XInput 2 raw motion: a GenericEvent whose cookie's data the caller has fetched (XGetEventData)
// and holds an XIRawEvent of type XI_RawMotion.
X11Event TranslateRawMotion(const union _XEvent& event);
