/*
 * Checks the FFT kernels against long-double references: a plain DFT for sizes up to 4096 and a
 * recursive radix-2 FFT for the largest sizes. Forward output comes in a scrambled bin order, so
 * `Position` and `Unscramble` map it back to natural order before comparing, and the inverse
 * kernels are fed spectra placed in that same order. Each kernel test loops over every kernel set
 * the processor offers, picking the routine for size n by log2(n). The fused kernels (padded
 * forward, real odd bins, inverse product with overlap-add, padded convolution) are each compared
 * with the same steps done one by one. `FftInit` runs once per suite, before any permutation table
 * is read.
 */
#include "dsp/FftKernels.h"
#include "dsp/FftTransform.h"
#include "tests/dsp/TestNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Cld = std::complex<long double>;
// Kept in long double so the reference roots and twiddles are more accurate than the double
// kernels they judge.
constexpr long double kTwoPi = 6.283185307179586476925286766559L;

// n complex points as (re, im) pairs.
std::vector<double> RandomSignal(int n, unsigned seed)
{
  // 2n doubles read as n interleaved (re, im) pairs.
  return dsp_test::Noise(2 * static_cast<std::size_t>(n), seed);
}

// Plain O(n^2) DFT in natural order, sign -1 (forward) or +1 (inverse), in long double.
std::vector<Cld> NaiveDft(const std::vector<double>& x, int n, int sign)
{
  // Only the n distinct roots are computed; the product j*k is reduced mod n to pick one, e.g. n =
  // 8, j = 3, k = 5 gives 15 mod 8 = 7.
  std::vector<Cld> roots(n);
  for (int m = 0; m < n; ++m)
    roots[m] = std::polar(1.0L, sign * kTwoPi * m / n);
  std::vector<Cld> out(n);
  for (int k = 0; k < n; ++k)
  {
    // The sum is not divided by n, so the inverse reference is unscaled like the inverse kernels.
    Cld sum = 0;
    for (int j = 0; j < n; ++j)
      sum += Cld(x[2 * j], x[2 * j + 1]) * roots[(static_cast<long long>(j) * k) % n];
    out[k] = sum;
  }
  return out;
}

// Independent reference for large sizes: recursive radix-2 decimation in time, natural order, long double.
void ReferenceFft(std::vector<Cld>& a, int sign)
{
  // Needs a power-of-two size: each call splits the samples into even and odd indices, transforms
  // both halves and joins them with the butterflies below, ending at single points.
  const std::size_t n = a.size();
  if (n == 1) return;
  std::vector<Cld> even(n / 2), odd(n / 2);
  for (std::size_t i = 0; i < n / 2; ++i)
  {
    even[i] = a[2 * i];
    odd[i] = a[2 * i + 1];
  }
  ReferenceFft(even, sign);
  ReferenceFft(odd, sign);
  for (std::size_t k = 0; k < n / 2; ++k)
  {
    // The twiddle for bin k is computed afresh in long double rather than by repeated
    // multiplication, so its error does not build up across k.
    const long double angle = sign * kTwoPi * static_cast<long double>(k) / n;
    const Cld t = Cld(std::cos(angle), std::sin(angle)) * odd[k];
    a[k] = even[k] + t;
    a[k + n / 2] = even[k] - t;
  }
}

// Position of bin k in the forward output: the table for n >= 16, the rule's examples below that.
int Position(int n, int k)
{
  // Rows exist only for n = 2, 4 and 8. For n = 4, bin 1 sits at position 3, bin 2 at 1 and bin 3
  // at 2, which is the X0, X2, X3, X1 order of the four-point test below.
  static const int kSmall[9][8] = {{}, {}, {0, 1}, {}, {0, 3, 1, 2}, {}, {}, {}, {0, 6, 3, 5, 1, 7, 2, 4}};
  if (n >= 16) return FftPermuteIndex(n, k);
  return n == 1 ? 0 : kSmall[n][k];
}

// Forward output in natural bin order: bin k read from position P(n, k).
std::vector<double> Unscramble(const std::vector<double>& x, int n)
{
  std::vector<double> natural(2 * static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
  {
    natural[2 * k] = x[2 * Position(n, k)];
    natural[2 * k + 1] = x[2 * Position(n, k) + 1];
  }
  return natural;
}

// Largest |error| relative to the largest |reference| value.
template <typename Ref> double RelativeError(const std::vector<double>& got, const Ref& reference, int n)
{
  // The floor of 1e-300 keeps the division finite when the reference is all zero.
  long double maxError = 0, maxValue = 0;
  for (int k = 0; k < n; ++k)
  {
    maxError = std::max(maxError, std::abs(Cld(got[2 * k], got[2 * k + 1]) - reference(k)));
    maxValue = std::max(maxValue, std::abs(reference(k)));
  }
  return static_cast<double>(maxError / std::max(maxValue, 1e-300L));
}

// Every kernel set available on this processor, so the portable routines are tested on AVX2 machines too,
// and the AVX2 ones on AVX-512 machines.
std::vector<const FftKernelSet*> KernelSets()
{
  // The generic set is always present; the AVX2 and AVX-512 getters give null when the processor
  // lacks them, and such a set is then skipped.
  std::vector<const FftKernelSet*> sets{&FftGenericKernels()};
  if (const FftKernelSet* avx2 = FftAvx2Kernels()) sets.push_back(avx2);
  if (const FftKernelSet* avx512 = FftAvx512Kernels()) sets.push_back(avx512);
  return sets;
}

int Log2(int n)
{
  // Counting trailing zeros equals log2 only for a power of two, which every size passed here is;
  // n = 1024 gives 10, the index into the per-size kernel tables.
  return __builtin_ctz(static_cast<unsigned>(n));
}

class FftTest : public ::testing::Test
{
protected:
  // Builds the permutation tables read through `FftPermuteIndex` and `FftPermuteTable`, so it must
  // come before any test runs.
  static void SetUpTestSuite() { FftInit(); }
};

class FftSizeTest : public FftTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(FftSizeTest, ForwardAndInverseMatchTheDftInEveryKernelSet)
{
  const int n = GetParam();
  const std::vector<double> input = RandomSignal(n, 1234u + n);
  const std::vector<Cld> spectrum = NaiveDft(input, n, -1);
  for (const FftKernelSet* set : KernelSets())
  {
    SCOPED_TRACE(set->mName);
    std::vector<double> x = input;
    // In place, leaving bins in the scrambled order that `Unscramble` undoes.
    set->mForward[Log2(n)](x.data());
    EXPECT_LT(RelativeError(
                  Unscramble(x, n), [&](int k) { return spectrum[k]; }, n),
              1e-14)
        << "forward, n = " << n;
    // Inverse: a spectrum in scrambled order back to natural time order.
    std::vector<double> scrambled(2 * n);
    // The input is placed as a spectrum in scrambled order, so the inverse should return its
    // natural-order inverse DFT, unscaled.
    for (int k = 0; k < n; ++k)
    {
      scrambled[2 * Position(n, k)] = input[2 * k];
      scrambled[2 * Position(n, k) + 1] = input[2 * k + 1];
    }
    const std::vector<Cld> timeSignal = NaiveDft(input, n, +1);
    set->mInverse[Log2(n)](scrambled.data());
    EXPECT_LT(RelativeError(
                  scrambled, [&](int j) { return timeSignal[j]; }, n),
              1e-14)
        << "inverse, n = " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(SmallSizes, FftSizeTest,
                         ::testing::Values(2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096));

TEST_F(FftTest, RoundTripGivesNTimesTheInputAtEverySize)
{
  for (const FftKernelSet* set : KernelSets())
  {
    SCOPED_TRACE(set->mName);
    // Doubling from 2 reaches every supported size up to `kFftMaxSize`; forward then inverse
    // multiplies by n, so the result is divided by n before comparing.
    for (int n = 2; n <= kFftMaxSize; n *= 2)
    {
      const std::vector<double> input = RandomSignal(n, 99u + n);
      std::vector<double> x = input;
      set->mForward[Log2(n)](x.data());
      set->mInverse[Log2(n)](x.data());
      double maxError = 0;
      for (std::size_t i = 0; i < x.size(); ++i)
        maxError = std::max(maxError, std::abs(x[i] / n - input[i]));
      EXPECT_LT(maxError, 1e-13) << "n = " << n;
    }
  }
}

TEST_F(FftTest, PaddedForwardEqualsTheForwardTransformOfTheZeroPaddedBlock)
{
  // The upper half holds NaN: the padded transform must neither read it nor let it through.
  for (const FftKernelSet* set : KernelSets())
  {
    SCOPED_TRACE(set->mName);
    for (int n = 2; n <= 65536; n *= 2)
    {
      // The first n doubles (n/2 complex points) carry data and the upper n are zeroed, the block
      // a padded transform assumes.
      std::vector<double> padded = RandomSignal(n, 31u + n);
      std::fill(padded.begin() + n, padded.end(), 0.0);
      std::vector<double> x = padded;
      // NaN in the upper half of the copy proves the padded kernel neither reads it nor lets it
      // through; equality is exact, bit for bit except the sign of zero.
      std::fill(x.begin() + n, x.end(), std::nan(""));
      set->mForward[Log2(n)](padded.data());
      set->mForwardPadded[Log2(n)](x.data());
      for (int i = 0; i < 2 * n; ++i)
        ASSERT_EQ(x[i], padded[i]) << "n = " << n << ", double " << i; // == : -0 and +0 alike
    }
  }
  std::vector<double> x = RandomSignal(1024, 5u), reference = x;
  std::fill(reference.begin() + 1024, reference.end(), 0.0);
  FftTransform(reference.data(), 1024, 0);
  FftForwardPadded(x.data(), 1024);
  EXPECT_EQ(x, reference);
  // Size 6 is not a power of two, and the wrapper must leave the buffer as it was.
  std::vector<double> unsupported = RandomSignal(6, 6u), copy = unsupported;
  FftForwardPadded(unsupported.data(), 6);
  EXPECT_EQ(unsupported, copy);
}

TEST_F(FftTest, OddBinsOfARealPaddedBlockAreThoseOfTheWholeTransform)
{
  for (const FftKernelSet* set : KernelSets())
  {
    SCOPED_TRACE(set->mName);
    for (int n = 2; n <= 65536; n *= 2)
    {
      // n/2 real samples; the expected result is their scaled copy as real parts of a zero-padded
      // complex block, through the padded forward transform.
      const std::vector<double> block = dsp_test::Noise(static_cast<std::size_t>(n / 2), 61u + n);
      const double scale = 0.125;
      std::vector<double> expected(2 * static_cast<std::size_t>(n), 0.0);
      for (int k = 0; k < n / 2; ++k)
        expected[2 * k] = block[k] * scale;
      set->mForwardPadded[Log2(n)](expected.data());
      // The 5.0 fill shows that the kernel writes only the upper n doubles of the output and
      // leaves the lower n as they were.
      std::vector<double> x(expected.size(), 5.0);
      set->mForwardPaddedRealOddBins[Log2(n)](x.data(), block.data(), scale);
      double peak = 0;
      for (double v : expected)
        peak = std::max(peak, std::abs(v));
      for (int i = 0; i < n; ++i)
        ASSERT_EQ(x[i], 5.0) << "n = " << n << ", lower half touched at double " << i;
      for (int i = n; i < 2 * n; ++i)
        ASSERT_NEAR(x[i], expected[i], 1e-14 * peak) << "n = " << n << ", double " << i;
    }
  }
}

TEST_F(FftTest, InverseProductOverlapAddCompletesABlockAndKeepsItsTail)
{
  for (const FftKernelSet* set : KernelSets())
  {
    SCOPED_TRACE(set->mName);
    for (int n = 2; n <= 16384; n *= 2)
      for (int parts : {1, 2})
      {
        const std::size_t half = static_cast<std::size_t>(n / 2);
        const std::vector<double> a = RandomSignal(n, 51u + n), b = RandomSignal(n, 53u + n);
        const std::vector<double> overlap0 = dsp_test::Noise(half, 55u),
                                  overlap1 = dsp_test::Noise(half, 57u);
        std::vector<double> x(2 * static_cast<std::size_t>(n));
        // The reference is the product a*b through the plain inverse; the fused kernel must give
        // the same from `work`, `a` and `b`.
        set->mMulTo(x.data(), a.data(), b.data(), n);
        set->mInverse[Log2(n)](x.data());
        double peak = 0;
        for (double v : x)
          peak = std::max(peak, std::abs(v));
        std::vector<double> work(x.size()), out(half, 9.0), out1(half, 9.0), ov = overlap0, ov1 = overlap1;
        set->mInverseProductOverlapAdd[Log2(n)](work.data(), a.data(), b.data(), out.data(), ov.data(),
                                                parts == 2 ? out1.data() : nullptr,
                                                parts == 2 ? ov1.data() : nullptr);
        for (std::size_t k = 0; k < half; ++k)
        {
          // The real parts of the first half plus the old tail form the completed output; the real
          // parts of the second half become the new tail.
          ASSERT_NEAR(out[k], x[2 * k] + overlap0[k], 1e-14 * peak) << "n = " << n << ", k = " << k;
          ASSERT_NEAR(ov[k], x[2 * (half + k)], 1e-14 * peak) << "n = " << n << ", k = " << k;
          // With one part the second output keeps its 9.0 fill and its tail stays unchanged; with
          // two parts the imaginary parts fill them the same way as the real parts fill the first.
          ASSERT_EQ(out1[k] == 9.0, parts == 1) << "n = " << n << ", k = " << k;
          if (parts == 2)
          {
            ASSERT_NEAR(out1[k], x[2 * k + 1] + overlap1[k], 1e-14 * peak) << "n = " << n << ", k = " << k;
            ASSERT_NEAR(ov1[k], x[2 * (half + k) + 1], 1e-14 * peak) << "n = " << n << ", k = " << k;
          }
          else
            ASSERT_EQ(ov1[k], overlap1[k]);
        }
        // Without an output the tail is kept all the same.
        ov = overlap0;
        // A null output still updates the tail, so a block can be run for its tail alone.
        set->mInverseProductOverlapAdd[Log2(n)](work.data(), a.data(), b.data(), nullptr, ov.data(), nullptr,
                                                nullptr);
        for (std::size_t k = 0; k < half; ++k)
          ASSERT_NEAR(ov[k], x[2 * (half + k)], 1e-14 * peak) << "n = " << n << ", k = " << k;
      }
  }
}

TEST_F(FftTest, ConvolvePaddedIsTheTransformsAndTheProductInOnePass)
{
  for (const FftKernelSet* set : KernelSets())
  {
    SCOPED_TRACE(set->mName);
    for (int n = 2; n <= 16384; n *= 2)
    {
      const std::size_t half = static_cast<std::size_t>(n / 2);
      std::vector<double> block = RandomSignal(n, 71u + n);
      // A zero-padded block, and the upper half of `work` set to NaN below, as in the padded
      // forward test.
      std::fill(block.begin() + n, block.end(), 0.0);
      const std::vector<double> h = RandomSignal(n, 73u + n);
      const std::vector<double> overlap0 = dsp_test::Noise(half, 75u), overlap1 = dsp_test::Noise(half, 77u);
      // The steps one by one.
      std::vector<double> x = block;
      // Forward, product and inverse done step by step, giving the values the one-pass kernel must
      // match.
      set->mForward[Log2(n)](x.data());
      set->mMulTo(x.data(), x.data(), h.data(), n);
      set->mInverse[Log2(n)](x.data());
      double peak = 0;
      for (double v : x)
        peak = std::max(peak, std::abs(v));
      std::vector<double> work = block, out(half), out1(half), ov = overlap0, ov1 = overlap1;
      std::fill(work.begin() + n, work.end(), std::nan(""));
      set->mConvolvePadded[Log2(n)](work.data(), h.data(), out.data(), ov.data(), out1.data(), ov1.data());
      for (std::size_t k = 0; k < half; ++k)
      {
        ASSERT_NEAR(out[k], x[2 * k] + overlap0[k], 1e-14 * peak) << "n = " << n << ", k = " << k;
        ASSERT_NEAR(ov[k], x[2 * (half + k)], 1e-14 * peak) << "n = " << n << ", k = " << k;
        ASSERT_NEAR(out1[k], x[2 * k + 1] + overlap1[k], 1e-14 * peak) << "n = " << n << ", k = " << k;
        ASSERT_NEAR(ov1[k], x[2 * (half + k) + 1], 1e-14 * peak) << "n = " << n << ", k = " << k;
      }
      // One part only, and no output.
      work = block;
      ov = overlap0;
      ov1 = overlap1;
      // With only the first part and no output, the first tail is still updated and the second
      // tail stays untouched.
      set->mConvolvePadded[Log2(n)](work.data(), h.data(), nullptr, ov.data(), nullptr, nullptr);
      for (std::size_t k = 0; k < half; ++k)
      {
        ASSERT_NEAR(ov[k], x[2 * (half + k)], 1e-14 * peak) << "n = " << n << ", k = " << k;
        ASSERT_EQ(ov1[k], overlap1[k]);
      }
    }
  }
}

// Sizes where the O(n^2) DFT would be too slow; these go through the `FftTransform` dispatcher
// rather than a named kernel set.
TEST_F(FftTest, LargeSizesAgreeWithAReferenceFft)
{
  for (int n : {131072, 262144, 524288})
  {
    const std::vector<double> input = RandomSignal(n, 7u + n);
    std::vector<Cld> reference(n);
    for (int k = 0; k < n; ++k)
      reference[k] = Cld(input[2 * k], input[2 * k + 1]);
    ReferenceFft(reference, -1);
    std::vector<double> x = input;
    FftTransform(x.data(), n, 0);
    EXPECT_LT(RelativeError(
                  Unscramble(x, n), [&](int k) { return reference[k]; }, n),
              1e-14)
        << "n = " << n;
  }
}

TEST_F(FftTest, ImpulseAndConstantGiveFlatAndSingleBinSpectra)
{
  for (int n = 2; n <= 65536; n *= 2)
  {
    std::vector<double> impulse(2 * n, 0.0), constant(2 * n, 0.0);
    impulse[0] = 1.0;
    for (int j = 0; j < n; ++j)
      constant[2 * j] = 1.0;
    FftTransform(impulse.data(), n, 0);
    FftTransform(constant.data(), n, 0);
    for (int k = 0; k < n; ++k)
    {
      // Bin 0 sits at position 0 at every size and every other bin is zero for the constant, so
      // the scrambled order does not matter here.
      ASSERT_NEAR(impulse[2 * k], 1.0, 1e-12) << n;
      ASSERT_NEAR(impulse[2 * k + 1], 0.0, 1e-12) << n;
      ASSERT_NEAR(constant[2 * k], k == 0 ? n : 0.0, 1e-9) << n;
      ASSERT_NEAR(constant[2 * k + 1], 0.0, 1e-9) << n;
    }
  }
}

TEST_F(FftTest, FourPointExampleLeavesBinsInScrambledOrder)
{
  std::vector<double> x{1, 0, 2, 0, 3, 0, 4, 0};
  FftTransform(x.data(), 4, 0);
  // The DFT of 1, 2, 3, 4 is X0 = 10, X1 = -2 + 2i, X2 = -2, X3 = -2 - 2i, stored in this order.
  const std::vector<double> expected{10, 0, -2, 0, -2, -2, -2, 2}; // X0, X2, X3, X1
  for (std::size_t i = 0; i < x.size(); ++i)
    EXPECT_NEAR(x[i], expected[i], 1e-15) << i;
}

TEST_F(FftTest, PermutationTableHoldsTheOutputOrder)
{
  const std::vector<int> expected16{0, 12, 6, 11, 3, 15, 5, 9, 1, 13, 7, 10, 2, 14, 4, 8};
  for (int k = 0; k < 16; ++k)
    EXPECT_EQ(FftPermuteIndex(16, k), expected16[k]) << k;
  // Reads the same entry as `expected16[5]` through the raw table pointer.
  EXPECT_EQ(FftPermuteTable(16)[5], 15);
  // Every size's table is a permutation with bin 0 at position 0.
  for (int n = 16; n <= kFftMaxSize; n *= 2)
  {
    std::vector<bool> seen(n, false);
    for (int k = 0; k < n; ++k)
    {
      const int p = FftPermuteTable(n)[k];
      // Each position must be in range and used once, so the table is a permutation of 0 to n - 1.
      ASSERT_TRUE(p >= 0 && p < n && !seen[p]) << "n = " << n << ", k = " << k;
      seen[p] = true;
    }
    EXPECT_EQ(FftPermuteIndex(n, 0), 0);
  }
}

TEST_F(FftTest, PermutationTableEqualsTheScrambleRuleAtEverySize)
{
  // FftInit builds the larger orders from the smaller ones; the recursive rule is the reference.
  std::vector<std::int32_t> plain(static_cast<std::size_t>(kFftMaxSize));
  for (unsigned n = 16; n <= static_cast<unsigned>(kFftMaxSize); n *= 2)
  {
    std::fill_n(plain.begin(), n, -1);
    // Computes the order directly from the rule into a buffer prefilled with -1, for comparison
    // with the table `FftInit` stored.
    FftFillPermutation(plain.data(), n);
    ASSERT_TRUE(std::equal(plain.begin(), plain.begin() + n, FftPermuteTable(static_cast<int>(n))))
        << "n = " << n;
  }
}

TEST_F(FftTest, OnePeriodSinePutsItsEnergyAtBinsOneAndFifteen)
{
  std::vector<double> x(32, 0.0);
  for (int j = 0; j < 16; ++j)
    x[2 * j] = std::sin(6.283185307179586 * j / 16);
  FftTransform(x.data(), 16, 0);
  for (int p = 0; p < 16; ++p)
  {
    const double magnitude = std::hypot(x[2 * p], x[2 * p + 1]);
    // A one-period sine has magnitude n/2 = 8 at bins 1 and 15, which the 16-point order puts at
    // positions 12 and 8.
    EXPECT_NEAR(magnitude, (p == 12 || p == 8) ? 8.0 : 0.0, 1e-12) << p;
  }
}

TEST_F(FftTest, UnsupportedSizesLeaveTheBufferUnchanged)
{
  const std::vector<double> input = RandomSignal(1 << 20, 5u);
  // Sizes of 0, 1, negatives and non-powers of two, plus 1048576, must leave every byte as it was
  // in both directions; `memcmp` compares bit for bit.
  for (int n : {3, 6, 1000, 0, -8, 1, 1048576})
  {
    for (int inverse : {0, 1})
    {
      std::vector<double> x = input;
      FftTransform(x.data(), n, inverse);
      EXPECT_EQ(std::memcmp(x.data(), input.data(), x.size() * sizeof(double)), 0) << n;
    }
  }
}

TEST_F(FftTest, ComplexProductsActOnlyOnEvenCounts)
{
  const std::vector<double> a0{1, 2, 3, 4, 5, 6}, b{7, 8, 9, 10, 11, 12};
  for (int n : {0, 3, -2})
  {
    std::vector<double> a = a0, dest = a0;
    // Counts of 0, 3 and -2 must leave both destinations as they were.
    FftComplexMul(a.data(), b.data(), n);
    FftComplexMulTo(dest.data(), a0.data(), b.data(), n);
    FftComplexMulAdd(dest.data(), a0.data(), b.data(), n);
    EXPECT_EQ(a, a0) << n;
    EXPECT_EQ(dest, a0) << n;
  }
  for (const FftKernelSet* set : KernelSets())
  {
    SCOPED_TRACE(set->mName);
    std::vector<double> a = a0, dest(6, 0.5);
    // A count of 2 covers two complex values (four doubles); the third pair is left alone.
    set->mMul(a.data(), b.data(), 2);
    // (1 + 2i)(7 + 8i) = -9 + 22i, (3 + 4i)(9 + 10i) = -13 + 66i; the third value is untouched.
    EXPECT_EQ(a, (std::vector<double>{-9, 22, -13, 66, 5, 6}));
    set->mMulTo(dest.data(), a0.data(), b.data(), 2);
    EXPECT_EQ(dest, (std::vector<double>{-9, 22, -13, 66, 0.5, 0.5}));
    set->mMulAdd(dest.data(), a0.data(), b.data(), 2);
    // Adds the same products again onto the results of `mMulTo`, so each value doubles.
    EXPECT_EQ(dest, (std::vector<double>{-18, 44, -26, 132, 0.5, 0.5}));
  }
}

TEST_F(FftTest, ProductSumMatchesRepeatedMultiplyAdd)
{
  // 38 complex values, so a kernel works through a register-sized part and a remainder.
  const int n = 38; // a register-sized part and a remainder
  std::vector<std::vector<double>> a, b;
  for (unsigned i = 0; i < 5; ++i)
  {
    a.push_back(RandomSignal(n, 50u + i));
    b.push_back(RandomSignal(n, 60u + i));
  }
  std::vector<const double*> pa, pb;
  for (unsigned i = 0; i < 5; ++i)
  {
    pa.push_back(a[i].data());
    pb.push_back(b[i].data());
  }
  for (const FftKernelSet* set : KernelSets())
  {
    SCOPED_TRACE(set->mName);
    for (int count : {0, 1, 5})
    {
      // `got` starts at 9.0 while `expected` starts at zero, so a count of 0 must leave zeros: the
      // sum overwrites the destination rather than adding to it.
      std::vector<double> expected(2 * n, 0.0), got(2 * n, 9.0);
      for (int i = 0; i < count; ++i)
        set->mMulAdd(expected.data(), pa[i], pb[i], n);
      set->mMulSum(got.data(), pa.data(), pb.data(), count, n);
      for (int k = 0; k < 2 * n; ++k)
        ASSERT_NEAR(got[k], expected[k], 1e-14) << "count " << count << ", k " << k;
    }
  }
  std::vector<double> untouched(2 * n, 9.0);
  // A count of 3, with five operand pairs given, must leave the buffer untouched.
  FftComplexMulSum(untouched.data(), pa.data(), pb.data(), 5, 3);
  EXPECT_EQ(untouched, std::vector<double>(2 * n, 9.0));
}

TEST_F(FftTest, SecondInitChangesNothing)
{
  std::vector<int> before(FftPermuteTable(1024), FftPermuteTable(1024) + 1024);
  std::vector<double> x = RandomSignal(1024, 3u), y = x;
  FftTransform(x.data(), 1024, 0);
  // A second `FftInit` must leave both the transform output and the permutation table bit for bit
  // the same.
  FftInit();
  FftTransform(y.data(), 1024, 0);
  EXPECT_EQ(x, y);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), FftPermuteTable(1024)));
}
} // namespace
