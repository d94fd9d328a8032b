#include "platform/filters/BilinearTransforms.h"

#include <cmath>
#include <numbers>

namespace Dsp
{

namespace
{

// Applies `map` to the first pole and zero of every analog pair; conjugates follow by symmetry.
template <typename Map> void MapLayout(Layout& digital, const Layout& analog, Map map) noexcept
{
  digital.Reset();
  for (int i = 0; i < analog.GetNumPairs(); ++i)
  {
    const PoleZeroPair& pair = analog[i];
    const complex_t pole = map(pair.poles.first);
    const complex_t zero = map(pair.zeros.first);
    if (pair.IsSinglePole())
      digital.Add(pole, zero);
    else
      digital.AddPoleZeroConjugatePairs(pole, zero);
  }
}

} // namespace

void LowPassTransform(double normalizedCutoff, Layout& digital, const Layout& analog) noexcept
{
  // s = (1/f) (z - 1) / (z + 1) with f = tan(pi fc) solved for z.
  const double f = std::tan(std::numbers::pi * normalizedCutoff);
  MapLayout(digital, analog,
            [f](const complex_t& c)
            {
              if (IsInfinite(c)) return complex_t(-1.0, 0.0);
              return (1.0 + c * f) / (1.0 - c * f);
            });
  digital.SetNormal(analog.GetNormalW(), analog.GetNormalGain());
}

void HighPassTransform(double normalizedCutoff, Layout& digital, const Layout& analog) noexcept
{
  // s = tan(pi fc) (z + 1) / (z - 1) solved for z, written with f = 1 / tan(pi fc).
  const double f = 1.0 / std::tan(std::numbers::pi * normalizedCutoff);
  MapLayout(digital, analog,
            [f](const complex_t& c)
            {
              if (IsInfinite(c)) return complex_t(1.0, 0.0);
              return -(1.0 + c * f) / (1.0 - c * f);
            });
  digital.SetNormal(std::numbers::pi - analog.GetNormalW(), analog.GetNormalGain());
}

} // namespace Dsp
