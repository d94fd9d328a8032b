#pragma once
// White noise for the DSP tests: uniform in [-amplitude, amplitude], the same samples for the same
// seed on every run, so that a failing case can be run again as it was.

#include <cstddef>
#include <random>
#include <vector>

namespace dsp_test
{

inline std::vector<double> Noise(std::size_t count, unsigned seed, double amplitude = 1.0)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-amplitude, amplitude);
  std::vector<double> x(count);
  for (double& v : x)
    v = dist(rng);
  return x;
}

} // namespace dsp_test
