// Film strips: which file serves which scale, frame by value, the blend of disabled controls, and
// the placeholder for a missing image.
#include "platform/graphics/BitmapCache.h"
#include "platform/graphics/DecodedImageStore.h"
#include "platform/graphics/IBSwitchControl.h"
#include "platform/graphics/IBitmapBase.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphicstest;

namespace
{
// Opaque pure colours, one per resolution of "res.png", so a sampled pixel shows which file was
// decoded; the first argument is alpha, as the blend computed in the disabled test shows.
const IColor kRed(255, 255, 0, 0);
const IColor kGreen(255, 0, 255, 0);
const IColor kBlue(255, 0, 0, 255);

// A bitmap control that draws its frame by value.
class FrameControl : public IControl, public IBitmapBase
{
public:
  // The bounds are one frame in editor units (FW by FH), so the control covers exactly one frame
  // whatever resolution the file was read at.
  FrameControl(float x, float y, const IBitmap& bitmap)
      : IControl(IRECT::MakeXYWH(x, y, static_cast<float>(bitmap.FW()), static_cast<float>(bitmap.FH()))),
        IBitmapBase(bitmap)
  {
    // Gives the bitmap base this control, whose value FrameForValue and DrawBitmap turn into a
    // frame.
    AttachIControl(this);
  }
  // Attaching lays a control out once, so this swaps in the bitmap for the graphics' current
  // scale; without it the control keeps the bitmap as first loaded.
  void OnRescale() override { IBitmapBase::OnRescale(*GetUI()); }
  void Draw(IGraphics& g) override { DrawBitmap(g); }
};

// Eleven frames whose colours step through the red channel: frame k has red 20 * k.
std::vector<IColor> ElevenGreys()
{
  std::vector<IColor> colors;
  // Eleven steps of 20 keep every red within 255 (frame 11 is 220), and neighbouring frames differ
  // by a full step.
  for (int k = 1; k <= 11; ++k)
    colors.emplace_back(255, 20 * k, 0, 0);
  return colors;
}

// Each test gets a new folder of strips and a 100 by 60 editor, so no bitmap carries over from
// another test.
class BitmapsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // "res.png" exists at 1x (red), 2x (green) and 3x (blue); "two.png" only at 1x and 2x.
    WriteStrip(mFolder.Path() + "/res.png", 10, 6, 1, {kRed, kRed});
    // The arguments are path, frame width and height in editor units, the resolution the file is
    // drawn for, and one colour per frame; the colour count is the frame count passed to
    // LoadBitmap.
    WriteStrip(mFolder.Path() + "/res@2x.png", 10, 6, 2, {kGreen, kGreen});
    WriteStrip(mFolder.Path() + "/res@3x.png", 10, 6, 3, {kBlue, kBlue});
    WriteStrip(mFolder.Path() + "/two.png", 10, 6, 1, {kRed});
    WriteStrip(mFolder.Path() + "/two@2x.png", 10, 6, 2, {kGreen});
    // "clip" has the same eleven frames at all three resolutions, so the frame tests see the same
    // colours whichever file the scale selects.
    WriteStrip(mFolder.Path() + "/clip.png", 12, 4, 1, ElevenGreys());
    WriteStrip(mFolder.Path() + "/clip@2x.png", 12, 4, 2, ElevenGreys());
    WriteStrip(mFolder.Path() + "/clip@3x.png", 12, 4, 3, ElevenGreys());
    // Set after the files exist; LoadBitmap resolves its names against this folder.
    mGraphics->SetResourceFolder(mFolder.Path());
  }

  TempFolder mFolder;
  // Declared before mGraphics so it is destroyed after it: members go in reverse order, and the
  // graphics refer to the delegate until they are gone.
  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics = MakeGraphics(mDelegate, 100, 60);
};
} // namespace

TEST(BitmapCacheNames, ResolutionAndFileNamePerScale)
{
  // The resolution is the smallest whole number at or above the scale, never below 1: 1.25 gives 2
  // and 2.01 gives 3.
  const std::vector<std::pair<float, int>> table = {{0.5f, 1}, {1.f, 1},   {1.25f, 2},
                                                    {2.f, 2},  {2.01f, 3}, {3.f, 3}};
  for (const auto& [scale, resolution] : table)
    EXPECT_EQ(BitmapCache::ResolutionForScale(scale), resolution) << scale;
  EXPECT_EQ(BitmapCache::NameAtResolution("knob.png", 1), "knob.png");
  EXPECT_EQ(BitmapCache::NameAtResolution("knob.png", 2), "knob@2x.png");
  // The suffix goes before the last extension of the file name; the dot in the folder name is not
  // taken for one, and a name without an extension gets it at the end.
  EXPECT_EQ(BitmapCache::NameAtResolution("dir.v2/knob", 3), "dir.v2/knob@3x");
}

TEST_F(BitmapsTest, EachScaleReadsTheFileDrawnForTheNearestResolutionAtOrAboveIt)
{
  struct Case
  {
    float drawScale;
    IColor expected;
  };
  const std::vector<Case> cases = {{0.5f, kRed},  {1.f, kRed},   {1.5f, kGreen},
                                   {2.f, kGreen}, {2.5f, kBlue}, {3.f, kBlue}};
  for (const Case& c : cases)
  {
    // A new control each round, created after the resize, so its first layout already sees the new
    // scale.
    mGraphics->Resize(100, 60, c.drawScale, false);
    auto* control = new FrameControl(5, 5, mGraphics->LoadBitmap("res.png", 2));
    mGraphics->AttachControl(control);
    mGraphics->DrawDirty();
    // Sizes are editor units whatever file was read.
    EXPECT_EQ(control->GetBitmap().W(), 10);
    EXPECT_EQ(control->GetBitmap().FH(), 6);
    EXPECT_EQ(control->GetBitmap().GetScale(), c.drawScale);
    // Point (10, 8) lies inside the control, which spans 5..15 by 5..11.
    EXPECT_TRUE(Near(PixelAtUnits(*mGraphics, 10, 8), c.expected))
        << "scale " << c.drawScale << ": " << Describe(PixelAtUnits(*mGraphics, 10, 8));
    // The old controls overlap the same place; hiding each one leaves the sampled pixel to the
    // next case's control alone.
    control->Hide(true);
  }
}

TEST_F(BitmapsTest, AMissingHigherResolutionFallsBackToTheNextLowerFile)
{
  mGraphics->Resize(100, 60, 3.f, false);
  const IBitmap bitmap = mGraphics->LoadBitmap("two.png");
  EXPECT_FALSE(bitmap.IsPlaceholder());
  EXPECT_EQ(bitmap.W(), 10);
  mGraphics->AttachControl(new FrameControl(0, 0, bitmap));
  mGraphics->DrawDirty();
  EXPECT_TRUE(Near(PixelAtUnits(*mGraphics, 5, 3), kGreen));
}

TEST_F(BitmapsTest, AMissingImageGivesAVisiblePlaceholder)
{
  const IBitmap bitmap = mGraphics->LoadBitmap("missing.png", 3);
  EXPECT_TRUE(bitmap.IsValid());
  EXPECT_TRUE(bitmap.IsPlaceholder());
  // A missing image of three frames gives a strip of three 24 by 24 frames, and its pixel at (3,
  // 12) must differ from the panel colour so it can be seen.
  EXPECT_EQ(bitmap.FW(), 24);
  EXPECT_EQ(bitmap.FH(), 24);
  EXPECT_EQ(bitmap.N(), 3);
  mGraphics->AttachControl(new FrameControl(0, 0, bitmap));
  mGraphics->DrawDirty();
  const IColor pixel = PixelAtUnits(*mGraphics, 3, 12);
  EXPECT_FALSE(Near(pixel, IColor::FromRGB(0x1C2026), 10)) << Describe(pixel);
}

TEST_F(BitmapsTest, FrameByValueAtEveryScale)
{
  struct Case
  {
    double value;
    int frame;
  };
  // Frame 1 + (int)(0.5 + value x 10), limited to 1..11.
  const std::vector<Case> cases = {{0.0, 1},   {0.04, 1}, {0.05, 2}, {0.5, 6},
                                   {0.96, 11}, {1.0, 11}, {-0.3, 1}, {1.4, 11}};
  for (float scale : {0.5f, 1.f, 1.5f, 3.f})
  {
    mGraphics->Resize(100, 60, scale, false);
    auto* control = new FrameControl(20, 20, mGraphics->LoadBitmap("clip.png", 11));
    mGraphics->AttachControl(control);
    for (const Case& c : cases)
    {
      EXPECT_EQ(control->FrameForValue(c.value), c.frame) << c.value;
      control->SetValue(c.value);
      // Redraws with the new value without an action, so nothing goes to the plug-in.
      control->SetDirty(false);
      mGraphics->DrawDirty();
      const IColor expected(255, 20 * c.frame, 0, 0);
      // (26, 22) lies inside the 12 by 4 control at (20, 20).
      const IColor pixel = PixelAtUnits(*mGraphics, 26, 22);
      EXPECT_TRUE(Near(pixel, expected))
          << "scale " << scale << " value " << c.value << ": " << Describe(pixel);
    }
    control->Hide(true);
  }
}

TEST_F(BitmapsTest, AStripOfOneFrameAlwaysShowsIt)
{
  auto* control = new FrameControl(0, 0, mGraphics->LoadBitmap("two.png", 1));
  for (double value : {0.0, 0.5, 1.0})
    EXPECT_EQ(control->FrameForValue(value), 1);
  // Never attached, so the test deletes it.
  delete control;
}

TEST_F(BitmapsTest, ADisabledControlDrawsWithAQuarterOfItsOpacity)
{
  auto* control = new FrameControl(20, 20, mGraphics->LoadBitmap("res.png", 2));
  mGraphics->AttachControl(control);
  const IColor panel = IColor::FromRGB(0x1C2026);
  control->SetDisabled(true);
  mGraphics->DrawDirty();
  // A quarter of red over three quarters of the panel, channel by channel with integer division;
  // red's green and blue are 0, so only the panel adds to them.
  const IColor blended(255, (255 * 1 + panel.R * 3) / 4, panel.G * 3 / 4, panel.B * 3 / 4);
  EXPECT_TRUE(Near(PixelAtUnits(*mGraphics, 25, 23), blended)) << Describe(PixelAtUnits(*mGraphics, 25, 23));

  control->SetDisabled(false);
  mGraphics->DrawDirty();
  EXPECT_TRUE(Near(PixelAtUnits(*mGraphics, 25, 23), kRed));
}

TEST_F(BitmapsTest, ASwitchStepsThroughItsFramesAndWrapsAround)
{
  WriteStrip(mFolder.Path() + "/three.png", 8, 8, 1, {kRed, kGreen, kBlue});
  auto* button = new IBSwitchControl(10, 10, mGraphics->LoadBitmap("three.png", 3), 1);
  mGraphics->AttachControl(button);
  // Three frames give value steps of 0.5; a click at 1.0 wraps to 0.0 and the fourth click starts
  // the round again.
  const std::vector<std::pair<double, IColor>> steps = {
      {0.5, kGreen}, {1.0, kBlue}, {0.0, kRed}, {0.5, kGreen}};
  for (const auto& [value, color] : steps)
  {
    mGraphics->OnMouseDown(12, 12, IMouseMod(true));
    mGraphics->OnMouseUp(12, 12, IMouseMod(true));
    EXPECT_DOUBLE_EQ(button->GetValue(), value);
    EXPECT_DOUBLE_EQ(mDelegate.mUIEdits.back().normalized, value);
    mGraphics->DrawDirty();
    EXPECT_TRUE(Near(PixelAtUnits(*mGraphics, 14, 14), color));
  }
}

TEST_F(BitmapsTest, ReloadingAtTheCurrentScaleKeepsTheSamePixels)
{
  const IBitmap bitmap = mGraphics->LoadBitmap("res.png", 2);
  const IBitmap same = mGraphics->GetScaledBitmap(bitmap);
  // At the scale it was loaded at, the same decoded image comes back.
  EXPECT_EQ(same.GetAPIBitmap(), bitmap.GetAPIBitmap());
  mGraphics->Resize(100, 60, 2.f, false);
  const IBitmap scaled = mGraphics->GetScaledBitmap(bitmap);
  EXPECT_EQ(scaled.GetScale(), 2.f);
  EXPECT_EQ(scaled.W(), bitmap.W());
  // After resizing to scale 2 the width stays 10 units, but the new image's cells are 10 x 2 = 20
  // pixels wide.
  EXPECT_EQ(scaled.GetAPIBitmap()->CellW(), 20);
}

namespace
{
TEST_F(BitmapsTest, EditorsShareTheirDecodedFilesAndAReopenedEditorDecodesNothing)
{
  // The store is shared by all editors and outlives each test, so the count is compared with its
  // value at the start.
  const int before = DecodedImageStore::DecodeCount();
  mGraphics->LoadBitmap("clip.png", 11, false, 3.f);
  EXPECT_EQ(DecodedImageStore::DecodeCount(), before + 1);

  // A second editor (another instance) at the same time, and one opened after both closed.
  auto second = MakeGraphics(mDelegate, 100, 60);
  second->SetResourceFolder(mFolder.Path());
  second->LoadBitmap("clip.png", 11, false, 3.f);
  mGraphics.reset();
  second.reset();
  auto reopened = MakeGraphics(mDelegate, 100, 60);
  reopened->SetResourceFolder(mFolder.Path());
  const IBitmap bitmap = reopened->LoadBitmap("clip.png", 11, false, 3.f);
  EXPECT_EQ(DecodedImageStore::DecodeCount(), before + 1);
  EXPECT_FALSE(bitmap.IsPlaceholder());
}

TEST_F(BitmapsTest, FilesOfAnotherResolutionThatNoEditorHoldsAreLetGo)
{
  const std::string res3 = mFolder.Path() + "/res@3x.png";
  const std::string clip3 = mFolder.Path() + "/clip@3x.png";
  mGraphics->LoadBitmap("res.png", 2, false, 3.f);
  mGraphics->LoadBitmap("clip.png", 11, false, 3.f);
  mGraphics.reset(); // nobody holds the 3x files now, but they stay for the next opening
  EXPECT_TRUE(DecodedImageStore::IsKept(res3));
  EXPECT_TRUE(DecodedImageStore::IsKept(clip3));

  auto smaller = MakeGraphics(mDelegate, 100, 60);
  smaller->SetResourceFolder(mFolder.Path());
  // Decoding at another resolution drops the 3x files, since no editor holds them.
  smaller->LoadBitmap("res.png", 2, false, 1.f); // decoding a 1x file lets the unused 3x ones go
  EXPECT_FALSE(DecodedImageStore::IsKept(res3));
  EXPECT_FALSE(DecodedImageStore::IsKept(clip3));
  EXPECT_TRUE(DecodedImageStore::IsKept(mFolder.Path() + "/res.png"));

  // Files an open editor holds stay, whatever the resolution decoded next.
  smaller->LoadBitmap("two.png", 1, false, 2.f);
  EXPECT_TRUE(DecodedImageStore::IsKept(mFolder.Path() + "/res.png"));
  EXPECT_TRUE(DecodedImageStore::IsKept(mFolder.Path() + "/two@2x.png"));
}
} // namespace
