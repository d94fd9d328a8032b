#pragma once
// What the tests of both convolution engines compare against: the convolution summed directly, an
// impulse built from one or two channels, and the check that a stream matches the direct sum.

#include "dsp/ImpulseBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace dsp_test
{

// y[j] = sum_m h[m] x[j - m], as long as x.
inline std::vector<double> DirectConvolution(const std::vector<double>& x, const std::vector<double>& h)
{
  std::vector<double> y(x.size(), 0.0);
  for (std::size_t m = 0; m < h.size(); ++m)
    for (std::size_t j = 0; j + m < x.size(); ++j)
      y[j + m] += h[m] * x[j];
  return y;
}

inline ImpulseBuffer MakeImpulse(const std::vector<double>& left, const std::vector<double>* right = nullptr)
{
  ImpulseBuffer impulse;
  impulse.mChannelData[0] = left;
  if (right)
  {
    impulse.SetNumChannels(2);
    impulse.mChannelData[1] = *right;
  }
  return impulse;
}

// got may be shorter than expected (the samples still in the engine); what it holds must match to
// 1e-12 of the expected peak.
inline void ExpectMatches(const std::vector<double>& got, const std::vector<double>& expected,
                          const std::string& what)
{
  ASSERT_LE(got.size(), expected.size()) << what;
  double peak = 1e-30, error = 0;
  for (std::size_t i = 0; i < got.size(); ++i)
  {
    peak = std::max(peak, std::abs(expected[i]));
    error = std::max(error, std::abs(got[i] - expected[i]));
  }
  EXPECT_LT(error / peak, 1e-12) << what << " (" << got.size() << " samples)";
}

} // namespace dsp_test
