// The editor's layout as the artwork draws it, read from the generator's report: every control one
// frame of its image, all inside the 420 x 400 picture and clear of each other, and every printed
// label next to its own control and clear of the others. (That the editor puts its controls where
// the artwork draws them is the layout's test, against the same table.)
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

TEST_F(ArtworkLayout, GivesEveryControlOneFrameOfItsImage)
{
  EXPECT_EQ(sReport->editorWidth, 420);
  EXPECT_EQ(sReport->editorHeight, 400);
  std::map<std::string, const corveltest::ReportImage*> images;
  for (const auto& image : sReport->images)
  {
    EXPECT_GE(image.frames, 1) << image.stem;
    EXPECT_TRUE(images.emplace(image.stem, &image).second) << image.stem << " twice";
  }
  std::map<std::string, int> shown; // controls per image
  for (const ReportControl& c : sReport->controls)
  {
    SCOPED_TRACE(c.name);
    if (c.kind == "hidden")
    {
      EXPECT_EQ(c.stem, "-"); // a click area without an image (over the title)
      continue;
    }
    const auto image = images.find(c.stem);
    ASSERT_NE(image, images.end());
    EXPECT_EQ(c.rect.w, image->second->width);
    EXPECT_EQ(c.rect.h, image->second->height);
    ++shown[c.stem];
  }
  // Every image shows on a control; only the two channel selectors share one.
  EXPECT_EQ(shown.size(), images.size());
  for (const auto& [stem, count] : shown)
    EXPECT_EQ(count, stem == "selector_chanmode" ? 2 : 1) << stem;
  // The resize handle is a square in the bottom-right corner.
  const ReportControl* resize = Find("Resize");
  ASSERT_NE(resize, nullptr);
  EXPECT_EQ(resize->rect.w, resize->rect.h);
  EXPECT_EQ(resize->rect.Right(), 420);
  EXPECT_EQ(resize->rect.Bottom(), 400);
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
