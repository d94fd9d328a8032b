// Which control gets which mouse event: the topmost control under the pointer, the captured control
// for drags and the release, double clicks as configured, hover only with mouse-over events on.
#include "platform/graphics/IBKnobControl.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphicstest;

namespace
{
// Fixture with two recording controls: mBack covers the whole 420 by 400 editor and mFront is the
// square from 100 to 200. Every test here relies on mFront being attached after mBack, so it is
// the topmost control at any point inside that square.
class MouseRoutingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mBack = new RecordingControl(IRECT(0, 0, 420, 400));
    mFront = new RecordingControl(IRECT(100, 100, 200, 200));
    mGraphics->AttachControl(mBack);
    mGraphics->AttachControl(mFront);
  }

  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics = MakeGraphics(mDelegate);
  RecordingControl* mBack = nullptr;
  RecordingControl* mFront = nullptr;
};
} // namespace

TEST_F(MouseRoutingTest, TheTopmostControlGetsThePressAndKeepsTheDragAndRelease)
{
  // The press lands on mFront, but the drag and the release end at 300,300, outside it. They still
  // reach mFront and never mBack, so the control that took the press keeps the gesture. The third
  // IMouseMod argument is shift, as the knob test below uses it.
  mGraphics->OnMouseDown(150, 150, IMouseMod(true, false, true));
  mGraphics->OnMouseDrag(300, 300, 150, 150, IMouseMod(true));
  mGraphics->OnMouseUp(300, 300, IMouseMod(true));
  EXPECT_EQ(mFront->mEvents, (std::vector<std::string>{"down", "drag", "up"}));
  EXPECT_TRUE(mBack->mEvents.empty());
  // The drag's delta of 150 is handed to the control unchanged.
  EXPECT_FLOAT_EQ(mFront->mDragX, 150.f);
  // The last modifiers mFront recorded are the release's, which carry no shift, not the shifted
  // press's.
  EXPECT_FALSE(mFront->mLastMod.S);

  // 10,10 lies only inside mBack, so the wheel goes to the control under the pointer.
  mGraphics->OnMouseWheel(10, 10, IMouseMod(), -2.f);
  EXPECT_EQ(mBack->mWheel, -2.f);
}

TEST_F(MouseRoutingTest, DoubleClicksReachOnMouseDblClickUnlessTheControlWantsSingleClicks)
{
  mGraphics->OnMouseDblClick(150, 150, IMouseMod(true));
  mGraphics->OnMouseUp(150, 150, IMouseMod(true));
  // Before this call the double click reaches the control as "dbl". After it the same double click
  // arrives as a plain "down", which gives the expected "dbl", "up", "down", "up".
  mFront->SetMouseDblAsSingleClick(true);
  mGraphics->OnMouseDblClick(150, 150, IMouseMod(true));
  mGraphics->OnMouseUp(150, 150, IMouseMod(true));
  EXPECT_EQ(mFront->mEvents, (std::vector<std::string>{"dbl", "up", "down", "up"}));
}

TEST_F(MouseRoutingTest, DisabledAndHiddenControlsLetThePressThrough)
{
  // A disabled control and then a hidden one at the same spot both let the press fall through to
  // mBack. This accounts for its two down/up pairs.
  mFront->SetDisabled(true);
  mGraphics->OnMouseDown(150, 150, IMouseMod(true));
  mGraphics->OnMouseUp(150, 150, IMouseMod(true));
  mFront->SetDisabled(false);
  mFront->Hide(true);
  mGraphics->OnMouseDown(150, 150, IMouseMod(true));
  mGraphics->OnMouseUp(150, 150, IMouseMod(true));
  EXPECT_TRUE(mFront->mEvents.empty());
  EXPECT_EQ(mBack->mEvents, (std::vector<std::string>{"down", "up", "down", "up"}));
}

TEST_F(MouseRoutingTest, HoverCallbacksArriveOnlyWithMouseOverEventsOn)
{
  // Mouse-over events are off in a fresh editor, so a move over mFront neither calls it nor marks
  // it as hovered.
  mGraphics->OnMouseMove(150, 150, IMouseMod());
  EXPECT_TRUE(mFront->mEvents.empty());
  EXPECT_FALSE(mFront->GetMouseIsOver());

  mGraphics->EnableMouseOver(true);
  mGraphics->OnMouseMove(10, 10, IMouseMod());
  mGraphics->OnMouseMove(150, 150, IMouseMod());
  // A move within the control already hovered adds no second "over". Only entering a control
  // reports one.
  mGraphics->OnMouseMove(151, 151, IMouseMod()); // still the same control: no new call
  EXPECT_EQ(mFront->mEvents, std::vector<std::string>{"over"});
  EXPECT_TRUE(mFront->GetMouseIsOver());
  mGraphics->OnMouseOut(); // the pointer left the window
  EXPECT_EQ(mFront->mEvents, (std::vector<std::string>{"over", "out"}));
  EXPECT_FALSE(mFront->GetMouseIsOver());
}

TEST_F(MouseRoutingTest, AKnobHidesAndLocksTheCursorDuringItsDragAndMovesByTheGearing)
{
  mGraphics->EnableMouseOver(true);
  auto* knob = new IBKnobControl(IRECT(300, 100, 360, 160), IBitmap(), 0);
  mGraphics->AttachControl(knob);
  knob->SetValue(0.5);
  mGraphics->OnMouseDown(330, 130, IMouseMod(true));
  EXPECT_TRUE(mGraphics->IsCursorHidden());
  EXPECT_TRUE(mGraphics->IsCursorLocked());
  // 60 units high, gearing 4: 24 units up raise the value by 0.1; with shift by 0.01.
  mGraphics->OnMouseDrag(330, 106, 0, -24, IMouseMod(true));
  EXPECT_NEAR(knob->GetValue(), 0.6, 1e-9);
  mGraphics->OnMouseDrag(330, 82, 0, -24, IMouseMod(true, false, true));
  EXPECT_NEAR(knob->GetValue(), 0.61, 1e-9);
  mGraphics->OnMouseUp(330, 82, IMouseMod(true));
  EXPECT_FALSE(mGraphics->IsCursorHidden());
  // Only after the release is the delegate's parameter 0 checked, and it holds the value the drag
  // reached.
  EXPECT_NEAR(mDelegate.mParams[0]->Value(), 0.61, 1e-9);
  mGraphics->OnMouseWheel(330, 130, IMouseMod(), 1.f);
  // One wheel step over the knob adds 0.01, the same as a shifted drag of 24 units.
  EXPECT_NEAR(knob->GetValue(), 0.62, 1e-9);
}
