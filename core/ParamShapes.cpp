/*
 * Maps plain values to 0..1 and back in linear, power-curve and exponential form. The linear and
 * power-curve shapes read the range on every call. The exponential shape uses an offset and scale
 * cached by Init, so Init must run again after any range change.
 */
#include "core/ParamShapes.h"

#include <cmath>

void IParam::Shape::Init(const IParam&) {}

std::unique_ptr<IParam::Shape> ShapeLinear::Clone() const
{
  return std::make_unique<ShapeLinear>(*this);
}

double ShapeLinear::NormalizedToValue(double normalized, const IParam& param) const
{
  return param.GetMin() + normalized * (param.GetMax() - param.GetMin());
}

double ShapeLinear::ValueToNormalized(double value, const IParam& param) const
{
  return (value - param.GetMin()) / (param.GetMax() - param.GetMin());
}

std::unique_ptr<IParam::Shape> ShapePowCurve::Clone() const
{
  return std::make_unique<ShapePowCurve>(*this);
}

int ShapePowCurve::GetDisplayType() const
{
  // A power of 3 gives 6, 2 gives 4, 0.3 gives 5 and 0.5 gives 3. Powers from 2/3 to 1.5 are drawn
  // as linear.
  if (mPower > 2.5) return 6;
  if (mPower > 1.5) return 4;
  if (mPower < 0.4) return 5;
  if (mPower < 2.0 / 3.0) return 3;
  return 0;
}

double ShapePowCurve::NormalizedToValue(double normalized, const IParam& param) const
{
  return param.GetMin() + (param.GetMax() - param.GetMin()) * std::pow(normalized, mPower);
}

double ShapePowCurve::ValueToNormalized(double value, const IParam& param) const
{
  return std::pow((value - param.GetMin()) / (param.GetMax() - param.GetMin()), 1.0 / mPower);
}

std::unique_ptr<IParam::Shape> ShapeExp::Clone() const
{
  return std::make_unique<ShapeExp>(*this);
}

void ShapeExp::Init(const IParam& param)
{
  // For example, a range of 20..20000 gives an offset of ln 20 and a scale of ln 1000, so
  // normalized 0.5 maps to 20 x sqrt(1000), about 632.
  const double lowest = param.GetMin() > 0.0 ? param.GetMin() : 1.0e-8;
  mOffset = std::log(lowest);
  mScale = std::log(param.GetMax() / lowest);
}

double ShapeExp::NormalizedToValue(double normalized, const IParam&) const
{
  return std::exp(normalized * mScale + mOffset);
}

double ShapeExp::ValueToNormalized(double value, const IParam&) const
{
  return (std::log(value) - mOffset) / mScale;
}
