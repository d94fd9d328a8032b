#include "dsp/FftTables.h"

#include "dsp/FftTransform.h"

#include <cmath>
#include <mutex>

double gFftTwiddles[2 * kFftTwiddleEntries];

namespace
{
std::int32_t gFftPermutation[kFftPermutationEntries];
std::once_flag gFftInitOnce;

void FillTables()
{
  for (std::size_t n = 16; n <= static_cast<std::size_t>(kFftMaxSize); n *= 2)
  {
    const bool quarter = n <= static_cast<std::size_t>(kFftLargestQuarterTable);
    FftMakeTwiddles(gFftTwiddles + 2 * FftTwiddleOffset(n), static_cast<int>(FftTwiddleCount(n)), quarter);
  }
  // The two smallest tables by the scramble rule, every larger one from the two below it.
  FftFillPermutation(gFftPermutation, 16);
  FftFillPermutation(gFftPermutation + 16, 32);
  for (unsigned n = 64; n <= static_cast<unsigned>(kFftMaxSize); n *= 2)
    FftFillPermutationFromSmaller(gFftPermutation + (n - 16), n, gFftPermutation + (n / 2 - 16),
                                  gFftPermutation + (n / 4 - 16));
}
} // namespace

void FftMakeTwiddles(double* table, int count, bool full)
{
  double step = 0.7853981633974483 / (count + 1);
  if (full) step *= 2.0;
  for (int i = 0; i < count; ++i)
  {
    table[2 * i] = std::cos((i + 1) * step);
    table[2 * i + 1] = std::sin((i + 1) * step);
  }
}

unsigned FftScrambleIndex(unsigned i, unsigned n)
{
  if (n < 3) return i;
  const unsigned half = n / 2;
  if (i < half) return 2 * FftScrambleIndex(i, half);
  i -= half;
  const unsigned quarter = n / 4;
  if (i < quarter) return 4 * FftScrambleIndex(i, quarter) + 1;
  return (4 * FftScrambleIndex(i - quarter, quarter) - 1) & (n - 1);
}

void FftFillPermutation(std::int32_t* table, unsigned n)
{
  table[0] = 0;
  for (unsigned i = 1; i < n; ++i)
    table[n - FftScrambleIndex(i, n)] = static_cast<std::int32_t>(i);
}

void FftFillPermutationFromSmaller(std::int32_t* table, unsigned n, const std::int32_t* half,
                                   const std::int32_t* quarter)
{
  // The forward transform leaves the even bins in the first half, in the half-size order; bins 4k - 1
  // (modulo n) in the third quarter and bins 4k + 1 in the fourth, both in the quarter-size order.
  for (unsigned k = 0; k < n / 2; ++k)
    table[2 * k] = half[k];
  const std::int32_t third = static_cast<std::int32_t>(n / 2);
  const std::int32_t fourth = static_cast<std::int32_t>(3 * n / 4);
  table[n - 1] = third + quarter[0];
  table[1] = fourth + quarter[0];
  for (unsigned k = 1; k < n / 4; ++k)
  {
    table[4 * k - 1] = third + quarter[k];
    table[4 * k + 1] = fourth + quarter[k];
  }
}

void FftInit()
{
  // call_once makes every concurrent first caller wait until both tables are complete.
  std::call_once(gFftInitOnce, FillTables);
}

int FftPermuteIndex(int n, int k)
{
  return gFftPermutation[(n - 16) + k];
}

const std::int32_t* FftPermuteTable(int n)
{
  return gFftPermutation + (n - 16);
}
