// The readers of preset documents: which documents they accept, how values are applied, and what
// each reader does besides (slot name, notifications, host edits, editor).
#include "tests/presets/PresetTestSupport.h"
#include "tools/ComponentHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace fs = std::filesystem;
using namespace presetstest;

// One document and its expected outcome for all three reader paths in the test below; a refused
// case still lists what was applied before the failure.
struct ReaderCase
{
  std::string label;
  std::string document;
  bool accepted;
  std::map<int, double> changed; // every other parameter keeps its default
};

// Only the label is printed, so the generated test names and failure output stay readable.
void PrintTo(const ReaderCase& c, std::ostream* os)
{
  *os << c.label;
}

// Starts from DocParts' own defaults and replaces only the member the pointer names; an empty text
// drops that part altogether, as the "no version element" case shows.
DocParts With(std::string DocParts::*part, std::string text)
{
  DocParts parts;
  parts.*part = std::move(text);
  return parts;
}

const double kInf = std::numeric_limits<double>::infinity();

// The plug-in name must match exactly, in case and length, apart from surrounding blanks. The
// vendor must match, and a version element must exist, though its text is ignored. The preset's
// first attribute must be its name, and the first child of the parameter list must be a Param.
// Values are read like strtod: " 12.5abc" gives 12.5, "abc" gives 0, and "1e3x" gives 1000, which
// is the default and so is not listed. Then they are clamped, and enumerated ones are rounded half
// up.
const ReaderCase kReaderCases[] = {
    {"a valid document", Document({}), true, {{kSlope, 60}}},
    {"another plug-in name, case only",
     Document(With(&DocParts::name, "<PluginName>corvelV2</PluginName>")),
     false,
     {}},
    {"another plug-in name, sorting next",
     Document(With(&DocParts::name, "<PluginName>CorvelV1</PluginName>")),
     false,
     {}},
    {"a plug-in name with a suffix",
     Document(With(&DocParts::name, "<PluginName>CorvelV2x</PluginName>")),
     false,
     {}},
    // The parser condenses white space around texts.
    {"blanks around the plug-in name",
     Document(With(&DocParts::name, "<PluginName> CorvelV2 </PluginName>")),
     true,
     {{kSlope, 60}}},
    {"another vendor", Document(With(&DocParts::vendor, "<PluginVendor>Orvantb</PluginVendor>")), false, {}},
    {"a vendor element without text", Document(With(&DocParts::vendor, "<PluginVendor />")), false, {}},
    {"no version element", Document(With(&DocParts::version, "")), false, {}},
    {"any version text",
     Document(With(&DocParts::version, "<PluginVersion>v9</PluginVersion>")),
     true,
     {{kSlope, 60}}},
    {"another root", "<?xml version=\"1.0\" ?><PresetTree><Preset name=\"x\" /></PresetTree>", false, {}},
    {"malformed XML", Document({}).substr(0, 200), false, {}},
    {"an attribute before the preset's name",
     Document(With(&DocParts::presetOpen, "<Preset id=\"1\" name=\"x\">")),
     false,
     {}},
    {"a preset without name", Document(With(&DocParts::presetOpen, "<Preset>")), false, {}},
    {"no parameters", Document(With(&DocParts::parameters, "")), false, {}},
    {"a comment first among the parameters",
     DocumentWithParams("<!-- c --><Param name=\"Slope\" val=\"60\" />"),
     false,
     {}},
    {"unknown and unnamed parameters are skipped",
     DocumentWithParams("<Param name=\"Tilt\" val=\"1\" /><Param val=\"2\" /><Param name=\"\" val=\"3\" />"
                        "<Param name=\"Slope\" val=\"60\" />"),
     true,
     {{kSlope, 60}}},
    {"names compare whole",
     DocumentWithParams("<Param name=\"slope\" val=\"1\" /><Param name=\"Slope \" val=\"2\" />"),
     true,
     {}},
    {"a later duplicate wins",
     DocumentWithParams("<Param name=\"Slope\" val=\"60\" /><Param name=\"Slope\" val=\"70\" />"),
     true,
     {{kSlope, 70}}},
    {"comments between parameters are skipped",
     DocumentWithParams("<Param name=\"Slope\" val=\"60\" /><!-- x --><Param name=\"Mix\" val=\"40\" />"),
     true,
     {{kSlope, 60}, {kMix, 40}}},
    {"another element ends the read with what came before applied",
     DocumentWithParams("<Param name=\"Slope\" val=\"60\" /><Value name=\"Gain\" val=\"3\" />"
                        "<Param name=\"Mix\" val=\"40\" />"),
     false,
     {{kSlope, 60}}},
    {"a missing value is 0, clamped",
     DocumentWithParams("<Param name=\"Center Frequency\" />"),
     true,
     {{kCFrequency, 10}}},
    {"enumerated values round to steps, halves up",
     DocumentWithParams(
         "<Param name=\"Channel Mode\" val=\"1.6\" /><Param name=\"Monitor Mode\" val=\"2.5\" />"),
     true,
     {{kChanMode, 2}, {kChanMonitor, 3}}},
    {"continuous values stay, ranges clamp",
     DocumentWithParams("<Param name=\"Slope\" val=\"50.5\" /><Param name=\"Quality\" val=\"7\" />"
                        "<Param name=\"Mix\" val=\"-3\" />"),
     true,
     {{kSlope, 50.5}, {kQuality, 4}, {kMix, 0}}},
    {"numbers as the C conversion reads them",
     DocumentWithParams("<Param name=\"Slope\" val=\" 12.5abc\" /><Param name=\"Gain\" val=\"inf\" />"
                        "<Param name=\"Mix\" val=\"abc\" /><Param name=\"Center Frequency\" val=\"1e3x\" />"),
     true,
     {{kSlope, 12.5}, {kGain, 24}, {kMix, 0}}},
    {"a value that is not a number is skipped",
     DocumentWithParams("<Param name=\"Slope\" val=\"nan\" />"),
     true,
     {}},
    {"a huge value clamps",
     DocumentWithParams("<Param name=\"Gain\" val=\"-1e308\" />"),
     true,
     {{kGain, -24}}},
};

class Readers : public testing::TestWithParam<ReaderCase>
{
protected:
  // Compares every parameter exactly: it must equal its listed change or else its default, and the
  // parameter's name is shown when a check fails.
  void ExpectValues(const CorvelV2& plug, const std::map<int, double>& changed)
  {
    for (int i = 0; i < plug.NParams(); ++i)
    {
      const auto it = changed.find(i);
      const double expected = it != changed.end() ? it->second : plug.GetParam(i)->GetDefault();
      EXPECT_EQ(plug.GetParam(i)->Value(), expected) << plug.GetParam(i)->GetName();
    }
  }

  corveltest::TempDataHome mHome;
};

// The same case goes through the state-block reader, the file reader applying values, and the file
// reader in its checking mode; all three must agree on acceptance.
TEST_P(Readers, TheStateReaderAcceptsAndAppliesAsTheFileReaderDoes)
{
  const ReaderCase& c = GetParam();
  {
    RecordingPlugPtr plug = MakeRecordingPlug();
    IByteChunk chunk;
    // Ten unrelated bytes come first, and the read starts at offset 10, so the reader must honour
    // the start position it is given.
    chunk.PutBytes("0123456789", 10); // the block may start anywhere
    chunk.PutChunk(XmlBlock(c.document));
    const int result = plug->ReadStateXML(chunk, 10, false, kPresetParamList);
    // On success the result is the end position, 10 + 4 + the text length, which here is the
    // chunk's whole size.
    EXPECT_EQ(result, c.accepted ? chunk.Size() : 0);
    ExpectValues(*plug, c.changed);
    EXPECT_EQ(plug->mChanges.size(), c.accepted ? 15u : 0u) << "every parameter is handed on after a read";
    for (const RecordingPlug::Change& change : plug->mChanges)
      EXPECT_EQ(change.source, kParamSourcePreset);
  }
  const fs::path path = mHome.Path() / "case.ovs";
  WriteFile(path, c.document);
  {
    RecordingPlugPtr plug = MakeRecordingPlug();
    std::string name;
    // The same document as a file must give the same answer and the same values as the block read.
    EXPECT_EQ(plug->ReadPresetFile(path.string(), name, false, false, false, false, nullptr), c.accepted);
    ExpectValues(*plug, c.changed);
  }
  {
    RecordingPlugPtr plug = MakeRecordingPlug();
    std::string name;
    // Only the fourth argument differs from the read above; with it set, the answer still matches
    // the case.
    EXPECT_EQ(plug->ReadPresetFile(path.string(), name, false, true, false, false, nullptr), c.accepted);
    EXPECT_EQ(ValuesOf(*plug), Defaults(*plug)) << "checking changes nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, Readers, testing::ValuesIn(kReaderCases),
                         [](const testing::TestParamInfo<ReaderCase>& info)
                         { return "Case" + std::to_string(info.index); });

class ReaderDetails : public testing::Test
{
protected:
  // The default file name is reused, so each write replaces the previous document at that path.
  fs::path WriteDocument(const std::string& document, const char* fileName = "p.ovs")
  {
    const fs::path path = mHome.Path() / fileName;
    WriteFile(path, document);
    return path;
  }

  corveltest::TempDataHome mHome;
  RecordingPlugPtr mPlug = MakeRecordingPlug();
};

TEST_F(ReaderDetails, BlockLengthsThatDoNotFitFail)
{
  const std::string doc = Document({});
  // The length field is set to zero, to a negative number, to one byte past the text, and to
  // INT32_MAX. The start is set before the chunk and far past it. One chunk is too short to hold a
  // length at all. Every one of these must return 0 without reading outside the chunk.
  EXPECT_EQ(mPlug->ReadStateXML(XmlBlock(doc, 0), 0, false, kPresetParamList), 0);
  EXPECT_EQ(mPlug->ReadStateXML(XmlBlock(doc, -5), 0, false, kPresetParamList), 0);
  EXPECT_EQ(
      mPlug->ReadStateXML(XmlBlock(doc, static_cast<int32_t>(doc.size()) + 1), 0, false, kPresetParamList),
      0);
  EXPECT_EQ(
      mPlug->ReadStateXML(XmlBlock(doc, std::numeric_limits<int32_t>::max()), 0, false, kPresetParamList), 0);
  EXPECT_EQ(mPlug->ReadStateXML(XmlBlock(doc), -1, false, kPresetParamList), 0);
  EXPECT_EQ(mPlug->ReadStateXML(XmlBlock(doc), 1000000, false, kPresetParamList), 0);
  IByteChunk threeBytes;
  threeBytes.PutBytes("abc", 3);
  EXPECT_EQ(mPlug->ReadStateXML(threeBytes, 0, false, kPresetParamList), 0);
  EXPECT_EQ(ValuesOf(*mPlug), Defaults(*mPlug));
  // A failed read reports no changes at all.
  EXPECT_TRUE(mPlug->mChanges.empty());
}

TEST_F(ReaderDetails, ANulInsideTheBlockEndsTheText)
{
  const std::string doc = Document({});
  const std::string withTail = doc + std::string(1, '\0') + "garbage after the document";
  // Text after a NUL is ignored, yet the returned position still covers the whole block: 4 + the
  // document + 1 + the tail.
  EXPECT_EQ(mPlug->ReadStateXML(XmlBlock(withTail), 0, false, kPresetParamList),
            4 + static_cast<int>(withTail.size()));
  EXPECT_EQ(mPlug->GetParam(kSlope)->Value(), 60);

  std::string cut = doc;
  // With a NUL at "<Parameter>", the text ends before the parameter list and before the closing
  // tags, so the read fails.
  cut[cut.find("<Parameter>")] = '\0';
  EXPECT_EQ(mPlug->ReadStateXML(XmlBlock(cut), 0, false, kPresetParamList), 0);
}

TEST_F(ReaderDetails, AByteOrderMarkIsHonouredInBlocksButNotInFiles)
{
  // A UTF-8 byte order mark before the document is accepted in a state block; both file readers
  // refuse the same bytes.
  const std::string withMark = "\xEF\xBB\xBF" + Document({});
  EXPECT_GT(mPlug->ReadStateXML(XmlBlock(withMark), 0, false, kPresetParamList), 0);
  std::string name;
  EXPECT_FALSE(
      mPlug->ReadPresetFile(WriteDocument(withMark).string(), name, false, false, false, false, nullptr));
  std::vector<double> values(15, 0.0);
  EXPECT_FALSE(mPlug->ReadPresetFileValues(WriteDocument(withMark).string(), values, name, false));
}

TEST_F(ReaderDetails, TheStateReaderRenamesSlotZeroOnceThePresetIsFound)
{
  DocParts parts;
  // The name is 300 characters long and is stored as its first 255; the parameter list begins with
  // a non-Param element, so the read fails after the rename.
  parts.presetOpen = "<Preset name=\"" + std::string(300, 'n') + "\">";
  parts.parameters = "<Other />";
  EXPECT_EQ(mPlug->ReadStateXML(XmlBlock(Document(parts)), 0, false, kPresetParamList), 0);
  EXPECT_EQ(std::string(mPlug->GetPresetName(0)), std::string(255, 'n'))
      << "renamed although the read failed";

  // With a foreign plug-in name, the document is refused before its Preset element is reached.
  parts.name = "<PluginName>Other</PluginName>";
  parts.presetOpen = "<Preset name=\"Never\">";
  EXPECT_EQ(mPlug->ReadStateXML(XmlBlock(Document(parts)), 0, false, kPresetParamList), 0);
  EXPECT_EQ(std::string(mPlug->GetPresetName(0)), std::string(255, 'n'))
      << "a foreign document renames nothing";
}

TEST_F(ReaderDetails, TheNormalFileReadAppliesThroughTheSlotAndTellsHostAndEditor)
{
  // The handler records every edit the plug-in sends to the host, so the test can count the
  // performed edits.
  corvelhost::ComponentHandler handler;
  mPlug->setComponentHandler(&handler);
  DocParts parts;
  parts.presetOpen = "<Preset name=\"Warm\">";
  parts.parameters = "<Param name=\"Slope\" val=\"70\" /><Param name=\"Filter Mode\" val=\"2\" />";
  std::string name;
  ASSERT_TRUE(mPlug->ReadPresetFile(WriteDocument(Document(parts)).string(), name, false, false, false, false,
                                    nullptr));
  EXPECT_EQ(name, "Warm");
  EXPECT_STREQ(mPlug->GetPresetName(0), "Warm");
  EXPECT_EQ(mPlug->GetParam(kSlope)->Value(), 70);
  EXPECT_EQ(mPlug->GetParam(kDAMode)->Value(), 2);
  // Every one of the 15 parameters is handed on in index order, including the ones the file did
  // not change.
  ASSERT_EQ(mPlug->mChanges.size(), 15u);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(mPlug->mChanges[i].idx, i);
  EXPECT_EQ(mPlug->mSentToEditor.size(), 15u);
  int performed = 0;
  for (const auto& edit : handler.Edits())
    if (edit.kind == corvelhost::ComponentHandler::Edit::kPerform)
    {
      // Each performed edit carries the parameter's normalized value after the read, so the host
      // receives the values that were applied.
      EXPECT_EQ(edit.value, mPlug->GetParam(static_cast<int>(edit.id))->GetNormalized());
      ++performed;
    }
  EXPECT_EQ(performed, 15);

  // Slot 0 now holds the file's state: restoring it gives the same values.
  mPlug->GetParam(kSlope)->Set(10);
  ASSERT_TRUE(mPlug->RestorePreset(0));
  EXPECT_EQ(mPlug->GetParam(kSlope)->Value(), 70);
  mPlug->setComponentHandler(nullptr);
}

TEST_F(ReaderDetails, TheDefaultModeAppliesQuietlyAndStoresIntoTheSlot)
{
  DocParts parts;
  parts.presetOpen = "<Preset name=\"Studio\">";
  parts.parameters = "<Param name=\"Mix\" val=\"30\" />";
  std::string name;
  // With the third argument set, the values are applied and stored in slot 0 under the file's
  // name, but no change is reported.
  ASSERT_TRUE(mPlug->ReadPresetFile(WriteDocument(Document(parts)).string(), name, true, false, false, false,
                                    nullptr));
  EXPECT_EQ(mPlug->GetParam(kMix)->Value(), 30);
  EXPECT_TRUE(mPlug->mChanges.empty());
  EXPECT_STREQ(mPlug->GetPresetName(0), "Studio");
  mPlug->GetParam(kMix)->Set(100);
  ASSERT_TRUE(mPlug->RestorePreset(0));
  EXPECT_EQ(mPlug->GetParam(kMix)->Value(), 30);
}

TEST_F(ReaderDetails, DataIsCopiedOnlyWhenAskedAndPresent)
{
  DocParts parts;
  // The Data element is appended to the version part, so it sits right after the PluginVersion
  // element.
  parts.version += "<Data>payload</Data>";
  const fs::path withData = WriteDocument(Document(parts), "with.ovs");
  const fs::path without = WriteDocument(Document({}), "without.ovs");
  std::string name, data = "untouched";
  // Without the sixth argument the data string is left alone even though the file has a Data
  // element.
  ASSERT_TRUE(mPlug->ReadPresetFile(withData.string(), name, false, true, false, false, &data));
  EXPECT_EQ(data, "untouched");
  ASSERT_TRUE(mPlug->ReadPresetFile(withData.string(), name, false, true, false, true, &data));
  EXPECT_EQ(data, "payload");
  data = "untouched";
  // A file without a Data element leaves the string as it was instead of clearing it.
  ASSERT_TRUE(mPlug->ReadPresetFile(without.string(), name, false, true, false, true, &data));
  EXPECT_EQ(data, "untouched");
}

TEST_F(ReaderDetails, ValuesAreReadAsWrittenAndMissingOnesStay)
{
  const fs::path path = WriteDocument(
      DocumentWithParams("<Param name=\"Mix\" val=\"250\" /><Param name=\"Channel Mode\" val=\"1.6\" />"));
  // The array is prefilled with -7 so that every slot the file does not name is visibly untouched.
  std::vector<double> values(15, -7.0);
  std::string name;
  ASSERT_TRUE(mPlug->ReadPresetFileValues(path.string(), values, name, false));
  EXPECT_EQ(name, "From a test");
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(values[i], i == kMix ? 250.0 : i == kChanMode ? 1.6 : -7.0) << i;
  EXPECT_EQ(ValuesOf(*mPlug), Defaults(*mPlug));

  std::vector<double> two(2, -7.0); // a short array takes only what fits
  // Neither value in the file belongs at index 0 or 1, so the two-element array stays all -7 and
  // the read still succeeds.
  EXPECT_TRUE(mPlug->ReadPresetFileValues(path.string(), two, name, false));
  EXPECT_EQ(two, std::vector<double>(2, -7.0));
  // A path with no file fails.
  EXPECT_FALSE(mPlug->ReadPresetFileValues((mHome.Path() / "missing.ovs").string(), values, name, false));
}

} // namespace
