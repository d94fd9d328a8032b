// The editor laid out on the artwork this build made for its bundle: every image loads at 1x, 2x
// and 3x without a placeholder or a message, every visible control lies inside the picture and
// clear of every other, and the pixels drawn at 2x and 3x come from the files drawn for them.
#include "platform/graphics/IBitmapBase.h"
#include "platform/graphics/ICornerResizerControl.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace editortest;

namespace
{
// The controls that show something: all but the hidden followers, the title's click area and the
// background the others sit on.
std::vector<int> VisibleControls()
{
  return {4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
}

class Artwork : public ProductEditor, public testing::WithParamInterface<double>
{
};
} // namespace

TEST_P(Artwork, EveryImageLoadsAndEveryControlFitsClearOfTheOthers)
{
  SetFromHost(kGUIScale, GetParam());
  testing::internal::CaptureStderr();
  OpenEditor editor(*mPlug, CORVEL_RESOURCES_DIR);
  editor.G().DrawDirty();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  IGraphics& g = editor.G();
  ASSERT_EQ(g.GetDrawScale(), static_cast<float>(GetParam()));

  const IRECT picture(0, 0, 420, 400);
  std::vector<std::pair<int, IRECT>> shown;
  for (int i : VisibleControls())
    shown.emplace_back(i, g.GetControl(i)->GetRECT());
  shown.emplace_back(-1, g.GetCornerResizer()->GetRECT());
  for (const auto& [i, rect] : shown)
  {
    EXPECT_TRUE(rect.HasArea()) << i;
    EXPECT_TRUE(picture.Contains(rect)) << "control " << i << " leaves the picture";
    if (const auto* bitmap = dynamic_cast<const IBitmapBase*>(g.GetControl(i)))
    {
      EXPECT_FALSE(bitmap->GetBitmap().IsPlaceholder()) << i;
      // Prepared for this scale: each frame is a whole number of device pixels, drawn 1:1.
      const APIBitmap* pixels = bitmap->GetBitmap().GetAPIBitmap();
      EXPECT_EQ(pixels->Scale(), g.GetTotalScale()) << i;
      EXPECT_EQ(pixels->CellW(), static_cast<int>(std::lround(rect.W() * g.GetTotalScale()))) << i;
    }
  }
  for (size_t a = 0; a < shown.size(); ++a)
    for (size_t b = a + 1; b < shown.size(); ++b)
      EXPECT_FALSE(shown[a].second.Intersects(shown[b].second))
          << "controls " << shown[a].first << " and " << shown[b].first << " overlap";
}

INSTANTIATE_TEST_SUITE_P(Scales, Artwork, testing::Values(0.5, 1.0, 2.0, 3.0),
                         [](const testing::TestParamInfo<double>& info)
                         { return "Scale" + std::to_string(static_cast<int>(info.param * 100)); });

TEST(ArtworkFiles, EveryImageHasItsThreeResolutions)
{
  for (const TestImage& image : TestImages())
  {
    const std::string stem = std::string(image.file).substr(0, std::string(image.file).size() - 4);
    for (const char* suffix : {".png", "@2x.png", "@3x.png"})
      EXPECT_TRUE(std::filesystem::exists(std::string(CORVEL_RESOURCES_DIR) + "/" + stem + suffix))
          << stem << suffix;
  }
  for (const char* font :
       {"Roboto-Regular.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "CorvelV2 manual.pdf"})
    EXPECT_TRUE(std::filesystem::exists(std::string(CORVEL_RESOURCES_DIR) + "/" + font)) << font;
}
