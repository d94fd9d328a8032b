// The idle handler's editor steps with the product's editor open in-process: the deferred rescale
// (and its wait while a menu is open), the clip indicator after a loud render, the queued message
// box, the About box, the update icon; and the plug-in menu's effects on the plug-in: tooltips,
// the fixed scale, saving the default preset, "Filter Mode" greying out its controls.
#include "editor/IBInfoMenuOV.h"
#include "platform/graphics/IPopupMenuControl.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/MenuChoice.h"
#include "tests/support/ProcessBuffers.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editortest;

namespace
{
class EditorIdle : public ProductEditor
{
protected:
  void SetUp() override
  {
    ProductEditor::SetUp();
    // As after the automatic check of an earlier instance: these tests run no update check.
    gAutoUpdateCheckDone = true;
    gUpdateAvailable = false;
  }

  void Tick() { mPlug->OnIdleTick(); }

  // Opens the plug-in menu and chooses an item, or an entry of the item's submenu.
  void ChooseFromPluginMenu(const char* text, const char* subText = nullptr)
  {
    Editor().Click(19.f, 19.f);
    corveltest::ChooseFromOpenMenu(Editor().G(), text, subText);
  }

  // Blocks of a loud sine through the plug-in, as the host's audio thread would run them.
  void ProcessLoud(int blocks)
  {
    constexpr int kBlock = 480;
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample64, kBlock, 48000.0};
    auto* processor = static_cast<vst3::IAudioProcessor*>(mPlug.get());
    ASSERT_EQ(processor->setupProcessing(&setup), vst3::kResultOk);
    processor->setProcessing(1);
    corveltest::ProcessBuffers<double> buffers(2, kBlock);
    buffers.ProcessInPlace();
    vst3::ProcessData data = buffers.Data(kBlock);
    for (int b = 0; b < blocks; ++b)
    {
      for (int i = 0; i < kBlock; ++i)
        buffers.in[0][i] = buffers.in[1][i] = 0.9 * std::sin(0.05 * (b * kBlock + i));
      ASSERT_EQ(processor->process(&data), vst3::kResultOk);
    }
  }
};
} // namespace

TEST_F(EditorIdle, AFixedScaleFromThePluginMenuResizesTheEditorAtTheNextTick)
{
  Open();
  ChooseFromPluginMenu("Fixed GUI Scale", "200%");
  EXPECT_EQ(mPlug->GetMenuParam(0)->Int(), 6);
  EXPECT_EQ(mPlug->GetParam(kGUIScale)->Value(), 2.0);
  EXPECT_EQ(HostEdits(kGUIScale), std::vector<double>{mPlug->GetParam(kGUIScale)->ToNormalized(2.0)});
  EXPECT_EQ(Editor().G().GetDrawScale(), 1.f);
  Tick();
  EXPECT_EQ(Editor().G().GetDrawScale(), 2.f);
  EXPECT_EQ(Editor().G().Width(), 420);
  EXPECT_EQ(Editor().G().PixelWidth(), 840);
  EXPECT_EQ(Editor().G().PixelHeight(), 800);
  // The next opening starts at the new scale.
  Close();
  Open();
  EXPECT_EQ(Editor().G().GetDrawScale(), 2.f);
}

TEST_F(EditorIdle, ARescaleWaitsWhileAMenuIsOpen)
{
  Open();
  Editor().Click(45.f, 70.f); // the "Quality" selector's value menu
  ASSERT_TRUE(Editor().G().IsPopupMenuShowing());
  mPlug->OnParamChange(kActionMinGuiScale, kParamSourceUI, -1);
  Tick();
  Tick();
  EXPECT_EQ(Editor().G().GetDrawScale(), 1.f);
  EXPECT_TRUE(Editor().G().IsPopupMenuShowing());
  Editor().G().GetPopupMenuControl()->Dismiss();
  Tick();
  EXPECT_EQ(Editor().G().GetDrawScale(), 0.5f);
  EXPECT_EQ(Editor().G().PixelWidth(), 210);
}

TEST_F(EditorIdle, ADoubleClickOnTheCornerHandleResetsTheScale)
{
  SetFromHost(kGUIScale, 1.5);
  Open();
  IGraphics& g = Editor().G();
  g.OnMouseDown(412.f, 392.f, IMouseMod(true));
  g.OnMouseUp(412.f, 392.f, IMouseMod(true));
  g.OnMouseDblClick(412.f, 392.f, IMouseMod(true));
  g.OnMouseUp(412.f, 392.f, IMouseMod(true));
  EXPECT_EQ(mPlug->GetParam(kGUIScale)->Value(), 1.0);
  Tick();
  EXPECT_EQ(g.GetDrawScale(), 1.f);
}

TEST_F(EditorIdle, DraggingTheCornerHandleStoresTheScaleInGuiScale)
{
  Open();
  IGraphics& g = Editor().G();
  g.OnMouseMove(412.f, 392.f, IMouseMod());
  g.OnMouseDown(412.f, 392.f, IMouseMod(true));
  g.OnMouseDrag(618.f, 588.f, 206.f, 196.f, IMouseMod(true)); // the corner to 1.5 times its distance
  g.OnMouseUp(618.f, 588.f, IMouseMod(true));
  EXPECT_NEAR(g.GetDrawScale(), 1.5f, 0.01f);
  EXPECT_NEAR(mPlug->GetParam(kGUIScale)->Value(), g.GetDrawScale(), 1e-6);
  EXPECT_FALSE(HostEdits(kGUIScale).empty());
  // A stored scale is no rescale request: the next tick leaves the editor as the drag left it.
  const float dragged = g.GetDrawScale();
  Tick();
  EXPECT_EQ(g.GetDrawScale(), dragged);
}

TEST_F(EditorIdle, TheClipIndicatorFollowsALoudRender)
{
  SetFromHost(kDAMode, kFilterModeZD);
  SetFromHost(kGain, 24.0);
  Open();
  IControl* led = Editor().Control(kClipLedControlIdx);
  EXPECT_EQ(led->GetValue(), 0.0);
  EXPECT_TRUE(graphicstest::Near(Editor().PixelAt(210.f, 105.f), FrameColour("led_clip", 0)));
  ProcessLoud(12); // more than one refresh period of clipping
  Tick();
  EXPECT_GT(led->GetValue(), 0.9);
  EXPECT_TRUE(graphicstest::Near(Editor().PixelAt(210.f, 105.f), FrameColour("led_clip", 10)));
}

TEST_F(EditorIdle, AQueuedMessageBoxIsShownOnce)
{
  mPlug->QueueMessageBox("Something to say", "Note");
  Tick(); // the editor is closed: the box waits
  Open();
  EXPECT_FALSE(Editor().G().IsMessageBoxShowing());
  Tick();
  EXPECT_TRUE(Editor().G().IsMessageBoxShowing());
  Editor().G().OnKeyDown(IKeyPress("", kVKReturn));
  EXPECT_FALSE(Editor().G().IsMessageBoxShowing());
  Tick();
  Tick();
  EXPECT_FALSE(Editor().G().IsMessageBoxShowing());
}

TEST_F(EditorIdle, AboutFromThePluginMenuShowsTheBoxAtTheNextTick)
{
  Open();
  ChooseFromPluginMenu("About ...");
  EXPECT_FALSE(Editor().G().IsMessageBoxShowing());
  Tick();
  EXPECT_TRUE(Editor().G().IsMessageBoxShowing());
  Editor().G().OnKeyDown(IKeyPress("", kVKEscape));
  Tick();
  EXPECT_FALSE(Editor().G().IsMessageBoxShowing());
}

TEST_F(EditorIdle, TheUpdateIconLightsWithTheProcessWideFlag)
{
  Open();
  IControl* icon = Editor().Control(kUpdateIconControlIdx);
  gUpdateAvailable = true;
  Tick();
  EXPECT_EQ(icon->GetValue(), 1.0);
  EXPECT_TRUE(graphicstest::Near(Editor().PixelAt(412.f, 14.f), FrameColour("iconupdateavailable", 1)));
  EXPECT_STREQ(icon->GetTooltip(), "Update available");
  gUpdateAvailable = false;
  Tick();
  EXPECT_EQ(icon->GetValue(), 0.0);
  EXPECT_TRUE(graphicstest::Near(Editor().PixelAt(412.f, 14.f), FrameColour("iconupdateavailable", 0)));
}

TEST_F(EditorIdle, TooltipsFromThePluginMenuSwitchTheEditorsTooltips)
{
  Open();
  ASSERT_TRUE(Editor().G().TooltipsEnabled());
  ChooseFromPluginMenu("Tooltips");
  EXPECT_EQ(mPlug->GetParam(kToggleTooltips)->Int(), 0);
  EXPECT_FALSE(Editor().G().TooltipsEnabled());
  EXPECT_EQ(Editor().Control(1)->GetValue(), 0.0); // its hidden follower shows it
  ChooseFromPluginMenu("Tooltips");
  EXPECT_TRUE(Editor().G().TooltipsEnabled());
  EXPECT_EQ(HostEdits(kToggleTooltips), (std::vector<double>{0.0, 1.0}));
}

TEST_F(EditorIdle, SaveToDefaultWritesTheDefaultPresetFile)
{
  Open();
  SetFromHost(kSlope, 80.0);
  const std::filesystem::path file = mDataHome.PresetFolder() / "default.ovs";
  ASSERT_FALSE(std::filesystem::exists(file));
  ChooseFromPluginMenu("Save to default");
  ASSERT_TRUE(std::filesystem::exists(file));
  // A new instance starts from it.
  std::unique_ptr<RecordingCorvelV2, RecordingDeleter> next(new RecordingCorvelV2());
  EXPECT_EQ(next->GetParam(kSlope)->Value(), 80.0);
}

TEST_F(EditorIdle, FilterModeZdGreysOutTheControlsOnlyTheFftModesUse)
{
  Open();
  auto fftOnlyDisabled = [this]
  {
    return std::vector<bool>{Editor().Control(9)->IsDisabled(), Editor().Control(10)->IsDisabled(),
                             Editor().Control(12)->IsDisabled()};
  };
  EXPECT_EQ(fftOnlyDisabled(), std::vector<bool>(3, false));
  Editor().Click(40.f, 380.f); // "NP"
  EXPECT_EQ(mPlug->GetParam(kDAMode)->Int(), kFilterModeNP);
  EXPECT_EQ(fftOnlyDisabled(), std::vector<bool>(3, false));
  Editor().Click(40.f, 380.f); // "ZD"
  EXPECT_EQ(mPlug->GetParam(kDAMode)->Int(), kFilterModeZD);
  EXPECT_EQ(fftOnlyDisabled(), std::vector<bool>(3, true));
  // A greyed-out selector opens no menu.
  Editor().Click(45.f, 70.f);
  EXPECT_FALSE(Editor().G().IsPopupMenuShowing());
  Editor().Click(40.f, 380.f); // back to "LP"
  EXPECT_EQ(fftOnlyDisabled(), std::vector<bool>(3, false));
}
