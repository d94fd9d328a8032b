// The editor laid out on the artwork this build made for its bundle: every image loads at 1x, 2x
// and 3x without a placeholder or a message, and the pixels drawn at 2x and 3x come from the files
// drawn for them. (Where the controls sit is the artwork's layout table: the layout's tests check
// that the editor follows it, the artwork's that it keeps every control inside the picture and
// clear of the others.)
#include "platform/graphics/IBitmapBase.h"
#include "platform/graphics/ICornerResizerControl.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace editortest;

namespace
{
class Artwork : public ProductEditor, public testing::WithParamInterface<double>
{
};
} // namespace

TEST_P(Artwork, EveryImageLoadsPreparedForTheScale)
{
  SetFromHost(kGUIScale, GetParam());
  testing::internal::CaptureStderr();
  OpenEditor editor(*mPlug, CORVEL_RESOURCES_DIR);
  editor.G().DrawDirty();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  IGraphics& g = editor.G();
  ASSERT_EQ(g.GetDrawScale(), static_cast<float>(GetParam()));

  std::vector<std::pair<int, IControl*>> withImages;
  for (int i = 0; i < g.NControls(); ++i)
    withImages.emplace_back(i, g.GetControl(i));
  withImages.emplace_back(-1, g.GetCornerResizer());
  int images = 0;
  for (const auto& [i, control] : withImages)
    if (const auto* bitmap = dynamic_cast<const IBitmapBase*>(control))
    {
      ++images;
      EXPECT_FALSE(bitmap->GetBitmap().IsPlaceholder()) << i;
      // Prepared for this scale: each frame is a whole number of device pixels, drawn 1:1.
      const APIBitmap* pixels = bitmap->GetBitmap().GetAPIBitmap();
      EXPECT_EQ(pixels->Scale(), g.GetTotalScale()) << i;
      EXPECT_EQ(pixels->CellW(), static_cast<int>(std::lround(control->GetRECT().W() * g.GetTotalScale())))
          << i;
    }
  EXPECT_EQ(images, 17); // the background, fifteen controls and the resize handle
}

INSTANTIATE_TEST_SUITE_P(Scales, Artwork, testing::Values(0.5, 1.0, 2.0, 3.0),
                         [](const testing::TestParamInfo<double>& info)
                         { return "Scale" + std::to_string(static_cast<int>(info.param * 100)); });

TEST(ArtworkFiles, EveryImageHasItsThreeResolutions)
{
  for (const corvelart::ImageSpec& image : TestImages())
    for (const char* suffix : {".png", "@2x.png", "@3x.png"})
      EXPECT_TRUE(std::filesystem::exists(std::string(CORVEL_RESOURCES_DIR) + "/" + image.stem + suffix))
          << image.stem << suffix;
  for (const char* font :
       {"Roboto-Regular.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "CorvelV2 manual.pdf"})
    EXPECT_TRUE(std::filesystem::exists(std::string(CORVEL_RESOURCES_DIR) + "/" + font)) << font;
}
