/*
 * Generates analysis windows sample by sample. MakeWindow fills count samples from Sample, which
 * picks a formula by type: cosine sums, Kaiser through a power series for I0, triangle, sinc, or
 * Hamming for any other value. The samples are then optionally scaled so that they sum to 1.
 */
#include "dsp/WindowGenerator.h"

#include "dsp/SpectralUtilities.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// I0(2y) by its power series sum_k (y^k / k!)^2, up to the first term below 1e-21 of the sum.
double BesselI0OfTwice(double y)
{
  double term = 1.0, sum = 1.0;
  for (int k = 1;; ++k)
  {
    const double ratio = y / k;
    // Each term is the previous one times (y/k)^2; for example, y = 2 gives terms 1, 4, 4, 1.78
    // and so on.
    term *= ratio * ratio;
    sum += term;
    if (term < 1e-21 * sum) return sum;
  }
}

double KaiserBeta(int type)
{
  switch (type)
  {
  case kWindowKaiser4:
    return 4.0;
  case kWindowKaiser5:
    return 5.0;
  case kWindowKaiser6:
    return 6.0;
  default:
    return 8.0;
  }
}

double Cosines(const double* a, int terms, double phase)
{
  double value = 0.0, sign = 1.0;
  // The terms alternate in sign: a0 - a1 cos(phase) + a2 cos(2 phase) - ...
  for (int i = 0; i < terms; ++i, sign = -sign)
    value += sign * a[i] * std::cos(i * phase);
  return value;
}

double Sample(int type, int j, int count)
{
  // This divides by count - 1, so it relies on MakeWindow calling it only for count > 1; phase
  // then runs from 0 at the first sample to 2 pi at the last.
  const double d = kTwoPi / (count - 1);
  const double phase = j * d;
  switch (type)
  {
  case kWindowBlackman:
    return 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
  case kWindowKaiser4:
  case kWindowKaiser5:
  case kWindowKaiser6:
  case kWindowKaiser8:
  {
    // x runs from about -0.5 to +0.5, so the ends stay well above zero.
    const double beta = KaiserBeta(type);
    // count / 2 is integer division; for example, count 5 gives x = -0.5 at j 0 and +0.5 at j 4.
    const double x = static_cast<double>(j - count / 2) / (count - 1);
    return BesselI0OfTwice(std::sqrt(1.0 - x * x) * beta * 0.5) / BesselI0OfTwice(beta * 0.5);
  }
  case kWindowRectangular:
    return 1.0;
  case kWindowHann:
    return 0.5 - 0.5 * std::cos(phase);
  case kWindowTriangular:
    // The peak is 1 at the centre and the ends fall to 0; count 5 gives 0, 0.5, 1, 0.5, 0.
    return 1.0 - std::abs(j - (count - 1) / 2.0) * 2.0 / (count - 1);
  case kWindowBlackmanHarris4:
  {
    static constexpr double a[] = {0.358750287312166, 0.4882901074726, 0.141279712970519, 0.011679892244715};
    return Cosines(a, 4, phase);
  }
  case kWindowFlatTop:
  {
    static constexpr double a[] = {1.0, 1.93, 1.29, 0.388, 0.028};
    return Cosines(a, 5, phase);
  }
  case kWindowHannSquared:
  {
    const double hann = 0.5 - 0.5 * std::cos(phase);
    return hann * hann;
  }
  case kWindowSinc:
    return Sinc((static_cast<double>(j - count / 2) / kPi) * 0.25);
  case kWindowBlackmanHarris7:
  {
    static constexpr double a[] = {0.2712203605850388,    0.4334446123274422,  0.2180041228929303,
                                   0.06578534329560609,   0.01076186730534183, 0.0007700127105808265,
                                   0.00001368088305992921};
    return Cosines(a, 7, phase);
  }
  default:
    return 0.53836 - 0.46164 * std::cos(phase);
  }
}
} // namespace

std::vector<double> MakeWindow(int count, int type, int normalise)
{
  if (count <= 0) return {};
  std::vector<double> window(static_cast<std::size_t>(count), 1.0);
  // A single sample has no spacing to speak of; it is simply 1.
  if (count > 1)
    for (int j = 0; j < count; ++j)
      window[static_cast<std::size_t>(j)] = Sample(type, j, count);
  if (normalise)
  {
    double sum = 0.0;
    for (double v : window)
      sum += v;
    // After scaling the samples sum to 1; for example, a rectangular window of count 4 becomes
    // 0.25 for each sample.
    const double scale = 1.0 / sum;
    for (double& v : window)
      v *= scale;
  }
  return window;
}
