// The control list: indices, tags, lookup, and how a value change travels between a control, the
// plug-in and the other controls of the same parameter.
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphicstest;

namespace
{
// mDelegate is declared first so it outlives the graphics that refer to it.
class ControlListTest : public ::testing::Test
{
protected:
  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics = MakeGraphics(mDelegate);
};
} // namespace

TEST_F(ControlListTest, AttachOrderIsTheIndexAndATakenTagIsRefused)
{
  auto* first = new RecordingControl(IRECT(0, 0, 10, 10));
  auto* tagged = new RecordingControl(IRECT(10, 0, 20, 10));
  EXPECT_EQ(mGraphics->AttachControl(first), 0);
  // Indices follow the order of attachment, whatever the tag.
  EXPECT_EQ(mGraphics->AttachControl(tagged, 1, ""), 1);
  EXPECT_EQ(mGraphics->AttachControl(new RecordingControl(IRECT()), kNoTag, ""), 2); // many without tag
  EXPECT_EQ(mGraphics->AttachControl(new RecordingControl(IRECT()), kNoTag, ""), 3);

  // The same tag again: refused (and deleted), nothing changes in the list.
  EXPECT_EQ(mGraphics->AttachControl(new RecordingControl(IRECT(0, 0, 5, 5)), 1, ""), -1);
  // The refused control takes no index, so the count stays at four.
  EXPECT_EQ(mGraphics->NControls(), 4);
  EXPECT_EQ(mGraphics->GetControlWithTag(1), tagged);
  // No control was given tag 0, and kNoTag never finds a control, however many carry it.
  EXPECT_EQ(mGraphics->GetControlWithTag(0), nullptr);
  EXPECT_EQ(mGraphics->GetControlWithTag(kNoTag), nullptr);
  EXPECT_EQ(mGraphics->GetControl(0), first);
  // Index 4 equals the count and is out of range, like -1; both give null.
  EXPECT_EQ(mGraphics->GetControl(4), nullptr);
  EXPECT_EQ(mGraphics->GetControl(-1), nullptr);
  EXPECT_EQ(mGraphics->GetControlIdx(tagged), 1);
  EXPECT_EQ(tagged->GetTag(), 1);
  EXPECT_EQ(tagged->GetUI(), mGraphics.get());
  EXPECT_EQ(tagged->GetDelegate(), &mDelegate);
  // Attaching lays the control out once.
  EXPECT_EQ(first->mRescales, 1);
  EXPECT_EQ(first->mResizes, 1);
}

TEST_F(ControlListTest, AValueChangeWithActionReachesThePluginAndTheOtherControlsOfTheParameter)
{
  auto* knob = new RecordingControl(IRECT(0, 0, 10, 10), 0);
  auto* twin = new RecordingControl(IRECT(20, 0, 30, 10), 0);
  auto* other = new RecordingControl(IRECT(40, 0, 50, 10), 2);
  int actions = 0;
  knob->SetActionFunction([&](IControl*) { ++actions; });
  mGraphics->AttachControl(knob);
  mGraphics->AttachControl(twin);
  mGraphics->AttachControl(other);
  mGraphics->DrawDirty();

  knob->SetValue(0.25);
  // SetDirty(true) sends the value to the plug-in with its handler, records a UI change, copies
  // the value into the other controls of parameter 0 and calls the action once.
  knob->SetDirty(true);
  ASSERT_EQ(mDelegate.mUIEdits.size(), 1u);
  EXPECT_EQ(mDelegate.mUIEdits[0].paramIdx, 0);
  EXPECT_DOUBLE_EQ(mDelegate.mUIEdits[0].normalized, 0.25);
  EXPECT_TRUE(mDelegate.mUIEdits[0].callHandler);
  ASSERT_EQ(mDelegate.mChanges.size(), 1u);
  EXPECT_EQ(mDelegate.mChanges[0], std::make_pair(0, kParamSourceUI));
  EXPECT_DOUBLE_EQ(twin->GetValue(), 0.25);
  EXPECT_TRUE(twin->IsDirty());
  // Parameter 2 is a different parameter, so its control keeps its value and is not redrawn.
  EXPECT_DOUBLE_EQ(other->GetValue(), 0.0);
  EXPECT_FALSE(other->IsDirty());
  EXPECT_EQ(actions, 1);

  // Without action only the drawing follows; values are limited to 0..1 either way.
  knob->SetValue(1.7);
  knob->SetDirty(false);
  // 1.7 is limited to 1.0 before anything else sees it.
  EXPECT_EQ(knob->GetValue(), 1.0);
  EXPECT_EQ(mDelegate.mUIEdits.size(), 1u);
  EXPECT_EQ(actions, 1);
}

TEST_F(ControlListTest, ValuesFromThePluginReachEveryBoundControlAndRedrawOnlyOnAChange)
{
  auto* a = new RecordingControl(IRECT(0, 0, 10, 10), 2);
  auto* b = new RecordingControl(IRECT(20, 0, 30, 10), 2);
  mGraphics->AttachControl(a);
  mGraphics->AttachControl(b);
  mGraphics->DrawDirty();

  // The last argument says whether the value is normalized; here the plain minimum of parameter 2,
  // 10.0, becomes 0.0, equal to the old value, so nothing is dirtied.
  mGraphics->SendParameterValue(2, 10.0, false); // plain: the minimum
  EXPECT_EQ(a->GetValue(), 0.0);
  EXPECT_FALSE(a->IsDirty()); // already 0
  mGraphics->SendParameterValue(2, 0.5, true);
  EXPECT_EQ(a->GetValue(), 0.5);
  EXPECT_EQ(b->GetValue(), 0.5);
  EXPECT_TRUE(a->IsDirty());
  EXPECT_TRUE(mDelegate.mUIEdits.empty()); // nothing goes back to the plug-in

  // An index no parameter has is ignored.
  mGraphics->SendParameterValue(99, 0.5, true); // no such parameter
  // By control index: 1 is b, the second control attached.
  mGraphics->SetControlValue(1, 0.75);
  EXPECT_EQ(mGraphics->GetControlValue(1), 0.75);
  // Index 7 is beyond the list, which gives 0.0.
  EXPECT_EQ(mGraphics->GetControlValue(7), 0.0);
}

TEST_F(ControlListTest, DefaultsTooltipsAndDisablingFollowTheParameters)
{
  auto* level = new RecordingControl(IRECT(0, 0, 10, 10), 0);
  auto* mode = new RecordingControl(IRECT(20, 0, 30, 10), 1);
  auto* free = new RecordingControl(IRECT(40, 0, 50, 10));
  free->SetTooltip("Own tip");
  mGraphics->AttachControl(level);
  mGraphics->AttachControl(mode);
  mGraphics->AttachControl(free);

  // Only controls bound to a parameter get its name; the unbound control keeps its own tip.
  mGraphics->AssignParamNameToolTips();
  EXPECT_STREQ(level->GetTooltip(), "Level");
  EXPECT_STREQ(mode->GetTooltip(), "Mode");
  EXPECT_STREQ(free->GetTooltip(), "Own tip");

  level->SetValueToDefault();
  // 0.5 is parameter 0's default in normalized form, and it reaches the plug-in as an edit.
  EXPECT_DOUBLE_EQ(level->GetValue(), 0.5);
  ASSERT_FALSE(mDelegate.mUIEdits.empty());
  EXPECT_DOUBLE_EQ(mDelegate.mUIEdits.back().normalized, 0.5);

  mGraphics->DisableControlsForParam(1, true);
  EXPECT_TRUE(mode->IsDisabled());
  // Disabling draws the control at weight 0.25; enabling it again restores 1.
  EXPECT_FLOAT_EQ(mode->GetBlend()->mWeight, 0.25f);
  EXPECT_FALSE(level->IsDisabled());
  mGraphics->DisableControlsForParam(1, false);
  EXPECT_FLOAT_EQ(mode->GetBlend()->mWeight, 1.f);
}
