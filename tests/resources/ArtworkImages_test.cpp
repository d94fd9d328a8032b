// The images and fonts in the bundle's resource folder: every image at 1x, 2x and 3x from one
// drawing (exactly twice and three times the pixels), whole frames, frames that differ, an opaque
// background; and the three fonts the editor loads.
#include "resources/common/FontSet.h"
#include "tests/resources/ArtworkReport.h"

#include <cairo.h>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace
{

using corveltest::ReportImage;

std::string ImagePath(const std::string& stem, int scale)
{
  const std::string name = scale == 1 ? stem + ".png" : stem + "@" + std::to_string(scale) + "x.png";
  return std::string(CORVEL_RESOURCES_DIR) + "/" + name;
}

// A PNG read into memory, released with the object.
class Png
{
public:
  explicit Png(const std::string& path) : mSurface(cairo_image_surface_create_from_png(path.c_str()))
  {
    // Cairo asks for a flush before the pixel data is read directly.
    cairo_surface_flush(mSurface);
  }
  ~Png() { cairo_surface_destroy(mSurface); }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;

  // Loading failure is reported through the surface status, not through a null pointer, so the
  // status is checked before any size is used.
  bool Ok() const { return cairo_surface_status(mSurface) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(mSurface); }
  int Height() const { return cairo_image_surface_get_height(mSurface); }

  // The bytes of rows [top, top + rows).
  std::string Rows(int top, int rows) const
  {
    // Each row spans the stride, which can be more than 4 times the width, so whole rows including
    // any padding are compared.
    const int stride = cairo_image_surface_get_stride(mSurface);
    const unsigned char* data = cairo_image_surface_get_data(mSurface);
    return std::string(reinterpret_cast<const char*>(data + top * stride),
                       static_cast<size_t>(rows) * stride);
  }

  // Alpha of the pixel (x, y), 0..255 (premultiplied ARGB in native byte order).
  int Alpha(int x, int y) const
  {
    const unsigned char* row =
        cairo_image_surface_get_data(mSurface) + y * cairo_image_surface_get_stride(mSurface);
    // Copying the pixel into a 32-bit integer puts alpha in the top byte whatever the byte order
    // of the machine.
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, 4);
    return static_cast<int>(pixel >> 24);
  }

private:
  cairo_surface_t* mSurface;
};

class ArtworkImages : public ::testing::TestWithParam<int>
{
protected:
  // The artwork report is read once for all scales and freed after the last test.
  static void SetUpTestSuite() { sReport = new corveltest::ArtworkReport(corveltest::ReadArtworkReport()); }
  static void TearDownTestSuite()
  {
    delete sReport;
    sReport = nullptr;
  }
  void SetUp() override
  {
    // Every test first needs a report without error that lists the 16 images.
    ASSERT_EQ(sReport->error, "");
    ASSERT_EQ(sReport->images.size(), 16u);
  }

  static corveltest::ArtworkReport* sReport;
};

corveltest::ArtworkReport* ArtworkImages::sReport = nullptr;

TEST_P(ArtworkImages, HaveTheirScaleTimesTheFrameSizeInWholeFrames)
{
  const int scale = GetParam();
  for (const ReportImage& image : sReport->images)
  {
    SCOPED_TRACE(ImagePath(image.stem, scale));
    const Png png(ImagePath(image.stem, scale));
    ASSERT_TRUE(png.Ok());
    EXPECT_EQ(png.Width(), image.width * scale);
    // Frames are stacked vertically. For example, 3 frames of 40 by 30 at scale 2 give an image 80
    // wide and 180 high.
    EXPECT_EQ(png.Height(), image.height * image.frames * scale);
    EXPECT_EQ(png.Height() % image.frames, 0);
  }
}

TEST_P(ArtworkImages, DrawSomethingInEveryFrameAndNoTwoFramesAlike)
{
  const int scale = GetParam();
  for (const ReportImage& image : sReport->images)
  {
    SCOPED_TRACE(ImagePath(image.stem, scale));
    const Png png(ImagePath(image.stem, scale));
    ASSERT_TRUE(png.Ok());
    const int frameHeight = image.height * scale;
    // All zero bytes are a fully transparent frame. A frame equal to it draws nothing.
    const std::string empty(png.Rows(0, frameHeight).size(), '\0');
    std::set<std::string> frames;
    for (int k = 0; k < image.frames; ++k)
    {
      const std::string frame = png.Rows(k * frameHeight, frameHeight);
      EXPECT_NE(frame, empty) << "frame " << k << " is empty";
      frames.insert(frame);
    }
    // The set keeps equal frames only once, so its size equals the frame count only if no two
    // frames are alike.
    EXPECT_EQ(frames.size(), static_cast<size_t>(image.frames));
  }
}

TEST_P(ArtworkImages, BackgroundCoversThePictureWithoutHoles)
{
  const int scale = GetParam();
  const Png png(ImagePath("background", scale));
  ASSERT_TRUE(png.Ok());
  int transparent = 0;
  for (int y = 0; y < png.Height(); ++y)
    for (int x = 0; x < png.Width(); ++x)
      transparent += png.Alpha(x, y) != 255;
  EXPECT_EQ(transparent, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, ArtworkImages, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return std::to_string(info.param) + "x"; });

TEST(ResourceFolder, HoldsTheThreeFontsTheEditorLoads)
{
  corvelres::FontSet fonts;
  std::string error;
  EXPECT_TRUE(fonts.Load(CORVEL_RESOURCES_DIR, error)) << error;
  for (const char* name : {"Roboto-Regular.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
  {
    // Each font file must also be found on disk at more than 10000 bytes.
    FILE* file = std::fopen((std::string(CORVEL_RESOURCES_DIR) + "/" + name).c_str(), "rb");
    ASSERT_NE(file, nullptr) << name;
    std::fseek(file, 0, SEEK_END);
    EXPECT_GT(std::ftell(file), 10000) << name;
    std::fclose(file);
  }
}

TEST(ResourceFolder, FontLoadingNamesTheMissingFile)
{
  corvelres::FontSet fonts;
  std::string error;
  EXPECT_FALSE(fonts.Load("/nonexistent-font-folder", error));
  // The error names the full path of the first font that could not be found.
  EXPECT_NE(error.find("/nonexistent-font-folder/Roboto-Regular.ttf"), std::string::npos) << error;
}

} // namespace
