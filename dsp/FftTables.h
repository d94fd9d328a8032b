#pragma once
// Process-wide tables of the FFT: the twiddle factors of every size from 16 to 524288 and the output
// permutation of every size from 16 to 524288. Filled once by FftInit, read-only afterwards, never freed.
//
// Internal to the FFT module and its kernels; product code uses dsp/FftTransform.h.

#include <cstddef>
#include <cstdint>

// Largest supported transform and its base-2 logarithm.
inline constexpr int kFftMaxLog2 = 19;
inline constexpr int kFftMaxSize = 1 << kFftMaxLog2;

// Sizes up to this one keep a quarter circle of twiddles; larger sizes keep an eighth and derive
// the rest by symmetry, which halves their table memory.
inline constexpr int kFftLargestQuarterTable = 512;

// Complex entries (cosine, sine) of the twiddle table of size n (a power of two, 16 ... 524288).
constexpr std::size_t FftTwiddleCount(std::size_t n)
{
  return n <= static_cast<std::size_t>(kFftLargestQuarterTable) ? n / 4 - 1 : n / 8 - 1;
}

// Complex entry at which the twiddle table of size n starts; the tables lie one after the other,
// from size 16 upwards.
constexpr std::size_t FftTwiddleOffset(std::size_t n)
{
  std::size_t offset = 0;
  for (std::size_t size = 16; size < n; size *= 2)
    offset += FftTwiddleCount(size);
  return offset;
}

// 131,180 complex entries in all (2,098,880 bytes).
inline constexpr std::size_t kFftTwiddleEntries = FftTwiddleOffset(2 * static_cast<std::size_t>(kFftMaxSize));

// 1,048,560 permutation entries in all: size n starts at entry n - 16.
inline constexpr std::size_t kFftPermutationEntries = 2 * static_cast<std::size_t>(kFftMaxSize) - 16;

// The twiddle tables as interleaved (cosine, sine) doubles; entry j - 1 of the table of size n holds
// e^(+2 pi i j / n). Valid once FftInit has returned.
extern double gFftTwiddles[2 * kFftTwiddleEntries];

// Pointer to the first double of the twiddle table of size n.
inline const double* FftTwiddleTable(std::size_t n)
{
  return gFftTwiddles + 2 * FftTwiddleOffset(n);
}

// Fills count entries with (cos((i + 1) a), sin((i + 1) a)), a = (pi/4) / (count + 1), doubled when
// full is true: a quarter circle (full) or an eighth of it, in steps of 2 pi / n.
void FftMakeTwiddles(double* table, int count, bool full);

// The scramble rule from which the output order derives: s(i, n) for n a power of two.
unsigned FftScrambleIndex(unsigned i, unsigned n);

// Writes the output order of size n at table[0 ... n - 1]: P(n, 0) = 0, P(n, n - s(i, n)) = i.
void FftFillPermutation(std::int32_t* table, unsigned n);

// The same order for n >= 64, built from the orders of n / 2 and n / 4 without the recursive rule:
// the even bins take the half-size order, the odd bins the quarter-size order in the last two
// quarters. Gives exactly the values of FftFillPermutation.
void FftFillPermutationFromSmaller(std::int32_t* table, unsigned n, const std::int32_t* half,
                                   const std::int32_t* quarter);

static_assert(kFftTwiddleEntries == 131180, "twiddle table layout changed");
static_assert(kFftPermutationEntries == 1048560, "permutation table layout changed");
