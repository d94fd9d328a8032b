// The product's editor through the built bundle, opened by a host in a window of a private X
// server and driven by input the server makes: opening, closing and reopening; sizes at every
// scale and resizing by the host; each control reached by clicks, drags, the wheel and typing, with
// the host hearing every edit; the selectors' value menus; the plug-in menu's fixed scale, tooltips
// (after a rescale only for the control under the pointer), "Save to default" and About; "ZD"
// greying out its controls; the clip indicator after a loud render.
#include "core/CorvelV2Params.h"
#include "tests/integration/BundleEditorSession.h"
#include "tests/support/ProcessBuffers.h"
#include "tests/support/RecordingOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iterator>

using namespace bundleeditor;
using corvelhost::kControl;
using corvelhost::kShift;

namespace
{
constexpr uint32_t kRaisedSurface = 0x272C34; // the message box's panel

class BundleEditor : public BundleEditorTest
{
};

std::string Last(const std::vector<std::string>& values)
{
  return values.empty() ? "(none)" : values.back();
}
} // namespace

TEST_F(BundleEditor, OpensClosesAndReopensToTheSameEditor)
{
  S().Open();
  const corvelhost::WindowImage first = S().QuietSnapshot();
  ASSERT_EQ(first.width, 420);
  ASSERT_EQ(first.height, 400);
  for (int opening = 2; opening <= 4; ++opening)
  {
    S().Close();
    S().Open();
    EXPECT_EQ(DifferingPixels(first, S().QuietSnapshot(), 0, 0, 420, 400), 0) << "opening " << opening;
    // The new set of controls works: the knob edits and shows it, the switch under "ByPass" too.
    S().TakeLines();
    S().Drag(kSlopeKnob, 0, -127);
    S().Click({50, 149});
    const std::vector<std::string> lines = S().TakeLines();
    EXPECT_EQ(Last(BundleEditorSession::Edits(lines, "Slope")), "62.5");
    EXPECT_EQ(Last(BundleEditorSession::Edits(lines, "ByPass")), "1");
    EXPECT_GT(DifferingPixels(first, S().QuietSnapshot(), 83, 131, 337, 385), 100);
    // Back as it was, for the next opening.
    S().Set(kSlope, 50.0);
    S().Set(kByPass, 0.0);
  }
}

TEST_F(BundleEditor, SnapshotsHaveTheEditorsSizeAtEveryScale)
{
  struct Case
  {
    double scale;
    int width, height;
  };
  for (const Case c : {Case{0.5, 210, 200}, Case{1.0, 420, 400}, Case{2.0, 840, 800}, Case{3.0, 1260, 1200}})
  {
    S().Set(kGUIScale, c.scale);
    S().Open();
    const corvelhost::WindowImage image = S().Snapshot();
    EXPECT_EQ(image.width, c.width) << c.scale;
    EXPECT_EQ(image.height, c.height) << c.scale;
    EXPECT_EQ(S().Editor().Width(), c.width);
    S().Close();
  }
}

TEST_F(BundleEditor, TheCornerHandleRescalesAndTheHostWindowFollows)
{
  S().Open();
  S().TakeLines();
  // The corner drawn out to 1.5 times its distance from the editor's origin.
  S().Drag({412, 392}, 206, 196);
  S().Idle(2);
  const std::vector<std::string> lines = S().TakeLines();
  EXPECT_EQ(Last(BundleEditorSession::Edits(lines, "GUI Scale")), "1.5");
  std::vector<std::string> views;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(views),
               [](const std::string& line) { return line.rfind("view ", 0) == 0; });
  EXPECT_EQ(Last(views), "view 630x600");
  EXPECT_EQ(S().Editor().Width(), 630);
  const corvelhost::WindowImage image = S().Snapshot();
  EXPECT_EQ(image.width, 630);
  EXPECT_EQ(image.height, 600);
  // A double click on the handle resets the scale.
  S().DoubleClick({412, 392});
  S().Idle(2);
  EXPECT_EQ(S().Editor().Width(), 420);
  EXPECT_EQ(Last(BundleEditorSession::Edits(S().TakeLines(), "GUI Scale")), "1");
}

TEST_F(BundleEditor, TheHostCannotResizeTheEditorItself)
{
  // The editor only scales, from its own handle and menu: a host's resize is refused and the
  // editor keeps its size.
  S().Open();
  std::string error;
  EXPECT_FALSE(S().Editor().ResizeTo(840, 800, error));
  EXPECT_EQ(S().Editor().View()->canResize(), vst3::kResultFalse);
  vst3::ViewRect rect{0, 0, 0, 0};
  ASSERT_EQ(S().Editor().View()->getSize(&rect), vst3::kResultOk);
  EXPECT_EQ(rect.getWidth(), 420);
  EXPECT_EQ(rect.getHeight(), 400);
  EXPECT_EQ(S().Snapshot().width, 420);
}

TEST_F(BundleEditor, ClicksDragsAndTheWheelReachTheRightControl)
{
  S().Open();
  S().TakeLines();
  struct Case
  {
    const char* what;
    const char* parameter;
    const char* value;
  };
  // Switches step, knobs turn (a sweep is four times a knob's height), the wheel steps 1 % of the
  // range per notch.
  S().Click({50, 149});
  S().Click({182, 70});
  S().Click({246, 70});
  S().Click({378, 149});
  S().Drag({51, 261}, 0, -42);          // "Gain": 84 high, an eighth of 48 dB
  S().Wheel({379, 261}, -1);            // "Mix"
  S().Drag(kSlopeKnob, 0, 254, kShift); // fine: a fortieth of the range
  const std::vector<std::string> lines = S().TakeLines();
  const Case cases[] = {
      {"ByPass switch", "ByPass", "1"},
      {"Unit Gain switch", "Unit Gain", "1"},
      {"Clip Protection switch", "Clip Protection", "0"},
      {"Limit Spectrum switch", "Limit Spectrum", "1"},
      {"Gain knob", "Gain", "6"},
      {"Mix wheel", "Mix", "99"},
      {"Slope fine drag", "Slope", "47.5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Last(BundleEditorSession::Edits(lines, c.parameter)), c.value) << c.what;
  // Nothing else was touched.
  for (const char* untouched : {"Quality", "Center Frequency", "Channel Mode", "Monitor Mode", "Filter Mode"})
    EXPECT_TRUE(BundleEditorSession::Edits(lines, untouched).empty()) << untouched;
}

TEST_F(BundleEditor, DraggingTheSlopeKnobIsEditedByTheHost)
{
  S().Open();
  S().TakeLines();
  S().Drag(kSlopeKnob, 0, -127);
  const std::vector<std::string> edits = BundleEditorSession::Edits(S().TakeLines(), "Slope");
  ASSERT_FALSE(edits.empty());
  EXPECT_EQ(edits.back(), "62.5");
  EXPECT_DOUBLE_EQ(S().Get(kSlope), 62.5);
  // A control-click puts it back to its default; away from where the drag began, where a second
  // press would be the second half of a double click.
  S().Click({kSlopeKnob.x + 10, kSlopeKnob.y}, kControl);
  EXPECT_EQ(Last(BundleEditorSession::Edits(S().TakeLines(), "Slope")), "50");
}

TEST_F(BundleEditor, CenterFrequencyTakesTheWheelAndTypedKilohertz)
{
  S().Open();
  S().TakeLines();
  S().Wheel(kCenterFrequency, 1);
  EXPECT_GT(S().Get(kCFrequency), 1000.0);
  S().DoubleClick(kCenterFrequency);
  S().Key("2k");
  S().Key("Return");
  EXPECT_EQ(Last(BundleEditorSession::Edits(S().TakeLines(), "Center Frequency")), "2000");
  EXPECT_NEAR(S().Get(kCFrequency), 2000.0, 1e-6);
  // Escape leaves the value as it was.
  S().DoubleClick(kCenterFrequency);
  S().Key("300");
  S().Key("Escape");
  EXPECT_TRUE(BundleEditorSession::Edits(S().TakeLines(), "Center Frequency").empty());
}

TEST_F(BundleEditor, ASelectorsValueMenuSetsItsParameter)
{
  S().Open();
  const corvelhost::WindowImage closed = S().QuietSnapshot();
  S().TakeLines();
  S().Click(kQualitySelector);
  // The menu opens below the selector, over the editor.
  const corvelhost::WindowImage open = S().Snapshot();
  EXPECT_GT(DifferingPixels(closed, open, 15, 84, 120, 200), 1000);
  for (int i = 0; i < 5; ++i)
    S().Key("Down");
  S().Key("Return");
  EXPECT_EQ(BundleEditorSession::Edits(S().TakeLines(), "Quality"), std::vector<std::string>{"4"});
  const corvelhost::WindowImage chosen = S().QuietSnapshot();
  EXPECT_EQ(DifferingPixels(closed, chosen, 15, 84, 120, 200), 0); // the menu is gone
  EXPECT_GT(DifferingPixels(closed, chosen, 18, 58, 78, 82), 0);   // the selector shows "Max"
}

TEST_F(BundleEditor, FixedGuiScale200FromThePluginMenuGivesAn840By800View)
{
  S().Open();
  S().TakeLines();
  S().ChooseFromPluginMenu(kMenuFixedScale, 6);
  S().Idle(2);
  const std::vector<std::string> lines = S().TakeLines();
  EXPECT_EQ(BundleEditorSession::Edits(lines, "GUI Scale"), std::vector<std::string>{"2"});
  EXPECT_NE(std::find(lines.begin(), lines.end(), "view 840x800"), lines.end());
  const corvelhost::WindowImage image = S().Snapshot();
  EXPECT_EQ(image.width, 840);
  EXPECT_EQ(image.height, 800);
  // And "Reset GUI scale" brings it back.
  S().ChooseFromPluginMenu(kMenuResetScale);
  S().Idle(2);
  EXPECT_EQ(S().Editor().Width(), 420);
}

TEST_F(BundleEditor, TooltipsToggleFromThePluginMenu)
{
  S().Open();
  S().TakeLines();
  // A tooltip shows after the pointer rests on a control.
  S().Hover({180, 300});
  S().Idle(50);
  const corvelhost::WindowImage withTip = S().Snapshot();
  const corvelhost::WindowImage none = S().QuietSnapshot();
  EXPECT_GT(DifferingPixels(withTip, none, 150, 300, 250, 360), 100);

  S().ChooseFromPluginMenu(kMenuTooltips);
  EXPECT_EQ(BundleEditorSession::Edits(S().TakeLines(), "Toggle Tooltips"), std::vector<std::string>{"0"});
  S().Hover({180, 300});
  S().Idle(50);
  const corvelhost::WindowImage off = S().Snapshot();
  EXPECT_EQ(DifferingPixels(off, S().QuietSnapshot(), 150, 300, 250, 360), 0);

  S().ChooseFromPluginMenu(kMenuTooltips);
  EXPECT_EQ(BundleEditorSession::Edits(S().TakeLines(), "Toggle Tooltips"), std::vector<std::string>{"1"});
}

TEST_F(BundleEditor, AfterAFixedScaleChosenWithKeysOnlyTheControlUnderThePointerShowsItsTooltip)
{
  // The plug-in menu opened with a click on its button, "Fixed GUI Scale" > "200%" chosen with keys
  // while the pointer rests on the button or on the menu's "Open data folder" row. The pointer does
  // not move, so after the rescale it lies at half its old editor units; at its old ones the
  // button's tooltip would land on "Slope".
  struct Case
  {
    const char* what;
    bool onMenuRow;
    Point rest; // where the pointer rests, on the picture at scale 1
  };
  const Case cases[] = {
      {"pointer left on the menu button", false, kPluginMenuButton},
      {"pointer resting on the menu", true, {120, 220}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    S().Set(kGUIScale, 1.0);
    S().Open();
    S().TakeLines();
    S().Click(kPluginMenuButton);
    int downs = kMenuFixedScale;
    if (c.onMenuRow)
    {
      S().Hover(c.rest); // highlights the row under it
      downs = kMenuFixedScale - kMenuDataFolder;
    }
    for (int i = 0; i < downs; ++i)
      S().Key("Down");
    S().Key("Right");
    for (int i = 0; i < 6; ++i)
      S().Key("Down");
    S().Key("Return");
    S().Idle(50); // more than the tooltip delay after the rescale
    ASSERT_EQ(BundleEditorSession::Edits(S().TakeLines(), "GUI Scale"), std::vector<std::string>{"2"});
    ASSERT_EQ(S().Editor().Width(), 840);
    const corvelhost::WindowImage after = S().Snapshot();

    // Exactly what a pointer that comes to that spot and rests there shows.
    S().Hover(kBarePanel);
    S().Hover({c.rest.x / 2, c.rest.y / 2});
    S().Idle(50);
    EXPECT_EQ(DifferingPixels(after, S().Snapshot(), 0, 0, 420, 400), 0);
    // Nothing over "Slope".
    EXPECT_EQ(DifferingPixels(after, S().QuietSnapshot(), 83, 131, 337, 385), 0);
    S().Close();
  }
}

TEST_F(BundleEditor, SaveToDefaultWritesTheDefaultPresetFile)
{
  S().Set(kSlope, 80.0);
  S().Open();
  const std::filesystem::path file = mDataHome.PresetFolder() / "default.ovs";
  ASSERT_FALSE(std::filesystem::exists(file));
  S().ChooseFromPluginMenu(kMenuSaveToDefault);
  ASSERT_TRUE(std::filesystem::exists(file));
  // A new instance starts from it.
  S().Close();
  BundleEditorSession next;
  ASSERT_TRUE(next.Loaded());
  EXPECT_DOUBLE_EQ(next.Get(kSlope), 80.0);
}

TEST_F(BundleEditor, ZdGreysOutQualityUnitGainAndLimitSpectrum)
{
  S().Open();
  const corvelhost::WindowImage lp = S().QuietSnapshot();
  S().TakeLines();
  S().Click(kFilterModeButton);
  S().Click(kFilterModeButton);
  EXPECT_EQ(BundleEditorSession::Edits(S().TakeLines(), "Filter Mode"), (std::vector<std::string>{"1", "2"}));
  const corvelhost::WindowImage zd = S().QuietSnapshot();
  // Quality, Unit Gain and Limit Spectrum fade; Clip Protection and the channel selectors do not.
  for (const auto& [l, t, r, b] :
       {std::array<double, 4>{18, 58, 78, 82}, {154, 58, 214, 82}, {351, 130, 405, 168}})
    EXPECT_LT(Brightness(zd, l, t, r, b), Brightness(lp, l, t, r, b) - 3) << l << "," << t;
  for (const auto& [l, t, r, b] : {std::array<double, 4>{218, 58, 278, 82}, {282, 58, 342, 82}})
    EXPECT_EQ(DifferingPixels(lp, zd, l, t, r, b), 0) << l << "," << t;
  // A greyed-out control takes no clicks.
  S().Click(kQualitySelector);
  EXPECT_EQ(DifferingPixels(zd, S().QuietSnapshot(), 0, 0, 420, 400), 0);
  EXPECT_TRUE(S().TakeLines().empty());
  // Back to "LP" (the button wraps) and they come back.
  S().Click(kFilterModeButton);
  EXPECT_EQ(DifferingPixels(lp, S().QuietSnapshot(), 0, 0, 420, 400), 0);
}

TEST_F(BundleEditor, AboutShowsTheBoxInTheEditorUntilItIsClosed)
{
  S().Open();
  EXPECT_NE(PixelAt(S().QuietSnapshot(), {330, 230}), kRaisedSurface);
  S().ChooseFromPluginMenu(kMenuAbout);
  S().Idle(2);
  EXPECT_EQ(PixelAt(S().Snapshot(), {330, 230}), kRaisedSurface);
  S().Key("Return");
  EXPECT_NE(PixelAt(S().Snapshot(), {330, 230}), kRaisedSurface);
}

TEST_F(BundleEditor, TheClipIndicatorLightsAfterALoudRender)
{
  S().Set(kGain, 24.0);
  S().Open();
  const double dark = Brightness(S().Snapshot(), 166, 101, 254, 109);
  // Loud stereo blocks through the processor, as the host's audio thread would send them.
  vst3::IAudioProcessor* processor = S().Processor();
  vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 512, 48000.0};
  ASSERT_EQ(processor->setupProcessing(&setup), vst3::kResultOk);
  ASSERT_EQ(S().Plugin().Instance().Component()->setActive(1), vst3::kResultOk);
  processor->setProcessing(1);
  corveltest::ProcessBuffers<float> buffers(2, 512);
  buffers.ProcessInPlace();
  vst3::ProcessData data = buffers.Data(512);
  for (int block = 0; block < 20; ++block)
  {
    for (int i = 0; i < 512; ++i)
      buffers.in[0][i] = buffers.in[1][i] = 0.9f * static_cast<float>(std::sin(0.05 * (block * 512 + i)));
    ASSERT_EQ(processor->process(&data), vst3::kResultOk);
  }
  S().Idle(3);
  const corvelhost::WindowImage lit = S().Snapshot();
  EXPECT_GT(Brightness(lit, 166, 101, 254, 109), dark + 20);
  // Full scale is red.
  const uint32_t end = PixelAt(lit, {250, 105});
  EXPECT_GT((end >> 16) & 0xFF, 2 * ((end >> 8) & 0xFF)) << std::hex << end;
  processor->setProcessing(0);
  S().Plugin().Instance().Component()->setActive(0);
}

TEST_F(BundleEditor, ThePluginMenuOpensTheManualTheChangelogAndTheDataFolder)
{
  corveltest::RecordingOpener opener;
  S().Open();
  S().TakeLines();
  S().ChooseFromPluginMenu(kMenuManual);
  ASSERT_EQ(opener.AllCalls().size(), 1u);
  S().ChooseFromPluginMenu(kMenuChangelog);
  ASSERT_EQ(opener.AllCalls().size(), 2u);
  S().ChooseFromPluginMenu(kMenuDataFolder);
  const std::vector<std::string> calls = opener.AllCalls();
  // The manual from the bundle's own resources, the changelog page on the maker's site, the data
  // folder; each as the one argument of the opener.
  const std::filesystem::path manual =
      std::filesystem::path(CORVEL_BUNDLE_PATH) / "Contents" / "Resources" / "CorvelV2 manual.pdf";
  const std::vector<std::string> expected = {
      manual.lexically_normal().string(),
      std::string(CORVEL_EXPECTED_VENDOR_URL) + "/products/corvel#Changelog",
      (mDataHome.Path() / "CorvelV2").string(),
  };
  EXPECT_EQ(calls, expected);
  EXPECT_TRUE(std::filesystem::exists(manual));
  EXPECT_EQ(S().TakeLines(), std::vector<std::string>{}); // no parameter changed
}
