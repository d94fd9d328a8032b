// The editor view as a Linux host drives it, in-process, on a private X server: the host's window,
// a frame that lends its run loop and answers resizeView, and input through the X server.
#include "platform/framework/EditorView.h"
#include "platform/framework/IPlugVST3.h"
#include "platform/graphics/IBKnobControl.h"
#include "platform/graphics/ICornerResizerControl.h"
#include "platform/graphics/IGraphicsLinux.h"
#include "tests/support/PollUntil.h"
#include "tests/support/XvfbDisplay.h"
#include "tools/HostApplication.h"
#include "tools/ViewSync.h"

// Before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
constexpr int kEditorW = 200;
constexpr int kEditorH = 100;
// What never happens within this long is a failure (generous: sanitizer builds on a loaded machine).
constexpr auto kWaitTimeout = 10s;

Config EditorConfig()
{
  Config config;
  config.nParams = 2;
  config.nPresets = 1;
  config.channelIOStr = "1-1 2-2";
  config.plugHasUI = true;
  config.plugWidth = kEditorW;
  config.plugHeight = kEditorH;
  return config;
}

// A control bound to parameter 0: a drag upwards raises the value, and it records the rest.
class Knob : public IControl
{
public:
  Knob() : IControl(IRECT(20, 20, 80, 80), 0) {}
  void OnMouseDown(float, float, const IMouseMod&) override { ++mDowns; }
  void OnMouseUp(float, float, const IMouseMod&) override { ++mUps; }
  void OnMouseDblClick(float, float, const IMouseMod&) override { ++mDoubles; }
  void OnMouseDrag(float, float, float, float dY, const IMouseMod&) override
  {
    SetValue(GetValue() - dY / 100.0);
    SetDirty(true);
  }
  void OnMouseWheel(float, float, const IMouseMod&, float d) override { mWheel += d; }
  bool OnKeyDown(float, float, const IKeyPress& key) override
  {
    mKeys += key.utf8[0] ? std::string(key.utf8) : "<" + std::to_string(key.VK) + ">";
    return true;
  }
  void Draw(IGraphics& g) override { g.FillRect(IColor(255, 250, 120, 20), mRECT, GetBlend()); }

  int mDowns = 0;
  int mUps = 0;
  int mDoubles = 0;
  float mWheel = 0.f;
  std::string mKeys;
};

class EditorPlugin : public IPlugVST3
{
public:
  explicit EditorPlugin(bool withEditor = true) : IPlugVST3(InstanceInfo{}, EditorConfig())
  {
    GetParam(0)->InitDouble("Level", 0.5, 0.0, 1.0, 0.001);
    GetParam(1)->InitEnum("Mode", 0, 3, "", 0, "", {"A", "B", "C"});
    if (!withEditor) return;
    SetEditorFunctions(
        [this]
        {
          ++mFactoryCalls;
          return new IGraphicsLinux(*this, kEditorW, kEditorH, 60, mScale);
        },
        [this](IGraphics* g)
        {
          ++mLayouts;
          g->SetScaleConstraints(0.5f, 3.f);
          g->EnableMouseOver(true);
          mKnob = new Knob();
          g->AttachControl(mKnob);
          // A knob of the framework: hides and locks the pointer while dragged.
          mDragKnob = new IBKnobControl(IRECT(120, 20, 180, 80), IBitmap(), 1);
          g->AttachControl(mDragKnob);
          g->AttachCornerResizer(new ICornerResizerControl(g->GetBounds(), 16.f), EUIResizerMode::Scale,
                                 false);
        });
  }

  void OnUIOpen() override { ++mOpens; }
  void OnUIClose() override
  {
    ++mCloses;
    mKnob = nullptr;
    mDragKnob = nullptr;
  }
  void OnIdle() override { ++mIdleSteps; }
  void OnParamChange(int idx, EParamSource source, int) override { mChanges.emplace_back(idx, source); }

  float mScale = 1.f;
  int mFactoryCalls = 0;
  int mLayouts = 0;
  int mOpens = 0;
  int mCloses = 0;
  int mIdleSteps = 0;
  Knob* mKnob = nullptr;
  IBKnobControl* mDragKnob = nullptr;
  std::vector<std::pair<int, EParamSource>> mChanges;
};

// The host's frame: lends a run loop (or none) and resizes the host window on resizeView.
class TestFrame : public vst3::IPlugFrame
{
public:
  TestFrame(Display* display, Window parent, corvelhost::HostApplication* loop)
      : mDisplay(display), mParent(parent), mLoop(loop)
  {
  }

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override
  {
    if (!obj) return vst3::kInvalidArgument;
    if (vst3::IidEquals(iid, vst3::FUnknown::kIid) || vst3::IidEquals(iid, vst3::IPlugFrame::kIid))
    {
      *obj = static_cast<vst3::IPlugFrame*>(this);
      return vst3::kResultOk;
    }
    if (mLoop && vst3::IidEquals(iid, vst3::IRunLoop::kIid)) return mLoop->queryInterface(iid, obj);
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  vst3::uint32 addRef() override { return ++mRefs; }
  vst3::uint32 release() override { return --mRefs; }
  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* rect) override
  {
    mRequests.push_back(*rect);
    if (mRefuse) return vst3::kResultFalse;
    XResizeWindow(mDisplay, mParent, static_cast<unsigned>(rect->getWidth()),
                  static_cast<unsigned>(rect->getHeight()));
    XSync(mDisplay, False);
    vst3::ViewRect current{};
    view->getSize(&current);
    if (current.getWidth() != rect->getWidth() || current.getHeight() != rect->getHeight())
      view->onSize(rect);
    return vst3::kResultOk;
  }

  Display* mDisplay;
  Window mParent;
  corvelhost::HostApplication* mLoop;
  bool mRefuse = false;
  int mRefs = 0;
  std::vector<vst3::ViewRect> mRequests;
};

class EditorViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string error;
    const std::string name = corveltest::EnsureXvfbDisplay(&error);
    ASSERT_FALSE(name.empty()) << error;
    mDisplay = XOpenDisplay(name.c_str());
    ASSERT_NE(mDisplay, nullptr);
    mParent = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, kEditorW, kEditorH, 0, 0, 0);
    XMapWindow(mDisplay, mParent);
    XSync(mDisplay, False);
    mFrame = std::make_unique<TestFrame>(mDisplay, mParent, &mLoop);
    mPlug = new EditorPlugin();
  }

  void TearDown() override
  {
    if (mPlug) mPlug->release();
    mFrame.reset();
    if (mDisplay)
    {
      XDestroyWindow(mDisplay, mParent);
      XCloseDisplay(mDisplay);
    }
  }

  vst3::IPlugView* CreateView() { return mPlug->createView("editor"); }

  // What a host does to open a view: size its window from getSize, hand the frame, attach.
  vst3::tresult Open(vst3::IPlugView* view)
  {
    vst3::ViewRect size{};
    EXPECT_EQ(view->getSize(&size), vst3::kResultTrue);
    XResizeWindow(mDisplay, mParent, static_cast<unsigned>(size.getWidth()),
                  static_cast<unsigned>(size.getHeight()));
    XSync(mDisplay, False);
    view->setFrame(mFrame.get());
    return view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(mParent)), "X11EmbedWindowID");
  }
  void Close(vst3::IPlugView* view)
  {
    view->setFrame(nullptr);
    EXPECT_EQ(view->removed(), vst3::kResultOk);
  }

  // The view has read everything the X server sent it, one tick of each of its timers has run (it
  // draws on its frame timer), and what that tick sent has been read too.
  void Settle()
  {
    std::string problem;
    ASSERT_TRUE(corvelhost::SyncWithView(mDisplay, mLoop, kWaitTimeout, {}, &problem)) << problem;
    ASSERT_TRUE(mLoop.RunTicks(1, kWaitTimeout)) << "the view's timers did not tick";
    ASSERT_TRUE(corvelhost::SyncWithView(mDisplay, mLoop, kWaitTimeout, {}, &problem)) << problem;
  }

  // Double clicks timed by the test's clock (mNowMs) instead of the X server's.
  void UseTestClock(vst3::IPlugView* view)
  {
    static_cast<IGraphicsLinux*>(static_cast<EditorView*>(view)->GetGraphics())
        ->SetPressClock([this] { return mNowMs; });
  }

  std::vector<Window> Children()
  {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    std::vector<Window> result;
    if (XQueryTree(mDisplay, mParent, &root, &parent, &children, &n))
    {
      result.assign(children, children + n);
      if (children) XFree(children);
    }
    return result;
  }

  void WindowSize(Window window, int& w, int& h)
  {
    XWindowAttributes attributes{};
    XGetWindowAttributes(mDisplay, window, &attributes);
    w = attributes.width;
    h = attributes.height;
  }

  // The view resizes and draws its window on a connection of its own: the server is asked until
  // what the test expects holds.
  template <class Holds> bool ServerShows(Holds holds) { return corveltest::PollUntil(holds, kWaitTimeout); }
  testing::AssertionResult WindowSizeBecomes(Window window, int w, int h)
  {
    int shownW = 0, shownH = 0;
    if (ServerShows(
            [&]
            {
              WindowSize(window, shownW, shownH);
              return shownW == w && shownH == h;
            }))
      return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the window stayed " << shownW << " x " << shownH << ", not " << w << " x " << h;
  }
  testing::AssertionResult PixelBecomes(Window window, int x, int y, unsigned long rgb)
  {
    unsigned long shown = 0;
    if (ServerShows(
            [&]
            {
              shown = PixelOf(window, x, y);
              return shown == rgb;
            }))
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hex << "the pixel at " << std::dec << x << "," << y << std::hex
                                       << " stayed " << shown << ", not " << rgb;
  }

  unsigned long PixelOf(Window window, int x, int y)
  {
    XImage* image = XGetImage(mDisplay, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  void MoveTo(int x, int y)
  {
    XTestFakeMotionEvent(mDisplay, -1, x, y, 0);
    Settle();
  }
  void Button(unsigned button, bool press)
  {
    XTestFakeButtonEvent(mDisplay, button, press ? True : False, 0);
    Settle();
  }
  void Click(int x, int y, unsigned button = 1)
  {
    MoveTo(x, y);
    Button(button, true);
    Button(button, false);
  }

  Display* mDisplay = nullptr;
  Window mParent = 0;
  corvelhost::HostApplication mLoop{"frame loop"};
  std::unique_ptr<TestFrame> mFrame;
  EditorPlugin* mPlug = nullptr;
  unsigned long mNowMs = 1000;
};

struct ViewReleaser
{
  void operator()(vst3::IPlugView* view) const
  {
    if (view) view->release();
  }
};
using ViewPtr = std::unique_ptr<vst3::IPlugView, ViewReleaser>;
} // namespace

TEST_F(EditorViewTest, OnlyAPluginWithAnEditorOffersTheEditorView)
{
  ViewPtr view(CreateView());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), vst3::kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), vst3::kResultFalse);
  EXPECT_EQ(view->isPlatformTypeSupported(nullptr), vst3::kResultFalse);
  void* scale = nullptr;
  EXPECT_EQ(view->queryInterface(vst3::IPlugViewContentScaleSupport::kIid.bytes, &scale), vst3::kResultOk);
  ASSERT_NE(scale, nullptr);
  static_cast<vst3::IPlugViewContentScaleSupport*>(scale)->release();
  EXPECT_EQ(view->canResize(), vst3::kResultFalse); // the configuration does not let hosts resize

  EXPECT_EQ(mPlug->createView("other"), nullptr);
  EXPECT_EQ(mPlug->createView(nullptr), nullptr);
  EditorPlugin* plain = new EditorPlugin(false);
  EXPECT_EQ(plain->createView("editor"), nullptr);
  plain->release();
}

TEST_F(EditorViewTest, OpenDrawCloseAndReopenAnyNumberOfTimes)
{
  ViewPtr view(CreateView());
  vst3::ViewRect size{};
  EXPECT_EQ(view->getSize(&size), vst3::kResultTrue); // before any window exists
  EXPECT_EQ(size.getWidth(), kEditorW);
  EXPECT_EQ(size.getHeight(), kEditorH);

  for (int round = 1; round <= 3; ++round)
  {
    ASSERT_EQ(Open(view.get()), vst3::kResultOk) << round;
    EXPECT_EQ(mPlug->mFactoryCalls, round);
    EXPECT_EQ(mPlug->mLayouts, round);
    EXPECT_EQ(mPlug->mOpens, round);
    EXPECT_NE(mPlug->GetUI(), nullptr);
    EXPECT_EQ(mLoop.NumTimers(), 2); // the frame timer and, with no other loop, the idle timer

    const std::vector<Window> children = Children();
    ASSERT_EQ(children.size(), 1u);
    // The child announces XEmbed: version 0, not asking to be mapped by the embedder.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom info = XInternAtom(mDisplay, "_XEMBED_INFO", False);
    ASSERT_EQ(XGetWindowProperty(mDisplay, children[0], info, 0, 2, False, info, &type, &format, &count,
                                 &after, &data),
              Success);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(reinterpret_cast<long*>(data)[0], 0);
    EXPECT_EQ(reinterpret_cast<long*>(data)[1], 0);
    XFree(data);

    Settle();
    EXPECT_TRUE(PixelBecomes(children[0], 50, 50, 0xFA7814ul));  // the knob
    EXPECT_TRUE(PixelBecomes(children[0], 150, 10, 0x1C2026ul)); // the panel

    Close(view.get());
    EXPECT_EQ(mPlug->mCloses, round);
    EXPECT_EQ(mPlug->GetUI(), nullptr);
    EXPECT_TRUE(Children().empty()); // the view syncs as it destroys its window
    EXPECT_EQ(mLoop.NumTimers(), 0);
  }
  // A new view works as well.
  ViewPtr second(CreateView());
  ASSERT_EQ(Open(second.get()), vst3::kResultOk);
  Close(second.get());
}

TEST_F(EditorViewTest, PointerAndKeyEventsReachTheControls)
{
  ViewPtr view(CreateView());
  ASSERT_EQ(Open(view.get()), vst3::kResultOk);
  UseTestClock(view.get());
  Settle();
  Knob& knob = *mPlug->mKnob;

  Click(50, 50);
  EXPECT_EQ(knob.mDowns, 1);
  EXPECT_EQ(knob.mUps, 1);
  // A second press just after the double-click time is a press of its own; the next, just within
  // the time and distance, is a double click.
  mNowMs += kDoubleClickTimeMs + 1;
  Click(51, 51);
  EXPECT_EQ(knob.mDowns, 2);
  EXPECT_EQ(knob.mDoubles, 0);
  mNowMs += kDoubleClickTimeMs;
  Click(52, 52);
  EXPECT_EQ(knob.mDoubles, 1);
  mNowMs += kDoubleClickTimeMs + 1; // no double click with the next press

  // A drag of 30 pixels upwards in small steps raises the value by 0.3.
  const double before = knob.GetValue();
  MoveTo(50, 70);
  Button(1, true);
  for (int i = 1; i <= 3; ++i)
    MoveTo(50, 70 - 10 * i);
  Button(1, false);
  EXPECT_NEAR(knob.GetValue(), before + 0.3, 1e-6);
  EXPECT_NEAR(mPlug->GetParam(0)->Value(), before + 0.3, 1e-6);
  ASSERT_FALSE(mPlug->mChanges.empty());
  EXPECT_EQ(mPlug->mChanges.back(), std::make_pair(0, kParamSourceUI));

  // Wheel buttons: 4 up, 5 down.
  Click(50, 50, 4);
  Click(50, 50, 4);
  Click(50, 50, 5);
  EXPECT_EQ(knob.mWheel, 1.f);

  // Keys from the host (onKeyDown) and from the X server once the window has the focus.
  EXPECT_EQ(view->onKeyDown(u'k', 0, 0), vst3::kResultTrue);
  EXPECT_EQ(view->onKeyDown(0, 4, 0), vst3::kResultTrue); // the host's Return
  XSetInputFocus(mDisplay, Children()[0], RevertToParent, CurrentTime);
  XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, XK_2), True, 0);
  XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, XK_2), False, 0);
  Settle();
  EXPECT_EQ(knob.mKeys, "k<3>2");
  Close(view.get());
}

TEST_F(EditorViewTest, ALockedDragCountsTheWholeMovementAndThePointerShowsAgainWhereItBegan)
{
  ViewPtr view(CreateView());
  ASSERT_EQ(Open(view.get()), vst3::kResultOk);
  UseTestClock(view.get());
  Settle();
  IBKnobControl& knob = *mPlug->mDragKnob;
  auto pointer = [this]
  {
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return std::make_pair(rx, ry);
  };
  const int screenHeight = DisplayHeight(mDisplay, DefaultScreen(mDisplay));

  // 60 units high, gearing 4: every 24 pixels upwards raise the value by 0.1. The press is 50
  // pixels below the screen's top, near its edge: the hidden pointer is put in the middle of the
  // screen, where a mouse can go on moving it; a device that reports positions goes on from its own.
  for (bool positions : {false, true})
    for (bool pumpBetweenSteps : {true, false})
    {
      SCOPED_TRACE(std::string(positions ? "positions" : "offsets") +
                   (pumpBetweenSteps ? ", paced" : ", queued"));
      const double before = knob.GetValue();
      MoveTo(150, 50);
      Button(1, true);
      auto* graphics = static_cast<EditorView*>(view.get())->GetGraphics();
      EXPECT_TRUE(graphics->IsCursorHidden());
      for (int i = 1; i <= 4; ++i)
      {
        if (positions)
          XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), 150, 50 - 6 * i, 0);
        else
          XTestFakeRelativeMotionEvent(mDisplay, 0, -6, 0);
        if (pumpBetweenSteps) Settle();
      }
      Settle();
      if (!positions && pumpBetweenSteps)
      {
        EXPECT_GE(pointer().second, screenHeight / 8) << "the hidden pointer was not put back";
      }
      Button(1, false);
      EXPECT_FALSE(graphics->IsCursorHidden());
      EXPECT_NEAR(knob.GetValue() - before, 0.1, 1e-6);
      EXPECT_EQ(pointer(), std::make_pair(150, 50));
      mNowMs += kDoubleClickTimeMs + 1; // no double click with the next press
    }
  Close(view.get());
}

TEST_F(EditorViewTest, WhatTheServerLostIsShownAgainFromTheBuffer)
{
  ViewPtr view(CreateView());
  ASSERT_EQ(Open(view.get()), vst3::kResultOk);
  Settle();
  const Window child = Children()[0];
  ASSERT_TRUE(PixelBecomes(child, 50, 50, 0xFA7814ul));
  // Unmapping and mapping the host window drops the child's contents (no backing store).
  XUnmapWindow(mDisplay, mParent);
  XSync(mDisplay, False);
  XMapWindow(mDisplay, mParent);
  Settle();
  EXPECT_TRUE(PixelBecomes(child, 50, 50, 0xFA7814ul));
  EXPECT_TRUE(PixelBecomes(child, 150, 90, 0x1C2026ul));
  Close(view.get());
}

TEST_F(EditorViewTest, AWindowLargerThanTheEditorShowsThePanelAroundIt)
{
  // An embedder that gives the view's window a size of its own (Ardour's XEmbed socket does), here
  // wider and higher than the editor: what lies beside and below the editor is the panel's colour.
  ViewPtr view(CreateView());
  ASSERT_EQ(Open(view.get()), vst3::kResultOk);
  Settle();
  const Window child = Children()[0];
  ASSERT_TRUE(PixelBecomes(child, 50, 50, 0xFA7814ul)); // the knob
  XResizeWindow(mDisplay, mParent, kEditorW + 60, kEditorH + 40);
  XResizeWindow(mDisplay, child, kEditorW + 60, kEditorH + 40);
  XSync(mDisplay, False);
  Settle();
  EXPECT_TRUE(PixelBecomes(child, kEditorW + 30, 10, 0x1C2026ul));            // beside
  EXPECT_TRUE(PixelBecomes(child, 10, kEditorH + 20, 0x1C2026ul));            // below
  EXPECT_TRUE(PixelBecomes(child, kEditorW + 59, kEditorH + 39, 0x1C2026ul)); // the far corner
  EXPECT_TRUE(PixelBecomes(child, 50, 50, 0xFA7814ul));                       // the editor as it was
  Close(view.get());
}

TEST_F(EditorViewTest, ARescaleFromInsideAsksTheHostAndTheWindowFollowsInOnSize)
{
  ViewPtr view(CreateView());
  ASSERT_EQ(Open(view.get()), vst3::kResultOk);
  auto* graphics = static_cast<EditorView*>(view.get())->GetGraphics();
  ASSERT_NE(graphics, nullptr);

  graphics->Resize(kEditorW, kEditorH, 2.f, true); // as the plug-in's deferred rescale does
  ASSERT_EQ(mFrame->mRequests.size(), 1u);
  EXPECT_EQ(mFrame->mRequests[0].getWidth(), 400);
  EXPECT_EQ(mFrame->mRequests[0].getHeight(), 200);
  EXPECT_TRUE(WindowSizeBecomes(Children()[0], 400, 200));
  vst3::ViewRect size{};
  view->getSize(&size);
  EXPECT_EQ(size.getWidth(), 400);
  Settle();
  EXPECT_TRUE(PixelBecomes(Children()[0], 100, 100, 0xFA7814ul)); // the knob at twice the size

  // The corner handle, dragged through the X server, scales the editor down again.
  MoveTo(392, 192);
  Button(1, true);
  for (int i = 1; i <= 4; ++i)
    MoveTo(392 - 49 * i, 192 - 24 * i);
  Button(1, false);
  EXPECT_NEAR(graphics->GetDrawScale(), 1.f, 0.02f);
  EXPECT_TRUE(WindowSizeBecomes(Children()[0], graphics->PixelWidth(), graphics->PixelHeight()));

  // A host that refuses: the editor stays as it is.
  mFrame->mRefuse = true;
  const float scale = graphics->GetDrawScale();
  graphics->Resize(kEditorW, kEditorH, 2.5f, true);
  EXPECT_EQ(graphics->GetDrawScale(), scale);
  Settle();
  EXPECT_TRUE(WindowSizeBecomes(Children()[0], graphics->PixelWidth(), graphics->PixelHeight()));
  Close(view.get());
}

TEST_F(EditorViewTest, TheLayoutsScaleLimitsApplyToTheFirstSize)
{
  // The factory's scale lies beyond the limits the layout sets: the host is asked for the limited
  // size as soon as the editor is open.
  mPlug->mScale = 4.f;
  ViewPtr view(CreateView());
  ASSERT_EQ(Open(view.get()), vst3::kResultOk);
  ASSERT_EQ(mFrame->mRequests.size(), 1u);
  EXPECT_EQ(mFrame->mRequests[0].getWidth(), 3 * kEditorW);
  EXPECT_TRUE(WindowSizeBecomes(Children()[0], 3 * kEditorW, 3 * kEditorH));
  Close(view.get());

  // A host that keeps the size it made: the editor scales to it, within its limits.
  mFrame->mRefuse = true;
  mPlug->mScale = 3.5f;
  ASSERT_EQ(Open(view.get()), vst3::kResultOk);
  auto* graphics = static_cast<EditorView*>(view.get())->GetGraphics();
  EXPECT_EQ(graphics->GetDrawScale(), 3.f);
  EXPECT_TRUE(WindowSizeBecomes(Children()[0], 700, 350)); // the host's size
  Close(view.get());
}

TEST_F(EditorViewTest, AHostSizeIsFittedToTheEditorsAspectAndScaleLimits)
{
  ViewPtr view(CreateView());
  // The scale limits are the layout's: they hold once the editor is open.
  ASSERT_EQ(Open(view.get()), vst3::kResultOk);
  struct Case
  {
    int requestW, requestH;
    int fittedW, fittedH;
  };
  const std::vector<Case> cases = {
      {300, 300, 300, 150}, {400, 50, 400, 200}, {1000, 500, 600, 300}, {10, 10, 100, 50}};
  for (const Case& c : cases)
  {
    vst3::ViewRect rect{5, 5, 5 + c.requestW, 5 + c.requestH};
    EXPECT_EQ(view->checkSizeConstraint(&rect), vst3::kResultTrue);
    EXPECT_EQ(rect.getWidth(), c.fittedW) << c.requestW;
    EXPECT_EQ(rect.getHeight(), c.fittedH) << c.requestW;
    EXPECT_EQ(rect.left, 5);
  }
  EXPECT_EQ(view->checkSizeConstraint(nullptr), vst3::kInvalidArgument);

  vst3::ViewRect size{0, 0, 300, 150};
  EXPECT_EQ(view->onSize(&size), vst3::kResultTrue);
  auto* graphics = static_cast<EditorView*>(view.get())->GetGraphics();
  EXPECT_FLOAT_EQ(graphics->GetDrawScale(), 1.5f);
  EXPECT_TRUE(WindowSizeBecomes(Children()[0], 300, 150));
  EXPECT_TRUE(mFrame->mRequests.empty()); // a host-made size is not asked back
  vst3::ViewRect empty{0, 0, 0, 0};
  EXPECT_EQ(view->onSize(&empty), vst3::kInvalidArgument);
  EXPECT_EQ(view->onSize(nullptr), vst3::kInvalidArgument);
  Close(view.get());
}

TEST_F(EditorViewTest, TheContentScaleMultipliesTheSizeBeforeAndAfterAttaching)
{
  ViewPtr view(CreateView());
  void* obj = nullptr;
  view->queryInterface(vst3::IPlugViewContentScaleSupport::kIid.bytes, &obj);
  auto* scaling = static_cast<vst3::IPlugViewContentScaleSupport*>(obj);
  EXPECT_EQ(scaling->setContentScaleFactor(2.f), vst3::kResultTrue);
  vst3::ViewRect size{};
  view->getSize(&size);
  EXPECT_EQ(size.getWidth(), 400);
  ASSERT_EQ(Open(view.get()), vst3::kResultOk);
  EXPECT_TRUE(WindowSizeBecomes(Children()[0], 400, 200));
  auto* graphics = static_cast<EditorView*>(view.get())->GetGraphics();
  EXPECT_EQ(graphics->GetDrawScale(), 1.f);
  EXPECT_EQ(graphics->GetScreenScale(), 2.f);

  EXPECT_EQ(scaling->setContentScaleFactor(1.5f), vst3::kResultTrue);
  ASSERT_EQ(mFrame->mRequests.size(), 1u);
  EXPECT_EQ(mFrame->mRequests[0].getWidth(), 300);
  EXPECT_TRUE(WindowSizeBecomes(Children()[0], 300, 150));
  EXPECT_EQ(scaling->setContentScaleFactor(0.f), vst3::kInvalidArgument);
  EXPECT_EQ(scaling->setContentScaleFactor(std::nanf("")), vst3::kInvalidArgument);
  scaling->release();
  Close(view.get());
}

TEST_F(EditorViewTest, AMisbehavingHostGetsResultCodesNotACrash)
{
  ViewPtr view(CreateView());
  EXPECT_EQ(view->removed(), vst3::kResultFalse); // removed before attached
  const void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(mParent));
  EXPECT_EQ(view->attached(nullptr, "X11EmbedWindowID"), vst3::kInvalidArgument);
  EXPECT_EQ(view->attached(const_cast<void*>(parent), "NSView"), vst3::kResultFalse);
  // A window id that names no window.
  view->setFrame(mFrame.get());
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t{0x7ffffff}), "X11EmbedWindowID"),
            vst3::kResultFalse);
  EXPECT_EQ(mPlug->mOpens, 0);

  ASSERT_EQ(Open(view.get()), vst3::kResultOk);
  EXPECT_EQ(view->attached(const_cast<void*>(parent), "X11EmbedWindowID"), vst3::kResultFalse); // twice
  EXPECT_EQ(Children().size(), 1u);
  EXPECT_EQ(mPlug->mOpens, 1);
  // A second view while the first is open.
  ViewPtr second(CreateView());
  EXPECT_EQ(Open(second.get()), vst3::kResultFalse);
  Settle();
  Close(view.get());
  EXPECT_EQ(view->removed(), vst3::kResultFalse); // removed twice
  EXPECT_EQ(mPlug->mCloses, 1);
}

TEST_F(EditorViewTest, AHostWithoutARunLoopGetsAResultCodeAndNothingIsLeftOpen)
{
  TestFrame loopless(mDisplay, mParent, nullptr);
  ViewPtr view(CreateView());
  view->setFrame(&loopless);
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(mParent)), "X11EmbedWindowID"),
            vst3::kResultFalse);
  EXPECT_EQ(mPlug->mOpens, 0);
  EXPECT_EQ(mPlug->GetUI(), nullptr);
  EXPECT_TRUE(Children().empty());
  view->setFrame(nullptr);

  // The run loop of the host context serves when the frame has none.
  corvelhost::HostApplication host("context");
  host.SetOffersRunLoop(true);
  ASSERT_EQ(mPlug->initialize(host.Context()), vst3::kResultOk);
  view->setFrame(&loopless);
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(mParent)), "X11EmbedWindowID"),
            vst3::kResultOk);
  EXPECT_EQ(host.NumTimers(), 2); // the plug-in's idle timer and the frame timer
  view->setFrame(nullptr);
  EXPECT_EQ(view->removed(), vst3::kResultOk);
  mPlug->terminate();
}

TEST_F(EditorViewTest, IdleStepsRunFromTheFramesLoopOnlyWhileNoOtherLoopDrivesThem)
{
  corvelhost::HostApplication host("no loop");
  host.SetOffersRunLoop(false);
  ASSERT_EQ(mPlug->initialize(host.Context()), vst3::kResultOk);
  EXPECT_FALSE(mPlug->IsIdleTimerRunning());
  ViewPtr view(CreateView());
  ASSERT_EQ(Open(view.get()), vst3::kResultOk);
  EXPECT_TRUE(mPlug->IsIdleTimerRunning());
  const int before = mPlug->mIdleSteps;
  ASSERT_TRUE(mLoop.RunTicks(5, kWaitTimeout)) << "the frame's loop did not tick five times";
  EXPECT_GE(mPlug->mIdleSteps - before, 5);
  Close(view.get());
  EXPECT_FALSE(mPlug->IsIdleTimerRunning());
  // Nothing is left on the frame's loop that could step.
  const int after = mPlug->mIdleSteps;
  EXPECT_EQ(mLoop.NumTimers(), 0);
  EXPECT_EQ(mLoop.PumpOnce(), 0);
  EXPECT_EQ(mPlug->mIdleSteps, after);
  mPlug->terminate();
}

TEST_F(EditorViewTest, TerminatingOrReleasingWhileOpenTakesTheEditorDown)
{
  corvelhost::HostApplication host("no loop");
  host.SetOffersRunLoop(false);
  ASSERT_EQ(mPlug->initialize(host.Context()), vst3::kResultOk);
  vst3::IPlugView* view = CreateView();
  ASSERT_EQ(Open(view), vst3::kResultOk);
  EXPECT_EQ(mPlug->terminate(), vst3::kResultOk);
  Settle(); // ticks after terminate find nothing to do
  Click(50, 50);
  // The host forgot removed(): releasing the view closes the editor.
  view->release();
  EXPECT_EQ(mPlug->mCloses, 1);
  EXPECT_EQ(mPlug->GetUI(), nullptr);
  EXPECT_TRUE(Children().empty());
  EXPECT_EQ(mLoop.NumTimers(), 0);

  // The view kept the plug-in alive: the host may release the plug-in before the view.
  vst3::IPlugView* late = CreateView();
  ASSERT_EQ(Open(late), vst3::kResultOk);
  mPlug->release();
  EditorPlugin* plug = std::exchange(mPlug, nullptr);
  (void)plug;
  Settle();
  late->setFrame(nullptr);
  EXPECT_EQ(late->removed(), vst3::kResultOk);
  late->release(); // the last reference: the plug-in goes with the view
}
