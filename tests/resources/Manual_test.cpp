// The user manual: its markup, its printer (one page per section, never spilling over), and the
// PDF that the build puts into the bundle.
#include "resources/common/FontSet.h"
#include "resources/manual/ManualMarkup.h"
#include "resources/manual/ManualPdf.h"
#include "tests/support/HostProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using corvelmanual::Block;
using corvelmanual::Manual;

// The manual's shape in a line: every section as "#title" followed by its blocks, a heading as
// "h:text", a paragraph as "p:text", a bullet as "b:text", a table as "t:rows x columns".
std::string Shape(const Manual& manual)
{
  // With no subtitle the shape begins "T/", so a one-section manual reads like "T/ #A p:text".
  std::string shape = manual.title + "/" + manual.subtitle;
  for (const auto& section : manual.sections)
  {
    shape += " #" + section.title;
    for (const Block& block : section.blocks)
      switch (block.kind)
      {
      case Block::Kind::Heading:
        shape += " h:" + block.text;
        break;
      case Block::Kind::Paragraph:
        shape += " p:" + block.text;
        break;
      case Block::Kind::Bullet:
        shape += " b:" + block.text;
        break;
      case Block::Kind::Table:
        // Counts every row, the header included, and takes the column count from the first row, so
        // the shape assumes each table has at least one row. A header with two data rows of two
        // cells gives "t:3x2".
        shape += " t:" + std::to_string(block.rows.size()) + "x" + std::to_string(block.rows.front().size());
        break;
      }
  }
  return shape;
}

int CountPages(const std::string& pdf)
{
  int pages = 0;
  // Each match of "/Type /Page" is counted unless its 12 characters are "/Type /Pages", the page
  // tree node. Restarting the search at at + 1 finds every match. A file with one "/Pages" and
  // three "/Page" entries gives 3.
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    pages += pdf.compare(at, 12, "/Type /Pages") != 0;
  return pages;
}

struct MarkupCase
{
  const char* what;
  const char* text;
  const char* shape;
};

// Each case holds the description that gtest prints, the markup, and the shape it must parse to.
const MarkupCase kMarkupCases[] = {
    {"lines of a paragraph join; a blank line ends it", "title: T\n# A\none\ntwo\n\nthree\n",
     "T/ #A p:one two p:three"},
    {"indented lines continue a bullet, others start a paragraph",
     "title: T\n# A\n- first\n  more\n- second\nplain\n", "T/ #A b:first more b:second p:plain"},
    {"a table's rows follow its header until a blank line",
     "title: T\n# A\n| a | b |\n| 1 | 2 |\n| 3 | 4 |\n\n| c |\n", "T/ #A t:3x2 t:1x1"},
    {"a table right after a paragraph starts on its own", "title: T\n# A\ntext\n| a |\n| 1 |\n",
     "T/ #A p:text t:2x1"},
    {"headings inside a section, remarks skipped, a subtitle kept",
     "// remark\ntitle: T\nsubtitle: S\n# A\n## Part\ntext\n// remark\n# B\n", "T/S #A h:Part p:text #B"},
    {"blank and padded lines change nothing", "\n  title:   T  \n\n#   A  \n\n\n  text  \n", "T/ #A p:text"},
    {"cells keep inner blanks and may be empty", "title: T\n# A\n| a b |  |\n", "T/ #A t:1x2"},
};

// Makes a failing case print its description instead of the struct's raw bytes.
void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.what; }

class ManualMarkup : public ::testing::TestWithParam<MarkupCase>
{
};

TEST_P(ManualMarkup, ReadsTheDocumentsShape)
{
  Manual manual;
  std::string error;
  ASSERT_TRUE(corvelmanual::ParseManual(GetParam().text, manual, error)) << error;
  EXPECT_EQ(Shape(manual), GetParam().shape);
}

// Names the instances case0, case1 and so on, because the descriptions contain spaces, which test
// names cannot hold.
INSTANTIATE_TEST_SUITE_P(Cases, ManualMarkup, ::testing::ValuesIn(kMarkupCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct MarkupError
{
  const char* text;
  const char* error;
};

TEST(ManualMarkupErrors, NameTheLineAndTheFault)
{
  // Line numbers count from 1, with the title line included. Faults of the whole document, such as
  // a missing title or section, carry no line number.
  const MarkupError cases[] = {
      {"title: T\ntext\n# A\n", "line 2: text before the first section"},
      {"title: T\n## Part\n# A\n", "line 2: text before the first section"},
      {"title: T\n# A\n| a | b | c |\n| 1 | 2 |\n", "line 4: a table row with 2 cells under a header of 3"},
      {"title: T\n#\n", "line 2: a heading without text"},
      {"title: T\n# A\n##  \n", "line 3: a heading without text"},
      {"# A\ntext\n", "the manual has no title line"},
      {"title: T\n# A\ntitle: again\n", "line 3: the title belongs before the first section"},
      {"title: T\n", "the manual has no section"},
  };
  for (const MarkupError& c : cases)
  {
    Manual manual;
    std::string error;
    EXPECT_FALSE(corvelmanual::ParseManual(c.text, manual, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

class ManualPrinter : public ::testing::Test
{
protected:
  // Fonts come from the resources folder, and a failed load stops the test before anything is
  // printed.
  void SetUp() override { ASSERT_TRUE(mFonts.Load(CORVEL_RESOURCES_DIR, mError)) << mError; }

  Manual Parse(const std::string& text)
  {
    Manual manual;
    // EXPECT rather than ASSERT, since ASSERT cannot return a value. On a parse failure the test
    // is marked failed and goes on with whatever the parser filled in.
    EXPECT_TRUE(corvelmanual::ParseManual(text, manual, mError)) << mError;
    return manual;
  }

  // One file per test and process: ctest runs these tests side by side.
  const std::string mPath = ::testing::TempDir() + "corvel-manual-" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                            std::to_string(getpid()) + ".pdf";
  const corvelmanual::PrintInfo mInfo = {"1.0.0", "Maker"};
  corvelres::FontSet mFonts;
  std::string mError;
};

TEST_F(ManualPrinter, PrintsEachSectionOnAPageOfItsOwn)
{
  // Three sections, each holding one kind of block, must give exactly three pages.
  const Manual manual = Parse("title: T\n# One\ntext\n# Two\n- item\n# Three\n| a | b |\n| 1 | 2 |\n");
  ASSERT_TRUE(corvelmanual::WriteManualPdf(manual, mInfo, mFonts, mPath, mError)) << mError;
  const std::string pdf = corveltest::ReadTextFile(mPath);
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  EXPECT_EQ(CountPages(pdf), 3);
}

TEST_F(ManualPrinter, RefusesASectionTooLongForItsPage)
{
  std::string text = "title: T\n# Short\ntext\n# Long\n";
  // The 80 one-line paragraphs overflow the single page of "Long", while "Short" fits, so the
  // error must name "Long".
  for (int i = 0; i < 80; ++i)
    text += "A paragraph that takes its line.\n\n";
  const Manual manual = Parse(text);
  EXPECT_FALSE(corvelmanual::WriteManualPdf(manual, mInfo, mFonts, mPath, mError));
  EXPECT_EQ(mError, "the section \"Long\" does not fit on its page");
}

TEST_F(ManualPrinter, ReportsAFileItCannotWrite)
{
  const Manual manual = Parse("title: T\n# One\ntext\n");
  // The folder does not exist, so the write fails, and the error must name the path.
  EXPECT_FALSE(corvelmanual::WriteManualPdf(manual, mInfo, mFonts, "/nonexistent-folder/manual.pdf", mError));
  EXPECT_NE(mError.find("/nonexistent-folder/manual.pdf"), std::string::npos) << mError;
}

TEST(BundledManual, IsAPdfWithOnePagePerSectionOfItsText)
{
  Manual manual;
  std::string error;
  ASSERT_TRUE(corvelmanual::ParseManual(corveltest::ReadTextFile(CORVEL_MANUAL_SOURCE), manual, error))
      << error;
  const std::string pdf =
      corveltest::ReadTextFile(std::string(CORVEL_RESOURCES_DIR) + "/CorvelV2 manual.pdf");
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  // Requiring at least eight sections guards against a parse that quietly yields only a few, which
  // would make the page comparison below pass trivially.
  EXPECT_GE(manual.sections.size(), 8u);
  EXPECT_EQ(CountPages(pdf), static_cast<int>(manual.sections.size()));
}

} // namespace
