// The small controls of the editor on an image surface: the picture that ignores the mouse (the
// background and the clip indicator), the update icon, the click area over the title and the hidden
// parameter followers.
#include "editor/IBBitmapControlOV.h"
#include "editor/IBUpdateControlOV.h"
#include "editor/IVClickControlHiddenOV.h"
#include "editor/IVParameterControlHiddenOV.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphicstest;

namespace
{
// Each test gets a fresh 100 by 100 graphics surface whose resource folder is a temporary folder
// holding two generated images, so later LoadBitmap calls by file name find them there.
class SimpleControls : public testing::Test
{
protected:
  void SetUp() override
  {
    // Eleven frame colours whose red channel runs 0, 20, … 200, so one sampled pixel tells which
    // frame was drawn.
    for (int k = 0; k < 11; ++k)
      mLedColours.push_back(IColor(255, 20 * k, 40, 200));
    WriteStrip(mFolder.Path() + "/led.png", 20, 10, 1, mLedColours);
    WriteStrip(mFolder.Path() + "/icon.png", 12, 12, 1, {IColor(255, 60, 60, 60), IColor(255, 60, 200, 240)});
    mGraphics = MakeGraphics(mDelegate, 100, 100);
    // The folder must be set before any test calls LoadBitmap, which resolves "led.png" and
    // "icon.png" against it.
    mGraphics->SetResourceFolder(mFolder.Path());
  }

  // A press and release at a point, as the window delivers them.
  void Click(float x, float y)
  {
    mGraphics->OnMouseDown(x, y, IMouseMod(true));
    mGraphics->OnMouseUp(x, y, IMouseMod(true));
  }

  TempFolder mFolder;
  std::vector<IColor> mLedColours;
  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics;
};
} // namespace

TEST_F(SimpleControls, TheBitmapControlShowsTheFrameOfItsValue)
{
  // Loaded as 11 frames; the control placed at (10, 20) takes the size of a single 20 by 10 frame,
  // as the next check confirms.
  auto* led = new IBBitmapControlOV(10, 20, mGraphics->LoadBitmap("led.png", 11));
  mGraphics->AttachControl(led);
  EXPECT_EQ(led->GetRECT(), IRECT(10.f, 20.f, 30.f, 30.f)); // one frame at the point
  struct Case
  {
    double value;
    int frame; // 1-based
  };
  // The cases expect value × 10 rounded to the nearest frame index: 0.04 gives 0.4 and stays on
  // frame 1, 0.05 gives 0.5 and rounds up to frame 2, 0.96 gives 9.6 and lands on frame 11.
  for (const Case c :
       {Case{0.0, 1}, Case{0.04, 1}, Case{0.05, 2}, Case{0.5, 6}, Case{0.96, 11}, Case{1.0, 11}})
  {
    led->SetValue(c.value);
    led->SetDirty(false);
    // Repaints the marked control so the pixel read below shows the frame for this case's value.
    mGraphics->DrawDirty();
    // (20, 25) is the centre of the control's 20 by 10 rectangle.
    EXPECT_TRUE(Near(PixelAtUnits(*mGraphics, 20.f, 25.f), mLedColours[static_cast<size_t>(c.frame - 1)]))
        << "value " << c.value << " shows " << Describe(PixelAtUnits(*mGraphics, 20.f, 25.f));
  }
}

TEST_F(SimpleControls, TheBitmapControlIgnoresEveryMouseEvent)
{
  auto* led = new IBBitmapControlOV(10, 20, mGraphics->LoadBitmap("led.png", 11));
  mGraphics->AttachControl(led);
  led->SetValue(0.5);
  // Left button with the control modifier; press, drag, release, double click and wheel all go to
  // the control's centre, and none may change its value or reach the delegate.
  const IMouseMod mod(true, false, false, true);
  mGraphics->OnMouseDown(20.f, 25.f, mod);
  mGraphics->OnMouseDrag(20.f, 15.f, 0.f, -10.f, mod);
  mGraphics->OnMouseUp(20.f, 15.f, mod);
  mGraphics->OnMouseDblClick(20.f, 25.f, mod);
  mGraphics->OnMouseUp(20.f, 25.f, mod);
  mGraphics->OnMouseWheel(20.f, 25.f, mod, 3.f);
  EXPECT_EQ(led->GetValue(), 0.5);
  EXPECT_TRUE(mDelegate.mChanges.empty());
  EXPECT_TRUE(mDelegate.mUIEdits.empty());
}

TEST_F(SimpleControls, TheUpdateIconRaisesItsActionOncePerClickAndOnlyWithOne)
{
  auto* icon = new IBUpdateControlOV(40, 8, mGraphics->LoadBitmap("icon.png", 2), 17);
  // An action index of -1 gives an icon without an action; clicking it below must record nothing.
  auto* inert = new IBUpdateControlOV(60, 8, mGraphics->LoadBitmap("icon.png", 2), -1);
  mGraphics->AttachControl(icon);
  mGraphics->AttachControl(inert);

  // (45, 12) lies inside the first icon, 12 by 12 from (40, 8).
  Click(45.f, 12.f);
  ASSERT_EQ(mDelegate.mChanges.size(), 1u);
  EXPECT_EQ(mDelegate.mChanges[0], std::make_pair(17, kParamSourceUI));

  // A double click: the first press raises, the second arrives as a double click and does not.
  mDelegate.mChanges.clear();
  mGraphics->OnMouseDown(45.f, 12.f, IMouseMod(true));
  mGraphics->OnMouseUp(45.f, 12.f, IMouseMod(true));
  // After the press and release above, the double click is the second press; the expected count
  // stays at one.
  mGraphics->OnMouseDblClick(45.f, 12.f, IMouseMod(true));
  mGraphics->OnMouseUp(45.f, 12.f, IMouseMod(true));
  EXPECT_EQ(mDelegate.mChanges.size(), 1u);

  mDelegate.mChanges.clear();
  Click(65.f, 12.f);
  // A wheel turn over the active icon raises nothing either.
  mGraphics->OnMouseWheel(45.f, 12.f, IMouseMod(), 1.f);
  EXPECT_TRUE(mDelegate.mChanges.empty());
}

TEST_F(SimpleControls, TheUpdateIconsFrameAndTooltipFollowItsValueFromTheNextDraw)
{
  auto* icon = new IBUpdateControlOV(40, 8, mGraphics->LoadBitmap("icon.png", 2), 17);
  mGraphics->AttachControl(icon);
  mGraphics->DrawDirty();
  EXPECT_STREQ(icon->GetTooltip(), "Click to check for updates");
  EXPECT_TRUE(Near(PixelAtUnits(*mGraphics, 46.f, 14.f), IColor(255, 60, 60, 60)));

  // The idle handler lights it: value 1, marked dirty; the tooltip changes with the redraw.
  icon->SetValue(1.0);
  icon->SetDirty(true);
  // Setting the value and marking the control dirty does not change the tooltip yet; it follows
  // the value only when DrawDirty redraws the icon.
  EXPECT_STREQ(icon->GetTooltip(), "Click to check for updates");
  mGraphics->DrawDirty();
  EXPECT_STREQ(icon->GetTooltip(), "Update available");
  EXPECT_TRUE(Near(PixelAtUnits(*mGraphics, 46.f, 14.f), IColor(255, 60, 200, 240)));

  icon->SetValue(0.0);
  icon->SetDirty(true);
  mGraphics->DrawDirty();
  EXPECT_STREQ(icon->GetTooltip(), "Click to check for updates");
}

TEST_F(SimpleControls, TheClickAreaRaisesItsActionOnEveryPressOnlyWhenItHasOne)
{
  mGraphics->AttachControl(new IVClickControlHiddenOV(IRECT(10.f, 10.f, 50.f, 30.f), 18));
  // A negative index other than -1 also means no action: only the two clicks on the first area are
  // recorded.
  mGraphics->AttachControl(new IVClickControlHiddenOV(IRECT(60.f, 10.f, 90.f, 30.f), -2));
  Click(20.f, 20.f);
  Click(20.f, 20.f);
  Click(70.f, 20.f);
  ASSERT_EQ(mDelegate.mChanges.size(), 2u);
  EXPECT_EQ(mDelegate.mChanges[0], std::make_pair(18, kParamSourceUI));
  EXPECT_EQ(mDelegate.mChanges[1], std::make_pair(18, kParamSourceUI));
  EXPECT_TRUE(mDelegate.mUIEdits.empty());
}

TEST_F(SimpleControls, HiddenControlsDrawNothing)
{
  // A background colour under both: whatever shows there after a redraw was not drawn over.
  mGraphics->DrawDirty();
  // Read before any control is attached, so this is the panel as drawn without them.
  const IColor panel = PixelAtUnits(*mGraphics, 20.f, 20.f);
  mGraphics->AttachControl(new IVClickControlHiddenOV(IRECT(10.f, 10.f, 50.f, 30.f), 18));
  auto* follower = new IVParameterControlHiddenOV(IRECT(), 1);
  mGraphics->AttachControl(follower);
  // Forces a redraw of every control, so anything the hidden ones drew would cover the sampled
  // point.
  mGraphics->SetAllControlsDirty();
  mGraphics->DrawDirty();
  EXPECT_TRUE(Near(PixelAtUnits(*mGraphics, 20.f, 20.f), panel));
}

TEST_F(SimpleControls, AHiddenFollowerTakesTheParametersValueButNeverTheMouse)
{
  auto* follower = new IVParameterControlHiddenOV(IRECT(), 1);
  mGraphics->AttachControl(follower);
  EXPECT_EQ(follower->GetParamIdx(), 1);
  mGraphics->SendParameterValue(1, 2.0, false); // "C" of the enumerated "Mode"
  EXPECT_EQ(follower->GetValue(), 1.0);
  // Points across the surface, including (0, 0) where the follower's empty rectangle sits, never
  // hit it.
  for (const float x : {0.f, 50.f, 99.f})
    EXPECT_FALSE(follower->IsHit(x, x));
  // A click at the follower's own corner must produce no UI edit.
  Click(0.f, 0.f);
  EXPECT_TRUE(mDelegate.mUIEdits.empty());
}
