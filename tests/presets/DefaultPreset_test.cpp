// The default preset file "default.ovs" in the preset folder: applied when an instance is
// constructed (the editor scale follows it), and written by "Save to default".
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;
using namespace presetstest;

class DefaultPreset : public testing::Test
{
protected:
  // The preset folder is created before any plug-in is built, so each instance finds an existing
  // folder that holds only the files a test puts there.
  void SetUp() override { fs::create_directories(mHome.PresetFolder()); }
  // The plug-in must look for exactly this name in its preset folder; the save test below reads
  // this path back after saving to the plug-in's own preset folder.
  fs::path DefaultFile() const { return mHome.PresetFolder() / "default.ovs"; }

  // Each test gets its own data home, and every plug-in a test builds resolves its preset folder
  // inside it, so no test sees another's default file.
  corveltest::TempDataHome mHome;
};

TEST_F(DefaultPreset, WithoutAFileTheInitValuesStay)
{
  RecordingPlugPtr plug = MakeRecordingPlug();
  EXPECT_EQ(ValuesOf(*plug), Defaults(*plug));
  EXPECT_STREQ(plug->GetPresetName(0), "Init");
  EXPECT_EQ(plug->GetGUIScale(), 1.0);
  // Building an instance with no default file must not create one as a side effect.
  EXPECT_FALSE(fs::exists(DefaultFile()));
}

TEST_F(DefaultPreset, AFileIsAppliedAtConstructionAndTheEditorScaleFollowsIt)
{
  DocParts parts;
  parts.presetOpen = "<Preset name=\"Studio\">";
  parts.parameters = "<Param name=\"GUI Scale\" val=\"2.25\" /><Param name=\"Slope\" val=\"70\" />"
                     "<Param name=\"Filter Mode\" val=\"1\" />";
  // Document fills the parts left untouched with its usual header, so vendor, plug-in name and
  // version all match and only the preset name and parameter list differ.
  WriteFile(DefaultFile(), Document(parts));
  RecordingPlugPtr plug = MakeRecordingPlug();
  std::vector<double> expected = Defaults(*plug);
  // Only the three parameters named in the file change; every parameter the file leaves out keeps
  // its definition's default, for example Mix stays 100.
  expected[kGUIScale] = 2.25;
  expected[kSlope] = 70;
  expected[kDAMode] = 1;
  EXPECT_EQ(ValuesOf(*plug), expected);
  // The editor scale reads 2.25 at once, so the GUI Scale value was applied during construction
  // and not only stored.
  EXPECT_EQ(plug->GetGUIScale(), 2.25);
  EXPECT_STREQ(plug->GetPresetName(0), "Studio");

  // Slot 0 holds the file's values, the plug-in's own "Init" record the definitions' defaults.
  plug->GetParam(kSlope)->Set(0);
  // Slope was set to 0 just before, so getting 70 back proves that the file's state, not the
  // current values, was stored into slot 0.
  ASSERT_TRUE(plug->RestorePreset(0));
  EXPECT_EQ(ValuesOf(*plug), expected);
  // A positive result means the Init record's chunk was read; it yields the plain defaults, so
  // loading the default file left that record alone.
  ASSERT_GT(plug->UnserializeState(plug->GetPresetLists().mInitPreset.mChunk, 0), 0);
  EXPECT_EQ(ValuesOf(*plug), Defaults(*plug));
}

TEST_F(DefaultPreset, AFileOfAnotherPlugInIsIgnored)
{
  DocParts parts;
  // Only the plug-in name differs from a valid document, so the refusal rests on that element
  // alone.
  parts.name = "<PluginName>Other</PluginName>";
  WriteFile(DefaultFile(), Document(parts));
  RecordingPlugPtr plug = MakeRecordingPlug();
  EXPECT_EQ(ValuesOf(*plug), Defaults(*plug));
  EXPECT_STREQ(plug->GetPresetName(0), "Init");
}

TEST_F(DefaultPreset, SavingWritesTheCurrentValuesUnderInitAndReplacesTheFile)
{
  // Text that is not a preset document: the save must replace it outright rather than fail on it.
  WriteFile(DefaultFile(), "an older default");
  std::vector<double> saved;
  {
    RecordingPlugPtr plug = MakeRecordingPlug();
    plug->GetParam(kMix)->Set(25);
    plug->GetParam(kChanMode)->Set(kChanSide);
    ASSERT_TRUE(plug->SaveDefaultPreset(plug->GetPresetFolder(), false, false, nullptr));
    saved = ValuesOf(*plug);
  }
  const std::string text = ReadFile(DefaultFile());
  // Whatever the instance's slot is called, the default is saved under the preset name "Init" and
  // without a Data element.
  EXPECT_NE(text.find("<Preset name=\"Init\">"), std::string::npos);
  EXPECT_EQ(text.find("<Data>"), std::string::npos);
  // A new instance loads the freshly written file at construction, so it must come up with Mix 25
  // and the side channel mode captured at save time.
  RecordingPlugPtr next = MakeRecordingPlug();
  EXPECT_EQ(ValuesOf(*next), saved);
}

TEST_F(DefaultPreset, SavingIntoAMissingFolderFails)
{
  RecordingPlugPtr plug = MakeRecordingPlug();
  // The folder "gone" was never created; the save returns false instead of creating it.
  EXPECT_FALSE(plug->SaveDefaultPreset((mHome.Path() / "gone").string(), false, false, nullptr));
}

} // namespace
