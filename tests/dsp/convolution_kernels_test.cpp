// The convolution engine's passes between samples and spectra: every kernel set against a plain
// reference, bit for bit, over lengths with and without a remainder after the vector steps.
#include "dsp/ConvolutionKernels.h"
#include "tests/dsp/TestNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using dsp_test::Noise;

// The generic set is always tested; the AVX2 set is added only when its getter returns non-null,
// so each test runs once or twice.
std::vector<const ConvolutionKernelSet*> KernelSets()
{
  std::vector<const ConvolutionKernelSet*> sets{&ConvolutionGenericKernels()};
  if (const ConvolutionKernelSet* avx2 = ConvolutionAvx2Kernels()) sets.push_back(avx2);
  return sets;
}

// Compares raw bits, so -0.0 and 0.0 differ and NaN never equals itself; empty vectors compare
// equal without a memcmp call.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Noise with the values the flush must catch spread through it.
std::vector<double> Awkward(std::size_t count, unsigned seed)
{
  // Every third sample is replaced from the list, starting at index seed modulo its size, so
  // different seeds put the specials in different places.
  std::vector<double> x = Noise(count, seed);
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             1e-310,
                             -0.0,
                             0x1p-54,
                             -0x1p-55,
                             std::numeric_limits<double>::max(),
                             2e-12,
                             -1e-13};
  for (std::size_t k = 0; k < count; k += 3)
    x[k] = specials[(k / 3 + seed) % std::size(specials)];
  return x;
}

double Flushed(double v)
{
  // Reference flush: NaN, infinities and magnitudes below 2^-54 become +0.0. So 0x1p-54 is kept,
  // while -0x1p-55, 1e-310 and -0.0 all become +0.0.
  return std::isfinite(v) && std::abs(v) >= 0x1p-54 ? v : 0.0;
}

// Counts include zero and sizes both on and off multiples of 4 and 8.
const int kCounts[] = {0, 1, 3, 4, 7, 8, 61, 64};

TEST(ConvolutionKernelsTest, InterleaveFlushesAndFindsSignal)
{
  for (const ConvolutionKernelSet* set : KernelSets())
    for (int count : kCounts)
      for (int parts : {1, 2, 3})
      {
        // Parts 1 gives real only, 2 imaginary only, 3 both; a missing part is passed as null and
        // must come out as zeros.
        const bool withRe = (parts & 1) != 0, withIm = (parts & 2) != 0;
        SCOPED_TRACE(std::string(set->mName) + ", count " + std::to_string(count) + (withRe ? ", re" : "") +
                     (withIm ? ", im" : ""));
        const std::vector<double> re = Awkward(static_cast<std::size_t>(count), 1u),
                                  im = Awkward(static_cast<std::size_t>(count), 2u);
        // got starts at 7.0, so any slot the kernel leaves unwritten shows up in the bit
        // comparison.
        std::vector<double> expected(2 * static_cast<std::size_t>(count)), got(expected.size(), 7.0);
        int loud = 0;
        for (int k = 0; k < count; ++k)
        {
          expected[2 * k] = withRe ? Flushed(re[k]) : 0.0;
          expected[2 * k + 1] = withIm ? Flushed(im[k]) : 0.0;
          // A flag is set only when a flushed value is strictly above the 1e-12 threshold.
          if (std::abs(expected[2 * k]) > 1e-12) loud |= kLoudReal;
          if (std::abs(expected[2 * k + 1]) > 1e-12) loud |= kLoudImaginary;
        }
        EXPECT_EQ(set->mInterleave(got.data(), withRe ? re.data() : nullptr, withIm ? im.data() : nullptr,
                                   count, 1e-12),
                  loud);
        EXPECT_TRUE(SameBits(got, expected));
      }
}

TEST(ConvolutionKernelsTest, SignalIsAnyValueBeyondTheSilence)
{
  // One loud value at each position of a vector step and of the remainder, the rest just within.
  for (const ConvolutionKernelSet* set : KernelSets())
    for (int loudAt = -1; loudAt < 7; ++loudAt)
      for (bool inIm : {false, true})
      {
        // Values of exactly ±1e-12 must not count as loud, while ±1.5e-12 must. loudAt -1 places
        // no loud value at all.
        std::vector<double> re(7, 1e-12), im(7, -1e-12), slot(14);
        if (loudAt >= 0) (inIm ? im : re)[static_cast<std::size_t>(loudAt)] = inIm ? -1.5e-12 : 1.5e-12;
        EXPECT_EQ(set->mInterleave(slot.data(), re.data(), im.data(), 7, 1e-12),
                  loudAt < 0 ? 0 : (inIm ? kLoudImaginary : kLoudReal))
            << set->mName << ", loud at " << loudAt << (inIm ? " (im)" : "");
      }
}

TEST(ConvolutionKernelsTest, ScaleInterleaveScalesFlushesAndFindsThePeaks)
{
  for (const ConvolutionKernelSet* set : KernelSets())
    for (int count : kCounts)
      for (bool withIm : {false, true})
      {
        SCOPED_TRACE(std::string(set->mName) + ", count " + std::to_string(count) + (withIm ? ", im" : ""));
        const std::vector<double> re = Awkward(static_cast<std::size_t>(count), 3u),
                                  im = Awkward(static_cast<std::size_t>(count), 4u);
        const double scale = 1.0 / 512;
        std::vector<double> expected(2 * static_cast<std::size_t>(count)), got(expected.size(), 7.0);
        // Peaks come from the unscaled input. NaN never wins std::max, since any comparison with
        // it is false, but infinity does.
        double peakRe = 0, peakIm = 0;
        for (int k = 0; k < count; ++k)
        {
          expected[2 * k] = Flushed(scale * re[k]);
          expected[2 * k + 1] = withIm ? Flushed(scale * im[k]) : 0.0;
          peakRe = std::max(peakRe, std::abs(re[k]));
          if (withIm) peakIm = std::max(peakIm, std::abs(im[k]));
        }
        // Starting at -1 catches a kernel that leaves the peaks unwritten, even when count is 0.
        double gotRe = -1, gotIm = -1;
        set->mScaleInterleave(got.data(), re.data(), withIm ? im.data() : nullptr, count, scale, gotRe,
                              gotIm);
        EXPECT_TRUE(SameBits(got, expected));
        EXPECT_EQ(gotRe, peakRe);
        EXPECT_EQ(gotIm, peakIm);
      }
}

TEST(ConvolutionKernelsTest, AddFlushedAddsWhatTheFlushKeeps)
{
  for (const ConvolutionKernelSet* set : KernelSets())
    for (int count : kCounts)
    {
      SCOPED_TRACE(std::string(set->mName) + ", count " + std::to_string(count));
      const std::vector<double> in = Awkward(static_cast<std::size_t>(count), 9u);
      // The destination starts as noise, so the kernel must add to it rather than overwrite it.
      const std::vector<double> start = Noise(in.size(), 10u);
      std::vector<double> expected = start, got = start;
      for (std::size_t k = 0; k < in.size(); ++k)
        expected[k] += Flushed(in[k]);
      set->mAddFlushed(got.data(), in.data(), count);
      EXPECT_TRUE(SameBits(got, expected));
    }
}

TEST(ConvolutionKernelsTest, OverlapAddCompletesTheBlockAndKeepsItsTail)
{
  for (const ConvolutionKernelSet* set : KernelSets())
    for (int p : {1, 4, 7, 64})
      for (int parts : {1, 2})
      {
        SCOPED_TRACE(std::string(set->mName) + ", p " + std::to_string(p) + ", parts " +
                     std::to_string(parts));
        const std::size_t n = static_cast<std::size_t>(p);
        // w holds 2p interleaved real and imaginary pairs: the first p complete this block, the
        // last p become the new overlap.
        const std::vector<double> w = Noise(4 * n, 5u), overlapRe = Noise(n, 6u), overlapIm = Noise(n, 7u);
        // Outputs start at 9.0, so out1 must stay untouched when only one part is requested.
        std::vector<double> out(n, 9.0), out1(n, 9.0), overlap = overlapRe, overlap1 = overlapIm;
        set->mOverlapAdd(out.data(), overlap.data(), parts == 2 ? out1.data() : nullptr,
                         parts == 2 ? overlap1.data() : nullptr, w.data(), p);
        for (std::size_t k = 0; k < n; ++k)
        {
          ASSERT_EQ(out[k], w[2 * k] + overlapRe[k]) << k;
          ASSERT_EQ(overlap[k], w[2 * (n + k)]) << k;
          ASSERT_EQ(out1[k], parts == 2 ? w[2 * k + 1] + overlapIm[k] : 9.0) << k;
          ASSERT_EQ(overlap1[k], parts == 2 ? w[2 * (n + k) + 1] : overlapIm[k]) << k;
        }
        // Without an output the tail is still kept.
        overlap = overlapRe;
        // A null output still moves the real tail of w into the overlap.
        set->mOverlapAdd(nullptr, overlap.data(), nullptr, nullptr, w.data(), p);
        for (std::size_t k = 0; k < n; ++k)
          ASSERT_EQ(overlap[k], w[2 * (n + k)]) << k;
      }
}
} // namespace
