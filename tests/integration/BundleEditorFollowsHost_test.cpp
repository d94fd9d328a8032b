// The product's editor through the built bundle as a DAW drives it while the host plays: values the
// host sends only through process() reach the controls, a value the host sets later through the
// controller (or a state it restores) is not overwritten by the older one from process(), and every
// change the user makes reaches the host as one gesture (beginEdit, the values, endEdit), also when
// a drag ends outside the window, the editor closes during it or a second button takes it over.
// Besides: a click followed at once by a drag on "Center Frequency" leaves no text entry behind,
// and the look of long values and of the plug-in menu's submenu at every scale.
#include "core/CorvelV2Params.h"
#include "tests/integration/BundleEditorSession.h"
#include "tools/AudioThread.h"
#include "tools/EditorActions.h"
#include "tools/StateIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace bundleeditor;
using namespace std::chrono_literals;

namespace
{

class EditorFollowsHost : public BundleEditorTest
{
};

// The lines of one parameter as "begin", "edit" and "end".
std::vector<std::string> GestureOf(const std::vector<std::string>& lines, const std::string& name)
{
  std::vector<std::string> kinds;
  const std::string quoted = "\"" + name + "\"";
  for (const std::string& line : lines)
    if (line == "begin " + quoted)
      kinds.push_back("begin");
    else if (line.rfind("edit " + quoted + " = ", 0) == 0)
      kinds.push_back("edit");
    else if (line == "end " + quoted)
      kinds.push_back("end");
  return kinds;
}

// One gesture with at least one value: begin, edit..., end.
testing::AssertionResult IsOneGesture(const std::vector<std::string>& kinds)
{
  const bool shaped =
      kinds.size() >= 3 && kinds.front() == "begin" && kinds.back() == "end" &&
      std::all_of(kinds.begin() + 1, kinds.end() - 1, [](const std::string& k) { return k == "edit"; });
  if (shaped) return testing::AssertionSuccess();
  std::string text;
  for (const std::string& kind : kinds)
    text += kind + " ";
  return testing::AssertionFailure() << "the host heard: " << (text.empty() ? "nothing" : text);
}

std::vector<double> EditValues(const std::vector<std::string>& lines, const std::string& name)
{
  std::vector<double> values;
  for (const std::string& text : BundleEditorSession::Edits(lines, name))
    values.push_back(std::strtod(text.c_str(), nullptr));
  return values;
}

constexpr double kSlopeKnobRect[] = {83, 131, 337, 385};
constexpr double kFilterModeRect[] = {8, 368, 80, 392};

int DifferingIn(const corvelhost::WindowImage& a, const corvelhost::WindowImage& b, const double (&r)[4])
{
  return DifferingPixels(a, b, r[0], r[1], r[2], r[3]);
}

TEST_F(EditorFollowsHost, AutomationThroughProcessReachesTheControlsAndTheNextGesturesStartFromIt)
{
  S().Open();
  // What the editor shows for "Slope" 100 and "Filter Mode" ZD, set as the host's own controls
  // set them; then back.
  S().Set(kSlope, 100.0);
  S().Set(kDAMode, 2.0);
  const corvelhost::WindowImage automated = S().QuietSnapshot();
  S().Set(kSlope, 50.0);
  S().Set(kDAMode, 0.0);
  ASSERT_GT(DifferingIn(automated, S().QuietSnapshot(), kSlopeKnobRect), 100);
  S().TakeLines();

  // One block carries both, through process() only.
  corvelhost::AudioThread audio(S().Plugin().Instance());
  ASSERT_EQ(audio.Start(), vst3::kResultOk);
  audio.Automate(kSlope, 1.0);
  audio.Automate(kDAMode, 1.0);
  ASSERT_TRUE(audio.WaitUntilProcessed(10s)) << "the audio thread processed no block";
  EXPECT_EQ(S().Controller()->getParamNormalized(kSlope), 1.0);
  EXPECT_EQ(S().Controller()->getParamNormalized(kDAMode), 1.0);
  EXPECT_TRUE(S().IdleUntil(
      [&]
      {
        const corvelhost::WindowImage now = S().QuietSnapshot();
        return DifferingIn(automated, now, kSlopeKnobRect) == 0 &&
               DifferingIn(automated, now, kFilterModeRect) == 0;
      },
      10s))
      << "the editor never showed \"Slope\" at 100 and \"Filter Mode\" at ZD";
  // The host set them: it hears nothing back.
  EXPECT_TRUE(BundleEditorSession::Edits(S().TakeLines(), "Slope").empty());

  // A drag of four units down continues from 100.
  S().Drag(kSlopeKnob, 0, 4);
  const std::vector<double> slope = EditValues(S().TakeLines(), "Slope");
  ASSERT_FALSE(slope.empty());
  for (double value : slope)
    EXPECT_TRUE(value > 99.0 && value < 100.0) << value;
  EXPECT_NEAR(slope.back(), 100.0 - 100.0 * 4.0 / (254.0 * 4.0), 0.05);
  // "Filter Mode" cycles on from ZD, to LP.
  S().Click(kFilterModeButton);
  EXPECT_EQ(BundleEditorSession::Edits(S().TakeLines(), "Filter Mode"), std::vector<std::string>{"0"});
  audio.Stop();
}

TEST_F(EditorFollowsHost, AValueTheHostSetsAfterOneFromProcessIsTheOneTheEditorKeeps)
{
  S().Open();
  // What the editor shows for "Slope" 90 and 20.
  S().Set(kSlope, 90.0);
  const corvelhost::WindowImage at90 = S().QuietSnapshot();
  S().Set(kSlope, 20.0);
  const corvelhost::WindowImage at20 = S().QuietSnapshot();
  ASSERT_GT(DifferingIn(at20, at90, kSlopeKnobRect), 100);
  std::vector<uint8_t> stateAt20;
  std::string error;
  ASSERT_TRUE(corvelhost::SaveComponentState(S().Plugin().Instance(), stateAt20, error)) << error;

  corvelhost::AudioThread audio(S().Plugin().Instance());
  ASSERT_EQ(audio.Start(), vst3::kResultOk);
  struct Case
  {
    const char* what;
    std::function<void()> setTo20; // on the main thread, after process() brought 90
  };
  const Case cases[] = {
      {"setParamNormalized", [&] { S().Set(kSlope, 20.0); }},
      {"a component state restore", [&]
       { EXPECT_TRUE(corvelhost::LoadComponentState(S().Plugin().Instance(), stateAt20, error)) << error; }},
  };
  for (const Case& c : cases)
  {
    // process() brings 90 (no idle tick runs meanwhile), then the host sets 20.
    audio.Automate(kSlope, 0.9);
    ASSERT_TRUE(audio.WaitUntilProcessed(10s)) << "the audio thread processed no block";
    c.setTo20();
    EXPECT_DOUBLE_EQ(S().Get(kSlope), 20.0) << c.what;
    // The ticks that follow show the value the parameter has, not the older one process() brought.
    S().Idle(3);
    EXPECT_EQ(DifferingIn(at20, S().QuietSnapshot(), kSlopeKnobRect), 0)
        << c.what << ": the editor went back to the value from process()";
  }
  audio.Stop();
}

TEST_F(EditorFollowsHost, EveryChangeOfTheUserIsOneGestureForTheHost)
{
  S().Open();
  S().TakeLines();
  struct Case
  {
    const char* what;
    const char* parameter;
    std::function<void()> before; // what leads up to the change, heard apart
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a knob drag", "Slope", nullptr, [&] { S().Drag(kSlopeKnob, 0, -40); }},
      {"a value-field drag", "Center Frequency", nullptr, [&] { S().Drag(kCenterFrequency, 0, -20); }},
      {"a wheel step", "Mix", nullptr,
       [&] {
         S().Wheel({379, 261}, -1);
       }},
      {"a menu choice", "Quality", [&] { S().Click(kQualitySelector); },
       [&]
       {
         S().Key("Down");
         S().Key("Down");
         S().Key("Return");
       }},
      {"a typed entry", "Center Frequency", [&] { S().DoubleClick(kCenterFrequency); },
       [&]
       {
         S().Key("2k");
         S().Key("Return");
       }},
      {"a drag of the corner handle", "GUI Scale", nullptr,
       [&] {
         S().Drag({412, 392}, 100, 95);
       }},
  };
  for (const Case& c : cases)
  {
    if (c.before) c.before();
    S().TakeLines();
    c.change();
    EXPECT_TRUE(IsOneGesture(GestureOf(S().TakeLines(), c.parameter))) << c.what;
  }
}

TEST_F(EditorFollowsHost, AHandleDragThatEndsOutsideTheWindowEndsItsGesture)
{
  S().Open();
  S().TakeLines();
  // Far beyond the largest scale: the window stops growing at 1260 x 1200 and the pointer is
  // released outside it.
  S().Drag({412, 392}, 1000, 700);
  EXPECT_TRUE(IsOneGesture(GestureOf(S().TakeLines(), "GUI Scale")));
  EXPECT_EQ(S().Editor().Width(), 1260);
  EXPECT_DOUBLE_EQ(S().Get(kGUIScale), 3.0);
}

TEST_F(EditorFollowsHost, ClosingTheEditorDuringADragEndsItsGesture)
{
  S().Open();
  S().TakeLines();
  std::string error;
  ASSERT_TRUE(S().Editor().Press(kSlopeKnob.x, kSlopeKnob.y, error)) << error;
  ASSERT_TRUE(S().Editor().MoveBy(0, -20, error)) << error;
  S().Close();
  EXPECT_TRUE(S().Editor().Release(error)) << error;
  EXPECT_TRUE(IsOneGesture(GestureOf(S().TakeLines(), "Slope")));
}

TEST_F(EditorFollowsHost, ASecondButtonDuringADragEndsTheFirstPressAndLeavesThePointerFree)
{
  S().Open();
  S().TakeLines();
  std::string error;
  ASSERT_TRUE(S().Editor().Press(kSlopeKnob.x, kSlopeKnob.y, error)) << error;
  ASSERT_TRUE(S().Editor().MoveBy(0, -20, error)) << error;
  // The right button, pressed where the locked pointer is (on the knob), takes the press over: the
  // drag's gesture ends, and the knob is held anew until that button goes up.
  ASSERT_TRUE(S().Editor().ButtonHere(3, true, error)) << error;
  std::vector<std::string> kinds = GestureOf(S().TakeLines(), "Slope");
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.back(), "begin");
  kinds.pop_back();
  EXPECT_TRUE(IsOneGesture(kinds));
  ASSERT_TRUE(S().Editor().ButtonHere(3, false, error)) << error;
  EXPECT_EQ(GestureOf(S().TakeLines(), "Slope"), std::vector<std::string>{"end"});

  // No press is left: the cursor shows, and the pointer goes where the hand takes it while the
  // left button is still down, changing nothing.
  bool shown = false;
  ASSERT_TRUE(S().Editor().CursorShown(shown, error)) << error;
  EXPECT_TRUE(shown);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_TRUE(S().Editor().PointerPosition(x0, y0, error)) << error;
  for (int step = 0; step < 4; ++step)
    ASSERT_TRUE(S().Editor().MoveBy(10, -10, error)) << error;
  ASSERT_TRUE(S().Editor().PointerPosition(x1, y1, error)) << error;
  EXPECT_NEAR(x1 - x0, 40, 1.0);
  EXPECT_NEAR(y1 - y0, -40, 1.0);
  ASSERT_TRUE(S().Editor().Release(error)) << error;
  EXPECT_TRUE(S().TakeLines().empty());
}

TEST_F(EditorFollowsHost, AClickAndAQuickDragOnCenterFrequencyLeaveNoEntryBehind)
{
  S().Open();
  S().TakeLines();
  // The second press comes within the double-click time: the entry it opens gives way to the drag.
  corvelhost::EditorActionList actions;
  std::string error;
  ASSERT_TRUE(actions.Add({"--mod", "ctrl", "--click", "116,70", "--drag", "116,70,0,-300"}, error)) << error;
  ASSERT_TRUE(actions.Run(S().Editor(), error)) << error;
  const std::vector<double> edits = EditValues(S().TakeLines(), "Center Frequency");
  const double dragged = S().Get(kCFrequency);
  ASSERT_FALSE(edits.empty());
  EXPECT_GT(dragged, 1000.0) << "the drag did not move the value";
  EXPECT_NEAR(edits.back(), dragged, dragged * 1e-5) << "the host was left with another value";
  // Return has no entry to commit: the value stays where the drag left it.
  S().Key("Return");
  EXPECT_TRUE(BundleEditorSession::Edits(S().TakeLines(), "Center Frequency").empty());
  EXPECT_DOUBLE_EQ(S().Get(kCFrequency), dragged);
}

// Text pixels: the value text is white on the field's dark face.
int BrightPixels(const corvelhost::WindowImage& image, double l, double t, double r, double b)
{
  const double s = image.width / 420.0;
  int n = 0;
  for (int y = static_cast<int>(t * s); y < static_cast<int>(b * s); ++y)
    for (int x = static_cast<int>(l * s); x < static_cast<int>(r * s); ++x)
    {
      const uint32_t p = image.At(x, y);
      n += ((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) > 160 && (p & 0xFF) > 160;
    }
  return n;
}

TEST_F(EditorFollowsHost, LongCenterFrequenciesKeepTheFieldsInnerMarginAtEveryScale)
{
  // The field spans 82 .. 150 (and 57 .. 83); its text keeps 3 units free on either side.
  for (const double scale : {0.5, 1.0, 3.0})
    for (const double hz : {1000.0, 22000.0})
    {
      S().Set(kGUIScale, scale);
      S().Set(kCFrequency, hz);
      S().Open();
      const corvelhost::WindowImage image = S().QuietSnapshot();
      EXPECT_GT(BrightPixels(image, 85, 60, 147, 80), 0) << hz << " Hz at " << scale << ": no text";
      EXPECT_EQ(BrightPixels(image, 82, 60, 85, 80), 0)
          << hz << " Hz at " << scale << ": text at the left edge";
      EXPECT_EQ(BrightPixels(image, 147, 60, 150, 80), 0)
          << hz << " Hz at " << scale << ": text at the right edge";
      S().Close();
    }
}

// The rectangle (editor units) in which two images differ; empty when they do not.
std::array<double, 4> DifferingBox(const corvelhost::WindowImage& a, const corvelhost::WindowImage& b)
{
  const double s = a.width / 420.0;
  int l = a.width, t = a.height, r = -1, bottom = -1;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y) != b.At(x, y))
      {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x + 1);
        bottom = std::max(bottom, y + 1);
      }
  if (r < 0) return {0, 0, 0, 0};
  return {l / s, t / s, r / s, bottom / s};
}

TEST_F(EditorFollowsHost, TheFixedScaleSubmenuLeavesTheMainMenusRightEdgeInSightAtEveryScale)
{
  for (const double scale : {0.5, 1.0, 3.0})
  {
    S().Set(kGUIScale, scale);
    S().Open();
    const corvelhost::WindowImage closed = S().QuietSnapshot();
    S().Click(kPluginMenuButton);
    for (int i = 0; i < kMenuFixedScale; ++i)
      S().Key("Down");
    const corvelhost::WindowImage menu = S().Snapshot();
    const std::array<double, 4> panel = DifferingBox(closed, menu); // the main menu and its shadow
    ASSERT_GT(panel[2], panel[0]) << scale;
    S().Key("Right");
    const corvelhost::WindowImage submenu = S().Snapshot();
    EXPECT_GT(DifferingPixels(menu, submenu, 0, 0, 420, 400), 0) << scale << ": no submenu opened";
    // The right end of the main menu, where its items' arrows are, shows as it did.
    EXPECT_EQ(DifferingPixels(menu, submenu, panel[2] - 30, panel[1], panel[2], panel[3]), 0) << scale;
    S().Key("Escape");
    S().Key("Escape");
    S().Close();
  }
}

} // namespace
