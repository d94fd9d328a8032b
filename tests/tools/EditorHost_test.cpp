// The editor host against a fake view under a private X server: the XEmbed start-up, input made by
// the server arriving where it should at scales 1 and 2, resizing from either side, snapshots,
// closing and reopening, and views that cannot be opened.
#include "tests/support/XvfbDisplay.h"
#include "tools/EditorActions.h"
#include "tools/EditorHost.h"
#include "tools/WindowImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <unistd.h>

// Xlib's macros last: they clash with names in the headers above.
#include "tests/tools/FakePlugView.h"
#include "tools/XErrorTrap.h"
#include <X11/keysym.h>

namespace
{

using corveltest::FakePlugView;
using corvelhost::kControl;
using corvelhost::kNoModifier;
using corvelhost::kShift;

class SizeLog final : public corvelhost::EditorHost::Observer
{
public:
  void OnViewSize(int width, int height) override
  {
    sizes.push_back(std::to_string(width) + "x" + std::to_string(height));
  }
  std::vector<std::string> sizes;
};

class EditorHostTest : public testing::Test
{
protected:
  void SetUp() override
  {
    std::string error;
    ASSERT_FALSE(corveltest::EnsureXvfbDisplay(&error).empty()) << error;
    mProbe = XOpenDisplay(nullptr);
    ASSERT_NE(mProbe, nullptr);
    mEditor.SetObserver(&mSizes);
  }
  void TearDown() override
  {
    std::string ignored;
    mEditor.Close(ignored);
    if (mProbe) XCloseDisplay(mProbe);
  }

  FakePlugView& NewView(FakePlugView::Behaviour behaviour = {}) { return mViews.emplace_back(behaviour); }

  // A new view opened at the content scale; the test fails when it does not open.
  FakePlugView& OpenView(float scale = 1.0f, FakePlugView::Behaviour behaviour = {})
  {
    FakePlugView& view = NewView(behaviour);
    view.addRef(); // the reference the host takes over
    std::string error;
    corvelhost::EditorOpenOptions options;
    if (scale != 1.0f) options.contentScale = scale;
    EXPECT_TRUE(mEditor.OpenView(&view, error, options)) << error;
    return view;
  }

  // The size of a window as the server has it.
  std::pair<int, int> ServerSize(Window window)
  {
    XWindowAttributes attributes{};
    XGetWindowAttributes(mProbe, window, &attributes);
    return {attributes.width, attributes.height};
  }

  bool WindowExists(Window window)
  {
    corvelhost::XErrorTrap trap(mProbe);
    XWindowAttributes attributes{};
    XGetWindowAttributes(mProbe, window, &attributes);
    return !trap.Failed();
  }

  corvelhost::HostApplication mHost;
  std::deque<FakePlugView> mViews; // outlive the editor, which may still hold one
  SizeLog mSizes;
  corvelhost::EditorHost mEditor{mHost};
  Display* mProbe = nullptr; // the test's own look at the server
};

TEST_F(EditorHostTest, EmbedsTheViewsWindowTheXEmbedWay)
{
  FakePlugView& view = OpenView();
  ASSERT_TRUE(mEditor.IsOpen());
  EXPECT_EQ(view.calls, (std::vector<std::string>{"setFrame", "attached"}));
  EXPECT_EQ(view.FrameSeen(), mEditor.Frame());
  EXPECT_EQ(mEditor.FrameRefCount(), 2u);
  EXPECT_TRUE(view.hadRunLoop);

  // The child sits in the host's window, mapped, and was told who embeds it.
  ASSERT_NE(view.Child(), 0u);
  EXPECT_EQ(mEditor.ChildWindowId(), view.Child());
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  ASSERT_TRUE(XQueryTree(mProbe, view.Child(), &root, &parent, &children, &count));
  if (children) XFree(children);
  EXPECT_EQ(parent, mEditor.WindowId());
  XWindowAttributes attributes{};
  XGetWindowAttributes(mProbe, view.Child(), &attributes);
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(mEditor.ChildXEmbedVersion(), 0);
  EXPECT_EQ(mEditor.ChildXEmbedFlags(), 1);
  EXPECT_EQ(view.embedderWindow, static_cast<long>(mEditor.WindowId()));
  EXPECT_EQ(view.xembedMessages, (std::vector<long>{0 /*EMBEDDED_NOTIFY*/, 1 /*WINDOW_ACTIVATE*/, 4 /*FOCUS_IN*/}));

  EXPECT_EQ(ServerSize(mEditor.WindowId()), std::make_pair(420, 400));
  EXPECT_EQ(mSizes.sizes, std::vector<std::string>{"420x400"});
}

TEST_F(EditorHostTest, TheFrameLendsTheRunLoopOnlyWhenTheHostHasOne)
{
  mHost.SetOffersRunLoop(false);
  FakePlugView& view = OpenView();
  EXPECT_TRUE(mEditor.IsOpen());
  EXPECT_FALSE(view.hadRunLoop);
  void* obj = &view;
  EXPECT_EQ(mEditor.Frame()->queryInterface(vst3::IRunLoop::kIid.bytes, &obj), vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(mHost.RefCount(), 1u);
}

class EditorInputTest : public EditorHostTest, public testing::WithParamInterface<float>
{
protected:
  int Scaled(double units) const { return static_cast<int>(std::lround(units * GetParam())); }
};

TEST_P(EditorInputTest, ClicksArriveAtTheScaledPointWithTheirModifiers)
{
  FakePlugView& view = OpenView(GetParam());
  ASSERT_EQ(view.Width(), Scaled(420));
  std::string error;

  ASSERT_TRUE(mEditor.Click(100, 50, kNoModifier, error)) << error;
  std::vector<FakePlugView::Event> presses = view.EventsOfType(ButtonPress);
  std::vector<FakePlugView::Event> releases = view.EventsOfType(ButtonRelease);
  ASSERT_EQ(presses.size(), 1u);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(std::make_pair(presses[0].x, presses[0].y), std::make_pair(Scaled(100), Scaled(50)));
  EXPECT_EQ(std::make_pair(releases[0].x, releases[0].y), std::make_pair(Scaled(100), Scaled(50)));
  EXPECT_EQ(presses[0].button, 1u);
  EXPECT_EQ(presses[0].state & (ShiftMask | ControlMask), 0u);
  EXPECT_FALSE(presses[0].synthetic); // made by the server, as a real mouse's

  // A double click: press, release, press, release at one point. The X server spaces the presses
  // by the gap the host asks for, well within the 400 ms a plug-in allows.
  view.events.clear();
  ASSERT_TRUE(mEditor.DoubleClick(300, 200, kNoModifier, error)) << error;
  std::vector<int> buttonEvents;
  for (const FakePlugView::Event& event : view.events)
    if (event.type == ButtonPress || event.type == ButtonRelease)
    {
      buttonEvents.push_back(event.type);
      EXPECT_EQ(std::make_pair(event.x, event.y), std::make_pair(Scaled(300), Scaled(200)));
    }
  EXPECT_EQ(buttonEvents, (std::vector<int>{ButtonPress, ButtonRelease, ButtonPress, ButtonRelease}));
  static_assert(corvelhost::kDoubleClickGap < std::chrono::milliseconds(400));

  // A modifier is held for its action only.
  view.events.clear();
  ASSERT_TRUE(mEditor.Click(10, 390, kControl, error)) << error;
  ASSERT_TRUE(mEditor.Click(419, 0, kNoModifier, error)) << error;
  presses = view.EventsOfType(ButtonPress);
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].state & (ShiftMask | ControlMask), static_cast<unsigned>(ControlMask));
  EXPECT_EQ(presses[1].state & (ShiftMask | ControlMask), 0u);
  EXPECT_EQ(std::make_pair(presses[1].x, presses[1].y), std::make_pair(Scaled(419), 0));
}

TEST_P(EditorInputTest, DragsCoverTheScaledDistanceEvenWhenTheViewHoldsThePointer)
{
  FakePlugView::Behaviour holding;
  holding.holdsPointerDuringDrag = true;
  for (const FakePlugView::Behaviour& behaviour : {FakePlugView::Behaviour{}, holding})
  {
    SCOPED_TRACE(behaviour.holdsPointerDuringDrag ? "view holds the pointer" : "free pointer");
    FakePlugView& view = OpenView(GetParam(), behaviour);
    std::string error;
    ASSERT_TRUE(mEditor.Drag(200, 100, 30, -20, kShift, error)) << error;
    const std::vector<FakePlugView::Event> presses = view.EventsOfType(ButtonPress);
    const std::vector<FakePlugView::Event> motions = view.EventsOfType(MotionNotify);
    const std::vector<FakePlugView::Event> releases = view.EventsOfType(ButtonRelease);
    ASSERT_EQ(presses.size(), 1u);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(std::make_pair(presses[0].x, presses[0].y), std::make_pair(Scaled(200), Scaled(100)));
    EXPECT_TRUE(presses[0].state & ShiftMask);
    EXPECT_TRUE(releases[0].state & ShiftMask);
    EXPECT_TRUE(releases[0].state & Button1Mask);
    // The pointer moves in several steps while the button is down.
    int heldMotions = 0;
    for (const FakePlugView::Event& motion : motions)
      if (motion.state & Button1Mask) ++heldMotions;
    EXPECT_GE(heldMotions, 5);
    if (behaviour.holdsPointerDuringDrag)
    {
      EXPECT_EQ(view.heldTravelX, Scaled(30));
      EXPECT_EQ(view.heldTravelY, Scaled(-20));
    }
    else
      EXPECT_EQ(std::make_pair(releases[0].x, releases[0].y), std::make_pair(Scaled(230), Scaled(80)));
    ASSERT_TRUE(mEditor.Close(error)) << error;
  }
}

TEST_P(EditorInputTest, AbsoluteDragsGiveThePositionsAlongTheLineWhateverTheViewDoesWithThePointer)
{
  // As a tablet or xdotool: the view's warps do not move the device, whose next report is the next
  // point of the line.
  FakePlugView::Behaviour holding;
  holding.holdsPointerDuringDrag = true;
  FakePlugView& view = OpenView(GetParam(), holding);
  std::string error;
  ASSERT_TRUE(mEditor.Drag(200, 100, 30, -20, kNoModifier, error, corvelhost::PointerMotion::kAbsolute))
      << error;
  std::vector<std::pair<int, int>> reported;
  for (const FakePlugView::Event& motion : view.EventsOfType(MotionNotify))
    if ((motion.state & Button1Mask) && (motion.x != Scaled(200) || motion.y != Scaled(100)))
      reported.emplace_back(motion.x, motion.y);
  ASSERT_GE(reported.size(), 5u);
  for (size_t i = 1; i < reported.size(); ++i)
  {
    EXPECT_GT(reported[i].first, reported[i - 1].first);
    EXPECT_LT(reported[i].second, reported[i - 1].second);
  }
  EXPECT_EQ(reported.back(), std::make_pair(Scaled(230), Scaled(80)));
  const std::vector<FakePlugView::Event> releases = view.EventsOfType(ButtonRelease);
  ASSERT_EQ(releases.size(), 1u);
}

TEST_P(EditorInputTest, WheelNotchesAreButtonsFourUpAndFiveDown)
{
  FakePlugView& view = OpenView(GetParam());
  std::string error;
  ASSERT_TRUE(mEditor.Wheel(50, 60, 3, kNoModifier, error)) << error;
  ASSERT_TRUE(mEditor.Wheel(50, 60, -2, kShift, error)) << error;
  std::vector<unsigned> buttons;
  for (const FakePlugView::Event& press : view.EventsOfType(ButtonPress))
  {
    buttons.push_back(press.button);
    EXPECT_EQ(std::make_pair(press.x, press.y), std::make_pair(Scaled(50), Scaled(60)));
    EXPECT_EQ((press.state & ShiftMask) != 0, press.button == 5);
  }
  EXPECT_EQ(buttons, (std::vector<unsigned>{4, 4, 4, 5, 5}));
}

TEST_P(EditorInputTest, ASnapshotHasTheViewsSizeAndPixels)
{
  OpenView(GetParam());
  corvelhost::WindowImage image;
  std::string error;
  ASSERT_TRUE(mEditor.Snapshot(image, error)) << error;
  ASSERT_EQ(image.width, Scaled(420));
  ASSERT_EQ(image.height, Scaled(400));
  EXPECT_EQ(image.At(0, 0), FakePlugView::kBackground);
  EXPECT_EQ(image.At(image.width - 1, image.height - 1), FakePlugView::kBackground);
  // The marker square, in place: not mirrored, not transposed.
  EXPECT_EQ(image.At(Scaled(25), Scaled(35)), FakePlugView::kMarker);
  EXPECT_EQ(image.At(Scaled(35), Scaled(25)), FakePlugView::kBackground);

  char path[] = "/tmp/corvel-snapshot-XXXXXX.png";
  const int fd = mkstemps(path, 4);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(corvelhost::WritePng(image, path, error)) << error;
  corvelhost::WindowImage reread;
  ASSERT_TRUE(corvelhost::ReadPng(path, reread, error)) << error;
  std::remove(path);
  EXPECT_EQ(reread.width, image.width);
  EXPECT_EQ(reread.height, image.height);
  EXPECT_TRUE(reread.pixels == image.pixels);
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorInputTest, testing::Values(1.0f, 2.0f),
                         [](const testing::TestParamInfo<float>& info) {
                           return "Scale" + std::to_string(static_cast<int>(info.param));
                         });

TEST_F(EditorHostTest, AnActionListAsTheCommandLineGivesItReachesTheView)
{
  FakePlugView& view = OpenView(2.0f);
  corvelhost::EditorActionList actions;
  std::string problem;
  ASSERT_TRUE(actions.Add({"--mod", "ctrl", "--click", "10,20", "--double-click", "30,40", "--mod", "shift", "--drag",
                           "100,100,10,5", "--wheel", "50,60,-2", "--idle", "2", "--hover", "70,80", "--key", "q"},
                          problem))
      << problem;
  ASSERT_TRUE(actions.Complete(problem)) << problem;
  ASSERT_TRUE(actions.Run(mEditor, problem)) << problem;

  struct Press
  {
    unsigned button;
    int x, y;
    unsigned modifiers;
    bool operator==(const Press&) const = default;
  };
  std::vector<Press> presses;
  for (const FakePlugView::Event& press : view.EventsOfType(ButtonPress))
    presses.push_back({press.button, press.x, press.y, press.state & (ShiftMask | ControlMask)});
  const std::vector<Press> expected = {
      {1, 20, 40, ControlMask}, {1, 60, 80, 0}, {1, 60, 80, 0}, {1, 200, 200, ShiftMask}, {5, 100, 120, 0},
      {5, 100, 120, 0},
  };
  EXPECT_TRUE(presses == expected);
  const std::vector<FakePlugView::Event> releases = view.EventsOfType(ButtonRelease);
  ASSERT_EQ(releases.size(), 6u);
  EXPECT_EQ(std::make_pair(releases[3].x, releases[3].y), std::make_pair(220, 210)); // the drag's end
  const std::vector<FakePlugView::Event> motions = view.EventsOfType(MotionNotify);
  ASSERT_FALSE(motions.empty());
  EXPECT_EQ(std::make_pair(motions.back().x, motions.back().y), std::make_pair(140, 160)); // the hover
  // The held modifiers reach the view as keys of their own, before the typed one.
  std::vector<KeySym> keys;
  for (const FakePlugView::Event& key : view.EventsOfType(KeyPress))
    keys.push_back(key.key);
  EXPECT_EQ(keys, (std::vector<KeySym>{XK_Control_L, XK_Shift_L, XK_q}));

  // The list stops at the first action that cannot be done.
  view.events.clear();
  corvelhost::EditorActionList failing;
  ASSERT_TRUE(failing.Add({"--click", "10,10", "--click", "999,0", "--click", "20,20"}, problem)) << problem;
  EXPECT_FALSE(failing.Run(mEditor, problem));
  EXPECT_NE(problem.find("999,0 lies outside the editor"), std::string::npos) << problem;
  EXPECT_EQ(view.EventsOfType(ButtonPress).size(), 1u);
}

TEST_F(EditorHostTest, KeysTypeTextCharacterByCharacterAndNamedKeysByName)
{
  FakePlugView& view = OpenView();
  std::string error;
  ASSERT_TRUE(mEditor.Hover(100, 100, kNoModifier, error)) << error;
  ASSERT_TRUE(mEditor.Key("aB 1", error)) << error;
  ASSERT_TRUE(mEditor.Key("Return", error)) << error;
  ASSERT_TRUE(mEditor.Key("BackSpace", error)) << error;
  std::vector<KeySym> typed;
  for (const FakePlugView::Event& key : view.EventsOfType(KeyPress))
    if (key.key != XK_Shift_L) typed.push_back(key.key);
  EXPECT_EQ(typed, (std::vector<KeySym>{XK_a, XK_B, XK_space, XK_1, XK_Return, XK_BackSpace}));
  // Every key goes up again, Shift included.
  EXPECT_EQ(view.EventsOfType(KeyRelease).size(), view.EventsOfType(KeyPress).size());
}

TEST_F(EditorHostTest, KeysReachTheViewWhileThePointerIsOutsideTheWindow)
{
  FakePlugView& view = OpenView();
  XWarpPointer(mProbe, None, DefaultRootWindow(mProbe), 0, 0, 0, 0, 1900, 1190);
  XSync(mProbe, False);
  std::string error;
  ASSERT_TRUE(mEditor.Key("x", error)) << error;
  const std::vector<FakePlugView::Event> keys = view.EventsOfType(KeyPress);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, static_cast<KeySym>(XK_x));
  EXPECT_TRUE(keys[0].synthetic); // passed on by the embedder
}

TEST_F(EditorHostTest, AsAToolkitWindowTheHostKeepsItsShortcutsAndTellsTheViewOfItsFocus)
{
  FakePlugView& view = NewView();
  view.addRef();
  std::string error;
  corvelhost::EditorOpenOptions options;
  options.toolkitFocus = true;
  ASSERT_TRUE(mEditor.OpenView(&view, error, options)) << error;
  // Embedded, the host's window active, the view given the host's focus as the one widget.
  EXPECT_EQ(view.xembedMessages, (std::vector<long>{0, 1 /*WINDOW_ACTIVATE*/, 4 /*FOCUS_IN*/}));

  // The keyboard is in the host's hidden focus window, wherever the pointer is: Return is the
  // host's, other keys it passes on.
  ASSERT_TRUE(mEditor.Hover(100, 100, kNoModifier, error)) << error;
  ASSERT_TRUE(mEditor.Key("a", error)) << error;
  ASSERT_TRUE(mEditor.Key("Return", error)) << error;
  std::vector<KeySym> passedOn;
  for (const FakePlugView::Event& key : view.EventsOfType(KeyPress))
  {
    passedOn.push_back(key.key);
    EXPECT_TRUE(key.synthetic);
  }
  EXPECT_EQ(passedOn, std::vector<KeySym>{XK_a});
  EXPECT_EQ(mEditor.TakeHostKeys(), std::vector<std::string>{"Return"});

  // The view takes the X focus to type into: the focus is still inside the host's window, which
  // stays active as a toolkit's window does, and the view keeps the host's focus; keys go to the
  // view directly.
  view.xembedMessages.clear();
  view.TakeXFocus();
  ASSERT_TRUE(mEditor.Settle(error)) << error;
  EXPECT_TRUE(view.xembedMessages.empty());
  ASSERT_TRUE(mEditor.Key("Return", error)) << error;
  EXPECT_TRUE(mEditor.TakeHostKeys().empty());
  ASSERT_FALSE(view.EventsOfType(KeyPress).empty());
  EXPECT_EQ(view.EventsOfType(KeyPress).back().key, static_cast<KeySym>(XK_Return));
  EXPECT_FALSE(view.EventsOfType(KeyPress).back().synthetic);

  // The focus leaves the host's windows: the host's window is no longer active and the view hears it.
  XSetInputFocus(mProbe, None, RevertToNone, CurrentTime);
  XSync(mProbe, False);
  ASSERT_TRUE(mEditor.Settle(error)) << error;
  EXPECT_EQ(view.xembedMessages, (std::vector<long>{2 /*WINDOW_DEACTIVATE*/, 5 /*FOCUS_OUT*/}));

  // Back on the host's window: active again, and the view still has the host's focus.
  XSetInputFocus(mProbe, mEditor.WindowId(), RevertToParent, CurrentTime);
  XSync(mProbe, False);
  ASSERT_TRUE(mEditor.Settle(error)) << error;
  EXPECT_EQ(view.xembedMessages, (std::vector<long>{2, 5, 1, 4}));
  // Asking for the focus it has changes nothing and gets no answer.
  view.SendToEmbedder(3 /*REQUEST_FOCUS*/);
  ASSERT_TRUE(mEditor.Settle(error)) << error;
  EXPECT_EQ(mEditor.FocusRequests(), 1);
  EXPECT_TRUE(mEditor.ViewHasHostFocus());
  EXPECT_EQ(view.xembedMessages.size(), 4u);
}

TEST_F(EditorHostTest, RefusesActionsItCannotDoAndDoesNothingOfThem)
{
  struct Case
  {
    const char* what;
    std::function<bool(corvelhost::EditorHost&, std::string&)> act;
    const char* errorText;
  };
  const Case cases[] = {
      {"click right of the editor", [](auto& e, auto& err) { return e.Click(420, 10, kNoModifier, err); }, "outside"},
      {"click left of the editor", [](auto& e, auto& err) { return e.Click(-1, 10, kNoModifier, err); }, "outside"},
      {"hover below the editor", [](auto& e, auto& err) { return e.Hover(10, 400, kNoModifier, err); }, "outside"},
      {"drag from outside", [](auto& e, auto& err) { return e.Drag(10, 500, 0, -200, kNoModifier, err); }, "outside"},
      {"drag by no number", [](auto& e, auto& err) { return e.Drag(10, 10, NAN, 0, kNoModifier, err); }, "not a number"},
      {"wheel without notches", [](auto& e, auto& err) { return e.Wheel(10, 10, 0, kNoModifier, err); }, "notch"},
      {"no text", [](auto& e, auto& err) { return e.Key("", err); }, "no text"},
      {"not UTF-8", [](auto& e, auto& err) { return e.Key("ab\xff", err); }, "not UTF-8"},
      {"a character no key types", [](auto& e, auto& err) { return e.Key("a\xe4\xb8\xad", err); }, "U+4E2D"},
      {"a control character", [](auto& e, auto& err) { return e.Key("a\nb", err); }, "U+000A"},
  };
  FakePlugView& view = OpenView();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(c.act(mEditor, error));
    EXPECT_NE(error.find(c.errorText), std::string::npos) << error;
  }
  std::string settled;
  ASSERT_TRUE(mEditor.Settle(settled)) << settled;
  EXPECT_TRUE(view.EventsOfType(ButtonPress).empty());
  EXPECT_TRUE(view.EventsOfType(KeyPress).empty());

  std::string error;
  ASSERT_TRUE(mEditor.Close(error)) << error;
  EXPECT_FALSE(mEditor.Click(10, 10, kNoModifier, error));
  EXPECT_EQ(error, "the editor is not open");
  corvelhost::WindowImage image;
  EXPECT_FALSE(mEditor.Snapshot(image, error));
}

TEST_F(EditorHostTest, AViewThatAsksForANewSizeGetsItWithinTheSameCall)
{
  FakePlugView& view = OpenView();
  EXPECT_EQ(view.RequestResize(500, 300), vst3::kResultTrue);
  EXPECT_EQ(ServerSize(mEditor.WindowId()), std::make_pair(500, 300));
  EXPECT_EQ(view.calls.back(), "onSize 500x300 in resizeView");
  EXPECT_EQ(mEditor.Width(), 500);

  // Asking for the size it already has: the window stays, no onSize.
  const size_t callsBefore = view.calls.size();
  EXPECT_EQ(view.RequestResize(500, 300), vst3::kResultTrue);
  EXPECT_EQ(view.calls.size(), callsBefore);

  // Content scale while open: the view rescales and asks for its new size.
  EXPECT_EQ(mEditor.SetContentScale(2.0f), vst3::kResultTrue);
  EXPECT_EQ(ServerSize(mEditor.WindowId()), std::make_pair(840, 800));
  EXPECT_EQ(view.calls.back(), "onSize 840x800 in resizeView");
  EXPECT_EQ(mSizes.sizes, (std::vector<std::string>{"420x400", "500x300", "500x300", "840x800"}));

  // Requests the host cannot honour are refused and change nothing.
  vst3::ViewRect empty{0, 0, 0, 300};
  vst3::ViewRect fine{0, 0, 100, 100};
  FakePlugView& stranger = NewView();
  EXPECT_EQ(mEditor.Frame()->resizeView(&view, &empty), vst3::kInvalidArgument);
  EXPECT_EQ(mEditor.Frame()->resizeView(&view, nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(mEditor.Frame()->resizeView(&stranger, &fine), vst3::kInvalidArgument);
  EXPECT_EQ(mEditor.Frame()->resizeView(nullptr, &fine), vst3::kInvalidArgument);
  EXPECT_EQ(ServerSize(mEditor.WindowId()), std::make_pair(840, 800));
}

TEST_F(EditorHostTest, AHostResizeTakesTheSizeTheViewAccepts)
{
  FakePlugView& view = OpenView();
  std::string error;
  ASSERT_TRUE(mEditor.ResizeTo(630, 100, error)) << error;
  // The view keeps its aspect: it turned 630 x 100 into 630 x 600.
  EXPECT_EQ(ServerSize(mEditor.WindowId()), std::make_pair(630, 600));
  EXPECT_EQ(view.calls.back(), "onSize 630x600");
  EXPECT_EQ(mSizes.sizes.back(), "630x600");
  ASSERT_TRUE(mEditor.Close(error)) << error;

  FakePlugView::Behaviour fixed;
  fixed.resizable = false;
  OpenView(1.0f, fixed);
  EXPECT_FALSE(mEditor.ResizeTo(500, 500, error));
  EXPECT_EQ(error, "the view cannot be resized");
  EXPECT_EQ(ServerSize(mEditor.WindowId()), std::make_pair(420, 400));
}

TEST_F(EditorHostTest, ClosesInTheHostsOrderAndReopens)
{
  FakePlugView& first = OpenView();
  const Window hostWindow = mEditor.WindowId();
  const Window child = first.Child();
  std::string error;
  ASSERT_TRUE(mEditor.Close(error)) << error;
  EXPECT_EQ(first.calls, (std::vector<std::string>{"setFrame", "attached", "setFrame(null)", "removed"}));
  EXPECT_FALSE(mEditor.IsOpen());
  EXPECT_EQ(first.RefCount(), 1u); // the host let go of the view
  EXPECT_EQ(mEditor.FrameRefCount(), 1u);
  EXPECT_EQ(mEditor.WindowId(), 0u);
  EXPECT_FALSE(WindowExists(hostWindow));
  EXPECT_FALSE(WindowExists(child));
  EXPECT_TRUE(mEditor.Close(error)); // closing twice does nothing
  EXPECT_EQ(first.calls.size(), 4u);

  // A new view in a new window, at another scale, fully working.
  FakePlugView& second = OpenView(2.0f);
  ASSERT_TRUE(mEditor.Click(10, 10, kNoModifier, error)) << error;
  const std::vector<FakePlugView::Event> presses = second.EventsOfType(ButtonPress);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(std::make_pair(presses[0].x, presses[0].y), std::make_pair(20, 20));
  corvelhost::WindowImage image;
  ASSERT_TRUE(mEditor.Snapshot(image, error)) << error;
  EXPECT_EQ(std::make_pair(image.width, image.height), std::make_pair(840, 800));
  ASSERT_TRUE(mEditor.Close(error)) << error;
  EXPECT_TRUE(first.events.empty()); // the closed view heard nothing of the second one's input

  // A view whose removed() fails is closed all the same, and the failure is told.
  FakePlugView::Behaviour failing;
  failing.removedResult = vst3::kResultFalse;
  FakePlugView& third = OpenView(1.0f, failing);
  EXPECT_FALSE(mEditor.Close(error));
  EXPECT_EQ(error, "the view's removed() answered 1");
  EXPECT_FALSE(mEditor.IsOpen());
  EXPECT_EQ(third.RefCount(), 1u);
}

TEST_F(EditorHostTest, ViewsThatCannotBeOpenedLeaveNothingBehind)
{
  struct Case
  {
    const char* what;
    FakePlugView::Behaviour behaviour;
    const char* errorText;
    std::vector<std::string> calls;
  };
  FakePlugView::Behaviour noX11, refuses, noWindow, noInfo;
  noX11.supportsX11 = false;
  refuses.refusesAttach = true;
  noWindow.makesWindow = false;
  noInfo.setsXEmbedInfo = false;
  const std::vector<std::string> attachedThenClosed = {"setFrame", "attached", "setFrame(null)", "removed"};
  const Case cases[] = {
      {"no X11 windows", noX11, "\"X11EmbedWindowID\"", {}},
      {"refuses attached", refuses, "refused to attach", {"setFrame", "attached", "setFrame(null)"}},
      {"makes no window", noWindow, "put no window", attachedThenClosed},
      {"no _XEMBED_INFO", noInfo, "_XEMBED_INFO", attachedThenClosed},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    FakePlugView& view = NewView(c.behaviour);
    view.addRef();
    std::string error;
    EXPECT_FALSE(mEditor.OpenView(&view, error));
    EXPECT_NE(error.find(c.errorText), std::string::npos) << error;
    EXPECT_EQ(view.calls, c.calls);
    EXPECT_FALSE(mEditor.IsOpen());
    EXPECT_EQ(mEditor.WindowId(), 0u);
    EXPECT_EQ(view.RefCount(), 1u);
    EXPECT_EQ(mEditor.FrameRefCount(), 1u);
  }
  EXPECT_TRUE(mSizes.sizes.empty());
  // The host is none the worse for them.
  OpenView();
  EXPECT_TRUE(mEditor.IsOpen());
}

} // namespace
