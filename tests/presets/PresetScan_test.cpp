// The preset-folder scan: which files of the data folder become scanned presets, in which order.
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;
using namespace presetstest;

// Builds a document in the product's layout that differs from the default only in its preset name
// and one Slope value, so each scanned preset can be told apart by its name and by what its chunk
// restores.
std::string Named(const char* name, double slope)
{
  DocParts parts;
  parts.presetOpen = std::string("<Preset name=\"") + name + "\">";
  parts.parameters = "<Param name=\"Slope\" val=\"" + std::to_string(slope) + "\" />";
  return Document(parts);
}

TEST(PresetScan, ReadsTheDataFoldersPresetFilesInOrder)
{
  corveltest::TempDataHome home;
  RecordingPlugPtr plug = MakeRecordingPlug();
  const fs::path folder = home.DataFolder();
  // The files are written out of name order, yet the scan gives a.ovs before b.ovs, so the list
  // follows file names and not the order of creation.
  WriteFile(folder / "b.ovs", Named("Bee", 20));
  WriteFile(folder / "a.ovs", Named("Ay", 10));
  WriteFile(folder / "c.ovs.bak", Named("Backup", 30)); // ".ovs" anywhere in the name
  WriteFile(folder / "d.txt", Named("Text", 40));
  // A document that names another plug-in is left out even though its file name matches.
  DocParts foreign;
  foreign.name = "<PluginName>Other</PluginName>";
  WriteFile(folder / "e.ovs", Document(foreign));
  // A folder and a symbolic link named like preset files are left out too, so only three of the
  // eight entries become presets.
  fs::create_directory(folder / "f.ovs");
  fs::create_symlink(folder / "a.ovs", folder / "g.ovs");
  WriteFile(home.PresetFolder() / "h.ovs", Named("Nested", 50)); // not in the data folder itself

  plug->ScanPresetFolder();
  const auto& scanned = plug->GetPresetLists().mScannedPresets;
  ASSERT_EQ(scanned.size(), 3u);
  EXPECT_STREQ(scanned[0]->mName, "Ay");
  EXPECT_STREQ(scanned[1]->mName, "Bee");
  EXPECT_STREQ(scanned[2]->mName, "Backup");
  for (const auto& preset : scanned)
    EXPECT_TRUE(preset->mInitialized);
  // Restoring the second preset's chunk must report bytes read and bring back the Slope of 20 that
  // was written into b.ovs.
  EXPECT_GT(plug->UnserializeState(scanned[1]->mChunk, 0), 0);
  EXPECT_EQ(plug->GetParam(kSlope)->Value(), 20);

  // A new scan starts over.
  fs::remove(folder / "a.ovs");
  // The second scan replaces the list rather than adding to it, so the removed file's preset is
  // gone and Bee moves to the front.
  plug->ScanPresetFolder();
  ASSERT_EQ(plug->GetPresetLists().mScannedPresets.size(), 2u);
  EXPECT_STREQ(plug->GetPresetLists().mScannedPresets[0]->mName, "Bee");
}

TEST(PresetScan, AMissingDataFolderGivesNoPresets)
{
  corveltest::TempDataHome home;
  RecordingPlugPtr plug = MakeRecordingPlug();
  WriteFile(home.DataFolder() / "a.ovs", Named("Ay", 10));
  plug->ScanPresetFolder();
  EXPECT_EQ(plug->GetPresetLists().mScannedPresets.size(), 1u);
  // With the folder itself gone, the scan empties the list instead of keeping the earlier result.
  fs::remove_all(home.DataFolder());
  plug->ScanPresetFolder();
  EXPECT_TRUE(plug->GetPresetLists().mScannedPresets.empty());
}

} // namespace
