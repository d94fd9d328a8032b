// The tilt engine's gain law in every implementation against 2^x in long double.
#include "dsp/TiltGainLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
std::vector<std::pair<std::string, TiltGainLawFunction>> Implementations()
{
  std::vector<std::pair<std::string, TiltGainLawFunction>> all{{"generic", TiltGainLawGeneric()}};
  if (TiltGainLawFunction avx2 = TiltGainLawAvx2()) all.emplace_back("avx2", avx2);
  return all;
}

// log2 of the bin indices 0 ... count - 1, 0 for bin 0, as the engine keeps them.
std::vector<double> BinLog2(int count)
{
  std::vector<double> log2k(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k)
    log2k[static_cast<std::size_t>(k)] = k == 0 ? 0.0 : std::log(static_cast<double>(k)) / 0.6931471805599453;
  return log2k;
}

TEST(TiltGainLawTest, FollowsTwoToTheTiltWithinTwoUnitsInTheLastPlace)
{
  // The largest design (N 4096) and a count with a remainder after the vector steps; slopes and pivots
  // over the whole range, and exponents far beyond it (to +-1000, where the series still holds).
  for (const auto& [name, law] : Implementations())
    for (int count : {2049, 131})
      for (double slope : {-6.0, -4.5, -0.01, 0.0, 1e-9, 3.0, 6.0, 400.0, -540.0})
        for (double pivot : {1.0, 5.0, 23.0, 700.0})
        {
          SCOPED_TRACE(name + ", count " + std::to_string(count) + ", slope " + std::to_string(slope) +
                       ", pivot " + std::to_string(pivot));
          const std::vector<double> log2k = BinLog2(count);
          std::vector<double> gains(static_cast<std::size_t>(count), -1.0);
          const double pivotLog2 = std::log(pivot) / 0.6931471805599453;
          const TiltGainLawResult result = law(gains.data(), log2k.data(), count, pivotLog2, slope, false);
          long double sum = 0;
          bool flat = true;
          for (int k = 0; k < count; ++k)
          {
            const double x = (log2k[k] - pivotLog2) * slope / 6.0;
            const long double exact = std::exp2(static_cast<long double>(x));
            ASSERT_LE(std::abs(gains[k] - exact), 2 * std::numeric_limits<double>::epsilon() * exact)
                << "bin " << k;
            sum += gains[k];
            flat = flat && gains[k] == 1.0;
          }
          EXPECT_NEAR(result.sum, static_cast<double>(sum), 1e-14 * static_cast<double>(sum));
          EXPECT_EQ(result.flat, flat);
        }
}

TEST(TiltGainLawTest, PivotIsExactlyOneAndTheLimitCapsAtOne)
{
  const std::vector<double> log2k = BinLog2(40);
  for (const auto& [name, law] : Implementations())
  {
    SCOPED_TRACE(name);
    std::vector<double> gains(40);
    const double pivotLog2 = std::log(8.0) / 0.6931471805599453;
    law(gains.data(), log2k.data(), 40, pivotLog2, 5.0, false);
    EXPECT_EQ(gains[8], 1.0);
    const TiltGainLawResult limited = law(gains.data(), log2k.data(), 40, pivotLog2, 5.0, true);
    for (int k = 0; k < 40; ++k)
      EXPECT_EQ(gains[k] == 1.0, k >= 8) << k;
    EXPECT_FALSE(limited.flat);
    // A slope of 0, and a falling slope pivoting at the last bin with the limit: flat.
    EXPECT_TRUE(law(gains.data(), log2k.data(), 40, pivotLog2, 0.0, false).flat);
    const TiltGainLawResult capped = law(gains.data(), log2k.data(), 40, log2k[39], -3.0, true);
    EXPECT_TRUE(capped.flat);
    EXPECT_EQ(capped.sum, 40.0);
  }
}

TEST(TiltGainLawTest, NonFiniteExponentsGiveWhatExp2Gives)
{
  const std::vector<double> log2k = BinLog2(9);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (const auto& [name, law] : Implementations())
  {
    SCOPED_TRACE(name);
    std::vector<double> gains(9);
    const TiltGainLawResult notANumber = law(gains.data(), log2k.data(), 9, 1.0, nan, false);
    for (double g : gains)
      EXPECT_TRUE(std::isnan(g));
    EXPECT_FALSE(notANumber.flat);
    // With the limit, NaN is not below 1 and becomes 1.
    EXPECT_TRUE(law(gains.data(), log2k.data(), 9, 1.0, nan, true).flat);
    law(gains.data(), log2k.data(), 9, 1.0, inf, false);
    EXPECT_EQ(gains[0], 0.0); // bin 0: log2 0 below the pivot's 1
    EXPECT_EQ(gains[1], 0.0);
    EXPECT_TRUE(std::isnan(gains[2])); // (1 - 1) x inf
    EXPECT_EQ(gains[8], inf);
  }
}
} // namespace
