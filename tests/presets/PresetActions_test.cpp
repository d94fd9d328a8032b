// The editor's preset actions as the parameter-change handler carries them out: "Save to default"
// and the preset-folder scan, which need an open editor; and a restored state reaching the handler.
#include "tests/presets/PresetTestSupport.h"
#include "tests/support/FakeEditorUI.h"
#include "tools/HostApplication.h"

#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;
using namespace presetstest;

// SetUp initializes the plug-in against the host context and aborts the test if that fails;
// TearDown detaches the editor before terminate, and calling DetachUI when nothing was attached
// must be harmless, since most tests never open one.
class PresetActions : public testing::Test
{
protected:
  void SetUp() override { ASSERT_EQ(mPlug->initialize(mHost.Context()), vst3::kResultOk); }
  void TearDown() override
  {
    mPlug->DetachUI();
    mPlug->terminate();
  }
  // Both steps together make the editor count as open for the preset actions; before this the same
  // actions do nothing.
  void OpenEditor()
  {
    mPlug->SetLayoutDone(true);
    mPlug->AttachUI(&mUI);
  }

  // Members are built in declaration order, so the data home exists before the plug-in is created,
  // and the plug-in's folders lie inside it.
  corveltest::TempDataHome mHome;
  corvelhost::HostApplication mHost{"corvel-host"};
  std::unique_ptr<CorvelV2, PlugDeleter> mPlug{new CorvelV2(InstanceInfo{})};
  FakeEditorUI mUI;
};

TEST_F(PresetActions, SaveToDefaultWritesTheCurrentValuesOnlyWithAnEditor)
{
  const fs::path file = mHome.PresetFolder() / "default.ovs";
  mPlug->GetParam(kMix)->Set(35);
  // With no editor attached, the action returns without writing anything.
  mPlug->OnParamChange(kActionSaveDefaultPreset, kParamSourceUI, -1);
  EXPECT_FALSE(fs::exists(file));
  OpenEditor();
  mPlug->OnParamChange(kActionSaveDefaultPreset, kParamSourceUI, -1);
  ASSERT_TRUE(fs::exists(file));
  // Values are written with six decimals, so Mix 35 appears as "35.000000".
  EXPECT_NE(ReadFile(file).find("<Param name=\"Mix\" val=\"35.000000\" />"), std::string::npos);
  EXPECT_NE(ReadFile(file).find("<Preset name=\"Init\">"), std::string::npos);
}

TEST_F(PresetActions, TheScanRunsOnlyWithAnEditor)
{
  DocParts parts;
  parts.presetOpen = "<Preset name=\"Scanned\">";
  // The file is placed in the data folder itself, not in the preset folder; the scan still finds
  // it, so the scan covers that folder.
  WriteFile(mHome.DataFolder() / "one.ovs", Document(parts));
  mPlug->OnParamChange(kActionScanPresets, kParamSourceUI, -1);
  EXPECT_TRUE(mPlug->GetPresetLists().mScannedPresets.empty());
  OpenEditor();
  mPlug->OnParamChange(kActionScanPresets, kParamSourceUI, -1);
  ASSERT_EQ(mPlug->GetPresetLists().mScannedPresets.size(), 1u);
  EXPECT_STREQ(mPlug->GetPresetLists().mScannedPresets[0]->mName, "Scanned");
}

TEST_F(PresetActions, ARestoredStateReachesTheHandler)
{
  IPreset slot;
  mPlug->FillXMLPreset(slot, "Slow", {{kQuality, kQualityMax}, {kDAMode, kFilterModeNP}});
  // The first tick settles the latency for the default settings (384) before any state is
  // restored.
  mPlug->OnIdleTick();
  ASSERT_EQ(mPlug->GetLatency(), 384);
  // Restoring the state does not change the latency by itself; the following idle tick makes it
  // follow the restored Quality and Filter Mode.
  ASSERT_GT(mPlug->UnserializeState(slot.mChunk, 0), 0);
  mPlug->OnIdleTick();
  EXPECT_EQ(mPlug->GetLatency(), 4096) << "\"NP\" at \"Quality\" Max: N = 4096";
}

} // namespace
