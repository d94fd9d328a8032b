#pragma once

// Measurement helpers for the biquad and filter-bank tests: the magnitude of a designed section
// from its coefficients, and the gain of any per-sample processor measured with a sine tone.

#include "dsp/BiquadSection.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace biquad_test
{

inline double ToDb(double gain)
{
  return 20.0 * std::log10(gain);
}

// |H(e^jw)| of the section's normalised coefficients at `frequency`.
inline double SectionMagnitude(const BiquadSection& s, double frequency, double sampleRate)
{
  const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * frequency / sampleRate);
  const std::complex<double> z2 = z1 * z1;
  return std::abs((s.mB0 + s.mB1 * z1 + s.mB2 * z2) / (s.mA0 + s.mA1 * z1 + s.mA2 * z2));
}

// Runs a unit sine at `frequency` through `step` (double -> double) for `settleSeconds`, then
// measures the output amplitude at that frequency by correlating with sine and cosine over
// `measureSeconds` (a whole number of cycles is not needed at these lengths).
template <typename Step>
double MeasureToneGain(Step&& step, double frequency, double sampleRate, double settleSeconds = 0.3,
                       double measureSeconds = 0.5)
{
  const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
  const long settle = std::lround(settleSeconds * sampleRate);
  const long measure = std::lround(measureSeconds * sampleRate);
  // Whole cycles keep the correlation free of leakage from the cut-off cycle.
  const long cycles = std::max(1L, std::lround(std::floor(measure * frequency / sampleRate)));
  const long length = std::lround(cycles * sampleRate / frequency);
  double sumSin = 0.0;
  double sumCos = 0.0;
  for (long n = 0; n < settle + length; ++n)
  {
    const double y = step(std::sin(w * n));
    if (n >= settle)
    {
      sumSin += y * std::sin(w * n);
      sumCos += y * std::cos(w * n);
    }
  }
  return 2.0 * std::hypot(sumSin, sumCos) / static_cast<double>(length);
}

} // namespace biquad_test
