#include "tools/TiltMeasurement.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>

namespace corvelhost
{

namespace
{
constexpr int kSegment = 8192;

// In-place iterative radix-2 transform; n is a power of two.
void Fft(std::vector<std::complex<double>>& x)
{
  const size_t n = x.size();
  for (size_t i = 1, j = 0; i < n; ++i)
  {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1)
  {
    const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / static_cast<double>(len));
    for (size_t start = 0; start < n; start += len)
    {
      std::complex<double> w(1.0, 0.0);
      for (size_t k = 0; k < len / 2; ++k)
      {
        const std::complex<double> a = x[start + k];
        const std::complex<double> b = x[start + k + len / 2] * w;
        x[start + k] = a + b;
        x[start + k + len / 2] = a - b;
        w *= step;
      }
    }
  }
}

// Hann-windowed segments overlapping by half, power per bin summed over all segments.
std::vector<double> PowerSpectrum(const double* signal, int length)
{
  std::vector<double> power(kSegment / 2 + 1, 0.0);
  std::vector<std::complex<double>> buffer(kSegment);
  for (int start = 0; start + kSegment <= length; start += kSegment / 2)
  {
    for (int i = 0; i < kSegment; ++i)
    {
      const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / kSegment);
      buffer[i] = signal[start + i] * window;
    }
    Fft(buffer);
    for (int k = 0; k <= kSegment / 2; ++k)
      power[k] += std::norm(buffer[k]);
  }
  return power;
}
} // namespace

TiltMeasurement MeasureTilt(const std::vector<double>& input, const std::vector<double>& output,
                            double sampleRate, int delay, double lowHz, double highHz)
{
  TiltMeasurement result;
  const int length = static_cast<int>(std::min(input.size(), output.size())) - std::max(delay, 0);
  if (length < kSegment || delay < 0) return result;
  const std::vector<double> inPower = PowerSpectrum(input.data(), length);
  const std::vector<double> outPower = PowerSpectrum(output.data() + delay, length);
  const double binHz = sampleRate / kSegment;

  double sumX = 0.0, sumY = 0.0, sumXX = 0.0, sumXY = 0.0;
  for (double centre = 1000.0 * std::pow(2.0, std::ceil(std::log2(lowHz / 1000.0) - 1e-9));
       centre <= highHz * 1.0001; centre *= 2.0)
  {
    const int first = std::max(1, static_cast<int>(std::ceil(centre / std::sqrt(2.0) / binHz)));
    const int last = std::min(kSegment / 2, static_cast<int>(std::floor(centre * std::sqrt(2.0) / binHz)));
    // The output is the filtered input, segment by segment, so each bin's power ratio is the filter's
    // power gain there. The band's level is the mean of those gains in dB over log frequency (each
    // bin weighted by 1/f), which a straight line in dB over octaves passes through at the centre.
    double weightedDb = 0.0, weights = 0.0;
    for (int k = first; k <= last; ++k)
    {
      if (!(inPower[k] > 0.0) || !(outPower[k] > 0.0)) continue;
      const double weight = 1.0 / k;
      weightedDb += weight * 10.0 * std::log10(outPower[k] / inPower[k]);
      weights += weight;
    }
    if (!(weights > 0.0)) continue;
    const double gainDb = weightedDb / weights;
    result.bands.push_back({centre, gainDb});
    const double x = std::log2(centre / 1000.0);
    sumX += x;
    sumY += gainDb;
    sumXX += x * x;
    sumXY += x * gainDb;
  }
  const double n = static_cast<double>(result.bands.size());
  if (n >= 2.0)
  {
    result.slopeDbPerOctave = (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
    result.gainAt1kHzDb = (sumY - result.slopeDbPerOctave * sumX) / n;
  }
  return result;
}

std::vector<double> WhiteNoise(int frames, double amplitude, unsigned seed)
{
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> distribution(-amplitude, amplitude);
  std::vector<double> noise(static_cast<size_t>(std::max(frames, 0)));
  for (double& sample : noise)
    sample = distribution(generator);
  return noise;
}

} // namespace corvelhost
