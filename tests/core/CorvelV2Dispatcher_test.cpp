// The parameter-change handler in-process: which sources reach which members, the editor actions
// with and without an editor, the GUI-scale actions and the editor's control states.
#include "core/CorvelV2.h"
#include "tests/support/FakeEditorUI.h"
#include "tools/ComponentHandler.h"
#include "tools/HostApplication.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

// Hands the plug-in's reference back through IComponent::release instead of deleting it, so the
// unique_ptr's end follows the VST3 reference count.
struct PlugDeleter
{
  void operator()(CorvelV2* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};
using PlugPtr = std::unique_ptr<CorvelV2, PlugDeleter>;

// Each test gets a fresh instance, initialized against a test host, with a ComponentHandler that
// records the edits and restart requests the plug-in sends to the host.
class Dispatcher : public testing::Test
{
protected:
  void SetUp() override
  {
    // The component handler is set only after a successful initialize; without it, PerformedEdits
    // and RestartRequests would have nothing recorded to check.
    ASSERT_EQ(Component()->initialize(mHost.Context()), vst3::kResultOk);
    Controller()->setComponentHandler(&mHandler);
  }
  void TearDown() override
  {
    // mUI is declared after mPlug, so it is destroyed first; detaching here keeps the plug-in from
    // holding a pointer to a destroyed editor.
    mPlug->DetachUI();
    Component()->terminate();
  }

  vst3::IComponent* Component() { return mPlug.get(); }
  vst3::IEditController* Controller() { return mPlug.get(); }
  // Sets a parameter's plain value and hands it to the handler, as a source would.
  void Change(int idx, double plain, EParamSource source)
  {
    // The handler takes no value argument, so the parameter must hold the new plain value before
    // OnParamChange reads it.
    mPlug->GetParam(idx)->Set(plain);
    mPlug->OnParamChange(idx, source, 0);
  }
  void OpenEditor()
  {
    // The layout is marked done before attaching, so control states apply at once;
    // ControlStatesWaitForTheLayout shows they are held back otherwise.
    mPlug->SetLayoutDone(true);
    mPlug->AttachUI(&mUI);
  }
  int PerformedEdits(vst3::ParamID id) const
  {
    // Only kPerform entries for this id are counted; the handler's other kinds of record are
    // ignored.
    int count = 0;
    for (const auto& edit : mHandler.Edits())
      if (edit.kind == corvelhost::ComponentHandler::Edit::kPerform && edit.id == id) ++count;
    return count;
  }

  // The host's run loop is never pumped here: idle steps run only when a test calls OnIdleTick.
  corvelhost::HostApplication mHost{"corvel-host"};
  corvelhost::ComponentHandler mHandler;
  PlugPtr mPlug{new CorvelV2(InstanceInfo{})};
  FakeEditorUI mUI;
};

TEST_F(Dispatcher, AutomationOfAParameterThatCannotBeAutomatedIsIgnored)
{
  mPlug->OnIdleTick();
  // Latency changes reach GetLatency only at an idle step, which is why every change below is
  // followed by OnIdleTick.
  ASSERT_EQ(mPlug->GetLatency(), 384); // "LP" at "Quality" Low: 3N/2 with N = 256
  Change(kQuality, kQualityMax, kParamSourceHost);
  mPlug->OnIdleTick();
  EXPECT_EQ(mPlug->GetLatency(), 384);
  Change(kQuality, kQualityMax, kParamSourceUI);
  mPlug->OnIdleTick();
  // From the editor the same change goes through: 6144 is 3N/2 with N = 4096.
  EXPECT_EQ(mPlug->GetLatency(), 6144);
  // Automation of one that may be automated goes through.
  Change(kDAMode, kFilterModeNP, kParamSourceHost);
  mPlug->OnIdleTick();
  EXPECT_EQ(mPlug->GetLatency(), 4096);
  // Unknown sources are ignored.
  Change(kDAMode, kFilterModeZD, static_cast<EParamSource>(7));
  mPlug->OnIdleTick();
  EXPECT_EQ(mPlug->GetLatency(), 4096);
}

TEST_F(Dispatcher, FilterModeZdHasNoLatency)
{
  // Every source, reset and preset included, may set the filter mode, and switching back and forth
  // gives 384 and then 0 each time.
  for (const EParamSource source : {kParamSourceReset, kParamSourceHost, kParamSourcePreset, kParamSourceUI})
  {
    Change(kDAMode, kFilterModeLP, source);
    mPlug->OnIdleTick();
    EXPECT_EQ(mPlug->GetLatency(), 384);
    Change(kDAMode, kFilterModeZD, source);
    mPlug->OnIdleTick();
    EXPECT_EQ(mPlug->GetLatency(), 0);
  }
}

// Entry e of the fixed-scale menu gives 0.5 + 0.25·e, e.g. entry 4 → 1.5 and entry 10 → 3.0.
struct FixedScale
{
  int entry;
  double scale;
};

// Lets gtest print each parameter case readably when one fails.
void PrintTo(const FixedScale& c, std::ostream* os)
{
  *os << "entry " << c.entry << ", scale " << c.scale;
}

class FixedGuiScales : public Dispatcher, public testing::WithParamInterface<FixedScale>
{
};

TEST_P(FixedGuiScales, SetGuiScaleTellTheHostAndRequestARescale)
{
  const FixedScale& expected = GetParam();
  // The action reads the chosen entry from menu parameter 0, so it is set before the action runs.
  mPlug->GetMenuParam(0)->Set(expected.entry);
  mPlug->OnParamChange(kActionFixedGuiScale, kParamSourceUI, -1);
  EXPECT_DOUBLE_EQ(mPlug->GetGUIScale(), expected.scale);
  EXPECT_DOUBLE_EQ(mPlug->GetParam(kGUIScale)->Value(), expected.scale);
  // The host hears the new value as an edit; an unchanged value (100 %) is not an edit.
  EXPECT_EQ(PerformedEdits(kGUIScale), expected.scale == 1.0 ? 0 : 1);
  OpenEditor();
  mPlug->OnIdleTick();
  // The resize waits for an open editor and an idle tick; the base size stays 420 by 400 and only
  // the scale changes.
  ASSERT_EQ(mUI.mResizes.size(), 1u);
  EXPECT_EQ(mUI.mResizes[0].width, 420);
  EXPECT_EQ(mUI.mResizes[0].height, 400);
  EXPECT_FLOAT_EQ(mUI.mResizes[0].scale, static_cast<float>(expected.scale));
  EXPECT_TRUE(mUI.mResizes[0].platformResize);
}

INSTANTIATE_TEST_SUITE_P(Entries, FixedGuiScales,
                         testing::Values(FixedScale{0, 0.5}, FixedScale{1, 0.75}, FixedScale{2, 1.0},
                                         FixedScale{3, 1.25}, FixedScale{4, 1.5}, FixedScale{5, 1.75},
                                         FixedScale{6, 2.0}, FixedScale{7, 2.25}, FixedScale{8, 2.5},
                                         FixedScale{9, 2.75}, FixedScale{10, 3.0}));

TEST_F(Dispatcher, ResetAndMinimumScaleWorkWithoutAnEditorAndResizeOnceOneIsOpen)
{
  mPlug->OnParamChange(kActionMinGuiScale, kParamSourceUI, -1);
  EXPECT_DOUBLE_EQ(mPlug->GetParam(kGUIScale)->Value(), 0.5);
  mPlug->OnIdleTick(); // no editor: the rescale waits
  mPlug->OnParamChange(kActionResetGuiScale, kParamSourceUI, -1);
  EXPECT_DOUBLE_EQ(mPlug->GetParam(kGUIScale)->Value(), 1.0);
  // Two edits: one for 0.5 and one for the return to 1.0, both made with no editor open.
  EXPECT_EQ(PerformedEdits(kGUIScale), 2);

  OpenEditor();
  mUI.mPopupShowing = true; // a selector's menu is open: the rescale waits for it
  mPlug->OnIdleTick();
  EXPECT_TRUE(mUI.mResizes.empty());
  mUI.mPopupShowing = false;
  mPlug->OnIdleTick();
  ASSERT_EQ(mUI.mResizes.size(), 1u);
  EXPECT_FLOAT_EQ(mUI.mResizes[0].scale, 1.0f);
  // Once the pending rescale is done, a further tick resizes nothing.
  mPlug->OnIdleTick();
  EXPECT_EQ(mUI.mResizes.size(), 1u);
}

TEST_F(Dispatcher, TheEditorsOwnScaleIsTakenWithoutARescale)
{
  // The action takes its scale from the editor's draw scale, so with no editor nothing changes.
  mPlug->OnParamChange(kActionGuiScaleChanged, kParamSourceUI, -1); // no editor: nothing
  EXPECT_DOUBLE_EQ(mPlug->GetParam(kGUIScale)->Value(), 1.0);
  OpenEditor();
  mUI.mDrawScale = 1.75f;
  mPlug->OnParamChange(kActionGuiScaleChanged, kParamSourceUI, -1);
  EXPECT_DOUBLE_EQ(mPlug->GetGUIScale(), 1.75);
  EXPECT_DOUBLE_EQ(mPlug->GetParam(kGUIScale)->Value(), 1.75);
  EXPECT_EQ(PerformedEdits(kGUIScale), 1);
  ASSERT_FALSE(mUI.mSent.empty());
  EXPECT_EQ(mUI.mSent.back().paramIdx, kGUIScale);
  EXPECT_DOUBLE_EQ(mUI.mSent.back().value, 1.75);
  // The value goes to the editor as a plain value, not a normalized one.
  EXPECT_FALSE(mUI.mSent.back().normalized);
  mPlug->OnIdleTick();
  // The editor already draws at 1.75, so no rescale is requested.
  EXPECT_TRUE(mUI.mResizes.empty());
}

TEST_F(Dispatcher, AGuiScaleValueFromTheHostRequestsARescale)
{
  OpenEditor();
  Change(kGUIScale, 2.0, kParamSourceHost); // cannot be automated
  mPlug->OnIdleTick();
  EXPECT_TRUE(mUI.mResizes.empty());
  // As a preset value the same scale goes through and asks for a rescale.
  Change(kGUIScale, 2.0, kParamSourcePreset);
  mPlug->OnIdleTick();
  ASSERT_EQ(mUI.mResizes.size(), 1u);
  EXPECT_FLOAT_EQ(mUI.mResizes[0].scale, 2.0f);
}

TEST_F(Dispatcher, FilterModeSwitchesTheControlsOnlyTheFftModesUse)
{
  OpenEditor();
  mUI.mDisabled.clear();
  Change(kDAMode, kFilterModeZD, kParamSourceUI);
  // The three controls are switched in this order, each with its disabled flag.
  const std::vector<std::pair<int, bool>> disabled = {
      {kQuality, true}, {kAutoGain, true}, {kLimitFreq, true}};
  EXPECT_EQ(mUI.mDisabled, disabled);
  // Setting the same mode again sends no new control states.
  Change(kDAMode, kFilterModeZD, kParamSourceUI); // unchanged: nothing
  EXPECT_EQ(mUI.mDisabled.size(), 3u);
  Change(kDAMode, kFilterModeNP, kParamSourceUI);
  ASSERT_EQ(mUI.mDisabled.size(), 6u);
  // Entries 3 to 5 come from the switch to "NP", which enables the controls again.
  EXPECT_FALSE(mUI.mDisabled[3].second);

  // Automation arrives on the audio thread: the controls follow at the next idle step.
  std::thread audio([&] { Change(kDAMode, kFilterModeZD, kParamSourceHost); });
  // A change made on another thread does not touch the editor at once; the next idle tick applies
  // it.
  audio.join();
  EXPECT_EQ(mUI.mDisabled.size(), 6u);
  mPlug->OnIdleTick();
  ASSERT_EQ(mUI.mDisabled.size(), 9u);
  EXPECT_TRUE(mUI.mDisabled[8].second);
}

TEST_F(Dispatcher, ControlStatesWaitForTheLayout)
{
  mPlug->AttachUI(&mUI); // the layout has not run
  Change(kDAMode, kFilterModeZD, kParamSourceUI);
  EXPECT_TRUE(mUI.mDisabled.empty());
  mPlug->SetLayoutDone(true);
  mPlug->UpdateControlStates();
  // Running UpdateControlStates after the layout sends the held control states and the tooltip
  // state once.
  EXPECT_EQ(mUI.mDisabled.size(), 3u);
  ASSERT_EQ(mUI.mTooltips.size(), 1u);
  EXPECT_TRUE(mUI.mTooltips[0]);
}

TEST_F(Dispatcher, TooltipsFollowTheirParameterInAnOpenEditor)
{
  Change(kToggleTooltips, 0, kParamSourceUI); // no editor
  OpenEditor();
  // With no editor open, the first change reached nothing; here 1 and then 0 are shown, and the
  // unchanged preset value in between is skipped.
  Change(kToggleTooltips, 1, kParamSourceUI);
  Change(kToggleTooltips, 1, kParamSourcePreset); // unchanged
  Change(kToggleTooltips, 0, kParamSourcePreset);
  const std::vector<bool> expected = {true, false};
  EXPECT_EQ(mUI.mTooltips, expected);
}

TEST_F(Dispatcher, ActionsThatNeedTheEditorDoNothingWithoutIt)
{
  for (const int action : std::initializer_list<int>{
           15, kActionAbout, kActionCheckForUpdate, kActionTitleClick, kActionLoadPreset, kActionSavePreset,
           kActionSaveDefaultPreset, kActionScanPresets, kActionGuiScaleChanged, 27})
    mPlug->OnParamChange(action, kParamSourceUI, -1);
  // Host automation never carries actions.
  mPlug->OnParamChange(kActionResetGuiScale, kParamSourceHost, 0);
  // None of these actions left an edit, a restart request or deferred work that opening the editor
  // later would carry out.
  EXPECT_TRUE(mHandler.Edits().empty());
  EXPECT_TRUE(mHandler.RestartRequests().empty());
  OpenEditor();
  mPlug->OnIdleTick();
  EXPECT_TRUE(mUI.mResizes.empty());
  EXPECT_TRUE(mUI.mMessageBoxes.empty());
}

TEST_F(Dispatcher, PushingAParameterValueFromThePluginSide)
{
  OpenEditor();
  mUI.mSent.clear();
  // An unchanged value sends neither an edit to the host nor a value to the editor.
  mPlug->PushParameterValue(kGUIScale, false, 1.0); // unchanged
  EXPECT_EQ(PerformedEdits(kGUIScale), 0);
  EXPECT_TRUE(mUI.mSent.empty());
  mPlug->PushParameterValue(kGUIScale, false, 2.5);
  EXPECT_DOUBLE_EQ(mPlug->GetParam(kGUIScale)->Value(), 2.5);
  EXPECT_EQ(PerformedEdits(kGUIScale), 1);
  // The host's edit carries the normalized form of the plain value.
  EXPECT_DOUBLE_EQ(mHandler.Edits()[1].value, mPlug->GetParam(kGUIScale)->ToNormalized(2.5));
  mPlug->PushParameterValue(kGUIScale, true, 0.0);
  // Normalized 0.0 maps to the range's bottom, 0.5.
  EXPECT_DOUBLE_EQ(mPlug->GetParam(kGUIScale)->Value(), 0.5);
  ASSERT_EQ(mUI.mSent.size(), 2u);
  // Both pushes that changed the value were sent, the second as normalized.
  EXPECT_TRUE(mUI.mSent[1].normalized);
  // The handler is not called: the member keeps its old value until an action sets it.
  EXPECT_DOUBLE_EQ(mPlug->GetGUIScale(), 1.0);
}

} // namespace
