#include "platform/filters/AnalogPrototypes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Dsp::Butterworth
{

namespace
{

// The angle of the k-th pole in the upper left quadrant: pi/2 + pi (2k + 1) / 2N.
double PoleAngle(int k, int numPoles) noexcept
{
  return std::numbers::pi / 2.0 + std::numbers::pi * (2 * k + 1) / (2.0 * numPoles);
}

// Orders beyond the layout's storage are cut; none or a negative order gives an empty layout.
int ClampPoles(int numPoles) noexcept
{
  return std::clamp(numPoles, 0, kMaxOrder);
}

} // namespace

void DesignAnalogLowPass(Layout& analog, int numPoles) noexcept
{
  numPoles = ClampPoles(numPoles);
  analog.Reset();
  for (int k = 0; k < numPoles / 2; ++k)
    analog.AddPoleZeroConjugatePairs(std::polar(1.0, PoleAngle(k, numPoles)), Infinity());
  if (numPoles % 2 != 0) analog.Add(complex_t(-1.0, 0.0), Infinity());
  analog.SetNormal(0.0, 1.0);
}

void DesignAnalogLowShelf(Layout& analog, int numPoles, double gainDb) noexcept
{
  numPoles = ClampPoles(numPoles);
  analog.Reset();
  const double gain = std::pow(10.0, gainDb / 20.0);
  const double poleRadius = std::pow(gain, -1.0 / (2.0 * numPoles));
  const double zeroRadius = std::pow(gain, 1.0 / (2.0 * numPoles));
  for (int k = 0; k < numPoles / 2; ++k)
  {
    const double angle = PoleAngle(k, numPoles);
    analog.AddPoleZeroConjugatePairs(std::polar(poleRadius, angle), std::polar(zeroRadius, angle));
  }
  if (numPoles % 2 != 0) analog.Add(complex_t(-poleRadius, 0.0), complex_t(-zeroRadius, 0.0));
  analog.SetNormal(std::numbers::pi, 1.0);
}

} // namespace Dsp::Butterworth
