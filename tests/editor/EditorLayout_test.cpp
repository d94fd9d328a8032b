// The editor's factory and layout with the product in-process: the twenty controls with their
// classes, tags, positions, parameters and tooltips on every opening; the indices the plug-in
// keeps; scale limits; the title click; the states that "Filter Mode" and "Toggle Tooltips" give
// an editor as it opens; the images and fonts loaded, or their absence reported without a crash.
#include "editor/EditorFactory.h"
#include "editor/IBBitmapControlOV.h"
#include "editor/IBInfoMenuOV.h"
#include "editor/IBKnobMultiControlOV.h"
#include "editor/IBParameterControlOV.h"
#include "editor/IBPopupMenuOV.h"
#include "editor/IBUpdateControlOV.h"
#include "editor/IVClickControlHiddenOV.h"
#include "editor/IVParameterControlHiddenOV.h"
#include "platform/graphics/IBSwitchControl.h"
#include "platform/graphics/ICornerResizerControl.h"
#include "platform/graphics/IGraphicsLinux.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <typeinfo>

using namespace editortest;

namespace
{
struct ControlRow
{
  const std::type_info& type;
  int tag;
  IRECT bounds;
  int paramIdx;
  const char* tooltip;
  const char* image; // the file its bitmap came from; "" for none
};

IRECT At(float x, float y, const char* image)
{
  const TestImage& i = TestImageFor(image);
  return IRECT::MakeXYWH(x, y, static_cast<float>(i.width), static_cast<float>(i.height));
}

// The editor as the layout must build it, by index.
std::vector<ControlRow> ExpectedControls()
{
  return {
      {typeid(IVParameterControlHiddenOV), -1, IRECT(), kGUIScale, "GUI Scale", ""},
      {typeid(IVParameterControlHiddenOV), -1, IRECT(), kToggleTooltips, "Toggle Tooltips", ""},
      {typeid(IVParameterControlHiddenOV), -1, IRECT(), kOnlineUpdateCheck, "Online Update Check", ""},
      {typeid(IBBitmapControlOV), -1, At(0, 0, "background.png"), -1, "", "background.png"},
      {typeid(IBInfoMenuOV), kTagInfoMenu, At(7, 7, "pluginmenu.png"), -1, "Plugin info and options",
       "pluginmenu.png"},
      {typeid(IBUpdateControlOV), -1, At(406, 8, "iconupdateavailable.png"), -1, "Click to check for updates",
       "iconupdateavailable.png"},
      {typeid(IVClickControlHiddenOV), kTagTitleClick, IRECT(278, 7, 408, 32), -1, "", ""},
      {typeid(IBSwitchControl), -1, At(26, 129, "led_active.png"), kByPass, "ByPass", "led_active.png"},
      {typeid(IBSwitchControl), -1, At(215, 57, "clip_protection.png"), kCProtection, "Clip Protection",
       "clip_protection.png"},
      {typeid(IBSwitchControl), -1, At(151, 57, "auto_gain.png"), kAutoGain, "Unit Gain", "auto_gain.png"},
      {typeid(IBSwitchControl), -1, At(348, 129, "led_limit.png"), kLimitFreq, "Limit Spectrum",
       "led_limit.png"},
      {typeid(IBSwitchControl), -1, At(8, 368, "DA_button.png"), kDAMode, "Filter Mode", "DA_button.png"},
      {typeid(IBPopupMenuOV), -1, At(15, 57, "selector_filtermode.png"), kQuality, "Quality",
       "selector_filtermode.png"},
      {typeid(IBPopupMenuOV), -1, At(279, 57, "selector_chanmode.png"), kChanMode, "Channel Mode",
       "selector_chanmode.png"},
      {typeid(IBPopupMenuOV), -1, At(343, 57, "selector_chanmode.png"), kChanMonitor, "Monitor Mode",
       "selector_chanmode.png"},
      {typeid(IBParameterControlOV), -1, At(82, 57, "simple_parameter.png"), kCFrequency, "Center Frequency",
       "simple_parameter.png"},
      {typeid(IBKnobMultiControlOV), -1, At(83, 131, "balance_gain.png"), kSlope, "Slope",
       "balance_gain.png"},
      {typeid(IBKnobMultiControlOV), -1, At(348, 219, "mix.png"), kMix, "Mix", "mix.png"},
      {typeid(IBKnobMultiControlOV), -1, At(20, 219, "gain.png"), kGain, "Gain", "gain.png"},
      {typeid(IBBitmapControlOV), kTagClipLed, At(164, 100, "led_clip.png"), -1, "", "led_clip.png"},
  };
}

const IBitmap* BitmapOf(IControl* control)
{
  const auto* base = dynamic_cast<const IBitmapBase*>(control);
  return base ? &base->GetBitmap() : nullptr;
}

class Layout : public ProductEditor
{
protected:
  void ExpectTheProductsControls()
  {
    IGraphics& g = Editor().G();
    const std::vector<ControlRow> expected = ExpectedControls();
    ASSERT_EQ(g.NControls(), 20);
    for (int i = 0; i < 20; ++i)
    {
      const ControlRow& row = expected[static_cast<size_t>(i)];
      IControl* control = g.GetControl(i);
      EXPECT_EQ(typeid(*control), row.type) << i;
      EXPECT_EQ(control->GetTag(), row.tag) << i;
      EXPECT_EQ(control->GetGroup(), "") << i;
      EXPECT_EQ(control->GetRECT(), row.bounds) << i;
      EXPECT_EQ(control->GetParamIdx(), row.paramIdx) << i;
      EXPECT_STREQ(control->GetTooltip(), row.tooltip) << i;
      const IBitmap* bitmap = BitmapOf(control);
      if (*row.image)
      {
        ASSERT_NE(bitmap, nullptr) << i;
        EXPECT_EQ(bitmap->GetResourceName(), row.image) << i;
        EXPECT_EQ(bitmap->N(), TestImageFor(row.image).frames) << i;
        EXPECT_FALSE(bitmap->IsPlaceholder()) << i;
      }
    }
    EXPECT_EQ(g.GetControlWithTag(kTagPresetMenu), nullptr);
  }
};
} // namespace

TEST_F(Layout, TheFactoryMakesTheEditorAtTheStoredScale)
{
  SetFromHost(kGUIScale, 2.0);
  std::unique_ptr<IGraphics> g(CreateEditorGraphics(*mPlug));
  EXPECT_NE(dynamic_cast<IGraphicsLinux*>(g.get()), nullptr); // the view opens it in the host's window
  EXPECT_EQ(g->Width(), 420);
  EXPECT_EQ(g->Height(), 400);
  EXPECT_EQ(g->FPS(), 60);
  EXPECT_EQ(g->GetDrawScale(), 2.f);
  EXPECT_STREQ(g->GetBundleID(), "com.Orvanta.vst3.CorvelV2");
  EXPECT_STREQ(g->GetSharedResourcesSubPath(), "CorvelV2");
  EXPECT_EQ(&g->GetDelegate(), static_cast<IEditorDelegate*>(mPlug.get()));
  EXPECT_EQ(g->NControls(), 0); // the layout fills it
}

TEST_F(Layout, TheTwentyControlsComeInTheirOrderWithTagsPositionsAndTooltips)
{
  Open();
  ExpectTheProductsControls();
  IGraphics& g = Editor().G();
  // The overlays and the handle are not in the list.
  ASSERT_NE(g.GetCornerResizer(), nullptr);
  EXPECT_EQ(g.GetCornerResizer()->GetRECT(), IRECT(404, 384, 420, 400));
  EXPECT_NE(g.GetPopupMenuControl(), nullptr);
  EXPECT_NE(g.GetTextEntryControl(), nullptr);
  EXPECT_EQ(g.GetResizerMode(), EUIResizerMode::Scale);
  EXPECT_FALSE(g.GetLayoutOnResize());
  EXPECT_TRUE(g.MouseOverEnabled());
  EXPECT_FALSE(g.MultiTouchEnabled());
  EXPECT_EQ(g.GetMinScale(), 0.5f);
  EXPECT_EQ(g.GetMaxScale(), 3.f);
}

TEST_F(Layout, ReopeningGivesANewSetWithTheSameIndicesAndTags)
{
  for (int opening = 0; opening < 3; ++opening)
  {
    Open();
    SCOPED_TRACE(opening);
    ExpectTheProductsControls();
    // The indices the idle handler uses name the update icon and the clip indicator.
    EXPECT_NE(dynamic_cast<IBUpdateControlOV*>(Editor().Control(kUpdateIconControlIdx)), nullptr);
    EXPECT_EQ(Editor().G().GetControlWithTag(kTagClipLed), Editor().Control(kClipLedControlIdx));
    Close();
    EXPECT_EQ(mPlug->GetUI(), nullptr);
  }
}

TEST_F(Layout, ScalesOutsideTheGuiScaleRangeAreLimited)
{
  Open();
  IGraphics& g = Editor().G();
  struct Case
  {
    float requested;
    float expected;
  };
  for (const Case c : {Case{4.f, 3.f}, Case{0.25f, 0.5f}, Case{1.25f, 1.25f}})
  {
    g.Resize(420, 400, c.requested, false);
    EXPECT_EQ(g.GetDrawScale(), c.expected) << c.requested;
    EXPECT_EQ(g.PixelWidth(), static_cast<int>(420 * c.expected)) << c.requested;
  }
}

TEST_F(Layout, AClickOnTheTitleRaisesItsActionAndChangesNothing)
{
  Open();
  std::vector<double> before;
  for (int i = 0; i < kNumParams; ++i)
    before.push_back(mPlug->GetParam(i)->Value());
  mPlug->mCalls.clear();
  mHandler.Clear();
  Editor().Click(300.f, 20.f);
  ASSERT_EQ(mPlug->mCalls.size(), 1u);
  EXPECT_EQ(mPlug->mCalls[0], std::make_pair(int(kActionTitleClick), kParamSourceUI));
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_EQ(mPlug->GetParam(i)->Value(), before[static_cast<size_t>(i)]) << i;
  EXPECT_TRUE(mHandler.Edits().empty());
  EXPECT_FALSE(Editor().G().IsPopupMenuShowing());
}

TEST_F(Layout, TheTwoChannelSelectorsShareAnImageAndShowTheirOwnValues)
{
  SetFromHost(kChanMode, kChanMid);
  SetFromHost(kChanMonitor, kChanSide);
  Open();
  const IBitmap* channel = BitmapOf(Editor().Control(13));
  const IBitmap* monitor = BitmapOf(Editor().Control(14));
  EXPECT_EQ(channel->GetAPIBitmap(), monitor->GetAPIBitmap()); // one image
  EXPECT_TRUE(
      graphicstest::Near(Editor().PixelAt(310.f, 70.f), FrameColour("selector_chanmode.png", kChanMid)));
  EXPECT_TRUE(
      graphicstest::Near(Editor().PixelAt(374.f, 70.f), FrameColour("selector_chanmode.png", kChanSide)));
}

TEST_F(Layout, OpeningPushesEveryValueAndAppliesTheFilterModeAndTooltipStates)
{
  SetFromHost(kSlope, 75.0);
  SetFromHost(kDAMode, kFilterModeZD);
  SetFromHost(kToggleTooltips, 0.0);
  Open();
  EXPECT_EQ(Editor().Control(16)->GetValue(), 0.75);
  EXPECT_EQ(Editor().Control(11)->GetValue(), 1.0);
  EXPECT_FALSE(Editor().G().TooltipsEnabled());
  // The controls only the FFT modes use are greyed out from the first frame on.
  for (int i = 0; i < 20; ++i)
  {
    const int param = Editor().Control(i)->GetParamIdx();
    const bool fftOnly = param == kQuality || param == kAutoGain || param == kLimitFreq;
    EXPECT_EQ(Editor().Control(i)->IsDisabled(), fftOnly) << i;
  }
  EXPECT_TRUE(mPlug->IsUIOpen());
}

TEST_F(Layout, WithoutADrawingContextNothingIsLaidOutAndALaterOpeningWorks)
{
  class NoDrawingContext : public IGraphics
  {
  public:
    using IGraphics::IGraphics;
    bool HasDrawingContext() const override { return false; }
  };
  Open();
  Close();
  ASSERT_TRUE(mPlug->GetHasUI());
  NoDrawingContext g(*mPlug, 420, 400, 60, 1.f);
  LayoutEditor(*mPlug, &g);
  EXPECT_EQ(g.NControls(), 0);
  EXPECT_EQ(g.GetCornerResizer(), nullptr);
  EXPECT_FALSE(mPlug->GetHasUI());
  // The next opening lays out again.
  Open();
  ExpectTheProductsControls();
}

TEST_F(Layout, MissingImagesAndFontsAreReportedAndShownAsPlaceholders)
{
  // A broken installation: no image and of the fonts only Roboto, on which the texts of the
  // missing "Verdana" font IDs fall back.
  TempFolder broken;
  std::filesystem::copy_file(CORVEL_TEST_ROBOTO, broken.Path() + "/Roboto-Regular.ttf");
  testing::internal::CaptureStderr();
  OpenEditor editor(*mPlug, broken.Path());
  editor.G().DrawDirty();
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_NE(messages.find("background.png"), std::string::npos) << messages;
  EXPECT_NE(messages.find("Verdana Normal"), std::string::npos) << messages;
  EXPECT_NE(messages.find("Verdana Bold"), std::string::npos) << messages;
  ASSERT_EQ(editor.G().NControls(), 20);
  EXPECT_TRUE(BitmapOf(editor.Control(16))->IsPlaceholder());
  // The placeholder is visible: not the panel colour.
  EXPECT_FALSE(graphicstest::Near(editor.PixelAt(95.f, 143.f), IColor::FromRGB(0x1C2026)));
}

TEST_F(Layout, ControlEditsReachThePluginAndTheHostFromTheEditor)
{
  Open();
  mPlug->mCalls.clear();
  // Up the "Slope" knob (254 high, gearing 4) by 127 units: an eighth of its range.
  IGraphics& g = Editor().G();
  g.OnMouseDown(210.f, 258.f, IMouseMod(true));
  g.OnMouseDrag(210.f, 131.f, 0.f, -127.f, IMouseMod(true));
  g.OnMouseUp(210.f, 131.f, IMouseMod(true));
  EXPECT_DOUBLE_EQ(mPlug->GetParam(kSlope)->Value(), 62.5);
  ASSERT_EQ(mPlug->mCalls.size(), 1u);
  EXPECT_EQ(mPlug->mCalls[0], std::make_pair(int(kSlope), kParamSourceUI));
  EXPECT_EQ(HostEdits(kSlope), std::vector<double>{0.625});
}
