// What the host hears of the user's gestures in the editor: a press holds a gesture of its
// control's parameters until the release (or until the press ends without one, as on a release: the
// editor closes, another button is pressed), a wheel step, a choice from a value menu and a typed
// value are gestures of their own; a drag that follows the double click that opened a text entry
// cancels the entry instead of changing the value under it; and a message box waits until the
// press, menu or entry under way has ended. Last, the X11 window's dispatch of translated events:
// presses, drags, double clicks, a second button, a locked drag that takes each movement from the
// position before it, and a release that never came (the next movement, a frame tick that finds
// the button up or the window hidden, the window unmapped).
#include "platform/graphics/IGraphicsLinux.h"
#include "platform/graphics/IKnobControlBase.h"
#include "platform/graphics/ITextEntryControl.h"
#include "platform/graphics/X11EventTranslation.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace graphicstest;

namespace
{

// A knob of the framework's kind whose double click opens the value prompt (as the value field's).
class PromptingKnob : public IKnobControlBase
{
public:
  PromptingKnob(const IRECT& bounds, int paramIdx) : IKnobControlBase(bounds, paramIdx)
  {
    SetDisablePrompt(false);
  }
  void OnMouseDblClick(float, float, const IMouseMod&) override { PromptUserInput(0); }
  void Draw(IGraphics& g) override { g.FillRect(IColor(255, 80, 80, 80), mRECT); }
};

// A selector: a press opens the value menu of its (enumerated) parameter.
class Selector : public IControl
{
public:
  Selector(const IRECT& bounds, int paramIdx) : IControl(bounds, paramIdx) { SetDisablePrompt(false); }
  void OnMouseDown(float, float, const IMouseMod&) override { PromptUserInput(0); }
  void Draw(IGraphics& g) override { g.FillRect(IColor(255, 60, 60, 90), mRECT); }
};

class Gestures : public testing::Test
{
protected:
  void SetUp() override
  {
    mGraphics->AttachTextEntryControl();
    mGraphics->AttachPopupMenuControl();
    mGraphics->AttachControl(new PromptingKnob(kLevelKnob, 0));
    mGraphics->AttachControl(new Selector(kModeSelector, 1));
    mGraphics->AttachControl(new PromptingKnob(kFreqField, 2));
    mGraphics->AttachControl(new RecordingControl(kPlain));
  }

  void Key(int vk, const char* text = "") { mGraphics->OnKeyDown(IKeyPress(text, vk)); }

  inline static const IRECT kLevelKnob{10, 10, 70, 70};
  inline static const IRECT kModeSelector{100, 10, 160, 36};
  inline static const IRECT kFreqField{200, 10, 268, 36};
  inline static const IRECT kPlain{300, 300, 400, 380}; // bound to no parameter

  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics = MakeGraphics(mDelegate);
};

TEST_F(Gestures, EachGestureReachesTheHostAsBeginValuesEnd)
{
  const IMouseMod left(true);
  struct Case
  {
    const char* what;
    std::function<void(IGraphics&)> act;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"a knob drag",
       [&](IGraphics& g)
       {
         g.OnMouseDown(40, 40, left);
         g.OnMouseDrag(40, 40, 0, -10, left);
         g.OnMouseDrag(40, 40, 0, -10, left);
         g.OnMouseUp(40, 40, left);
       },
       {"begin 0", "edit 0", "edit 0", "end 0"}},
      {"a drag released outside the editor",
       [&](IGraphics& g)
       {
         g.OnMouseDown(40, 40, left);
         g.OnMouseDrag(40, 40, 0, 30, left);
         g.OnMouseUp(-50, 900, left);
       },
       {"begin 0", "edit 0", "end 0"}},
      {"a press that does not move",
       [&](IGraphics& g)
       {
         g.OnMouseDown(40, 40, left);
         g.OnMouseUp(40, 40, left);
       },
       {"begin 0", "end 0"}},
      {"a wheel step",
       [&](IGraphics& g) { g.OnMouseWheel(40, 40, IMouseMod(), 1.f); },
       {"begin 0", "edit 0", "end 0"}},
      {"a press on a control without a parameter",
       [&](IGraphics& g)
       {
         g.OnMouseDown(350, 350, left);
         g.OnMouseWheel(350, 350, IMouseMod(), 1.f);
         g.OnMouseUp(350, 350, left);
       },
       {}},
      {"a choice from a value menu",
       [&](IGraphics& g)
       {
         g.OnMouseDown(130, 20, left); // opens the menu: the press itself changes nothing
         g.OnMouseUp(130, 20, left);
         Key(kVKDown);
         Key(kVKDown);
         Key(kVKReturn);
       },
       {"begin 1", "end 1", "begin 1", "edit 1", "end 1"}},
      {"a typed value",
       [&](IGraphics& g)
       {
         g.OnMouseDblClick(230, 20, left);
         g.OnMouseUp(230, 20, left);
         Key(kVKNone, "2");
         Key(kVKNone, "k");
         Key(kVKReturn);
       },
       {"begin 2", "end 2", "begin 2", "edit 2", "end 2"}},
      {"a press ended without a release (the editor closes)",
       [&](IGraphics& g)
       {
         g.OnMouseDown(40, 40, left);
         g.OnMouseDrag(40, 40, 0, -10, left);
         g.ReleaseMouseCapture();
         g.OnMouseUp(40, 40, left); // a release that comes after all changes nothing
       },
       {"begin 0", "edit 0", "end 0"}},
      {"a second button pressed on another control during a drag",
       [&](IGraphics& g)
       {
         g.OnMouseDown(40, 40, left);
         g.OnMouseDown(230, 20, IMouseMod(false, true));
         g.OnMouseDrag(230, 20, 0, -5, IMouseMod(true, true));
         g.OnMouseUp(230, 20, left);
       },
       {"begin 0", "end 0", "begin 2", "edit 2", "end 2"}},
      {"a message box asked for during a drag, which waits for the release",
       [&](IGraphics& g)
       {
         g.OnMouseDown(40, 40, left);
         g.ShowMessageBox("Hello", "About", kMB_OK);
         g.OnMouseDrag(40, 40, 0, -10, left);
         g.OnMouseUp(40, 40, left);
         g.OnTimer();    // shows the box
         Key(kVKReturn); // closes it
       },
       {"begin 0", "edit 0", "end 0"}},
  };
  for (const Case& c : cases)
  {
    mDelegate.mHostLog.clear();
    c.act(*mGraphics);
    EXPECT_EQ(mDelegate.mHostLog, c.heard) << c.what;
    EXPECT_FALSE(mGraphics->IsMouseCaptured()) << c.what;
  }
}

TEST_F(Gestures, APressThatLosesItsReleaseEndsAsOnARelease)
{
  // The knob hides and locks the pointer while it is held; whatever ends its press shows the
  // pointer again and lets it go, and the host hears one end for each begin.
  const IMouseMod left(true);
  const IMouseMod right(false, true);
  struct Case
  {
    const char* what;
    std::function<void(IGraphics&)> act;
    std::vector<std::string> heard;
  };
  RecordingControl& plain =
      *static_cast<RecordingControl*>(mGraphics->GetControl(mGraphics->NControls() - 1));
  const Case cases[] = {
      {"a second button on a control that keeps the pointer as it is",
       [&](IGraphics& g)
       {
         g.OnMouseDown(40, 40, left);
         g.OnMouseDrag(40, 40, 0, -10, left);
         g.OnMouseDown(350, 350, right);
         g.OnMouseUp(350, 350, right);
         g.OnMouseUp(350, 350, left); // the first button's release: no press is left to end
       },
       {"begin 0", "edit 0", "end 0"}},
      {"a second button on the same knob, which takes hold of it anew",
       [&](IGraphics& g)
       {
         g.OnMouseDown(40, 40, left);
         g.OnMouseDown(40, 40, right);
         EXPECT_TRUE(g.IsCursorHidden());
         g.OnMouseUp(40, 40, right);
         g.OnMouseUp(40, 40, left);
       },
       {"begin 0", "end 0", "begin 0", "end 0"}},
      {"the editor closes (the capture is released)",
       [&](IGraphics& g)
       {
         g.OnMouseDown(40, 40, left);
         g.OnMouseDrag(40, 40, 0, -10, left);
         g.ReleaseMouseCapture();
         g.OnMouseUp(40, 40, left);
       },
       {"begin 0", "edit 0", "end 0"}},
  };
  for (const Case& c : cases)
  {
    mDelegate.mHostLog.clear();
    plain.mEvents.clear();
    c.act(*mGraphics);
    EXPECT_EQ(mDelegate.mHostLog, c.heard) << c.what;
    EXPECT_FALSE(mGraphics->IsCursorHidden()) << c.what;
    EXPECT_FALSE(mGraphics->IsCursorLocked()) << c.what;
    EXPECT_FALSE(mGraphics->IsMouseCaptured()) << c.what;
  }
  // The control the second button reached had its press and its release.
  mDelegate.mHostLog.clear();
  plain.mEvents.clear();
  mGraphics->OnMouseDown(40, 40, left);
  mGraphics->OnMouseDown(350, 350, right);
  mGraphics->OnMouseUp(350, 350, right);
  EXPECT_EQ(plain.mEvents, (std::vector<std::string>{"down", "up"}));
}

TEST_F(Gestures, AMessageBoxWaitsForThePressTheMenuOrTheEntryUnderWayAndShowsAtTheNextTick)
{
  // The box comes from the plug-in's idle step, at a moment the user does not choose. It does not
  // cut into what the user is doing: the press keeps its hidden pointer and its drag, the menu its
  // choice, the entry its typing; the first frame tick after the end shows the box.
  const IMouseMod left(true);
  struct Case
  {
    const char* what;
    std::function<void(IGraphics&)> start;
    std::function<bool(const IGraphics&)> underWay;
    std::function<void(IGraphics&)> carryOn;
    std::function<void(IGraphics&)> finish;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"a press held on a knob",
       [&](IGraphics& g) { g.OnMouseDown(40, 40, left); },
       [](const IGraphics& g) { return g.IsCursorHidden() && g.IsCursorLocked() && g.IsMouseCaptured(); },
       [&](IGraphics& g) { g.OnMouseDrag(40, 40, 0, -10, left); },
       [&](IGraphics& g) { g.OnMouseUp(40, 40, left); },
       {"begin 0", "edit 0", "end 0"}},
      {"an open value menu",
       [&](IGraphics& g)
       {
         g.OnMouseDown(130, 20, left);
         g.OnMouseUp(130, 20, left);
       },
       [](const IGraphics& g) { return g.IsPopupMenuShowing(); },
       [&](IGraphics&)
       {
         Key(kVKDown);
         Key(kVKDown);
       },
       [&](IGraphics&) { Key(kVKReturn); },
       {"begin 1", "end 1", "begin 1", "edit 1", "end 1"}},
      {"a text entry",
       [&](IGraphics& g)
       {
         g.OnMouseDblClick(230, 20, left);
         g.OnMouseUp(230, 20, left);
       },
       [](const IGraphics& g) { return g.GetTextEntryControl()->IsEditing(); },
       [&](IGraphics&)
       {
         Key(kVKNone, "2");
         Key(kVKNone, "k");
       },
       [&](IGraphics&) { Key(kVKReturn); },
       {"begin 2", "end 2", "begin 2", "edit 2", "end 2"}},
  };
  for (const Case& c : cases)
  {
    mDelegate.mHostLog.clear();
    int closed = 0;
    c.start(*mGraphics);
    mGraphics->ShowMessageBox("A newer version is available", "Update", kMB_OK,
                              [&](EMsgBoxResult) { ++closed; });
    for (int tick = 0; tick < 3; ++tick)
      mGraphics->OnFrameTick();
    EXPECT_FALSE(mGraphics->IsMessageBoxShowing()) << c.what;
    EXPECT_TRUE(c.underWay(*mGraphics)) << c.what;
    c.carryOn(*mGraphics);
    mGraphics->OnFrameTick();
    EXPECT_FALSE(mGraphics->IsMessageBoxShowing()) << c.what;
    EXPECT_TRUE(c.underWay(*mGraphics)) << c.what;
    c.finish(*mGraphics);
    EXPECT_FALSE(c.underWay(*mGraphics)) << c.what;
    EXPECT_EQ(mDelegate.mHostLog, c.heard) << c.what;

    mGraphics->OnFrameTick();
    EXPECT_TRUE(mGraphics->IsMessageBoxShowing()) << c.what;
    EXPECT_FALSE(mGraphics->IsCursorHidden()) << c.what;
    Key(kVKReturn);
    EXPECT_FALSE(mGraphics->IsMessageBoxShowing()) << c.what;
    EXPECT_EQ(closed, 1) << c.what;
  }
  // The typed value arrived: "2k" is 2000 Hz.
  EXPECT_NEAR(mDelegate.GetParam(2)->Value(), 2000.0, 1e-9);
  // With nothing under way a box shows at once.
  mGraphics->ShowMessageBox("Now", "", kMB_OK);
  EXPECT_TRUE(mGraphics->IsMessageBoxShowing());
}

TEST_F(Gestures, ADrawnOutGraphicsContextEndsThePressUnderWay)
{
  mGraphics->OnMouseDown(40, 40, IMouseMod(true));
  mGraphics.reset();
  EXPECT_EQ(mDelegate.mHostLog, (std::vector<std::string>{"begin 0", "end 0"}));
}

TEST_F(Gestures, ADragAfterTheDoubleClickThatOpenedAnEntryCancelsIt)
{
  const IMouseMod left(true);
  const IControl& field = *mGraphics->GetControl(2);
  const double before = field.GetValue();
  mGraphics->OnMouseDown(230, 20, left);
  mGraphics->OnMouseUp(230, 20, left);
  mGraphics->OnMouseDblClick(230, 20, left);
  ITextEntryControl& entry = *mGraphics->GetTextEntryControl();
  ASSERT_TRUE(entry.IsEditing());
  mDelegate.mHostLog.clear();

  // The tremor of a double click (within the double-click distance) leaves the entry open and the
  // value alone.
  mGraphics->OnMouseDrag(230, 20, 1, -2, left);
  EXPECT_TRUE(entry.IsEditing());
  EXPECT_TRUE(mDelegate.mHostLog.empty());
  EXPECT_EQ(field.GetValue(), before);

  // A real drag closes it and moves the value by all of the drag, the tremor included.
  mGraphics->OnMouseDrag(230, 20, 0, -26, left);
  EXPECT_FALSE(entry.IsEditing());
  mGraphics->OnMouseUp(230, 20, left);
  EXPECT_EQ(mDelegate.mHostLog, (std::vector<std::string>{"edit 2", "end 2"}));
  // 28 units up over a field 26 high at gearing 4: 28 / 104 of the range.
  EXPECT_NEAR(field.GetValue(), before + 28.0 / 104.0, 1e-6);
  EXPECT_NEAR(mDelegate.GetParam(2)->GetNormalized(), field.GetValue(), 1e-4);
  // Nothing typed afterwards goes anywhere.
  Key(kVKReturn);
  EXPECT_EQ(mDelegate.mHostLog.size(), 2u);
}

// Events as the X11 translation gives them, in device pixels (the window at scale 2 here).
X11Event Pointer(X11Event::Kind kind, int x, int y, unsigned long time = 0, bool leftHeld = false)
{
  X11Event event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  event.rootX = x + 100; // the window 100 pixels from the screen's corner
  event.rootY = y + 100;
  event.time = time;
  event.button = kind == X11Event::Kind::kButtonPress || kind == X11Event::Kind::kButtonRelease ? 1 : 0;
  event.leftHeld = leftHeld;
  event.mod = IMouseMod(event.button == 1 || leftHeld);
  return event;
}

// The right button, pressed or released while the left one is held.
X11Event SecondButton(X11Event::Kind kind, int x, int y, unsigned long time)
{
  X11Event event = Pointer(kind, x, y, time, true);
  event.button = 3;
  event.rightHeld = kind == X11Event::Kind::kButtonRelease;
  event.mod = IMouseMod(true, true);
  return event;
}

TEST(X11Dispatch, PressesDragsDoubleClicksAndALostReleaseReachTheGraphicsContext)
{
  using Kind = X11Event::Kind;
  FakeDelegate delegate;
  IGraphicsLinux g(delegate, 420, 400, 60, 2.f); // no window: the events are played
  g.AttachTextEntryControl();
  g.AttachControl(new PromptingKnob(IRECT(10, 10, 70, 70), 0));
  g.AttachControl(new PromptingKnob(IRECT(200, 10, 268, 36), 2));
  struct Case
  {
    const char* what;
    std::vector<X11Event> events;
    std::vector<std::string> heard;
    bool entryOpen;
  };
  const Case cases[] = {
      {"a drag",
       {Pointer(Kind::kButtonPress, 80, 80, 1000), Pointer(Kind::kMotion, 80, 60, 0, true),
        Pointer(Kind::kButtonRelease, 80, 60, 1100, true)},
       {"begin 0", "edit 0", "end 0"},
       false},
      {"a release that never came: the next movement without the button ends the press",
       {Pointer(Kind::kButtonPress, 80, 80, 5000), Pointer(Kind::kMotion, 80, 60, 0, true),
        Pointer(Kind::kMotion, 80, 40, 0, false), Pointer(Kind::kMotion, 80, 20, 0, false)},
       {"begin 0", "edit 0", "end 0"},
       false},
      {"two presses in time: the second is a double click and opens the entry",
       {Pointer(Kind::kButtonPress, 460, 40, 9000), Pointer(Kind::kButtonRelease, 460, 40, 9050, true),
        Pointer(Kind::kButtonPress, 462, 41, 9300), Pointer(Kind::kButtonRelease, 462, 41, 9350, true)},
       {"begin 2", "end 2", "begin 2", "end 2"},
       true},
      {"a second button during a drag takes the press over: the first ends as on its release",
       {Pointer(Kind::kButtonPress, 80, 80, 30000), Pointer(Kind::kMotion, 80, 60, 0, true),
        SecondButton(Kind::kButtonPress, 80, 60, 30100), SecondButton(Kind::kButtonRelease, 80, 60, 30200),
        Pointer(Kind::kMotion, 80, 40, 0, true), Pointer(Kind::kButtonRelease, 80, 40, 30300, true)},
       {"begin 0", "edit 0", "end 0", "begin 0", "end 0"},
       false},
      {"two presses too far apart in time: two clicks",
       {Pointer(Kind::kButtonPress, 460, 40, 20000), Pointer(Kind::kButtonRelease, 460, 40, 20050, true),
        Pointer(Kind::kButtonPress, 460, 40, 20500), Pointer(Kind::kButtonRelease, 460, 40, 20550, true)},
       {"begin 2", "end 2", "begin 2", "end 2"},
       false},
  };
  for (const Case& c : cases)
  {
    delegate.mHostLog.clear();
    for (const X11Event& event : c.events)
      g.DispatchEvent(event);
    EXPECT_EQ(delegate.mHostLog, c.heard) << c.what;
    EXPECT_EQ(g.GetTextEntryControl()->IsEditing(), c.entryOpen) << c.what;
    EXPECT_FALSE(g.IsMouseCaptured()) << c.what;
    EXPECT_FALSE(g.IsCursorHidden()) << c.what;
    g.GetTextEntryControl()->Cancel();
  }
}

// What a frame tick of a press found: the left button held or not, the window viewable or not.
X11Event PointerState(bool leftHeld, bool viewable)
{
  X11Event event;
  event.kind = X11Event::Kind::kPointerState;
  event.leftHeld = leftHeld;
  event.viewable = viewable;
  return event;
}

TEST(X11Dispatch, ALockedDragTakesEachMovementFromThePositionBeforeIt)
{
  using Kind = X11Event::Kind;
  FakeDelegate delegate;
  IGraphicsLinux g(delegate, 420, 400, 60, 2.f);
  g.AttachControl(new PromptingKnob(IRECT(10, 10, 70, 70), 0));
  IControl& knob = *g.GetControl(0);
  const double start = knob.GetValue();

  // Positions as a tablet or xdotool report them, 6 pixels apart, far from the press at the end.
  g.DispatchEvent(Pointer(Kind::kButtonPress, 80, 80, 1000));
  EXPECT_TRUE(g.IsCursorHidden());
  EXPECT_TRUE(g.IsCursorLocked());
  for (const int y : {74, 68, 62, 56, 50})
    g.DispatchEvent(Pointer(Kind::kMotion, 80, y, 0, true));
  const double stepped = knob.GetValue();
  g.DispatchEvent(Pointer(Kind::kButtonRelease, 80, 50, 1100, true));
  EXPECT_FALSE(g.IsCursorHidden());
  EXPECT_FALSE(g.IsCursorLocked());

  // The same 30 pixels in one movement move the value as far.
  knob.SetValue(start);
  g.DispatchEvent(Pointer(Kind::kButtonPress, 80, 80, 5000));
  g.DispatchEvent(Pointer(Kind::kMotion, 80, 50, 0, true));
  g.DispatchEvent(Pointer(Kind::kButtonRelease, 80, 50, 5100, true));
  EXPECT_GT(stepped, start);
  EXPECT_NEAR(knob.GetValue(), stepped, 1e-9);
}

TEST(X11Dispatch, APressWhoseReleaseWentElsewhereEndsWhenATickFindsTheButtonUpOrTheWindowHidden)
{
  using Kind = X11Event::Kind;
  FakeDelegate delegate;
  IGraphicsLinux g(delegate, 420, 400, 60, 2.f);
  g.AttachControl(new PromptingKnob(IRECT(10, 10, 70, 70), 0));
  struct Case
  {
    const char* what;
    std::vector<X11Event> events;
    std::vector<std::string> heard;
  };
  unsigned long time = 1000;
  const auto press = [&time] { return Pointer(Kind::kButtonPress, 80, 80, time += 1000); };
  X11Event unmap;
  unmap.kind = Kind::kUnmap;
  const Case cases[] = {
      {"the button came up over another window",
       {press(), Pointer(Kind::kMotion, 80, 60, 0, true), PointerState(false, true)},
       {"begin 0", "edit 0", "end 0"}},
      {"the window (an ancestor) was hidden while the button is held",
       {press(), PointerState(true, false)},
       {"begin 0", "end 0"}},
      {"the window itself was unmapped", {press(), unmap}, {"begin 0", "end 0"}},
      {"a release that comes after all changes nothing",
       {press(), PointerState(false, true), Pointer(Kind::kButtonRelease, 80, 80, time + 500, true)},
       {"begin 0", "end 0"}},
  };
  for (const Case& c : cases)
  {
    delegate.mHostLog.clear();
    for (const X11Event& event : c.events)
      g.DispatchEvent(event);
    EXPECT_EQ(delegate.mHostLog, c.heard) << c.what;
    EXPECT_FALSE(g.IsMouseCaptured()) << c.what;
    EXPECT_FALSE(g.IsCursorHidden()) << c.what;
    EXPECT_FALSE(g.IsCursorLocked()) << c.what;
  }

  // A tick that finds the button held and the window shown leaves the press as it is.
  delegate.mHostLog.clear();
  g.DispatchEvent(Pointer(Kind::kButtonPress, 80, 80, time += 1000));
  g.DispatchEvent(PointerState(true, true));
  EXPECT_EQ(delegate.mHostLog, (std::vector<std::string>{"begin 0"}));
  EXPECT_TRUE(g.IsCursorLocked());
  g.DispatchEvent(Pointer(Kind::kMotion, 80, 60, 0, true));
  g.DispatchEvent(Pointer(Kind::kButtonRelease, 80, 60, time + 100, true));
  EXPECT_EQ(delegate.mHostLog, (std::vector<std::string>{"begin 0", "edit 0", "end 0"}));
  // Without a press, a tick changes nothing.
  g.DispatchEvent(PointerState(false, false));
  EXPECT_EQ(delegate.mHostLog.size(), 3u);
}

} // namespace
