// Redrawing only what changed: an idle editor draws nothing, and one changed control redraws its
// own bounds only.
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphicstest;

TEST(Redraw, AnIdleEditorDrawsNothingAndAChangeRedrawsOnlyItsControl)
{
  FakeDelegate delegate;
  auto g = MakeGraphics(delegate);
  auto* background = new RecordingControl(IRECT(0, 0, 420, 400), kNoParameter, IColor(255, 30, 30, 30));
  auto* knob = new RecordingControl(IRECT(100, 100, 160, 160), 0);
  auto* hidden = new RecordingControl(IRECT(), 1); // a parameter follower without bounds
  g->AttachControl(background);
  g->AttachControl(knob);
  g->AttachControl(hidden);

  IRECTList drawn;
  ASSERT_TRUE(g->DrawDirty(&drawn)); // the first frame: everything
  EXPECT_EQ(drawn.Bounds(), IRECT(0, 0, 420, 400));
  EXPECT_FALSE(g->DrawDirty()); // nothing changed: nothing drawn
  EXPECT_FALSE(g->DrawDirty());

  // A value for the follower changes no pixels and draws nothing.
  g->SendParameterValue(1, 1.0, true);
  EXPECT_FALSE(g->DrawDirty());

  const int backgroundDraws = background->mDraws;
  knob->SetValue(0.3);
  knob->SetDirty(false);
  ASSERT_TRUE(g->DrawDirty(&drawn));
  EXPECT_EQ(drawn.Size(), 1u);
  EXPECT_EQ(drawn.Bounds(), IRECT(100, 100, 160, 160));
  // What lies under the control in that region is drawn again too, clipped to it.
  EXPECT_EQ(background->mDraws, backgroundDraws + 1);
  EXPECT_FALSE(g->DrawDirty());
}

TEST(Redraw, HidingAControlRedrawsWhatItCovered)
{
  FakeDelegate delegate;
  auto g = MakeGraphics(delegate, 100, 100);
  auto* box = new RecordingControl(IRECT(10, 10, 30, 30));
  g->AttachControl(box);
  g->DrawDirty();
  EXPECT_TRUE(Near(PixelAtUnits(*g, 20, 20), box->mColor));
  box->Hide(true);
  IRECTList drawn;
  ASSERT_TRUE(g->DrawDirty(&drawn));
  EXPECT_EQ(drawn.Bounds(), IRECT(10, 10, 30, 30));
  EXPECT_TRUE(Near(PixelAtUnits(*g, 20, 20), IColor::FromRGB(0x1C2026)));
}

TEST(Redraw, OverlappingDamageMergesAndManyRegionsCollapseIntoOne)
{
  IRECTList list;
  list.Add(IRECT(0, 0, 10, 10));
  list.Add(IRECT(5, 5, 15, 15));
  EXPECT_EQ(list.Size(), 1u);
  EXPECT_EQ(list.Get(0), IRECT(0, 0, 15, 15));
  list.Add(IRECT(20, 20, 21, 21));
  EXPECT_EQ(list.Size(), 2u);
  list.Add(IRECT()); // nothing
  EXPECT_EQ(list.Size(), 2u);
  for (int i = 0; i < 20; ++i)
  {
    list.Add(IRECT::MakeXYWH(30.f + 3.f * i, 0, 1, 1));
    EXPECT_LE(list.Size(), IRECTList::kMaxRects);
  }
  EXPECT_EQ(list.Bounds(), IRECT(0, 0, 88, 21));
}
