// The value selector: its value menu, the wheel, hidden and hover-frame variants, and its look when
// disabled.
#include "editor/IBPopupMenuOV.h"
#include "platform/graphics/IPopupMenu.h"
#include "platform/graphics/IPopupMenuControl.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/MenuChoice.h"

#include <gtest/gtest.h>

using namespace graphicstest;

namespace
{
// Fixture with one selector over a five-entry enumerated parameter, read at kQualityIdx, drawn
// from a five-frame strip, on a 200 by 200 editor with a popup menu control and mouse-over
// enabled.
class Selector : public testing::Test
{
protected:
  void SetUp() override
  {
    // Parameter 4: an enumerated parameter of five entries, as "Quality" is.
    mDelegate.mParams.push_back(std::make_unique<IParam>());
    mDelegate.mParams.back()->InitEnum("Quality", 2, 5, "", 0, "", {"Low", "Eco", "Medium", "High", "Max"});
    // Frame k gets red 40 * k (0, 40, 80, 120, 160), so the red channel of a sampled pixel tells
    // which frame is drawn.
    for (int k = 0; k < 5; ++k)
      mColours.push_back(IColor(255, 40 * k, 90, 160));
    WriteStrip(mFolder.Path() + "/selector.png", 60, 26, 1, mColours);
    mGraphics = MakeGraphics(mDelegate, 200, 200);
    mGraphics->SetResourceFolder(mFolder.Path());
    // Without a popup menu control attached, a click on the selector would have no menu to show.
    mGraphics->AttachPopupMenuControl(DefaultLabelText(), IRECT());
    mGraphics->EnableMouseOver(true);
  }

  IBPopupMenuOV* Attach(bool wheel, bool hidden = false, bool hoverFrames = false)
  {
    // The selector's corner is (20, 30) and a frame is 60 by 26, so the point (50, 43) that the
    // tests use is its centre.
    auto* selector = new IBPopupMenuOV(20, 30, kQualityIdx, mGraphics->LoadBitmap("selector.png", 5), wheel,
                                       nullptr, hidden, hoverFrames);
    mGraphics->AttachControl(selector);
    // Parameter and control start together at entry 2: five entries normalise as idx / 4, so entry
    // 2 is 0.5.
    mDelegate.mParams[kQualityIdx]->Set(2.0);
    selector->SetValueFromDelegate(0.5);
    return selector;
  }

  // Draws what is dirty first, so the sampled pixel shows the latest value, hover or blend.
  IColor PixelOfSelector()
  {
    mGraphics->DrawDirty();
    return PixelAtUnits(*mGraphics, 50.f, 43.f);
  }

  static constexpr int kQualityIdx = 4;
  TempFolder mFolder;
  std::vector<IColor> mColours;
  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics;
};
} // namespace

TEST_F(Selector, TheWheelStepsOneEntryPerWholeStepOfDeltaWithinTheEntries)
{
  struct Case
  {
    float delta;
    int expectedEntry;
  };
  // Up moves to the previous entry, down to the next; a delta below one changes nothing. Each case
  // gets a new selector on top of the others, at entry 2.
  for (const Case c :
       {Case{1.f, 1}, Case{-1.f, 3}, Case{3.f, 0}, Case{-5.f, 4}, Case{0.5f, 2}, Case{-0.9f, 2}})
  {
    // Attach sets entry 2 again each time, so each case starts from the same value whatever the
    // one before did.
    IBPopupMenuOV* selector = Attach(true);
    // Cleared so the count below sees only this case's wheel event.
    mDelegate.mUIEdits.clear();
    mGraphics->OnMouseWheel(50.f, 43.f, IMouseMod(), c.delta);
    // Steps past either end stop there: delta 3 from entry 2 gives -1, held at 0; delta -5 gives
    // 7, held at 4 (value 1.0).
    EXPECT_DOUBLE_EQ(selector->GetValue(), c.expectedEntry / 4.0) << "delta " << c.delta;
    EXPECT_EQ(mDelegate.mParams[kQualityIdx]->Int(), c.expectedEntry) << "delta " << c.delta;
    // Every wheel event goes to the plug-in as an edit from the editor, even an unchanged one.
    ASSERT_EQ(mDelegate.mUIEdits.size(), 1u);
    EXPECT_TRUE(mDelegate.mUIEdits[0].callHandler);
  }
}

TEST_F(Selector, WithTheWheelOffTheWheelDoesNothing)
{
  IBPopupMenuOV* selector = Attach(false);
  mGraphics->OnMouseWheel(50.f, 43.f, IMouseMod(), 1.f);
  // Still exactly the value Attach set, since nothing wrote to the control.
  EXPECT_EQ(selector->GetValue(), 0.5);
  EXPECT_TRUE(mDelegate.mUIEdits.empty());
}

TEST_F(Selector, AClickOpensTheValueMenuAndTheChoiceReachesThePlugin)
{
  IBPopupMenuOV* selector = Attach(false);
  mGraphics->OnMouseDown(50.f, 43.f, IMouseMod(true));
  mGraphics->OnMouseUp(50.f, 43.f, IMouseMod(true));
  IPopupMenuControl* popup = mGraphics->GetPopupMenuControl();
  ASSERT_TRUE(mGraphics->IsPopupMenuShowing());
  IPopupMenu* menu = popup->GetPanelMenu(0);
  ASSERT_EQ(menu->NItems(), 5);
  for (int i = 0; i < 5; ++i)
  {
    EXPECT_STREQ(menu->GetItemText(i), mDelegate.mParams[kQualityIdx]->GetDisplayTextAtIdx(i));
    // Only the entry the parameter holds (2) carries a check.
    EXPECT_EQ(menu->IsItemChecked(i), i == 2) << i;
  }
  // Choosing "Max" with the mouse.
  corveltest::ChooseFromOpenMenu(*mGraphics, "Max");
  EXPECT_FALSE(mGraphics->IsPopupMenuShowing());
  EXPECT_EQ(selector->GetValue(), 1.0);
  EXPECT_EQ(mDelegate.mParams[kQualityIdx]->Int(), 4);
  // The choice makes one change of the parameter, and its source is the editor.
  ASSERT_EQ(mDelegate.mChanges.size(), 1u);
  EXPECT_EQ(mDelegate.mChanges[0], std::make_pair(kQualityIdx, kParamSourceUI));
  // The selector now draws frame 4, whose colour is mColours[4].
  EXPECT_TRUE(Near(PixelOfSelector(), mColours[4]));
}

TEST_F(Selector, ADoubleClickOpensTheMenuAgainAsASecondClick)
{
  Attach(false);
  mGraphics->OnMouseDown(50.f, 43.f, IMouseMod(true));
  mGraphics->OnMouseUp(50.f, 43.f, IMouseMod(true));
  ASSERT_TRUE(mGraphics->IsPopupMenuShowing());
  // A second click that arrives as a double-click, while the menu shows, leaves a menu showing and
  // sends no edit.
  mGraphics->OnMouseDblClick(50.f, 43.f, IMouseMod(true));
  mGraphics->OnMouseUp(50.f, 43.f, IMouseMod(true));
  EXPECT_TRUE(mGraphics->IsPopupMenuShowing());
  EXPECT_TRUE(mDelegate.mUIEdits.empty());
}

TEST_F(Selector, AHiddenSelectorDrawsNothingButStillOpensItsMenu)
{
  // The empty editor's pixel at the selector's centre, sampled before any selector is attached.
  mGraphics->DrawDirty();
  const IColor panel = PixelAtUnits(*mGraphics, 50.f, 43.f);
  Attach(false, true);
  EXPECT_TRUE(Near(PixelOfSelector(), panel));
  mGraphics->OnMouseDown(50.f, 43.f, IMouseMod(true));
  EXPECT_TRUE(mGraphics->IsPopupMenuShowing());
}

TEST_F(Selector, FramesFollowTheValueOrTheHover)
{
  IBPopupMenuOV* byValue = Attach(false);
  EXPECT_TRUE(Near(PixelOfSelector(), mColours[2]));
  byValue->SetValueFromDelegate(0.25);
  EXPECT_TRUE(Near(PixelOfSelector(), mColours[1]));

  mGraphics.reset();
  mGraphics = MakeGraphics(mDelegate, 200, 200);
  mGraphics->SetResourceFolder(mFolder.Path());
  mGraphics->EnableMouseOver(true);
  Attach(false, false, true);
  // With hover frames the value no longer picks the frame: entry 2 is set, yet frame 0 shows until
  // the pointer enters.
  EXPECT_TRUE(Near(PixelOfSelector(), mColours[0]));
  mGraphics->OnMouseMove(50.f, 43.f, IMouseMod());
  EXPECT_TRUE(Near(PixelOfSelector(), mColours[1]));
  mGraphics->OnMouseMove(150.f, 150.f, IMouseMod());
  EXPECT_TRUE(Near(PixelOfSelector(), mColours[0]));
}

TEST_F(Selector, ADisabledSelectorDrawsFadedAndTakesNoClicks)
{
  mGraphics->DrawDirty();
  const IColor panel = PixelAtUnits(*mGraphics, 50.f, 43.f);
  IBPopupMenuOV* selector = Attach(false);
  selector->SetDisabled(true);
  // Disabled draws at a quarter weight: frame 2 has red 80, so over a panel red p the pixel is
  // near p + 0.25 * (80 - p), within 2 for rounding.
  EXPECT_EQ(selector->GetBlend()->mWeight, 0.25f);
  const IColor faded = PixelOfSelector();
  const IColor& full = mColours[2];
  EXPECT_NEAR(faded.R, panel.R + 0.25 * (full.R - panel.R), 2);
  EXPECT_NEAR(faded.B, panel.B + 0.25 * (full.B - panel.B), 2);
  mGraphics->OnMouseDown(50.f, 43.f, IMouseMod(true));
  EXPECT_FALSE(mGraphics->IsPopupMenuShowing());
  selector->SetDisabled(false);
  // Enabling again brings the weight back to full.
  EXPECT_EQ(selector->GetBlend()->mWeight, 1.f);
}
