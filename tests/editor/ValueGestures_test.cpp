// The drag and wheel arithmetic of the value field and the knob: gearing, fine mode, step snapping
// and where a wheel step lands, for plain, stepped and negative ranges.
#include "core/IParam.h"
#include "editor/ValueGestures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ValueGestures;

namespace
{
// A stepped parameter (the int initialiser adds the stepped flag) and a plain double one.
std::unique_ptr<IParam> SteppedParam(int lo, int hi)
{
  auto param = std::make_unique<IParam>();
  param->InitInt("Steps", lo, lo, hi);
  return param;
}

std::unique_ptr<IParam> SteppedDoubleParam(double lo, double hi, double step)
{
  auto param = std::make_unique<IParam>();
  param->InitDouble("Half steps", lo, lo, hi, step, "", IParam::kFlagStepped);
  return param;
}

std::unique_ptr<IParam> PlainParam()
{
  auto param = std::make_unique<IParam>();
  param->InitDouble("Plain", 0.0, 0.0, 100.0, 1.0);
  return param;
}
} // namespace

TEST(DragDelta, EachAxisRaisesTheValueInItsOwnDirection)
{
  const IRECT bounds(10.f, 20.f, 60.f, 40.f); // 50 wide, 20 high
  struct Case
  {
    EDragAxis axis;
    float dX, dY;
    double expected;
  };
  const Case cases[] = {
      {EDragAxis::kVertical, 0.f, -10.f, 0.5},          {EDragAxis::kVertical, 0.f, 10.f, -0.5},
      {EDragAxis::kVertical, 25.f, 0.f, 0.0},           {EDragAxis::kHorizontal, 25.f, 0.f, 0.5},
      {EDragAxis::kHorizontal, 0.f, -10.f, 0.0},        {EDragAxis::kVerticalReversed, 0.f, 10.f, 0.5},
      {EDragAxis::kVerticalReversed, 0.f, -10.f, -0.5},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(DragDelta(c.axis, bounds, c.dX, c.dY), c.expected)
        << static_cast<int>(c.axis) << " " << c.dX << "," << c.dY;
  // Bounds without extent move nothing instead of dividing by zero.
  EXPECT_EQ(DragDelta(EDragAxis::kVertical, IRECT(), 0.f, -10.f), 0.0);
  EXPECT_EQ(DragDelta(EDragAxis::kHorizontal, IRECT(), 10.f, 0.f), 0.0);
}

TEST(DragGearing, ShiftMakesTheDragTenTimesFiner)
{
  EXPECT_EQ(DragGearing(4.0, IMouseMod(true)), 4.0);
  EXPECT_EQ(DragGearing(4.0, IMouseMod(true, false, true)), 40.0);
  EXPECT_EQ(DragGearing(4.0, IMouseMod(true, false, false, true)), 4.0); // control is not fine mode
}

TEST(SnapDragValue, SteppedParametersShowWholeStepsCutTowardsZero)
{
  const auto zeroToTen = SteppedParam(0, 10);
  const auto symmetric = SteppedParam(-10, 10);
  const auto plain = PlainParam();
  struct Case
  {
    const IParam* param;
    double dragValue;
    double expectedPlain;
  };
  const Case cases[] = {
      {zeroToTen.get(), 0.37, 3.0},
      {zeroToTen.get(), 0.399, 3.0},
      {zeroToTen.get(), 0.4, 4.0},
      {zeroToTen.get(), 1.0, 10.0},
      {zeroToTen.get(), 0.0, 0.0},
      // B = -3.7 keeps its sign through fmod: towards zero, so -3.
      {symmetric.get(), 0.315, -3.0},
      {symmetric.get(), 0.685, 3.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.param->FromNormalized(SnapDragValue(c.param, c.dragValue)), c.expectedPlain, 1e-9)
        << c.param->GetName() << " at " << c.dragValue;
  // A parameter without the stepped flag, and no parameter at all, show the drag value itself.
  EXPECT_EQ(SnapDragValue(plain.get(), 0.377), 0.377);
  EXPECT_EQ(SnapDragValue(nullptr, 0.377), 0.377);
}

TEST(WheelValue, PlainParametersMoveByAPercentageOfTheRange)
{
  const auto plain = PlainParam();
  const IMouseMod none(false);
  const IMouseMod shift(false, false, true);
  const IMouseMod control(false, false, false, true);
  struct Case
  {
    double from;
    float delta;
    IMouseMod mod;
    double expected;
  };
  const Case cases[] = {
      {0.995, 1.f, none, 1.005}, // the caller's SetDirty limits this to 1.0
      {0.995, -1.f, none, 0.985}, {0.995, -1.f, shift, 0.994},
      {0.5, 1.f, control, 0.6},   {0.5, 2.5f, none, 0.525}, // a large delta moves proportionally
  };
  for (const Case& c : cases)
    EXPECT_NEAR(WheelValue(plain.get(), c.from, c.delta, c.mod, EWheelRounding::kStep), c.expected, 1e-12)
        << c.from << " " << c.delta;
}

TEST(WheelValue, SteppedParametersMoveExactlyOneStepPerEvent)
{
  const auto steps = SteppedParam(0, 10);
  const IMouseMod none(false);
  struct Case
  {
    double fromPlain;
    float delta;
    double expectedPlain;
  };
  const Case cases[] = {
      {3.0, 0.2f, 4.0}, {3.0, 5.f, 4.0}, {3.0, -0.2f, 2.0}, {10.0, 1.f, 10.0}, {0.0, -1.f, 0.0},
  };
  for (const EWheelRounding rounding : {EWheelRounding::kStep, EWheelRounding::kThousandths})
    for (const Case& c : cases)
    {
      const double v = WheelValue(steps.get(), steps->ToNormalized(c.fromPlain), c.delta, none, rounding);
      EXPECT_NEAR(v * 10.0, c.expectedPlain, 1e-9) << c.fromPlain << " " << c.delta;
    }
  // A delta of 0 changes nothing, even on a stepped parameter.
  EXPECT_NEAR(WheelValue(steps.get(), 0.3, 0.f, none, EWheelRounding::kStep), 0.3, 1e-12);
}

TEST(WheelValue, TheKnobLandsOnTheStepGridAndTheFieldOnThousandths)
{
  // Half steps over 0..10, starting off the grid at 3.3: a knob lands on a multiple of 0.5, the
  // value field only rounds to 1/1000.
  const auto halves = SteppedDoubleParam(0.0, 10.0, 0.5);
  const double offGrid = 0.33; // plain 3.3, not a value the parameter itself would hold
  const IMouseMod none(false);
  EXPECT_NEAR(WheelValue(halves.get(), offGrid, 1.f, none, EWheelRounding::kStep) * 10.0, 4.0, 1e-9);
  EXPECT_NEAR(WheelValue(halves.get(), offGrid, 1.f, none, EWheelRounding::kThousandths) * 10.0, 3.8, 1e-9);
  EXPECT_NEAR(WheelValue(halves.get(), offGrid, -1.f, none, EWheelRounding::kStep) * 10.0, 3.0, 1e-9);
}
