// The preset document as the writers print it, the guard against hostile nesting, and the file
// writer's failure handling.
#include "presets/PresetDocument.h"
#include "presets/XmlParserLimits.h"
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace
{
namespace fs = std::filesystem;
using namespace presetstest;

// The exact text the writer produces for the defaults: a declaration, three header elements,
// four-space indentation, one line per parameter in index order, values with six decimals, and a
// final newline. The tests below also use it as a parser-limits case and as the base of the padded
// file.
const char kDefaultStateXml[] = R"(<?xml version="1.0" ?>
<PresetXMLTree version="1">
    <PluginVendor>Orvanta</PluginVendor>
    <PluginName>CorvelV2</PluginName>
    <PluginVersion>v2.3.12</PluginVersion>
    <Preset name="Init">
        <Parameter>
            <Param name="GUI Scale" val="1.000000" />
            <Param name="ByPass" val="0.000000" />
            <Param name="Toggle Tooltips" val="1.000000" />
            <Param name="Quality" val="0.000000" />
            <Param name="Slope" val="50.000000" />
            <Param name="Center Frequency" val="1000.000000" />
            <Param name="Clip Protection" val="1.000000" />
            <Param name="Unit Gain" val="0.000000" />
            <Param name="Limit Spectrum" val="0.000000" />
            <Param name="Channel Mode" val="0.000000" />
            <Param name="Monitor Mode" val="0.000000" />
            <Param name="Mix" val="100.000000" />
            <Param name="Gain" val="0.000000" />
            <Param name="Filter Mode" val="0.000000" />
            <Param name="Online Update Check" val="1.000000" />
        </Parameter>
    </Preset>
</PresetXMLTree>
)";

// Each test gets its own data home and a fresh plug-in that still holds every default.
class PresetDocumentTest : public testing::Test
{
protected:
  corveltest::TempDataHome mHome;
  RecordingPlugPtr mPlug = MakeRecordingPlug();
};

TEST_F(PresetDocumentTest, TheDefaultStatePrintsExactly)
{
  IByteChunk chunk;
  // The state block is a 4-byte length followed by exactly that many bytes of text.
  ASSERT_TRUE(mPlug->WriteStateXML(chunk));
  int32_t length = 0;
  // Get returns the position after the value it read, so reading the int32 at offset 0 gives 4.
  ASSERT_EQ(chunk.Get(&length, 0), 4);
  ASSERT_EQ(chunk.Size(), 4 + length) << "no NUL after the text";
  const std::string text(reinterpret_cast<const char*>(chunk.GetData()) + 4, static_cast<size_t>(length));
  EXPECT_EQ(text, kDefaultStateXml);
  // 25 lines: declaration 1, root open 1, vendor, name and version 3, Preset open 1, Parameter
  // open 1, parameters 15, the two closing tags 2, root close 1.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
}

TEST_F(PresetDocumentTest, TheFileFormMatchesTheMemoryFormAndCarriesDataWhenAsked)
{
  const fs::path path = mHome.Path() / "p.ovs";
  // Saved under "Init" without data, the file's text is byte for byte the in-memory text.
  ASSERT_TRUE(mPlug->WritePresetFile(path.string(), "Init", false, false, nullptr));
  EXPECT_EQ(ReadFile(path), kDefaultStateXml);

  ASSERT_TRUE(mPlug->WritePresetFile(path.string(), "Mine", false, true, "a & b"));
  std::string expected = kDefaultStateXml;
  // 20 is the length of <Preset name="Init">; swapping in "Mine", which has the same length,
  // leaves the rest of the text in place.
  expected.replace(expected.find("<Preset name=\"Init\">"), 20, "<Preset name=\"Mine\">");
  // The Data element goes directly before the Preset element, on its own indented line, with the
  // ampersand escaped.
  expected.insert(expected.find("    <Preset"), "    <Data>a &amp; b</Data>\n");
  EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(PresetDocumentTest, TextsAreEscapedAndReadBack)
{
  const fs::path path = mHome.Path() / "escaped.ovs";
  // The name holds all five XML-special characters, so the round trip must escape and unescape
  // each one, in the attribute as well as in the data text.
  const std::string name = "<\"Tom's\" & 'Jerry'>";
  ASSERT_TRUE(mPlug->WritePresetFile(path.string(), name.c_str(), false, true, "x < y"));
  std::string readName, data;
  ASSERT_TRUE(mPlug->ReadPresetFile(path.string(), readName, false, true, false, true, &data));
  EXPECT_EQ(readName, name);
  EXPECT_EQ(data, "x < y");
}

// Files edited elsewhere may end lines with "\r\n" or "\r": both read as "\n", in the document's
// structure and inside a name.
TEST_F(PresetDocumentTest, CarriageReturnsInAFileReadAsLineBreaks)
{
  const fs::path written = mHome.Path() / "written.ovs";
  // "A|B|C|D" is a marker that survives the line-ending swap below and is then replaced by a name
  // with mixed line ends.
  ASSERT_TRUE(mPlug->WritePresetFile(written.string(), "A|B|C|D", false, false, nullptr));
  const std::string text = ReadFile(written);
  // Three passes: line feeds unchanged, CR LF pairs, and lone carriage returns.
  for (const std::string lineEnd : {"\n", "\r\n", "\r"})
  {
    std::string edited;
    for (const char c : text)
      edited += c == '\n' ? lineEnd : std::string(1, c);
    // The name mixes CR LF, a lone CR, a lone LF and CR followed by CR LF. Each break becomes one
    // "\n", and the last two make "\n\n", giving "A\nB\nC\nD\n\n".
    edited.replace(edited.find("A|B|C|D"), 7, "A\r\nB\rC\nD\r\r\n");
    const fs::path path = mHome.Path() / "edited.ovs";
    WriteFile(path, edited);
    std::string name;
    ASSERT_TRUE(mPlug->ReadPresetFile(path.string(), name, false, true, false, false, nullptr))
        << "line ends "
        << (lineEnd == "\n"   ? "LF"
            : lineEnd == "\r" ? "CR"
                              : "CRLF");
    EXPECT_EQ(name, "A\nB\nC\nD\n\n");
  }
}

TEST_F(PresetDocumentTest, NumbersIgnoreTheThreadsLocale)
{
  // In a German locale the decimal separator is a comma, so locale-dependent formatting would
  // print "-1,5" and parse "-1.5" only as far as "-1".
  locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
  if (!german) GTEST_SKIP() << "no German locale on this machine";
  mPlug->GetParam(kGain)->Set(-1.5);
  const locale_t previous = uselocale(german);
  IByteChunk chunk;
  const bool written = mPlug->WriteStateXML(chunk);
  // Gain is reset before the read, so the final check proves that the read restored -1.5.
  mPlug->GetParam(kGain)->Set(0.0);
  const int read = mPlug->ReadStateXML(chunk, 0, false, kPresetParamList);
  // The locale is restored before any assertion, so a failing ASSERT cannot return early and leave
  // the thread in the German locale.
  uselocale(previous);
  freelocale(german);
  ASSERT_TRUE(written);
  EXPECT_NE(std::string(chunk.GetData() + 4, chunk.GetData() + chunk.Size()).find("val=\"-1.500000\""),
            std::string::npos);
  // On success the reader returns the end position, which for a block at offset 0 is the chunk's
  // whole size.
  EXPECT_EQ(read, chunk.Size());
  EXPECT_EQ(mPlug->GetParam(kGain)->Value(), -1.5);
}

TEST_F(PresetDocumentTest, AFileThatCannotBeCreatedFails)
{
  EXPECT_FALSE(
      mPlug->WritePresetFile((mHome.Path() / "no/such/folder/p.ovs").string(), "x", false, false, nullptr));
  // A path that names an existing folder must fail as well, and it must not delete or replace that
  // folder.
  EXPECT_FALSE(mPlug->WritePresetFile(mHome.Path().string(), "x", false, false, nullptr))
      << "a folder's path";
  EXPECT_TRUE(fs::is_directory(mHome.Path()));
}

// A write that fails half-way (here the file-size limit, as a full disk would) must not cost the
// user the preset file that was there before.
TEST_F(PresetDocumentTest, AFailedWriteLeavesThePreviousFileWhole)
{
  const fs::path path = mHome.Path() / "keep.ovs";
  WriteFile(path, "previous content");
  struct rlimit previousLimit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
  struct rlimit small = previousLimit;
  // 300 bytes is far shorter than the document, so the write fails partway through.
  small.rlim_cur = 300;
  // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the signal
  // ignored, the write fails with an error instead.
  void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = mPlug->WritePresetFile(path.string(), "x", false, false, nullptr);
  // The limit and the handler are restored before any assertion, for the same reason as the locale
  // above.
  setrlimit(RLIMIT_FSIZE, &previousLimit);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFile(path), "previous content");
  // The data home should hold just two entries: the data folder and keep.ovs.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(mHome.Path()))
    ++entries;
  EXPECT_EQ(entries, 2) << "only the data folder and the preset file: no temporary file stays behind";
}

// One guard case: a label for the test output, the text to judge, and whether the guard should
// accept it.
struct NestingCase
{
  std::string label;
  std::string text;
  bool within;
};

// Googletest prints a failing parameter through PrintTo; printing only the label keeps the output
// short for texts of up to 100000 tags.
void PrintTo(const NestingCase& c, std::ostream* os)
{
  *os << c.label;
}

// Concatenates n copies of piece; an n of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int n)
{
  std::string text;
  for (int i = 0; i < n; ++i)
    text += piece;
  return text;
}

class ParserLimits : public testing::TestWithParam<NestingCase>
{
};

TEST_P(ParserLimits, JudgesTheText)
{
  const NestingCase& c = GetParam();
  // The guard receives an explicit length and judges only up to the first NUL within it.
  EXPECT_EQ(XmlWithinParserLimits(c.text.c_str(), c.text.size()), c.within);
}

// The cases pin the limits: 32 levels pass and 33 fail. Quoted "/>" or ">" inside an attribute
// neither closes nor ends a tag, so each of the 40 copies opens a level. Comments, CDATA,
// processing instructions and DOCTYPE add no depth. Each "<a/>" counts against kMaxXmlMarkup, and
// every attribute counts against kMaxXmlAttributes, even in a tag that never ends.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParserLimits,
    testing::Values(
        NestingCase{"the product's document", kDefaultStateXml, true},
        NestingCase{"32 levels", Repeat("<a>", 32) + Repeat("</a>", 32), true},
        NestingCase{"33 levels", Repeat("<a>", 33) + Repeat("</a>", 33), false},
        NestingCase{"many siblings stay shallow", Repeat("<a></a><b/>", 300), true},
        NestingCase{"empty elements do not nest", Repeat("<a x='1'/>", 100), true},
        NestingCase{"deep without end tags", Repeat("<a>", 100000), false},
        NestingCase{"quoted '/>' does not close", Repeat("<a x=\"/>\">", 40), false},
        NestingCase{"quoted '>' does not end the tag", Repeat("<a x='>'>", 40), false},
        NestingCase{"comments nest nothing", Repeat("<!-- <a><a><a> -->", 40), true},
        NestingCase{"CDATA nests nothing", "<a>" + Repeat("<![CDATA[<b><b>]]>", 40) + "</a>", true},
        NestingCase{"declarations nest nothing", Repeat("<?pi a=1 ?><!DOCTYPE x>", 40), true},
        NestingCase{"a NUL ends the text", "<a>" + std::string(1, '\0') + Repeat("<a>", 100), true},
        NestingCase{"too much markup", Repeat("<a/>", kMaxXmlMarkup + 1), false},
        NestingCase{"markup up to the limit", Repeat("<a/>", kMaxXmlMarkup), true},
        NestingCase{"attributes up to the limit", "<a " + Repeat("x='=' ", kMaxXmlAttributes) + "/>", true},
        NestingCase{"too many attributes", "<a " + Repeat("x='' ", kMaxXmlAttributes + 1) + "/>", false},
        NestingCase{"too many attributes in an unfinished tag", "<a " + Repeat("x='' ", 100000), false}),
    [](const testing::TestParamInfo<NestingCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(PresetDocumentTest, ElementsWithHugeAttributeListsAreRefusedAtOnce)
{
  // The parser would compare every attribute with all earlier ones: minutes for this document.
  std::string attributes;
  for (int i = 0; i < 200000; ++i)
    attributes += " a" + std::to_string(i) + "=''";
  // Read in full, this document would set Slope to 60; the refusal returns 0 and leaves every
  // default in place.
  const std::string doc = DocumentWithParams("<Param name=\"Slope\" val=\"60\"" + attributes + " />");
  EXPECT_EQ(mPlug->ReadStateXML(XmlBlock(doc), 0, false, kPresetParamList), 0);
  EXPECT_EQ(ValuesOf(*mPlug), Defaults(*mPlug));
}

// The parser steps over whole UTF-8 sequences; one cut short at the very end of the text must not
// take it past the text's end (the sanitizer build watches the reads).
TEST_F(PresetDocumentTest, TextsEndingInsideAMultiByteCharacterAreReadWithinBounds)
{
  const std::string doc = Document({});
  // Each lead byte starts a UTF-8 sequence of a different length, and none is followed by its
  // continuation bytes. Each one is appended at three places (after indentation, inside a tag
  // name, inside an attribute value), giving nine cut texts, each tried through the block reader
  // and the file reader.
  for (const char* lead : {"\xC3", "\xE0", "\xF0"})
    for (const char* place : {"\n        ", "\n        <Pa", "<Preset name=\""})
    {
      // The text is cut just after the chosen place, then the lone lead byte is added, so the text
      // ends mid-character.
      const std::string cut = doc.substr(0, doc.find(place) + std::strlen(place)) + lead;
      EXPECT_EQ(mPlug->ReadStateXML(XmlBlock(cut), 0, false, kPresetParamList), 0);
      const fs::path path = mHome.Path() / "cut.ovs";
      WriteFile(path, cut);
      std::string name;
      EXPECT_FALSE(mPlug->ReadPresetFile(path.string(), name, false, false, false, false, nullptr));
    }
  EXPECT_EQ(ValuesOf(*mPlug), Defaults(*mPlug));
}

TEST_F(PresetDocumentTest, DeeplyNestedDocumentsAreRefusedWithoutACrash)
{
  // 200000 unclosed Param tags are far beyond the 32-level limit; a parser that recursed into them
  // could exhaust the stack.
  const std::string deep = DocumentWithParams(Repeat("<Param>", 200000));
  EXPECT_EQ(mPlug->ReadStateXML(XmlBlock(deep), 0, false, kPresetParamList), 0);
  const fs::path path = mHome.Path() / "deep.ovs";
  WriteFile(path, deep);
  std::string name;
  EXPECT_FALSE(mPlug->ReadPresetFile(path.string(), name, false, false, false, false, nullptr));
  std::vector<double> values(15, 0.0);
  // The values reader uses the same guard and refuses the file too, without touching the array or
  // the plug-in.
  EXPECT_FALSE(mPlug->ReadPresetFileValues(path.string(), values, name, false));
  EXPECT_EQ(ValuesOf(*mPlug), Defaults(*mPlug));
}

} // namespace

// A preset file is read up to the size limit and not beyond; the padding is blank lines, which the
// document allows after its root.
TEST_F(PresetDocumentTest, AFileIsReadUpToTheSizeLimitAndNotBeyond)
{
  // Exactly at the limit the file loads; one byte more and it is refused.
  for (const size_t size : {kPresetFileLimitBytes, kPresetFileLimitBytes + 1})
  {
    SCOPED_TRACE(size);
    const fs::path path = mHome.Path() / "padded.ovs";
    const std::string document = kDefaultStateXml;
    // The file is padded with newlines to exactly size bytes; the limit is larger than the
    // document, so the subtraction cannot wrap.
    WriteFile(path, document + std::string(size - document.size(), '\n'));
    // Stderr is captured because a refusal is reported there, while a successful load prints
    // nothing.
    testing::internal::CaptureStderr();
    TiXmlDocument doc;
    const bool loaded = LoadPresetDocumentFile(path.string(), doc);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, size <= kPresetFileLimitBytes);
    EXPECT_EQ(messages.empty(), loaded) << messages;
  }
}
