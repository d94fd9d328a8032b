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
  for (unsigned n = 16; n <= static_cast<unsigned>(kFftMaxSize); n *= 2)
    FftFillPermutation(gFftPermutation + (n - 16), n);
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
