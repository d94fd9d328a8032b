#pragma once

#include "platform/filters/PoleZero.h"

namespace Dsp
{

// One second-order stage of a cascade, H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2),
// always kept with a0 = 1. A first-order stage has a2 = b2 = 0.
struct CascadeStage
{
  double mA0 = 1.0;
  double mA1 = 0.0;
  double mA2 = 0.0;
  double mB0 = 1.0;
  double mB1 = 0.0;
  double mB2 = 0.0;

  void SetPoleZeroPair(const PoleZeroPair& pair) noexcept;
  // Multiplies the numerator, so the stage's gain changes by the factor.
  void ApplyScale(double scale) noexcept;
  // The frequency response at a normalised frequency (cycles per sample, 0 .. 0.5).
  complex_t Response(double normalizedFrequency) const noexcept;
  // The stage's poles and zeros recovered from its coefficients.
  PoleZeroPair GetPoleZeroPair() const noexcept;
};

} // namespace Dsp
