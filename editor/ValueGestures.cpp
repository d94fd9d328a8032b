/*
 * Each function works on the normalised value. Where a step grid applies, it converts to the plain
 * value (normalised × range + min) and back again before returning.
 */
#include "editor/ValueGestures.h"

#include "core/IParam.h"

#include <algorithm>
#include <cmath>

namespace ValueGestures
{

namespace
{
// The parameter's steps apply: stepped, with a positive step and a range.
bool HasStepGrid(const IParam* param)
{
  // Requiring a positive range keeps both callers from dividing by zero.
  return param && param->GetStepped() && param->GetStep() > 0.0 && param->GetRange() > 0.0;
}
} // namespace

double DragDelta(EDragAxis axis, const IRECT& dragBounds, float dX, float dY)
{
  // With T 0 and B 100 the height is -100, so an upward dY of -10 gives 0.1.
  const double height = static_cast<double>(dragBounds.T) - dragBounds.B; // negative: up is smaller y
  const double width = static_cast<double>(dragBounds.R) - dragBounds.L;
  switch (axis)
  {
  case EDragAxis::kVertical:
    return height != 0.0 ? dY / height : 0.0;
  case EDragAxis::kHorizontal:
    return width != 0.0 ? dX / width : 0.0;
  case EDragAxis::kVerticalReversed:
    return height != 0.0 ? -dY / height : 0.0;
  }
  return 0.0;
}

double DragGearing(double gearing, const IMouseMod& mod)
{
  return mod.S ? gearing * 10.0 : gearing;
}

double SnapDragValue(const IParam* param, double dragValue)
{
  if (!HasStepGrid(param)) return dragValue;
  const double range = param->GetRange();
  const double plain = dragValue * range + param->GetMin();
  // With min 20, range 100, step 5 and drag 0.33, plain 53 cuts to 50 and returns 0.3. The cut
  // counts from 0, not from min: with min 22, plain 53 still cuts to 50.
  return (plain - std::fmod(plain, param->GetStep()) - param->GetMin()) / range;
}

double WheelValue(const IParam* param, double normalized, float delta, const IMouseMod& mod,
                  EWheelRounding rounding)
{
  const double speed = mod.C ? 0.1 : (mod.S ? 0.001 : 0.01);
  // Not stepped: 0.5 with delta 2 and no modifier gives 0.52.
  if (!HasStepGrid(param) || delta == 0.f) return normalized + delta * speed;

  const double step = param->GetStep();
  const double range = param->GetRange();
  // One step in the direction of the delta, whatever its size.
  double plain = normalized * range + param->GetMin() + (delta > 0.f ? step : -step);
  plain = std::clamp(plain, param->GetMin(), param->GetMax());
  if (rounding == EWheelRounding::kThousandths)
  {
    plain = std::round(plain * 1000.0) / 1000.0;
  }
  else
  {
    // The grid of the step counted from 0 (an uneven exponent is kept as it is).
    const double grid = std::pow(10.0, std::log10(1.0 / step));
    // A step of 0.25 gives a grid of 4, so 1.3 rounds to 1.25.
    plain = std::round(plain * grid) / grid;
  }
  return (plain - param->GetMin()) / range;
}

} // namespace ValueGestures
