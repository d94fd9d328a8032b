// The output stage over a block: the run that takes a settled stage a chunk of frames at a time gives
// the very samples and state of one full step per sample, for every monitor mode.
#include "core/OutputStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{

// Sample rate that turns the time constants in MakeStage into per-sample coefficients.
constexpr double kRate = 48000.0;

OutputStage MakeStage(int32_t monitorMode, double mixTarget, double gain, bool clipProtection)
{
  OutputStage stage{};
  stage.monitorMode = monitorMode;
  stage.mixTarget = mixTarget;
  // Each coefficient is 10^(-1 / (seconds x rate)), so that many seconds of per-sample multiplies
  // by it scale by exactly one tenth; for the mix, 0.05 s x 48000 gives 2400 samples.
  stage.mixCoef = std::pow(10.0, -1.0 / (0.05 * kRate));
  stage.gain = gain;
  // Attack over 0.001 s x 48000 = 48 samples; release over 0.5 s x 48000 = 24000 samples.
  stage.clipAttackCoef = std::pow(10.0, -1.0 / (0.001 * kRate));
  stage.clipReleaseCoef = std::pow(10.0, -1.0 / (0.5 * kRate));
  stage.clipProtection = clipProtection;
  return stage;
}

// The value at which the smoothed mix stops moving when it starts from 0.
double SettledMix(const OutputStage& stage)
{
  // Works on a copy, so the stage passed in keeps its own mixSmoothed.
  OutputStage s = stage;
  s.mixSmoothed = 0.0;
  // Steps until NextMix gives back the very bits it started from, a fixed point of the smoother;
  // the cap of a million steps ends the loop if no such point is reached.
  for (int i = 0; i < 1000000 && !OutputStage::SameBits(s.NextMix(), s.mixSmoothed); ++i)
    s.mixSmoothed = s.NextMix();
  return s.mixSmoothed;
}

struct StageCase
{
  // Used by PrintTo and as the generated test name.
  const char* name;
  int32_t monitorMode;
  double mixTarget;
  bool settled;     // the mix starts at its resting value, else at 0
  double envelope;  // at the start
  double amplitude; // of the noise; bursts of four times it come every 1000 samples
  double gain;
  bool clipProtection;
  bool withNaN; // one sample of the wet signal is NaN
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const StageCase& c, std::ostream* os)
{
  *os << c.name;
}

class OutputStageRun : public testing::TestWithParam<StageCase>
{
};

TEST_P(OutputStageRun, EqualsOneFullStepPerSampleBitForBit)
{
  const StageCase c = GetParam();
  OutputStage fast = MakeStage(c.monitorMode, c.mixTarget, c.gain, c.clipProtection);
  // The starting state is set before plain is copied, so both runs begin from identical bits.
  fast.mixSmoothed = c.settled ? SettledMix(fast) : 0.0;
  fast.clipEnvelope = c.envelope;
  OutputStage plain = fast;

  // Fixed seed 7, so every run sees the same signal.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> dist(-c.amplitude, c.amplitude);
  const int frames = 4096;
  // Four values per frame, interleaved as wet left, wet right, dry left, dry right, the order
  // unpacked below.
  std::vector<double> signal(4 * frames);
  for (int i = 0; i < 4 * frames; ++i)
    signal[i] = dist(rng) * ((i / 4) % 1000 < 8 ? 4.0 : 1.0);
  // Index 400 is the wet left sample of frame 100.
  if (c.withNaN) signal[4 * 100] = std::numeric_limits<double>::quiet_NaN();

  // Sizes include an empty block and a single frame; the list is cycled with b % 9 until all
  // frames are used.
  const int blocks[] = {512, 0, 1, 333, 1024, 2226, 7, 8, 9};
  int start = 0;
  for (int b = 0; start < frames; ++b)
  {
    // The min keeps the last block from running past the end of the signal.
    const int n = std::min(blocks[b % 9], frames - start);
    // wr, dl, dr and out1 are copied from wl while it is still n zeros, so all five have length n.
    std::vector<double> wl(static_cast<std::size_t>(n)), wr(wl), dl(wl), dr(wl), out1(wl);
    for (int i = 0; i < n; ++i)
    {
      const double* x = &signal[4 * static_cast<std::size_t>(start + i)];
      wl[i] = x[0], wr[i] = x[1], dl[i] = x[2], dr[i] = x[3];
    }
    // The left output is the left wet buffer itself, as the FFT modes run it.
    std::vector<double>& out0 = wl;
    RunOutputStage(fast, n, wl.data(), wr.data(), dl.data(), dr.data(), out0.data(), out1.data(), true);
    for (int i = 0; i < n; ++i)
    {
      const double* x = &signal[4 * static_cast<std::size_t>(start + i)];
      double oL = 0.0, oR = 0.0;
      // The reference takes one full step per sample on its own copy of the stage.
      plain.Run(x[0], x[1], x[2], x[3], oL, oR);
      ASSERT_TRUE(OutputStage::SameBits(out0[i], oL)) << "sample " << start + i;
      ASSERT_TRUE(OutputStage::SameBits(out1[i], oR)) << "sample " << start + i;
    }
    // State is compared after each block, so a difference is pinned to the block where it first
    // shows.
    ASSERT_TRUE(OutputStage::SameBits(fast.mixSmoothed, plain.mixSmoothed)) << "block " << b;
    ASSERT_TRUE(OutputStage::SameBits(fast.clipEnvelope, plain.clipEnvelope)) << "block " << b;
    start += n;
  }
}

// Each case is named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputStageRun,
    testing::Values(StageCase{"SettledQuiet", kChanStereo, 1.0, true, 0.0, 0.2, 1.0, true, false},
                    StageCase{"SettledClippingProtected", kChanStereo, 1.0, true, 0.0, 0.3, 1.0, true, false},
                    StageCase{"SettledClippingUnprotected", kChanMid, 0.4, true, 0.0, 0.3, 1.0, false, true},
                    StageCase{"MixStillMoving", kChanLeft, 0.4, false, 0.0, 0.3, 1.0, true, false},
                    StageCase{"MixStillMovingClippingWithNaN", kChanStereo, 1.0, false, 0.0, 0.3, 3.0, true,
                              true},
                    StageCase{"EnvelopeDecaying", kChanSide, 1.0, true, 0.7, 0.2, 2.0, true, false},
                    StageCase{"EnvelopeNegativeZero", kChanRight, 1.0, true, -0.0, 0.1, 1.0, true, false},
                    StageCase{"EnvelopeSmallestSubnormal", kChanStereo, 0.0, true,
                              std::numeric_limits<double>::denorm_min(), 0.1, 1.0, true, false},
                    StageCase{"SettledMidWithNaNQuiet", kChanMid, 0.7, true, 0.2, 0.1, 1.0, false, true},
                    StageCase{"SettledLeftLoud", kChanLeft, 1.0, true, 0.0, 0.3, 2.0, true, false},
                    StageCase{"SettledRightQuiet", kChanRight, 0.5, true, 0.0, 0.1, 1.0, true, false},
                    StageCase{"SettledSideClipping", kChanSide, 1.0, true, 0.0, 0.3, 3.0, false, false}),
    [](const testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

TEST(OutputStage, ClampIsStdClampBitForBit)
{
  const double inf = std::numeric_limits<double>::infinity();
  // Includes the edges a clamp can get wrong: NaN, both infinities, both signed zeros, the next
  // double above kClipLevel and a negative subnormal; std::clamp returns a NaN or a -0 input
  // unchanged, so Clamp must as well.
  const double values[] = {0.0,
                           -0.0,
                           0.5,
                           -0.5,
                           kClipLevel,
                           -kClipLevel,
                           std::nextafter(kClipLevel, 2.0),
                           1.0,
                           -1.0,
                           1e300,
                           inf,
                           -inf,
                           std::numeric_limits<double>::quiet_NaN(),
                           -1e-320};
  for (double v : values)
    EXPECT_TRUE(OutputStage::SameBits(OutputStage::Clamp(v), std::clamp(v, -kClipLevel, kClipLevel))) << v;
}

TEST(OutputStage, SteadyOnlyWhereTheStepsChangeNothingButTheEnvelopeDecay)
{
  OutputStage stage = MakeStage(kChanStereo, 1.0, 1.0, true);
  // 0.5 is away from the settled mix, so the smoother still has steps to take.
  stage.mixSmoothed = 0.5;
  stage.clipEnvelope = 0.0;
  EXPECT_FALSE(stage.Steady()) << "mix still moving";
  stage.mixSmoothed = SettledMix(stage);
  EXPECT_TRUE(stage.Steady());
  stage.clipEnvelope = 0.25;
  EXPECT_TRUE(stage.Steady()) << "the envelope decays by one multiply per sample";
  stage.clipEnvelope = -0.0;
  EXPECT_FALSE(stage.Steady()) << "a step turns -0 into +0";
  stage.clipEnvelope = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(stage.Steady());
}

} // namespace
