/*
 * Checks the constant QCorrectionTable and the two lookups built on it. Column 1 holds factors
 * given to three decimals that never fall, from 0.951 to 1.886, and column 0 holds each row's
 * position as a fraction of 44.1 kHz, rounded to six decimals. QCorrectionRow turns a frequency
 * and a sample rate into a clamped row index, and QCorrectionFactor reads the factor at that row.
 */
#include "dsp/QCorrectionTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{

// Rounds to the nearest whole number of thousandths, so 0.953 gives 953; the tests compare and
// count factors as these integers.
long Thousandths(double factor)
{
  return std::lround(factor * 1000.0);
}

TEST(QCorrectionTable, HoldsTheKnownFactorsAtTheirRows)
{
  const struct
  {
    int row;
    double factor;
  } known[] = {{0, 0.951},     {493, 0.951},   {494, 0.953},   {2000, 0.959},  {4000, 0.974},  {5000, 0.984},
               {6000, 0.996},  {6248, 0.999},  {6249, 1.0},    {8000, 1.023},  {10000, 1.056}, {12000, 1.099},
               {14000, 1.156}, {15000, 1.191}, {16000, 1.236}, {18000, 1.353}, {20000, 1.54},  {21000, 1.681},
               {22000, 1.877}, {22035, 1.886}, {22040, 1.886}};
  for (const auto& k : known)
    EXPECT_EQ(QCorrectionTable[k.row][1], k.factor) << "row " << k.row;
  // These two checks pin the edges exactly: 1.886 is first reached at row 22035 and 1.0 at row
  // 6249, not a row earlier.
  EXPECT_LT(QCorrectionTable[22034][1], 1.886);
  EXPECT_LT(QCorrectionTable[6248][1], 1.0);
}

TEST(QCorrectionTable, FactorsRiseInSmallStepsThroughSixHundredFiftyFiveValues)
{
  std::set<long> distinct;
  for (int row = 0; row < kQCorrectionRows; ++row)
  {
    const double factor = QCorrectionTable[row][1];
    // Three decimals exactly: the nearest double to a whole number of thousandths.
    EXPECT_EQ(factor, Thousandths(factor) / 1000.0) << "row " << row;
    distinct.insert(Thousandths(factor));
    if (row > 0)
    {
      const long step = Thousandths(factor) - Thousandths(QCorrectionTable[row - 1][1]);
      EXPECT_TRUE(step == 0 || step == 1 || step == 2) << "row " << row << " step " << step;
    }
  }
  EXPECT_EQ(distinct.size(), 655u);
  EXPECT_EQ(*distinct.begin(), 951);
  EXPECT_EQ(*distinct.rbegin(), 1886);
}

TEST(QCorrectionTable, ColumnZeroIsTheRowsFractionOfTheSampleRate)
{
  for (int row = 0; row < kQCorrectionRows; ++row)
    EXPECT_EQ(QCorrectionTable[row][0], std::round((row + 10) / 44100.0 * 1e6) / 1e6) << "row " << row;
  EXPECT_EQ(QCorrectionTable[0][0], 0.000227);
  EXPECT_EQ(QCorrectionTable[kQCorrectionRows - 1][0], 0.5);
}

TEST(QCorrectionTable, RowLookUpScalesWithTheSampleRateAndClamps)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    double frequency;
    double sampleRate;
    int row;
  } cases[] = {
      {1000.0, 44100.0, 990},    // 1000 Hz at 44.1 kHz is row 990 (a factor of 0.953)
      {2000.0, 88200.0, 990},    // the same fraction of another rate
      {5.0, 44100.0, 0},         // below row 0
      {0.0, 48000.0, 0},         // a negative row
      {nan, 48000.0, 0},         // non-numeric
      {24000.0, 48000.0, 22040}, // Nyquist
      {40000.0, 48000.0, 22040}, // above Nyquist
  };
  // The row is the frequency's fraction of the rate times 44100, minus 10. For example, 1000 Hz at
  // 44.1 kHz gives 1000 - 10 = 990, and 24000 Hz at 48 kHz gives 0.5 x 44100 - 10 = 22040. Results
  // below row 0, and NaN, land on row 0, and results above 22040 land on 22040.
  for (const auto& c : cases)
    EXPECT_EQ(QCorrectionRow(c.frequency, c.sampleRate), c.row) << c.frequency << " Hz at " << c.sampleRate;
  EXPECT_EQ(QCorrectionFactor(1000.0, 44100.0), 0.953);
  EXPECT_EQ(QCorrectionFactor(1.0, 44100.0), 0.951);
  EXPECT_EQ(QCorrectionFactor(30000.0, 44100.0), 1.886);
}

} // namespace
