// Preset slots: the "Init" preset built at construction, slots filled from values and from files,
// copying into the plug-in base's slot; and the restriction to parameter lists, which this product
// switches off, on a small plug-in that switches it on.
#include "core/PluginConfig.h"
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;
using namespace presetstest;

class PresetSlots : public testing::Test
{
protected:
  corveltest::TempDataHome mHome;
  RecordingPlugPtr mPlug = MakeRecordingPlug();
};

// Slot 0 holds "Init" and is the only slot. The preset lists keep their own Init, and one extra
// copy of it with an equal chunk, while the scanned list starts empty.
TEST_F(PresetSlots, AfterConstructionSlotZeroIsInitAndRestoresEveryDefault)
{
  const IPreset* slot = mPlug->GetPreset(0);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->mInitialized);
  EXPECT_STREQ(slot->mName, "Init");
  EXPECT_EQ(mPlug->NPresets(), 1);

  const PresetListHolder& lists = mPlug->GetPresetLists();
  EXPECT_STREQ(lists.mInitPreset.mName, "Init");
  ASSERT_EQ(lists.mExtraPresets.size(), 1u);
  EXPECT_STREQ(lists.mExtraPresets[0]->mName, "Init");
  // Comparing chunks byte for byte shows that the extra copy and the slot both hold the same state
  // as the lists' own Init.
  EXPECT_TRUE(lists.mExtraPresets[0]->mChunk.IsEqual(lists.mInitPreset.mChunk));
  EXPECT_TRUE(slot->mChunk.IsEqual(lists.mInitPreset.mChunk));
  EXPECT_TRUE(lists.mScannedPresets.empty());

  // Every parameter is pushed to its maximum first, so that restoring slot 0 can be seen to bring
  // back each default and not merely leave values alone.
  for (int i = 0; i < mPlug->NParams(); ++i)
    mPlug->GetParam(i)->Set(mPlug->GetParam(i)->GetMax());
  ASSERT_TRUE(mPlug->RestorePreset(0));
  EXPECT_EQ(ValuesOf(*mPlug), Defaults(*mPlug));
}

TEST_F(PresetSlots, FillingFromValuesKeepsDefaultsForTheRestAndCutsLongNames)
{
  IPreset slot;
  // Values are given as index and value pairs. A name of 300 characters is cut to its first 255.
  mPlug->FillXMLPreset(slot, std::string(300, 'p').c_str(), {{kSlope, 70.0}, {kDAMode, 2}});
  EXPECT_TRUE(slot.mInitialized);
  EXPECT_EQ(std::string(slot.mName), std::string(255, 'p'));
  // Reading the slot's chunk must use up all of it: the result is the position just past its end.
  EXPECT_EQ(mPlug->UnserializeState(slot.mChunk, 0), slot.mChunk.Size());
  std::vector<double> expected = Defaults(*mPlug);
  expected[kSlope] = 70.0;
  expected[kDAMode] = 2;
  EXPECT_EQ(ValuesOf(*mPlug), expected);
  // Unserializing the slot's chunk also renames the plug-in's own slot 0, which the message below
  // explains.
  EXPECT_EQ(std::string(mPlug->GetPresetName(0)), std::string(255, 'p'))
      << "the slot's name travels in its chunk";
}

TEST_F(PresetSlots, FillingFromAFileTakesItsNameAndDefaultsForTheRest)
{
  const fs::path path = mHome.Path() / "file.ovs";
  DocParts parts;
  parts.presetOpen = "<Preset name=\"Bright\">";
  // A value of exactly the not-given marker counts as not given.
  parts.parameters = "<Param name=\"Mix\" val=\"30\" /><Param name=\"Slope\" val=\"9.999e-08\" />";
  WriteFile(path, Document(parts));
  IPreset slot;
  // The slot is filled from the file but no parameter of the plug-in changes, as the next check
  // shows.
  mPlug->LoadPresetFileIntoSlot(&slot, path.string(), false);
  EXPECT_TRUE(slot.mInitialized);
  EXPECT_STREQ(slot.mName, "Bright");
  EXPECT_EQ(ValuesOf(*mPlug), Defaults(*mPlug)) << "filling a slot changes no parameter";
  // Mix and Slope are set to 0 before the chunk is read, so the check after it can tell restored
  // values from untouched ones: Mix comes back as 30 and Slope as its default, not the marker
  // value.
  mPlug->GetParam(kMix)->Set(0);
  mPlug->GetParam(kSlope)->Set(0);
  EXPECT_GT(mPlug->UnserializeState(slot.mChunk, 0), 0);
  std::vector<double> expected = Defaults(*mPlug);
  expected[kMix] = 30.0;
  EXPECT_EQ(ValuesOf(*mPlug), expected);
}

TEST_F(PresetSlots, AFileThatCannotBeReadGivesTheDefaultsWithoutAName)
{
  IPreset slot;
  // When the file cannot be read, the slot is still marked initialized. It gets an empty name and
  // a chunk of all the defaults.
  mPlug->LoadPresetFileIntoSlot(&slot, (mHome.Path() / "missing.ovs").string(), false);
  EXPECT_TRUE(slot.mInitialized);
  EXPECT_STREQ(slot.mName, "");
  for (int i = 0; i < mPlug->NParams(); ++i)
    mPlug->GetParam(i)->Set(mPlug->GetParam(i)->GetMin());
  EXPECT_GT(mPlug->UnserializeState(slot.mChunk, 0), 0);
  EXPECT_EQ(ValuesOf(*mPlug), Defaults(*mPlug));

  mPlug->LoadPresetFileIntoSlot(nullptr, (mHome.Path() / "missing.ovs").string(), false); // nothing happens
}

TEST_F(PresetSlots, CopyingIntoTheBaseSlotReplacesItsChunkAndName)
{
  IPreset source;
  // The source is filled with Gain at 6 and defaults elsewhere, so that the copy can be checked by
  // restoring slot 0.
  mPlug->FillXMLPreset(source, "Copied", {{kGain, 6.0}});
  mPlug->CopyPresetToSlot(source, 0);
  EXPECT_STREQ(mPlug->GetPresetName(0), "Copied");
  // The slot now holds a chunk equal to the source's, not one built again from values.
  EXPECT_TRUE(mPlug->GetPreset(0)->mChunk.IsEqual(source.mChunk));
  mPlug->CopyPresetToSlot(source, 5); // no such slot: nothing happens
  ASSERT_TRUE(mPlug->RestorePreset(0));
  EXPECT_EQ(mPlug->GetParam(kGain)->Value(), 6.0);
}

// FindFirstFreePreset gives the first entry whose mInitialized is false, in list order. It gives
// null for an empty list and for a list where every entry is initialized.
TEST(FindFirstFreePreset, WalksTheListInOrder)
{
  std::vector<std::unique_ptr<IPreset>> list;
  EXPECT_EQ(FindFirstFreePreset(list), nullptr);
  for (int i = 0; i < 3; ++i)
    list.push_back(std::make_unique<IPreset>());
  list[0]->mInitialized = true;
  EXPECT_EQ(FindFirstFreePreset(list), list[1].get());
  list[1]->mInitialized = list[2]->mInitialized = true;
  EXPECT_EQ(FindFirstFreePreset(list), nullptr);
}

// A plug-in of three parameters and two slots whose preset mixins are open to the test.
class MixinPlug : public PlugVST3Binding, public IXMLPreset, public IExtSerializer
{
public:
  // The binding gets a config of three parameters and two preset slots. The XML mixin is handed
  // the plug-in as its IPlugVST3, and the serializer is handed both the plug-in and that mixin.
  MixinPlug()
      : PlugVST3Binding(InstanceInfo{}, MakeConfig()), IXMLPreset(static_cast<IPlugVST3&>(*this)),
        IExtSerializer(*this, static_cast<IXMLPreset&>(*this))
  {
    // Alpha defaults to 5 in 0..10 with step 0.5, Beta is an enum of 3 values with default 1, and
    // Gamma defaults to 0 in -1..1. Every value in kAll differs from these defaults.
    GetParam(0)->InitDouble("Alpha", 5.0, 0.0, 10.0, 0.5);
    GetParam(1)->InitEnum("Beta", 1, 3);
    GetParam(2)->InitDouble("Gamma", 0.0, -1.0, 1.0, 0.01);
    // The state list is pointed at the list whose only parameter entry is Beta.
    mStateParamList = mList;
  }
  // State is saved and restored through the serializer's own chunk writer and reader.
  bool SerializeState(IByteChunk& chunk) const override { return WriteStateChunk(chunk); }
  int UnserializeState(const IByteChunk& chunk, int pos) override { return ReadStateChunk(chunk, pos); }

  using IExtSerializer::mAppendPresets;
  using IExtSerializer::mPresetLists;
  using IExtSerializer::mStateRestrictToList;
  using IXMLPreset::mAcceptAltNames;
  using IXMLPreset::mAltPluginNames;
  using IXMLPreset::mParamList;
  using IXMLPreset::mPluginNameOverride;
  using IXMLPreset::mRestrictToList;
  using IXMLPreset::mVersionOverride;

  // The entry of index 1 names Beta. The entry of index -1 with null strings closes the list, as
  // it closes mAllInPresets.
  PresetParamSpec mList[2] = {{"kBeta", 1, 2, "%d"}, {nullptr, -1, 0, nullptr}};
  // A single entry of index -2 stands for every parameter, as
  // AListOfMinusTwoStandsForEveryParameterInPresets shows.
  PresetParamSpec mAllInPresets[2] = {{nullptr, -2, 0, nullptr}, {nullptr, -1, 0, nullptr}};

private:
  static Config MakeConfig()
  {
    Config config = MakePluginConfig();
    config.nParams = 3;
    config.nPresets = 2;
    return config;
  }
};

struct MixinDeleter
{
  // The plug-in is released through its IComponent side, in the same way as PlugDeleter but for
  // this class.
  void operator()(MixinPlug* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};

class Restriction : public testing::Test
{
protected:
  // Each call writes to the same r.ovs and overwrites the one before. The plug-in name defaults to
  // the product's own, so only the alternative-name test changes it.
  std::string Write(const std::string& params, const char* pluginName = "CorvelV2")
  {
    DocParts parts;
    parts.name = std::string("<PluginName>") + pluginName + "</PluginName>";
    parts.parameters = params;
    const fs::path path = mHome.Path() / "r.ovs";
    WriteFile(path, Document(parts));
    return path.string();
  }
  std::vector<double> Values() const
  {
    return {mPlug->GetParam(0)->Value(), mPlug->GetParam(1)->Value(), mPlug->GetParam(2)->Value()};
  }

  corveltest::TempDataHome mHome;
  std::unique_ptr<MixinPlug, MixinDeleter> mPlug{new MixinPlug()};
  const std::string kAll = "<Param name=\"Alpha\" val=\"7\" /><Param name=\"Beta\" val=\"2\" />"
                           "<Param name=\"Gamma\" val=\"0.5\" />";
};

TEST_F(Restriction, TheWriterKeepsToTheListOnlyWhenBothSwitchesAreOn)
{
  const std::string path = (mHome.Path() / "w.ovs").string();
  // Counts the "<Param " elements in the written file. Searching again from one past each hit
  // finds every element once.
  auto paramsWritten = [&]
  {
    const std::string text = ReadFile(path);
    int n = 0;
    for (size_t at = text.find("<Param "); at != std::string::npos; at = text.find("<Param ", at + 1))
      ++n;
    return n;
  };
  // With mRestrictToList still off, passing true to the writer still writes all three parameters.
  ASSERT_TRUE(mPlug->WritePresetFile(path, "x", true, false, nullptr));
  EXPECT_EQ(paramsWritten(), 3);
  mPlug->mRestrictToList = true;
  mPlug->mParamList = mPlug->mList;
  // With the switch on but false passed to the writer, the list is ignored and all three
  // parameters are written again.
  ASSERT_TRUE(mPlug->WritePresetFile(path, "x", false, false, nullptr));
  EXPECT_EQ(paramsWritten(), 3);
  ASSERT_TRUE(mPlug->WritePresetFile(path, "x", true, false, nullptr));
  // Only with both on does the writer keep to the list: one parameter, Beta.
  EXPECT_EQ(paramsWritten(), 1);
  EXPECT_NE(ReadFile(path).find("name=\"Beta\""), std::string::npos);
  mPlug->mParamList = nullptr;
  // A null list with both switches on lets nothing through, so no parameter is written.
  ASSERT_TRUE(mPlug->WritePresetFile(path, "x", true, false, nullptr));
  EXPECT_EQ(paramsWritten(), 0);
}

TEST_F(Restriction, TheNormalReadStartsTheListedFromDefaultsAndAppliesOnlyThem)
{
  mPlug->mRestrictToList = true;
  mPlug->mParamList = mPlug->mList;
  // Alpha is set to 1 and Beta to 0 so a later read shows which of them changed: Beta goes back to
  // its default of 1 and Alpha keeps its 1.
  mPlug->GetParam(0)->Set(1.0);
  mPlug->GetParam(1)->Set(0.0);
  std::string name;
  // Even a file that fails first resets the listed parameters.
  EXPECT_FALSE(mPlug->ReadPresetFile((mHome.Path() / "missing.ovs").string(), name, false, false, true, false,
                                     nullptr));
  EXPECT_EQ(Values(), (std::vector<double>{1.0, 1.0, 0.0}));
  // The restricted read takes only Beta's 2 from the file. Alpha stays 1 and Gamma stays 0 even
  // though the file sets them.
  ASSERT_TRUE(mPlug->ReadPresetFile(Write(kAll), name, false, false, true, false, nullptr));
  EXPECT_EQ(Values(), (std::vector<double>{1.0, 2.0, 0.0}));
  ASSERT_TRUE(mPlug->ReadPresetFile(Write(kAll), name, false, false, false, false, nullptr));
  EXPECT_EQ(Values(), (std::vector<double>{7.0, 2.0, 0.5})) << "without restrict every value applies";
}

TEST_F(Restriction, AListOfMinusTwoStandsForEveryParameterInPresets)
{
  mPlug->mRestrictToList = true;
  mPlug->mParamList = mPlug->mAllInPresets;
  std::string name;
  // All three values from kAll are applied, even though the read is restricted.
  ASSERT_TRUE(mPlug->ReadPresetFile(Write(kAll), name, false, false, true, false, nullptr));
  EXPECT_EQ(Values(), (std::vector<double>{7.0, 2.0, 0.5}));
}

TEST_F(Restriction, ValuesReadRestrictedStartFromDefaults)
{
  mPlug->mRestrictToList = true;
  mPlug->mParamList = mPlug->mList;
  // The -1 entries show which values the reader touches. Only Beta's entry changes: it goes to its
  // default of 1 when the file lacks Beta, and to 2 when the file gives it.
  std::vector<double> values{-1, -1, -1};
  std::string name;
  ASSERT_TRUE(mPlug->ReadPresetFileValues(Write("<Param name=\"Alpha\" val=\"7\" />"), values, name, true));
  EXPECT_EQ(values, (std::vector<double>{-1, 1, -1}));
  ASSERT_TRUE(mPlug->ReadPresetFileValues(Write(kAll), values, name, true));
  EXPECT_EQ(values, (std::vector<double>{-1, 2, -1}));
}

TEST_F(Restriction, TheStateReaderKeepsToTheListItIsGiven)
{
  IByteChunk block = XmlBlock(ReadFile(Write(kAll)));
  // Only Beta passes the given list, so Alpha and Gamma stay at their defaults of 5 and 0 on a
  // fresh plug-in.
  EXPECT_GT(mPlug->ReadStateXML(block, 0, true, mPlug->mList), 0);
  EXPECT_EQ(Values(), (std::vector<double>{5.0, 2.0, 0.0}));
  // The null list applies nothing, so the values are still the ones left by the read before it.
  EXPECT_GT(mPlug->ReadStateXML(block, 0, true, nullptr), 0);
  EXPECT_EQ(Values(), (std::vector<double>{5.0, 2.0, 0.0})) << "a missing list lets nothing pass";
}

TEST_F(Restriction, AlternativeNamesOpenTheFileReadersOnly)
{
  // The names list ends with a null entry. The file gives the second name as its plug-in name.
  static const char* const kAltNames[] = {"CorvelV1", "Corvel", nullptr};
  const std::string path = Write(kAll, "Corvel");
  std::string name;
  EXPECT_FALSE(mPlug->ReadPresetFile(path, name, false, true, false, false, nullptr));
  mPlug->mAltPluginNames = kAltNames;
  EXPECT_FALSE(mPlug->ReadPresetFile(path, name, false, true, false, false, nullptr)) << "only when enabled";
  mPlug->mAcceptAltNames = true;
  EXPECT_TRUE(mPlug->ReadPresetFile(path, name, false, true, false, false, nullptr));
  // For a document under an alternative name the state reader returns 0, even with mAcceptAltNames
  // on.
  EXPECT_EQ(mPlug->ReadStateXML(XmlBlock(ReadFile(path)), 0, false, mPlug->mList), 0);
}

TEST_F(Restriction, OverridesNameTheFileWriter)
{
  mPlug->mPluginNameOverride = "CorvelV2 Pro";
  mPlug->mVersionOverride = "v9.9.9";
  const std::string path = (mHome.Path() / "o.ovs").string();
  // Both overrides replace the plug-in name and version in the written file.
  ASSERT_TRUE(mPlug->WritePresetFile(path, "x", false, false, nullptr));
  const std::string text = ReadFile(path);
  EXPECT_NE(text.find("<PluginName>CorvelV2 Pro</PluginName>"), std::string::npos);
  EXPECT_NE(text.find("<PluginVersion>v9.9.9</PluginVersion>"), std::string::npos);
  IByteChunk chunk;
  ASSERT_TRUE(mPlug->WriteStateXML(chunk));
  // The first 4 bytes of the chunk are the 32-bit length that comes before the XML text, as in
  // XmlBlock, so they are skipped before searching the text.
  const std::string state(reinterpret_cast<const char*>(chunk.GetData()) + 4, chunk.Size() - 4);
  EXPECT_NE(state.find("<PluginName>CorvelV2</PluginName>"), std::string::npos)
      << "memory forms take no override";
}

TEST_F(Restriction, MakingAPresetAppendsOrTakesTheFirstFreeSlot)
{
  // With appending off, each new preset takes the first free slot of the plug-in's two.
  mPlug->mAppendPresets = false;
  mPlug->MakeXMLPreset("First");
  mPlug->MakeXMLPreset("Second");
  mPlug->MakeXMLPreset("Third"); // no free slot left: nothing happens
  EXPECT_STREQ(mPlug->GetPresetName(0), "First");
  EXPECT_STREQ(mPlug->GetPresetName(1), "Second");
  EXPECT_TRUE(mPlug->mPresetLists.mExtraPresets.empty());
  mPlug->mAppendPresets = true;
  // With appending on, the preset goes into the extra list and not into a slot. Alpha is given 9,
  // and Beta and Gamma keep their defaults of 1 and 0.
  mPlug->MakeXMLPreset("Appended", {{0, 9.0}});
  ASSERT_EQ(mPlug->mPresetLists.mExtraPresets.size(), 1u);
  EXPECT_STREQ(mPlug->mPresetLists.mExtraPresets[0]->mName, "Appended");
  EXPECT_GT(mPlug->UnserializeState(mPlug->mPresetLists.mExtraPresets[0]->mChunk, 0), 0);
  EXPECT_EQ(Values(), (std::vector<double>{9.0, 1.0, 0.0}));
}

} // namespace
