/*
 * Turns a pole/zero pair into second-order section coefficients with a0 and b0 at 1, evaluates the
 * section's response, and recovers the pair from the coefficients. ApplyScale changes only the
 * numerator, which is why zero recovery divides by mB0.
 */
#include "platform/filters/CascadeStage.h"

#include <numbers>

namespace Dsp
{

namespace
{

// Both roots of c2 z^2 + c1 z + c0; roots of a vanishing leading term lie at infinity.
ComplexPair QuadraticRoots(double c2, double c1, double c0) noexcept
{
  // A linear term has one root, -c0/c1. A constant has none, so both roots are at infinity.
  if (c2 == 0.0)
  {
    const complex_t root = c1 != 0.0 ? complex_t(-c0 / c1) : Infinity();
    return ComplexPair(root, Infinity());
  }
  // The complex square root turns a negative discriminant into a conjugate pair of roots.
  const complex_t root = std::sqrt(complex_t(c1 * c1 - 4.0 * c2 * c0));
  return ComplexPair((-c1 + root) / (2.0 * c2), (-c1 - root) / (2.0 * c2));
}

} // namespace

void CascadeStage::SetPoleZeroPair(const PoleZeroPair& pair) noexcept
{
  mA0 = 1.0;
  mB0 = 1.0;
  if (pair.IsSinglePole())
  {
    // The factor (1 − p z^-1) gives a1 = -p, so a pole at 0.5 gives -0.5.
    mA1 = -pair.poles.first.real();
    mA2 = 0.0;
    mB1 = -pair.zeros.first.real();
    mB2 = 0.0;
    return;
  }
  // Digital layouts hold finite roots only: the transforms map analog zeros at infinity to -1 or 1.
  mA1 = -(pair.poles.first + pair.poles.second).real();
  mA2 = (pair.poles.first * pair.poles.second).real();
  mB1 = -(pair.zeros.first + pair.zeros.second).real();
  mB2 = (pair.zeros.first * pair.zeros.second).real();
}

void CascadeStage::ApplyScale(double scale) noexcept
{
  mB0 *= scale;
  mB1 *= scale;
  mB2 *= scale;
}

complex_t CascadeStage::Response(double normalizedFrequency) const noexcept
{
  // Evaluates at z = e^{jw}, so 0.25 cycles per sample is w = pi/2.
  const double w = 2.0 * std::numbers::pi * normalizedFrequency;
  const complex_t czn1 = std::polar(1.0, -w);
  const complex_t czn2 = std::polar(1.0, -2.0 * w);
  const complex_t numerator = mB0 + mB1 * czn1 + mB2 * czn2;
  const complex_t denominator = mA0 + mA1 * czn1 + mA2 * czn2;
  return numerator / denominator;
}

PoleZeroPair CascadeStage::GetPoleZeroPair() const noexcept
{
  // Both second-order coefficients at zero are read as a first-order stage.
  if (mA2 == 0.0 && mB2 == 0.0)
  {
    const complex_t pole = -mA1 / mA0;
    const complex_t zero = mB0 != 0.0 ? complex_t(-mB1 / mB0) : Infinity();
    return PoleZeroPair(pole, zero);
  }
  // Multiplying by z^2 turns a0 + a1 z^-1 + a2 z^-2 into a0 z^2 + a1 z + a2, so the coefficients
  // pass in this order.
  return PoleZeroPair(QuadraticRoots(mA0, mA1, mA2), QuadraticRoots(mB0, mB1, mB2));
}

} // namespace Dsp
