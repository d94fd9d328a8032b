// The linear-phase design's gathers in every implementation against the sums written out, bit for bit,
// over counts with and without a remainder after the vector steps.
#include "dsp/LinearPhaseFill.h"
#include "tests/dsp/TestNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace
{
// Each test runs the generic set and, when LinearPhaseFillAvx2 returns a non-null set, the AVX2
// set too.
std::vector<const LinearPhaseFillSet*> Sets()
{
  std::vector<const LinearPhaseFillSet*> sets{&LinearPhaseFillGeneric()};
  if (const LinearPhaseFillSet* avx2 = LinearPhaseFillAvx2()) sets.push_back(avx2);
  return sets;
}

// A shuffled order of 0 ... count - 1, as a permutation table is.
std::vector<std::int32_t> Order(int count, unsigned seed)
{
  std::vector<std::int32_t> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(seed));
  return order;
}

// Compares raw bytes, so results must match bit for bit and 0.0 differs from -0.0; the empty check
// keeps memcmp away from a vector that holds no data.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

TEST(LinearPhaseFillTest, HalfSpectrumPairsEachBinWithItsMirror)
{
  for (const LinearPhaseFillSet* set : Sets())
    for (int count : {1, 4, 7, 128})
    {
      SCOPED_TRACE(std::string(set->mName) + ", count " + std::to_string(count));
      // Gains holds count + 1 values because the mirror index count - k reaches count when bin k
      // is 0.
      const std::vector<double> gains = dsp_test::Noise(static_cast<std::size_t>(count + 1), 1u);
      const std::vector<double> twiddles = dsp_test::Noise(2 * static_cast<std::size_t>(count), 2u);
      const std::vector<std::int32_t> binAt = Order(count, 3u);
      // A power of two, so the final multiply by scale adds no rounding of its own for values in
      // the normal range.
      const double scale = 1.0 / 512;
      // Got starts at 9.0 so any slot the routine leaves unwritten fails the comparison.
      std::vector<double> expected(2 * static_cast<std::size_t>(count)), got(expected.size(), 9.0);
      for (int q = 0; q < count; ++q)
      {
        const int k = binAt[q];
        const double g = gains[k], mirror = gains[count - k];
        // Example: g = 3, mirror = 1 and twiddles 0.5 at 2q and 0.25 at 2q + 1 give (4 - 0.25 x 2)
        // / 512 = 3.5 / 512 in the even slot and 0.5 x 2 / 512 = 1 / 512 in the odd slot.
        expected[2 * q] = ((g + mirror) - twiddles[2 * q + 1] * (g - mirror)) * scale;
        expected[2 * q + 1] = twiddles[2 * q] * (g - mirror) * scale;
      }
      set->mHalfSpectrum(got.data(), gains.data(), binAt.data(), twiddles.data(), count, scale);
      EXPECT_TRUE(SameBits(got, expected));
    }
}

TEST(LinearPhaseFillTest, RealGatherPutsEachValueAtItsPosition)
{
  for (const LinearPhaseFillSet* set : Sets())
    for (int count : {1, 4, 7, 128})
    {
      SCOPED_TRACE(std::string(set->mName) + ", count " + std::to_string(count));
      const std::vector<double> values = dsp_test::Noise(static_cast<std::size_t>(count), 4u);
      const std::vector<std::int32_t> binAt = Order(count, 5u);
      // Odd slots are expected to be zero, so the gather must overwrite the 9.0 there as well as
      // fill the even slots.
      std::vector<double> expected(2 * static_cast<std::size_t>(count), 0.0), got(expected.size(), 9.0);
      for (int q = 0; q < count; ++q)
        expected[2 * q] = values[binAt[q]];
      set->mRealGather(got.data(), values.data(), binAt.data(), count);
      EXPECT_TRUE(SameBits(got, expected));
    }
}
} // namespace
