// The editor's layout as the artwork draws it: the sixteen images with their frame counts, every
// control at its fixed corner with one frame of its image, all inside the 420 x 400 picture and
// clear of each other, and every printed label next to its own control and clear of the others.
#include "resources/common/FontSet.h"
#include "resources/common/Text.h"
#include "tests/resources/ArtworkReport.h"

#include <gtest/gtest.h>
#include <map>

namespace
{

using corveltest::ArtworkReport;
using corveltest::ReportControl;
using corveltest::ReportLabel;
using corveltest::ReportRect;

// The editor's fixed layout: control, image, frame count and top-left corner in editor units.
struct Placement
{
  const char* name;
  const char* stem;
  int frames;
  int x;
  int y;
};
const Placement kPlacements[] = {
    {"Background", "background", 1, 0, 0},
    {"Plugin menu", "pluginmenu", 2, 7, 7},
    {"Update icon", "iconupdateavailable", 2, 406, 8},
    {"ByPass", "led_active", 2, 26, 129},
    {"Clip Protection", "clip_protection", 2, 215, 57},
    {"Unit Gain", "auto_gain", 2, 151, 57},
    {"Limit Spectrum", "led_limit", 2, 348, 129},
    {"Filter Mode", "DA_button", 3, 8, 368},
    {"Quality", "selector_filtermode", 5, 15, 57},
    {"Channel Mode", "selector_chanmode", 5, 279, 57},
    {"Monitor Mode", "selector_chanmode", 5, 343, 57},
    {"Center Frequency", "simple_parameter", 1, 82, 57},
    {"Slope", "balance_gain", 31, 83, 131},
    {"Mix", "mix", 21, 348, 219},
    {"Gain", "gain", 49, 20, 219},
    {"Clip indicator", "led_clip", 11, 164, 100},
};

// A label counts as next to its control when no more than this far from it (editor units).
constexpr double kNextTo = 12;

class ArtworkLayout : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { sReport = new ArtworkReport(corveltest::ReadArtworkReport()); }
  static void TearDownTestSuite()
  {
    delete sReport;
    sReport = nullptr;
  }
  void SetUp() override { ASSERT_EQ(sReport->error, ""); }

  static const ReportControl* Find(const std::string& name)
  {
    for (const ReportControl& c : sReport->controls)
      if (c.name == name) return &c;
    return nullptr;
  }

  static ArtworkReport* sReport;
};

ArtworkReport* ArtworkLayout::sReport = nullptr;

TEST_F(ArtworkLayout, DrawsTheSixteenImagesOfTheEditorWithTheirFrameCounts)
{
  std::map<std::string, int> expected;
  for (const Placement& p : kPlacements)
    expected[p.stem] = p.frames;
  expected["button_resize"] = 2;
  std::map<std::string, int> drawn;
  for (const auto& image : sReport->images)
    drawn[image.stem] = image.frames;
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(expected.size(), 16u);
}

TEST_F(ArtworkLayout, PutsEveryControlAtItsCornerWithOneFrameOfItsImage)
{
  EXPECT_EQ(sReport->editorWidth, 420);
  EXPECT_EQ(sReport->editorHeight, 400);
  for (const Placement& p : kPlacements)
  {
    SCOPED_TRACE(p.name);
    const ReportControl* c = Find(p.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->stem, p.stem);
    EXPECT_EQ(c->rect.x, p.x);
    EXPECT_EQ(c->rect.y, p.y);
    for (const auto& image : sReport->images)
      if (image.stem == p.stem)
      {
        EXPECT_EQ(c->rect.w, image.width);
        EXPECT_EQ(c->rect.h, image.height);
      }
  }
  // The resize handle is a square in the bottom-right corner, as wide as its image.
  const ReportControl* resize = Find("Resize");
  ASSERT_NE(resize, nullptr);
  EXPECT_EQ(resize->rect.w, resize->rect.h);
  EXPECT_EQ(resize->rect.Right(), 420);
  EXPECT_EQ(resize->rect.Bottom(), 400);
  // The hidden click area over the title.
  const ReportControl* title = Find("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->kind, "hidden");
  EXPECT_EQ(title->rect.x, 278);
  EXPECT_EQ(title->rect.y, 7);
  EXPECT_EQ(title->rect.Right(), 408);
  EXPECT_EQ(title->rect.Bottom(), 32);
}

TEST_F(ArtworkLayout, KeepsEveryControlInsideThePictureAndClearOfTheOthers)
{
  for (const ReportControl& c : sReport->controls)
  {
    SCOPED_TRACE(c.name);
    EXPECT_GE(c.rect.x, 0);
    EXPECT_GE(c.rect.y, 0);
    EXPECT_LE(c.rect.Right(), sReport->editorWidth);
    EXPECT_LE(c.rect.Bottom(), sReport->editorHeight);
  }
  for (size_t i = 0; i < sReport->controls.size(); ++i)
    for (size_t j = i + 1; j < sReport->controls.size(); ++j)
    {
      const ReportControl& a = sReport->controls[i];
      const ReportControl& b = sReport->controls[j];
      if (a.kind != "visible" || b.kind != "visible") continue;
      EXPECT_FALSE(corveltest::Overlap(a.rect, b.rect)) << a.name << " overlaps " << b.name;
    }
}

TEST_F(ArtworkLayout, LabelsEveryControlThatIsNotAnIcon)
{
  for (const ReportControl& c : sReport->controls)
  {
    if (c.kind == "background" || c.name == "Plugin menu" || c.name == "Update icon" || c.name == "Resize")
      continue;
    bool labelled = false;
    for (const ReportLabel& label : sReport->labels)
      labelled = labelled || label.owner == c.name;
    EXPECT_TRUE(labelled) << c.name << " has no label";
  }
}

TEST_F(ArtworkLayout, PrintsEveryLabelNextToItsControlAndClearOfTheOthers)
{
  ASSERT_FALSE(sReport->labels.empty());
  for (const ReportLabel& label : sReport->labels)
  {
    SCOPED_TRACE(label.owner + ": " + label.text);
    EXPECT_GT(label.box.w, 0);
    EXPECT_GE(label.box.x, 0);
    EXPECT_GE(label.box.y, 0);
    EXPECT_LE(label.box.Right(), sReport->editorWidth);
    EXPECT_LE(label.box.Bottom(), sReport->editorHeight);
    if (label.owner != "-")
    {
      const ReportControl* owner = Find(label.owner);
      ASSERT_NE(owner, nullptr);
      EXPECT_LE(corveltest::Gap(label.box, owner->rect), kNextTo);
      if (owner->kind == "hidden") // the product name stays within the click area over it
      {
        EXPECT_EQ(corveltest::Gap(label.box, owner->rect), 0);
      }
    }
    for (const ReportControl& c : sReport->controls)
      if (c.kind == "visible" && c.name != label.owner)
      {
        EXPECT_FALSE(corveltest::Overlap(label.box, c.rect)) << "runs into " << c.name;
      }
  }
}

TEST_F(ArtworkLayout, PrintsNoLabelOverAnother)
{
  for (size_t i = 0; i < sReport->labels.size(); ++i)
    for (size_t j = i + 1; j < sReport->labels.size(); ++j)
    {
      const ReportLabel& a = sReport->labels[i];
      const ReportLabel& b = sReport->labels[j];
      EXPECT_FALSE(corveltest::Overlap(a.box, b.box)) << a.text << " runs into " << b.text;
    }
}

TEST_F(ArtworkLayout, ValueFieldHoldsTheWidestFrequencyText)
{
  // The field's control prints its value in DejaVu Sans 14, centred: the longest values have five
  // digits and the unit.
  corvelres::FontSet fonts;
  std::string error;
  ASSERT_TRUE(fonts.Load(CORVEL_RESOURCES_DIR, error)) << error;
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  corvelres::UseRasterFontOptions(cr);
  const corvelres::TextStyle style = {corvelres::FontId::DejaVu, 14, 0, {}};
  double widest = 0;
  double tallest = 0;
  for (const char* text : {"20000 Hz", "22000 Hz", "10000 Hz"})
  {
    const corvelres::Box ink = corvelres::InkBox(cr, fonts, style, text, 0, 0, corvelres::Align::Left);
    widest = std::max(widest, ink.w);
    tallest = std::max(tallest, ink.h);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);

  const ReportControl* field = Find("Center Frequency");
  ASSERT_NE(field, nullptr);
  EXPECT_GE(field->rect.w, widest + 2) << "no room beside the text";
  EXPECT_GE(field->rect.h, tallest + 8) << "no room above and below the text";
}

} // namespace

namespace
{

TEST(ArtworkGenerator, StopsAndNamesAMissingFontInsteadOfDrawingWithout)
{
  const corveltest::ProcessResult run =
      corveltest::RunProcess(CORVEL_ARTWORK_PATH, {"--fonts", "/nonexistent-font-folder", "--layout"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("/nonexistent-font-folder/"), std::string::npos) << run.err;
}

} // namespace
