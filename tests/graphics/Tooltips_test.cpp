// Tooltips: shown after the pointer rested on a control for the hover delay, hidden when it moves
// on, and not at all while switched off.
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphicstest;

namespace
{
class TooltipsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mGraphics->SetClock([this] { return mNowMs; });
    mKnob = new RecordingControl(IRECT(100, 100, 160, 160), 0);
    mKnob->SetTooltip("Slope");
    mPlain = new RecordingControl(IRECT(200, 100, 260, 160));
    mGraphics->AttachControl(mKnob);
    mGraphics->AttachControl(mPlain);
    mGraphics->DrawDirty();
  }

  // Whether a tooltip shows: it draws a panel near the pointer, outside the control.
  bool TipDrawnAt(float x, float y)
  {
    mGraphics->DrawDirty();
    return !Near(PixelAtUnits(*mGraphics, x, y), IColor::FromRGB(0x1C2026), 6);
  }

  double mNowMs = 1000.0;
  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics = MakeGraphics(mDelegate);
  RecordingControl* mKnob = nullptr;
  RecordingControl* mPlain = nullptr;
};
} // namespace

TEST_F(TooltipsTest, ATooltipShowsAfterTheHoverDelayAndGoesWhenThePointerLeaves)
{
  mGraphics->OnMouseMove(130, 130, IMouseMod());
  mNowMs += kTooltipDelayMs - 1.0;
  mGraphics->OnTimer();
  EXPECT_FALSE(TipDrawnAt(150, 168)); // below-right of the pointer
  mNowMs += 2.0;
  mGraphics->OnTimer();
  EXPECT_TRUE(TipDrawnAt(150, 168));
  IRECTList drawn;
  EXPECT_FALSE(mGraphics->DrawDirty(&drawn)); // shown once, then idle

  mGraphics->OnMouseMove(300, 300, IMouseMod());
  EXPECT_FALSE(TipDrawnAt(150, 168));

  // A control without tooltip shows none, however long the pointer rests.
  mGraphics->OnMouseMove(230, 130, IMouseMod());
  mNowMs += 5000.0;
  mGraphics->OnTimer();
  EXPECT_FALSE(TipDrawnAt(250, 168));
}

TEST_F(TooltipsTest, APressHidesTheTooltipAndTheSwitchTurnsThemOff)
{
  mGraphics->OnMouseMove(130, 130, IMouseMod());
  mNowMs += kTooltipDelayMs;
  mGraphics->OnTimer();
  ASSERT_TRUE(TipDrawnAt(150, 168));
  mGraphics->OnMouseDown(130, 130, IMouseMod(true));
  EXPECT_FALSE(TipDrawnAt(150, 168));
  mGraphics->OnMouseUp(130, 130, IMouseMod(true));

  mGraphics->EnableTooltips(false);
  EXPECT_FALSE(mGraphics->TooltipsEnabled());
  mGraphics->OnMouseMove(300, 300, IMouseMod());
  mGraphics->OnMouseMove(131, 131, IMouseMod());
  mNowMs += 10 * kTooltipDelayMs;
  mGraphics->OnTimer();
  EXPECT_FALSE(TipDrawnAt(151, 169));

  mGraphics->EnableTooltips(true);
  mGraphics->OnTimer();
  EXPECT_TRUE(TipDrawnAt(151, 169));
  mGraphics->EnableTooltips(false); // switching off hides one that shows
  EXPECT_FALSE(TipDrawnAt(151, 169));
}
