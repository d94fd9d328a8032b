// X events of the editor's window in the editor's own terms, before any of the window's state
// applies: kind, position, button, wheel step, buttons and keys held, crossings of the pointer.
#include "platform/graphics/X11EventTranslation.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Sets only the fields the translation is checked on; value-initialisation zeroes the rest. The
// default position and time serve the cases that are not about them.
XEvent ButtonEvent(int type, unsigned button, unsigned state, int x = 12, int y = 34, Time time = 1000)
{
  XEvent event{};
  event.xbutton.type = type;
  event.xbutton.button = button;
  event.xbutton.state = state;
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.time = time;
  return event;
}

// Motion events always get time 2000; the cases vary only the held-state mask and the position.
XEvent MotionEvent(unsigned state, int x, int y)
{
  XEvent event{};
  event.xmotion.type = MotionNotify;
  event.xmotion.state = state;
  event.xmotion.x = x;
  event.xmotion.y = y;
  event.xmotion.time = 2000;
  return event;
}

// A crossing at (5, 6). The mode tells a plain pointer crossing apart from one caused by a grab.
XEvent CrossingEvent(int type, int mode)
{
  XEvent event{};
  event.xcrossing.type = type;
  event.xcrossing.mode = mode;
  event.xcrossing.x = 5;
  event.xcrossing.y = 6;
  return event;
}

// Turns the held flags into one string in the fixed order L R S C A, so a case compares a single
// value. For example, left and shift held give "LS".
std::string Mods(const IMouseMod& mod)
{
  std::string text;
  const std::pair<bool, char> keys[] = {{mod.L, 'L'}, {mod.R, 'R'}, {mod.S, 'S'}, {mod.C, 'C'}, {mod.A, 'A'}};
  for (const auto& [held, name] : keys)
    if (held) text += name;
  return text;
}

TEST(X11EventTranslation, ButtonsWheelAndMotion)
{
  using Kind = X11Event::Kind;
  struct Case
  {
    const char* what;
    XEvent event;
    Kind kind;
    int button;
    float wheel;
    bool leftHeld, rightHeld;
    const char* mods;
  };
  // For presses and releases, L and R in the mods come from the button of the event itself. That
  // is why a left press with only ShiftMask gives "LS", while a right press with the left held
  // gives "RC". leftHeld and rightHeld come from the state mask alone. Buttons 4 to 7 are wheel
  // steps of +1, -1, -1 and +1 with button 0, and releasing one of them yields kNone.
  const Case cases[] = {
      {"left press with shift", ButtonEvent(ButtonPress, Button1, ShiftMask), Kind::kButtonPress, 1, 0.f,
       false, false, "LS"},
      {"right press while the left is held", ButtonEvent(ButtonPress, Button3, Button1Mask | ControlMask),
       Kind::kButtonPress, 3, 0.f, true, false, "RC"},
      {"left release", ButtonEvent(ButtonRelease, Button1, Button1Mask | Mod1Mask), Kind::kButtonRelease, 1,
       0.f, true, false, "LA"},
      {"middle press", ButtonEvent(ButtonPress, Button2, 0), Kind::kButtonPress, 2, 0.f, false, false, ""},
      {"wheel up", ButtonEvent(ButtonPress, 4, ShiftMask), Kind::kWheel, 0, 1.f, false, false, "S"},
      {"wheel down", ButtonEvent(ButtonPress, 5, 0), Kind::kWheel, 0, -1.f, false, false, ""},
      {"wheel left", ButtonEvent(ButtonPress, 6, 0), Kind::kWheel, 0, -1.f, false, false, ""},
      {"wheel right", ButtonEvent(ButtonPress, 7, 0), Kind::kWheel, 0, 1.f, false, false, ""},
      {"a wheel button's release", ButtonEvent(ButtonRelease, 4, 0), Kind::kNone, 0, 0.f, false, false, ""},
      {"drag motion", MotionEvent(Button1Mask | ShiftMask, 40, 50), Kind::kMotion, 0, 0.f, true, false, "LS"},
      {"plain motion", MotionEvent(0, 40, 50), Kind::kMotion, 0, 0.f, false, false, ""},
      {"right drag", MotionEvent(Button3Mask, 40, 50), Kind::kMotion, 0, 0.f, false, true, "R"},
  };
  // Nothing but the kind is defined for an event that is not translated, so its other fields are
  // left unchecked.
  for (const Case& c : cases)
  {
    const X11Event out = TranslateEvent(c.event);
    EXPECT_EQ(out.kind, c.kind) << c.what;
    if (out.kind == Kind::kNone) continue;
    EXPECT_EQ(out.button, c.button) << c.what;
    EXPECT_EQ(out.wheelDelta, c.wheel) << c.what;
    EXPECT_EQ(out.leftHeld, c.leftHeld) << c.what;
    EXPECT_EQ(out.rightHeld, c.rightHeld) << c.what;
    EXPECT_EQ(Mods(out.mod), c.mods) << c.what;
  }
  // A negative coordinate and a large time pass through unchanged; the window's size does not clip
  // them.
  const X11Event press = TranslateEvent(ButtonEvent(ButtonPress, Button1, 0, -7, 900, 123456));
  EXPECT_EQ(press.x, -7); // outside the window, as a grabbed pointer reports it
  EXPECT_EQ(press.y, 900);
  EXPECT_EQ(press.time, 123456u);

  // The same point on the screen, and the serial of the last request the server had read.
  XEvent motion = MotionEvent(Button1Mask, 40, 50);
  // The root coordinates and the serial are copied separately from the window coordinates (40,
  // 50), so each reaches its own field.
  motion.xmotion.x_root = 1040;
  motion.xmotion.y_root = 650;
  motion.xmotion.serial = 4711;
  const X11Event moved = TranslateEvent(motion);
  EXPECT_EQ(std::make_pair(moved.rootX, moved.rootY), std::make_pair(1040, 650));
  EXPECT_EQ(moved.serial, 4711u);
  // Button events carry root coordinates too, not only motion events.
  XEvent button = ButtonEvent(ButtonRelease, Button1, Button1Mask);
  button.xbutton.x_root = 300;
  button.xbutton.y_root = 400;
  const X11Event released = TranslateEvent(button);
  EXPECT_EQ(std::make_pair(released.rootX, released.rootY), std::make_pair(300, 400));
}

// pointerCrossing is set for NotifyNormal crossings and cleared for NotifyGrab ones, whether
// entering or leaving, while the position is still copied.
TEST(X11EventTranslation, CrossingsExposuresAndTheWindowsOwnEvents)
{
  using Kind = X11Event::Kind;
  const X11Event enter = TranslateEvent(CrossingEvent(EnterNotify, NotifyNormal));
  EXPECT_EQ(enter.kind, Kind::kEnter);
  EXPECT_TRUE(enter.pointerCrossing);
  EXPECT_EQ(enter.x, 5);
  const X11Event grabbed = TranslateEvent(CrossingEvent(LeaveNotify, NotifyGrab));
  EXPECT_EQ(grabbed.kind, Kind::kLeave);
  EXPECT_FALSE(grabbed.pointerCrossing);
  EXPECT_TRUE(TranslateEvent(CrossingEvent(LeaveNotify, NotifyNormal)).pointerCrossing);

  // The exposed rectangle is copied field for field into x, y, width and height.
  XEvent expose{};
  expose.xexpose.type = Expose;
  expose.xexpose.x = 10;
  expose.xexpose.y = 20;
  expose.xexpose.width = 30;
  expose.xexpose.height = 40;
  const X11Event exposed = TranslateEvent(expose);
  EXPECT_EQ(exposed.kind, Kind::kExpose);
  EXPECT_EQ((std::array<int, 4>{exposed.x, exposed.y, exposed.width, exposed.height}),
            (std::array<int, 4>{10, 20, 30, 40}));

  // Only the new size of a configure event is checked.
  XEvent configure{};
  configure.xconfigure.type = ConfigureNotify;
  configure.xconfigure.width = 840;
  configure.xconfigure.height = 800;
  const X11Event configured = TranslateEvent(configure);
  EXPECT_EQ(configured.kind, Kind::kConfigure);
  EXPECT_EQ(configured.width, 840);
  EXPECT_EQ(configured.height, 800);

  // Destroy and unmap are recognised from the type field alone. A property change is not
  // translated.
  XEvent destroy{};
  destroy.type = DestroyNotify;
  EXPECT_EQ(TranslateEvent(destroy).kind, Kind::kDestroy);
  XEvent unmap{};
  unmap.type = UnmapNotify;
  EXPECT_EQ(TranslateEvent(unmap).kind, Kind::kUnmap);
  XEvent property{};
  property.type = PropertyNotify;
  EXPECT_EQ(TranslateEvent(property).kind, Kind::kNone);
}

} // namespace

namespace
{
// The serial 77 is set so that a test can see it carried into the translated event.
XEvent FocusEvent(int type, int mode, int detail)
{
  XEvent event{};
  event.xfocus.type = type;
  event.xfocus.mode = mode;
  event.xfocus.detail = detail;
  event.xfocus.serial = 77;
  return event;
}
} // namespace

// FocusIn counts for ancestor and nonlinear details, in normal mode or while grabbed. FocusOut
// counts for the same details and for nonlinear virtual. Inferior counts only as FocusIn. Pointer
// details and the Grab and Ungrab modes never count.
TEST(X11EventTranslation, TheWindowsOwnFocusOnly)
{
  using Kind = X11Event::Kind;
  struct Case
  {
    int type, mode, detail;
    Kind kind;
  };
  const Case cases[] = {
      // The focus moves to the window or away from it.
      {FocusIn, NotifyNormal, NotifyAncestor, Kind::kFocusIn},
      {FocusIn, NotifyNormal, NotifyNonlinear, Kind::kFocusIn},
      {FocusIn, NotifyWhileGrabbed, NotifyNonlinear, Kind::kFocusIn},
      {FocusOut, NotifyNormal, NotifyAncestor, Kind::kFocusOut},
      {FocusOut, NotifyNormal, NotifyNonlinear, Kind::kFocusOut},
      {FocusOut, NotifyNormal, NotifyNonlinearVirtual, Kind::kFocusOut},
      // Into a child of the window's own: it keeps the keyboard.
      {FocusIn, NotifyNormal, NotifyInferior, Kind::kFocusIn},
      {FocusOut, NotifyNormal, NotifyInferior, Kind::kNone},
      // Keys that come only because the pointer is in the window, and grabs that lend the keyboard
      // for a while, are not the window's focus.
      {FocusIn, NotifyNormal, NotifyPointer, Kind::kNone},
      {FocusOut, NotifyNormal, NotifyPointer, Kind::kNone},
      {FocusIn, NotifyNormal, NotifyPointerRoot, Kind::kNone},
      {FocusOut, NotifyGrab, NotifyNonlinear, Kind::kNone},
      {FocusIn, NotifyUngrab, NotifyNonlinear, Kind::kNone},
  };
  // A failing case is named by its type, mode and detail numbers, because the table has no label.
  for (const Case& c : cases)
    EXPECT_EQ(TranslateEvent(FocusEvent(c.type, c.mode, c.detail)).kind, c.kind)
        << (c.type == FocusIn ? "in" : "out") << " mode " << c.mode << " detail " << c.detail;
  EXPECT_EQ(TranslateEvent(FocusEvent(FocusOut, NotifyNormal, NotifyAncestor)).serial, 77u);

  // The five longs of a format-32 message carry distinct values, so a swapped or shifted slot
  // would show.
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.serial = 12;
  message.xclient.message_type = 345;
  message.xclient.format = 32;
  for (int i = 0; i < 5; ++i)
    message.xclient.data.l[i] = 100 + i;
  const X11Event translated = TranslateEvent(message);
  EXPECT_EQ(translated.kind, Kind::kClientMessage);
  EXPECT_EQ(translated.messageType, 345u);
  EXPECT_EQ((std::array<long, 5>{translated.data[0], translated.data[1], translated.data[2],
                                 translated.data[3], translated.data[4]}),
            (std::array<long, 5>{100, 101, 102, 103, 104}));
  EXPECT_EQ(translated.serial, 12u);
  // send_event stays zero from value-initialisation, so sent is false.
  EXPECT_FALSE(translated.sent);
  // Sent by a client, as a host passes keys on: its time is the sender's word only.
  XEvent passedOn = message;
  // Only send_event differs in the copy, so sent is the one field this flips.
  passedOn.xany.send_event = True;
  EXPECT_TRUE(TranslateEvent(passedOn).sent);
}

TEST(X11EventTranslation, ADevicesRawMotionSaysWhichOfItsFirstTwoAxesMovedAndBy)
{
  // The server lists the values of the axes that moved only, in the order of the axes.
  struct Case
  {
    const char* what;
    std::vector<int> axes;
    std::vector<double> values;
    bool hasX, hasY;
    double x, y;
  };
  // Mask bits follow the axis numbers, and values are packed in that order. Only axes 0 and 1 set
  // X and Y, so in the third case X takes -4 and the 120 of axis 3 is skipped. An axis that did
  // not move reads 0.
  const Case cases[] = {
      {"both", {0, 1}, {2.5, -10}, true, true, 2.5, -10},
      {"down only", {1}, {7}, false, true, 0, 7},
      {"across, with a wheel's axis", {0, 3}, {-4, 120}, true, false, -4, 0},
      {"a pen's pressure only", {2}, {0.75}, false, false, 0, 0},
      {"an axis past the first byte of the mask, then none of the two", {9}, {1}, false, false, 0, 0},
  };
  for (const Case& c : cases)
  {
    // Two bytes cover axes 0 to 15, so axis 9 sets a bit in the second byte.
    unsigned char mask[2] = {};
    for (const int axis : c.axes)
      XISetMask(mask, axis);
    // The raw event takes non-const pointers, and both the mask and the values must stay alive
    // until TranslateRawMotion has read them.
    std::vector<double> values = c.values;
    XIRawEvent raw{};
    raw.evtype = XI_RawMotion;
    raw.serial = 321;
    raw.time = 4000;
    raw.sourceid = 11;
    raw.valuators.mask_len = sizeof(mask);
    raw.valuators.mask = mask;
    raw.valuators.values = values.data();
    XEvent event{};
    // The cookie already carries its data, so TranslateRawMotion reads the raw event through the
    // data pointer.
    event.xcookie.type = GenericEvent;
    event.xcookie.evtype = XI_RawMotion;
    event.xcookie.data = &raw;
    const X11Event translated = TranslateRawMotion(event);
    EXPECT_EQ(translated.kind, X11Event::Kind::kRawMotion) << c.what;
    EXPECT_EQ(translated.time, 4000u) << c.what;
    EXPECT_EQ(translated.serial, 321u) << c.what;
    EXPECT_EQ(translated.sourceDevice, 11) << c.what;
    EXPECT_EQ(translated.rawHasX, c.hasX) << c.what;
    EXPECT_EQ(translated.rawHasY, c.hasY) << c.what;
    EXPECT_EQ(translated.rawX, c.x) << c.what;
    EXPECT_EQ(translated.rawY, c.y) << c.what;
  }
}
