#include "dsp/BandTransforms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Dsp
{

namespace
{

constexpr double kPi = std::numbers::pi;
// The upper band edge stays this far below Nyquist so that the transform stays finite.
constexpr double kMaxUpperEdge = 3.1405926535897932;
constexpr double kMinLowerEdge = 1e-8;

struct BandEdges
{
  double upper; // radians per sample
  double lower;
};

BandEdges LogBandEdges(double sampleRate, double centreFrequency, double width) noexcept
{
  // Geometric edges centre / r and centre x r, r = 1 + 1/width, taken through logarithms.
  const double d = std::log10(centreFrequency);
  const double e = std::log10(centreFrequency / width + centreFrequency);
  double lowHz = std::pow(10.0, d - (e - d));
  double highHz = std::pow(10.0, (e - d) + d);
  highHz = std::min(highHz, sampleRate - 1.0);
  lowHz = std::max(lowHz, 1.0);
  BandEdges edges{2.0 * kPi * highHz / sampleRate, 2.0 * kPi * lowHz / sampleRate};
  edges.lower = std::max(edges.lower, kMinLowerEdge);
  edges.upper = std::min(edges.upper, kMaxUpperEdge);
  return edges;
}

// Maps the prototype pair by pair: each conjugate pair yields two conjugate pairs, the odd real
// pole one pair. `fixZeros` may adjust the two mapped zeros of a conjugate pair.
template <typename Map, typename FixZeros>
void MapBand(Layout& digital, const Layout& analog, Map map, FixZeros fixZeros) noexcept
{
  for (int i = 0; i < analog.GetNumPairs(); ++i)
  {
    const PoleZeroPair& pair = analog[i];
    const ComplexPair poles = map(pair.poles.first);
    ComplexPair zeros = map(pair.zeros.first);
    if (pair.IsSinglePole())
    {
      digital.Add(poles, zeros);
      continue;
    }
    fixZeros(zeros);
    digital.AddPoleZeroConjugatePairs(poles.first, zeros.first);
    digital.AddPoleZeroConjugatePairs(poles.second, zeros.second);
  }
}

} // namespace

void LogBandPassTransform(double sampleRate, double centreFrequency, double width, Layout& digital,
                          const Layout& analog) noexcept
{
  digital.Reset();
  const BandEdges edges = LogBandEdges(sampleRate, centreFrequency, width);
  const double a = std::cos((edges.upper + edges.lower) / 2.0) / std::cos((edges.upper - edges.lower) / 2.0);
  const double b = 1.0 / std::tan((edges.upper - edges.lower) / 2.0);
  const double a2 = a * a;
  const double b2 = b * b;
  const double ab2 = 2.0 * a * b;
  const double k = b2 * (a2 - 1.0);

  // Bilinear transform of the prototype (cut-off at pi/2), then the digital low-pass to band-pass
  // substitution, whose quadratic in z gives two points per prototype point.
  auto map = [=](const complex_t& c) -> ComplexPair
  {
    if (IsInfinite(c)) return ComplexPair(-1.0, 1.0);
    const complex_t z = (1.0 + c) / (1.0 - c);
    const complex_t v = std::sqrt((4.0 * (k + 1.0) * z + 8.0 * (k - 1.0)) * z + 4.0 * (k + 1.0));
    const complex_t u = ab2 * z - v + ab2;
    const complex_t w = ab2 * z + v + ab2;
    const complex_t den = 2.0 * (b - 1.0) * z + 2.0 * (1.0 + b);
    return ComplexPair(u / den, w / den);
  };
  MapBand(digital, analog, map, [](ComplexPair&) {});

  const double wn = analog.GetNormalW();
  const double normalW =
      2.0 * std::atan(std::sqrt(std::tan((edges.upper + wn) / 2.0) * std::tan((edges.lower + wn) / 2.0)));
  digital.SetNormal(normalW, analog.GetNormalGain());
}

void LogBandStopTransform(double sampleRate, double centreFrequency, double width, Layout& digital,
                          const Layout& analog) noexcept
{
  digital.Reset();
  const BandEdges edges = LogBandEdges(sampleRate, centreFrequency, width);
  const double a = std::cos((edges.upper + edges.lower) / 2.0) / std::cos((edges.upper - edges.lower) / 2.0);
  const double b = std::tan((edges.upper - edges.lower) / 2.0);
  const double a2 = a * a;
  const double b2 = b * b;

  auto map = [=](const complex_t& c) -> ComplexPair
  {
    const complex_t z = IsInfinite(c) ? complex_t(-1.0) : (1.0 + c) / (1.0 - c);
    const complex_t u =
        std::sqrt((4.0 * (b2 + a2 - 1.0) * z + 8.0 * (b2 - a2 + 1.0)) * z + 4.0 * (a2 + b2 - 1.0));
    const complex_t den = (b - 1.0) * z + (b + 1.0);
    return ComplexPair((u / 2.0 + a - a * z) / den, (-u / 2.0 + a - a * z) / den);
  };
  // Where the substitution's two zeros coincide, the second becomes the conjugate of the first.
  auto fixZeros = [](ComplexPair& zeros)
  {
    if (zeros.first == zeros.second) zeros.second = std::conj(zeros.first);
  };
  MapBand(digital, analog, map, fixZeros);

  digital.SetNormal(centreFrequency / sampleRate < 0.25 ? kPi : 0.0, analog.GetNormalGain());
}

} // namespace Dsp
