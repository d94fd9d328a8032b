#pragma once
// The value shapes a parameter can take: linear, power curve and exponential.
#include "core/IParam.h"

class ShapeLinear : public IParam::Shape
{
public:
  std::unique_ptr<IParam::Shape> Clone() const override;
  int GetDisplayType() const override { return 0; }
  double NormalizedToValue(double normalized, const IParam& param) const override;
  double ValueToNormalized(double value, const IParam& param) const override;
};

// value = min + (max - min) * normalized^power: a power above 1 gives the lower values more travel.
class ShapePowCurve : public IParam::Shape
{
public:
  explicit ShapePowCurve(double power) : mPower(power) {}
  std::unique_ptr<IParam::Shape> Clone() const override;
  int GetDisplayType() const override;
  double NormalizedToValue(double normalized, const IParam& param) const override;
  double ValueToNormalized(double value, const IParam& param) const override;
  double GetPower() const { return mPower; }

private:
  double mPower;
};

// value = exp(normalized * scale + offset), spanning min..max logarithmically (min <= 0 uses 1e-8).
class ShapeExp : public IParam::Shape
{
public:
  std::unique_ptr<IParam::Shape> Clone() const override;
  void Init(const IParam& param) override;
  int GetDisplayType() const override { return 1; }
  double NormalizedToValue(double normalized, const IParam& param) const override;
  double ValueToNormalized(double value, const IParam& param) const override;

private:
  double mScale = 1.0;
  double mOffset = 1.0;
};
