// The editor's pointer as users and hosts meet it, through the bundle: a knob drag follows the
// pointer's path alike whether the device reports offsets (a mouse) or positions (a pen tablet, a
// touch screen, a remote desktop, xdotool), slowly or quickly, also where a mouse's hidden pointer
// comes near the screen's edge and is put back in the middle, and where the pointer jumps into the
// edge's margin and back (the knob goes as far as the jumps, no farther); a press whose release
// goes elsewhere (the host's window hidden, the button released over another window) ends its
// gesture within a tick or two; and a host window wider than the editor (as Ardour keeps its
// plug-in window) shows the editor's panel beside it, never what was drawn there before. The same
// on a desk of monitors: BundleEditorMonitors_test.cpp.
#include "core/CorvelV2Params.h"
#include "tests/integration/BundleEditorSession.h"
#include "tools/EditorActions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace bundleeditor;
using corvelhost::MovePace;
using corvelhost::PointerMotion;
using corvelhost::PointerOffset;

namespace
{

// The screen of the tests' X server is 1920 x 1200, one monitor (tests/support/XvfbDisplay.cpp),
// and the host's window sits at its top left unless a test puts it elsewhere, so editor units at
// scale 1 are screen pixels. A mouse's hidden pointer is put back in the middle of the monitor when
// it comes within an eighth of the monitor's smaller side (150 pixels) of an edge.
constexpr int kScreenHeight = 1200;
constexpr int kEdgeMargin = kScreenHeight / 8;

// "Slope" (0 to 100) sweeps its range over four times its 254 units: 100 / 1016 a unit.
constexpr double kSlopePerUnit = 100.0 / (4 * 254);
constexpr uint32_t kPanel = 0x1C2026; // the editor's panel colour

// A mouse's offsets, a device's positions, and positions a client puts the pointer at by warping
// it (xdotool's mousemove): the drag follows each alike.
constexpr PointerMotion kMotions[] = {PointerMotion::kRelative, PointerMotion::kAbsolute,
                                      PointerMotion::kWarped};

class BundleEditorPointer : public BundleEditorTest
{
protected:
  // n steps of (dx, dy) each.
  static std::vector<PointerOffset> Steps(int n, double dx, double dy)
  {
    return std::vector<PointerOffset>(static_cast<size_t>(n), PointerOffset{dx, dy});
  }
  static std::vector<PointerOffset> Then(std::vector<PointerOffset> a, const std::vector<PointerOffset>& b)
  {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  static const char* Name(PointerMotion motion)
  {
    switch (motion)
    {
    case PointerMotion::kRelative:
      return "relative motion";
    case PointerMotion::kAbsolute:
      return "absolute motion";
    case PointerMotion::kWarped:
      return "positions by warps";
    }
    return "";
  }
  static const char* Name(MovePace pace) { return pace == MovePace::kAllAtOnce ? "fast" : "slow"; }

  struct DragResult
  {
    double highest = -1.0; // the highest and lowest values the host heard during the drag
    double lowest = 101.0;
    double last = -1.0; // the value after the release
    int begins = 0;
    int ends = 0;
  };

  // Press on "Slope" at 50 (with the modifier keys held until the release), move along the path,
  // release. Each drag presses at another point of the knob: two presses at one point in quick
  // succession are a double click.
  DragResult DragSlope(const std::vector<PointerOffset>& path, PointerMotion motion, MovePace pace,
                       unsigned modifiers = corvelhost::kNoModifier)
  {
    S().Set(kSlope, 50.0);
    S().TakeLines();
    std::string error;
    const Point press = NextPressPoint();
    EXPECT_TRUE(S().Editor().Press(press.x, press.y, error, modifiers)) << error;
    EXPECT_TRUE(S().Editor().MoveAlong(path, motion, pace, error)) << error;
    EXPECT_TRUE(S().Editor().Release(error)) << error;
    DragResult result;
    const std::vector<std::string> lines = S().TakeLines();
    for (const std::string& edit : BundleEditorSession::Edits(lines, "Slope"))
    {
      result.highest = std::max(result.highest, std::atof(edit.c_str()));
      result.lowest = std::min(result.lowest, std::atof(edit.c_str()));
    }
    result.last = S().Get(kSlope);
    result.begins = static_cast<int>(std::count(lines.begin(), lines.end(), "begin \"Slope\""));
    result.ends = static_cast<int>(std::count(lines.begin(), lines.end(), "end \"Slope\""));
    return result;
  }

  // Whether the host hears line within maxTicks ticks of the plug-in's timers (or has heard it
  // already). What the host heard meanwhile goes to heard.
  bool HeardWithin(int maxTicks, const std::string& line, std::vector<std::string>& heard)
  {
    for (int ticks = 0;; ++ticks)
    {
      const std::vector<std::string> lines = S().TakeLines();
      heard.insert(heard.end(), lines.begin(), lines.end());
      if (std::find(lines.begin(), lines.end(), line) != lines.end()) return true;
      if (ticks == maxTicks) return false;
      S().Idle(1);
    }
  }

  // Points of the knob at the height of its centre, 20 units apart.
  Point NextPressPoint()
  {
    const Point p{150.0 + 20.0 * (mPresses % 7), kSlopeKnob.y};
    ++mPresses;
    return p;
  }

  std::string mError;
  int mPresses = 0;
};

TEST_F(BundleEditorPointer, AKnobFollowsThePointersPathAlikeForOffsetsAndPositions)
{
  // The path of the report: 60 units up and 90 down, in steps of 3.
  const std::vector<PointerOffset> path = Then(Steps(20, 0, -3), Steps(30, 0, 3));
  S().Open();
  for (const PointerMotion motion : kMotions)
    for (const MovePace pace : {MovePace::kStepByStep, MovePace::kAllAtOnce})
    {
      SCOPED_TRACE(std::string(Name(motion)) + ", " + Name(pace));
      const DragResult drag = DragSlope(path, motion, pace);
      EXPECT_NEAR(drag.highest, 50.0 + 60 * kSlopePerUnit, 0.05); // 55.9
      EXPECT_NEAR(drag.last, 50.0 - 30 * kSlopePerUnit, 0.05);    // 47.0
      EXPECT_EQ(drag.begins, 1);
      EXPECT_EQ(drag.ends, 1);
    }
}

TEST_F(BundleEditorPointer, ADragThatNearsTheScreensEdgeGoesOnAlikeForOffsetsAndPositions)
{
  // From the knob (258 pixels below the screen's top) to 18 pixels below it and back: a mouse's
  // hidden pointer comes within the edge's margin and is put back in the middle of the screen, a
  // device that reports positions goes where it says, and the drag takes each movement as the
  // device made it.
  const std::vector<PointerOffset> path = Then(Steps(24, 0, -10), Steps(24, 0, 10));
  ASSERT_LT(kSlopeKnob.y - 240, kEdgeMargin);
  S().Open();
  for (const PointerMotion motion : kMotions)
    for (const MovePace pace : {MovePace::kStepByStep, MovePace::kAllAtOnce})
    {
      SCOPED_TRACE(std::string(Name(motion)) + ", " + Name(pace));
      const DragResult drag = DragSlope(path, motion, pace);
      EXPECT_NEAR(drag.highest, 50.0 + 240 * kSlopePerUnit, 0.05); // 73.6
      EXPECT_NEAR(drag.last, 50.0, 0.05);
      EXPECT_EQ(drag.ends, 1);
    }
}

TEST_F(BundleEditorPointer, AJumpIntoTheScreensEdgeMarginMovesTheKnobByTheJumpAndNoMore)
{
  // The report's case: a press on "Slope", 30 pixels up in steps of 3, one jump to a height near
  // an edge of the screen, one back to 30 above the press, 30 down in steps of 3, release. Remote
  // desktops merge movements into such jumps of positions; a mouse flicked as far reports one
  // large offset. The editor lies where the report's did on its 1600 x 1000 screen (at 400,200):
  // the press some 200 pixels left of the screen's middle and 40 above it. Shift (ten times finer)
  // keeps the knob within its range along the jumps.
  constexpr int kWindowX = 560;
  constexpr int kWindowY = 300;
  constexpr int kPressY = kWindowY + static_cast<int>(kSlopeKnob.y);
  constexpr int kTurnY = kPressY - 30;
  constexpr double kShiftedPerUnit = kSlopePerUnit / 10;
  struct Jump
  {
    const char* what;
    int toY; // screen pixels
  };
  const Jump jumps[] = {
      {"into the bottom's margin", kScreenHeight - kEdgeMargin + 50},
      {"into the top's margin", kEdgeMargin - 90},
      {"short of the bottom's margin", kScreenHeight - kEdgeMargin - 50},
  };
  corvelhost::EditorOpenOptions options;
  options.windowX = kWindowX;
  options.windowY = kWindowY;
  S().Open(options);
  for (const PointerMotion motion : kMotions)
    for (const Jump& jump : jumps)
    {
      SCOPED_TRACE(std::string(Name(motion)) + ", a jump " + jump.what);
      const double jumpUnits = jump.toY - kTurnY;
      const std::vector<PointerOffset> path =
          Then(Then(Steps(10, 0, -3), {{0, jumpUnits}, {0, -jumpUnits}}), Steps(10, 0, 3));
      const DragResult drag = DragSlope(path, motion, MovePace::kStepByStep, corvelhost::kShift);
      // Up is more: the jump down goes below the start by the jump less the 30 up, the jump up
      // above it by the 30 and the jump.
      if (jumpUnits > 0)
        EXPECT_NEAR(drag.lowest, 50.0 - (jumpUnits - 30) * kShiftedPerUnit, 0.005);
      else
        EXPECT_NEAR(drag.highest, 50.0 + (30 - jumpUnits) * kShiftedPerUnit, 0.005);
      EXPECT_NEAR(drag.last, 50.0, 0.005);
      EXPECT_EQ(drag.ends, 1);
    }
}

TEST_F(BundleEditorPointer, AMouseDragGoesOnPastTheScreensEdgeAndThePointerShowsAgainWhereItBegan)
{
  // 400 units up from 258 pixels below the screen's top: a pointer left where the mouse puts it
  // would stop at the edge after 258.
  S().Open();
  S().Set(kSlope, 50.0);
  S().TakeLines();
  std::string error;
  ASSERT_TRUE(S().Editor().Press(kSlopeKnob.x, kSlopeKnob.y, error)) << error;
  ASSERT_TRUE(
      S().Editor().MoveAlong(Steps(40, 0, -10), PointerMotion::kRelative, MovePace::kStepByStep, error))
      << error;
  int x = 0, y = 0;
  ASSERT_TRUE(S().Editor().PointerScreenPosition(x, y, error)) << error;
  EXPECT_GE(y, kEdgeMargin) << "the hidden pointer was not put back";
  // Far outside the editor's window now, and still hidden.
  EXPECT_GE(x, 420);
  bool shown = true;
  ASSERT_TRUE(S().Editor().CursorShown(shown, error)) << error;
  EXPECT_FALSE(shown);
  EXPECT_NEAR(S().Get(kSlope), 50.0 + 400 * kSlopePerUnit, 0.05); // 89.4
  ASSERT_TRUE(
      S().Editor().MoveAlong(Steps(40, 0, 10), PointerMotion::kRelative, MovePace::kStepByStep, error))
      << error;
  ASSERT_TRUE(S().Editor().Release(error)) << error;
  EXPECT_NEAR(S().Get(kSlope), 50.0, 0.05);
  ASSERT_TRUE(S().Editor().PointerScreenPosition(x, y, error)) << error;
  EXPECT_EQ(x, static_cast<int>(kSlopeKnob.x));
  EXPECT_EQ(y, static_cast<int>(kSlopeKnob.y));
  ASSERT_TRUE(S().Editor().CursorShown(shown, error)) << error;
  EXPECT_TRUE(shown);
}

TEST_F(BundleEditorPointer, ADragWithAbsoluteMotionFromTheCommandLineEndsWhereARelativeOneDoes)
{
  S().Open();
  for (const PointerMotion motion : {PointerMotion::kRelative, PointerMotion::kAbsolute})
  {
    SCOPED_TRACE(Name(motion));
    S().Set(kSlope, 50.0);
    const Point press = NextPressPoint();
    const std::string drag = std::to_string(static_cast<int>(press.x)) + "," +
                             std::to_string(static_cast<int>(press.y)) + ",0,-127" +
                             (motion == PointerMotion::kAbsolute ? ",absolute" : "");
    corvelhost::EditorActionList actions;
    ASSERT_TRUE(actions.Add({"--drag", drag}, mError)) << mError;
    ASSERT_TRUE(actions.Run(S().Editor(), mError)) << mError;
    EXPECT_EQ(BundleEditorSession::Edits(S().TakeLines(), "Slope").back(), "62.5");
  }
}

TEST_F(BundleEditorPointer, HidingTheHostsWindowDuringAPressEndsTheGestureByTheRelease)
{
  // The report's case: press, the host's window unmapped, release, the window mapped again.
  S().Open();
  S().TakeLines();
  std::string error;
  ASSERT_TRUE(S().Editor().Press(NextPressPoint().x, kSlopeKnob.y, error)) << error;
  ASSERT_TRUE(S().Editor().MoveBy(0, -20, error)) << error;
  ASSERT_TRUE(S().Editor().HideWindow(error)) << error;
  ASSERT_TRUE(S().Editor().Release(error)) << error; // waits for a tick
  std::vector<std::string> heard;
  EXPECT_TRUE(HeardWithin(1, "end \"Slope\"", heard)) << "no end within two ticks of the release";
  ASSERT_TRUE(S().Editor().ShowWindow(error)) << error;
  S().Idle(2);
  const std::vector<std::string> later = S().TakeLines();
  heard.insert(heard.end(), later.begin(), later.end());
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "begin \"Slope\""), 1);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "end \"Slope\""), 1);
  // The editor takes presses again.
  S().Set(kSlope, 50.0);
  S().Drag(NextPressPoint(), 0, -127);
  EXPECT_EQ(BundleEditorSession::Edits(S().TakeLines(), "Slope").back(), "62.5");
}

TEST_F(BundleEditorPointer, HidingTheHostsWindowEndsAPressWhoseButtonIsStillHeld)
{
  // A hidden window has lost the press's grab: its release will go elsewhere, so the gesture ends
  // at once rather than when the button comes up.
  S().Open();
  S().TakeLines();
  std::string error;
  ASSERT_TRUE(S().Editor().Press(kSlopeKnob.x, kSlopeKnob.y, error)) << error;
  ASSERT_TRUE(S().Editor().HideWindow(error)) << error;
  std::vector<std::string> heard;
  EXPECT_TRUE(HeardWithin(2, "end \"Slope\"", heard)) << "no end within two ticks of the unmapping";
  ASSERT_TRUE(S().Editor().Release(error)) << error;
  ASSERT_TRUE(S().Editor().ShowWindow(error)) << error;
  S().Idle(2);
  const std::vector<std::string> later = S().TakeLines();
  EXPECT_EQ(std::count(later.begin(), later.end(), "end \"Slope\""), 0);
}

TEST_F(BundleEditorPointer, AReleaseOverAnotherWindowEndsThePressAtTheNextTick)
{
  // The host's window hidden and shown again before the editor's timers tick: the press has lost
  // its grab although the window shows. The pointer goes on to the bare screen with the button
  // held, and the button comes up there: the editor never sees that release.
  S().Open();
  S().TakeLines();
  std::string error;
  ASSERT_TRUE(S().Editor().Press(kSlopeKnob.x, kSlopeKnob.y, error)) << error;
  ASSERT_TRUE(S().Editor().HideWindow(error)) << error;
  ASSERT_TRUE(S().Editor().ShowWindow(error)) << error;
  ASSERT_TRUE(S().Editor().MoveAlong({{1200, 500}}, PointerMotion::kAbsolute, MovePace::kStepByStep, error))
      << error;
  ASSERT_TRUE(S().Editor().Release(error)) << error; // waits for a tick
  std::vector<std::string> heard;
  EXPECT_TRUE(HeardWithin(1, "end \"Slope\"", heard)) << "no end within two ticks of the release";
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "end \"Slope\""), 1);
}

TEST_F(BundleEditorPointer, AHostWindowWiderThanTheEditorShowsThePanelBesideIt)
{
  // As Ardour: the plug-in window at least 438 pixels wide, the editor's window filling it.
  constexpr int kHostWidth = 438;
  corvelhost::EditorOpenOptions options;
  options.minWindowWidth = kHostWidth;
  const auto besideIsPanel = [&](int editorWidth, const char* when)
  {
    const corvelhost::WindowImage image = S().Snapshot();
    ASSERT_EQ(image.width, kHostWidth) << when;
    int stale = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = editorWidth; x < image.width; ++x)
        stale += image.At(x, y) != kPanel;
    EXPECT_EQ(stale, 0) << when << ": pixels beside the editor that are not the panel's";
  };

  // At 100 %: 18 pixels beside the editor.
  std::string error;
  ASSERT_TRUE(S().Editor().Open(S().Controller(), error, options)) << error;
  EXPECT_EQ(S().Editor().Width(), 420);
  EXPECT_EQ(S().Editor().WindowWidth(), kHostWidth);
  besideIsPanel(420, "at 100 %");
  S().Close();

  // Opened at 200 %, the plug-in menu drawn over the editor, then "Set min GUI scale" (50 %): the
  // editor is 210 x 200 in a window 438 wide that showed the larger editor and its menu before.
  S().Set(kGUIScale, 2.0);
  ASSERT_TRUE(S().Editor().Open(S().Controller(), error, options)) << error;
  S().ChooseFromPluginMenu(kMenuMinScale);
  S().Idle(2);
  ASSERT_EQ(S().Editor().Width(), 210);
  besideIsPanel(210, "after the change to 50 %");
  // After the pointer moved over the editor and more ticks.
  S().Hover({100, 100});
  S().Hover(kSlopeKnob);
  S().Idle(10);
  besideIsPanel(210, "after pointer moves and ticks");
}

} // namespace
