/*
 * Checks that ProcessTiltBankPair, which runs two TiltFilterBank objects over two channels in one
 * call, matches per-sample ProcessSample calls bit for bit. Both the outputs and the final stored
 * section values must match, across varied block lengths, in-place and separate buffers, and a
 * slope change mid-stream. IsPlainTiltBank is true for banks set up by ConfigureProductTilt, and
 * false once smoothing, another bank type or the Butterworth tilt is configured.
 */
#include "dsp/TiltBankPair.h"
#include "tests/dsp/ProductTilt.h"
#include "tests/dsp/TestNoise.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using dsp_test::ConfigureProductTilt;
using dsp_test::Noise;

// memcmp compares bit patterns, so 0.0 and -0.0 differ and identical NaNs match, which is stricter
// than ==.
bool SameBits(double a, double b)
{
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Compares the six stored values, mX0 to mY2, of each of the four sections.
void ExpectSameHistory(const TiltFilterBank& fast, const TiltFilterBank& plain)
{
  for (int k = 0; k < 4; ++k)
  {
    const BiquadSection& f = fast.mSections[k];
    const BiquadSection& p = plain.mSections[k];
    const double fastValues[] = {f.mX0, f.mX1, f.mX2, f.mY0, f.mY1, f.mY2};
    const double plainValues[] = {p.mX0, p.mX1, p.mX2, p.mY0, p.mY1, p.mY2};
    for (int v = 0; v < 6; ++v)
      EXPECT_TRUE(SameBits(fastValues[v], plainValues[v])) << "section " << k << ", value " << v;
  }
}

struct PairCase
{
  double centre;
  double slopeLeft;  // dB per octave
  double slopeRight; // dB per octave
  double sampleRate;
  bool inPlace;
  double amplitude; // near the denormal offset, the order of the additions shows
};

// Lets the test framework print a failing parameter set in readable form.
void PrintTo(const PairCase& c, std::ostream* os)
{
  *os << "centre " << c.centre << " Hz, slopes " << c.slopeLeft << " and " << c.slopeRight << " dB/oct, "
      << c.sampleRate << " Hz, " << (c.inPlace ? "in place" : "separate buffers") << ", amplitude "
      << c.amplitude;
}

class TiltBankPair : public testing::TestWithParam<PairCase>
{
};

// The side-by-side run gives the very samples and leaves the very history of one ProcessSample per
// sample and channel, over blocks of every length including empty ones and settings changed between
// blocks.
TEST_P(TiltBankPair, EqualsOneProcessSampleCallPerSampleBitForBit)
{
  const PairCase c = GetParam();
  TiltFilterBank fast[2], plain[2];
  for (int ch = 0; ch < 2; ++ch)
  {
    const double slope = ch == 0 ? c.slopeLeft : c.slopeRight;
    ConfigureProductTilt(fast[ch], c.centre, slope, c.sampleRate);
    ConfigureProductTilt(plain[ch], c.centre, slope, c.sampleRate);
    ASSERT_TRUE(IsPlainTiltBank(fast[ch]));
  }
  const std::vector<double> left = Noise(6000, 1, c.amplitude), right = Noise(6000, 2, c.amplitude);
  // One full cycle of these lengths covers 3577 samples. The second cycle's 2000 is cut to the
  // remaining 846, so the run ends exactly at 6000.
  const int blocks[] = {512, 0, 1, 37, 1024, 3, 2000};
  int start = 0;
  for (int b = 0; start < 6000; ++b)
  {
    const int n = std::min(blocks[b % 7], 6000 - start);
    std::vector<double> in0(left.begin() + start, left.begin() + start + n);
    std::vector<double> in1(right.begin() + start, right.begin() + start + n);
    std::vector<double> out0(static_cast<std::size_t>(n)), out1(static_cast<std::size_t>(n));
    // In place, the outputs overwrite the block's input copies; the reference reads left and
    // right, which stay untouched.
    double* o0 = c.inPlace ? in0.data() : out0.data();
    double* o1 = c.inPlace ? in1.data() : out1.data();
    ProcessTiltBankPair(fast[0], fast[1], in0.data(), in1.data(), o0, o1, n);
    for (int i = 0; i < n; ++i)
    {
      const std::size_t at = static_cast<std::size_t>(start + i);
      ASSERT_TRUE(SameBits(o0[i], plain[0].ProcessSample(left[at]))) << "left, sample " << at;
      ASSERT_TRUE(SameBits(o1[i], plain[1].ProcessSample(right[at]))) << "right, sample " << at;
    }
    // Block 3 is the 37-sample block, so the change falls mid-stream while both banks hold
    // history.
    if (b == 3)
      for (int ch = 0; ch < 2; ++ch)
      {
        // A new slope between blocks keeps the history, as a parameter change does.
        fast[ch].Configure(kBankTilt, 0, false, false, c.centre, -5.0, 0.7, c.sampleRate);
        plain[ch].Configure(kBankTilt, 0, false, false, c.centre, -5.0, 0.7, c.sampleRate);
      }
    start += n;
  }
  ExpectSameHistory(fast[0], plain[0]);
  ExpectSameHistory(fast[1], plain[1]);
}

// The second and fourth cases run in place, and the last uses an amplitude of 1e-22.
INSTANTIATE_TEST_SUITE_P(Settings, TiltBankPair,
                         testing::Values(PairCase{1000.0, 6.0, 6.0, 48000.0, false, 1.0},
                                         PairCase{1000.0, -6.0, 2.4, 48000.0, true, 1.0},
                                         PairCase{150.0, 0.0, -3.0, 44100.0, false, 1.0},
                                         PairCase{12000.0, 4.5, 6.0, 96000.0, true, 1.0},
                                         PairCase{1000.0, 6.0, -6.0, 48000.0, false, 1e-22}));

TEST(TiltBankPairState, OnlyThePlainTiltRunsSideBySide)
{
  TiltFilterBank bank;
  ConfigureProductTilt(bank, 1000.0, 3.0, 48000.0);
  EXPECT_TRUE(IsPlainTiltBank(bank));
  // Only the fourth argument differs from a plain tilt setup; turning it on for smoothing is
  // enough to make the bank no longer plain.
  bank.Configure(kBankTilt, 0, false, true, 1000.0, 7.5, 0.7, 48000.0);
  EXPECT_FALSE(IsPlainTiltBank(bank)) << "smoothing";
  bank.Configure(kBankLowShelf, 0, false, false, 1000.0, 7.5, 0.7, 48000.0);
  EXPECT_FALSE(IsPlainTiltBank(bank)) << "another type";
  bank.Configure(kBankButterworthTilt, 0, false, false, 1000.0, 7.5, 0.7, 48000.0);
  EXPECT_FALSE(IsPlainTiltBank(bank)) << "library designs";
}

} // namespace
