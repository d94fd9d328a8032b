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
#include "resources/artwork/EditorLayout.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <typeinfo>

using namespace editortest;

namespace
{
struct ControlRow
{
  const std::type_info& type;
  int tag;
  int paramIdx;
  const char* tooltip;
  const char* artwork; // the control's name in the artwork's layout table; "" for a hidden follower
};

// The editor as the layout must build it, by index. Where each control sits and which image it
// shows is the artwork's: its layout table draws the images and the background around them.
std::vector<ControlRow> ExpectedControls()
{
  return {
      {typeid(IVParameterControlHiddenOV), -1, kGUIScale, "GUI Scale", ""},
      {typeid(IVParameterControlHiddenOV), -1, kToggleTooltips, "Toggle Tooltips", ""},
      {typeid(IVParameterControlHiddenOV), -1, kOnlineUpdateCheck, "Online Update Check", ""},
      {typeid(IBBitmapControlOV), -1, -1, "", "Background"},
      {typeid(IBInfoMenuOV), kTagInfoMenu, -1, "Plugin info and options", "Plugin menu"},
      {typeid(IBUpdateControlOV), -1, -1, "Click to check for updates", "Update icon"},
      {typeid(IVClickControlHiddenOV), kTagTitleClick, -1, "", "Title"},
      {typeid(IBSwitchControl), -1, kByPass, "ByPass", "ByPass"},
      {typeid(IBSwitchControl), -1, kCProtection, "Clip Protection", "Clip Protection"},
      {typeid(IBSwitchControl), -1, kAutoGain, "Unit Gain", "Unit Gain"},
      {typeid(IBSwitchControl), -1, kLimitFreq, "Limit Spectrum", "Limit Spectrum"},
      {typeid(IBSwitchControl), -1, kDAMode, "Filter Mode", "Filter Mode"},
      {typeid(IBPopupMenuOV), -1, kQuality, "Quality", "Quality"},
      {typeid(IBPopupMenuOV), -1, kChanMode, "Channel Mode", "Channel Mode"},
      {typeid(IBPopupMenuOV), -1, kChanMonitor, "Monitor Mode", "Monitor Mode"},
      {typeid(IBParameterControlOV), -1, kCFrequency, "Center Frequency", "Center Frequency"},
      {typeid(IBKnobMultiControlOV), -1, kSlope, "Slope", "Slope"},
      {typeid(IBKnobMultiControlOV), -1, kMix, "Mix", "Mix"},
      {typeid(IBKnobMultiControlOV), -1, kGain, "Gain", "Gain"},
      {typeid(IBBitmapControlOV), kTagClipLed, -1, "", "Clip indicator"},
  };
}

// The artwork's rectangle of a control, in editor units.
IRECT ArtworkRect(const corvelart::ControlSpec& artwork)
{
  return IRECT::MakeXYWH(static_cast<float>(artwork.x), static_cast<float>(artwork.y),
                         static_cast<float>(artwork.width), static_cast<float>(artwork.height));
}

const IBitmap* BitmapOf(IControl* control)
{
  const auto* base = dynamic_cast<const IBitmapBase*>(control);
  return base ? &base->GetBitmap() : nullptr;
}

// The two tables agree when a control sits exactly on the artwork's rectangle for it, showing one
// frame of the image the artwork drew for it, with the artwork's number of frames.
void ExpectOnTheArtwork(IControl* control, const corvelart::ControlSpec& artwork)
{
  SCOPED_TRACE(artwork.name);
  EXPECT_EQ(control->GetRECT(), ArtworkRect(artwork));
  const IBitmap* bitmap = BitmapOf(control);
  if (artwork.kind == corvelart::ControlKind::Hidden)
  {
    EXPECT_EQ(bitmap, nullptr);
    return;
  }
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetResourceName(), artwork.stem + ".png");
  EXPECT_EQ(bitmap->N(), corvelart::Image(artwork.stem).frames);
  EXPECT_FALSE(bitmap->IsPlaceholder());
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
      SCOPED_TRACE(i);
      const ControlRow& row = expected[static_cast<size_t>(i)];
      IControl* control = g.GetControl(i);
      EXPECT_EQ(typeid(*control), row.type);
      EXPECT_EQ(control->GetTag(), row.tag);
      EXPECT_EQ(control->GetGroup(), "");
      EXPECT_EQ(control->GetParamIdx(), row.paramIdx);
      EXPECT_STREQ(control->GetTooltip(), row.tooltip);
      if (*row.artwork)
        ExpectOnTheArtwork(control, corvelart::Control(row.artwork));
      else
        EXPECT_EQ(control->GetRECT(), IRECT());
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
  ExpectOnTheArtwork(g.GetCornerResizer(), corvelart::Control("Resize"));
  EXPECT_NE(g.GetPopupMenuControl(), nullptr);
  EXPECT_NE(g.GetTextEntryControl(), nullptr);
  EXPECT_EQ(g.GetResizerMode(), EUIResizerMode::Scale);
  EXPECT_FALSE(g.GetLayoutOnResize());
  EXPECT_TRUE(g.MouseOverEnabled());
  EXPECT_FALSE(g.MultiTouchEnabled());
  EXPECT_EQ(g.GetMinScale(), 0.5f);
  EXPECT_EQ(g.GetMaxScale(), 3.f);
}

TEST(LayoutTables, EveryControlOfTheArtworkIsInTheEditor)
{
  // Each rectangle and image the artwork draws for a control belongs to one control of the editor
  // (the resize handle is the corner resizer, outside the list).
  std::vector<std::string> inTheEditor = {"Resize"};
  for (const ControlRow& row : ExpectedControls())
    if (*row.artwork) inTheEditor.push_back(row.artwork);
  for (const corvelart::ControlSpec& artwork : corvelart::Controls())
    EXPECT_EQ(std::count(inTheEditor.begin(), inTheEditor.end(), artwork.name), 1) << artwork.name;
  EXPECT_EQ(inTheEditor.size(), corvelart::Controls().size());
  // And every image it draws is one the editor shows.
  for (const corvelart::ImageSpec& image : corvelart::Images())
  {
    const bool shown =
        std::any_of(corvelart::Controls().begin(), corvelart::Controls().end(),
                    [&](const corvelart::ControlSpec& artwork) { return artwork.stem == image.stem; });
    EXPECT_TRUE(shown) << image.stem;
  }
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
  EXPECT_TRUE(graphicstest::Near(Editor().PixelAt(310.f, 70.f), FrameColour("selector_chanmode", kChanMid)));
  EXPECT_TRUE(graphicstest::Near(Editor().PixelAt(374.f, 70.f), FrameColour("selector_chanmode", kChanSide)));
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
