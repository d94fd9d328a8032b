#include "dsp/FftTiltEngine.h"
#include "dsp/FftTransform.h"
#include "tests/dsp/TestNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
using Signal = std::vector<double>;
constexpr int kLP = 0;
constexpr int kNP = 1;

using dsp_test::Noise;

// Runs the engine over both channels in host blocks of random size (fixed seed).
std::vector<Signal> RunBlocks(FftTiltEngine& engine, const Signal& left, const Signal& right,
                              unsigned seed = 1u)
{
  std::vector<Signal> out{Signal(left.size()), Signal(right.size())};
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> blockSize(1, 1500);
  std::size_t position = 0;
  while (position < left.size())
  {
    const std::uint32_t frames =
        static_cast<std::uint32_t>(std::min<std::size_t>(blockSize(rng), left.size() - position));
    const double* inputs[2] = {left.data() + position, right.data() + position};
    double* outputs[2] = {out[0].data() + position, out[1].data() + position};
    engine.ProcessBuffers(inputs, outputs, frames, 2);
    position += frames;
  }
  return out;
}

// Pushes one block and one more sample through the engine, so that the first block is designed.
void DesignOneBlock(FftTiltEngine& engine)
{
  const Signal silence(static_cast<std::size_t>(engine.mBlockSize) + 1, 0.0);
  RunBlocks(engine, silence, silence);
}

std::vector<std::complex<double>> SpectrumOf(const double* impulse, int n)
{
  std::vector<double> buffer(2 * static_cast<std::size_t>(n), 0.0);
  for (int j = 0; j < n; ++j)
    buffer[2 * j] = impulse[j];
  FftTransform(buffer.data(), n, 0);
  std::vector<std::complex<double>> spectrum(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    spectrum[k] = {buffer[2 * FftPermuteIndex(n, k)], buffer[2 * FftPermuteIndex(n, k) + 1]};
  return spectrum;
}

double PeakOf(const Signal& x)
{
  double peak = 0;
  for (double v : x)
    peak = std::max(peak, std::abs(v));
  return peak;
}

// The gain law: (max(k, 1) / pivot)^(slope / 6).
double LawGain(int k, double pivot, double slope)
{
  return std::pow(std::max(k, 1) / pivot, slope / 6.0);
}

// The impulse of the current design, which every filtered channel is convolved with.
const double* Impulse(const FftTiltEngine& engine)
{
  return engine.mImpulseBuffer.mChannelData[0].data();
}

int Latency(const FftTiltEngine& engine)
{
  return engine.mConvolver.GetLatency() + (engine.mLinearPhase ? engine.mBlockSize / 2 : 0);
}

struct QualityMode
{
  int quality;
  int mode;
};

void PrintTo(const QualityMode& c, std::ostream* os)
{
  *os << (c.mode == kLP ? "LP" : "NP") << " quality " << c.quality;
}

class TiltZeroSlopeTest : public ::testing::TestWithParam<QualityMode>
{
};

TEST_P(TiltZeroSlopeTest, IsAPureDelayOfTheEngineLatency)
{
  const auto [quality, mode] = GetParam();
  FftTiltEngine engine;
  engine.Setup(quality, mode, 48000.0);
  engine.mCenterFrequency = 1000.0;
  const int n = kQualityBlockSizes[quality];
  ASSERT_EQ(engine.mBlockSize, n);
  const int delay = mode == kLP ? 3 * n / 2 : n;
  EXPECT_EQ(Latency(engine), delay);

  const Signal left = Noise(static_cast<std::size_t>(6 * n + 777), 2u), right = Noise(left.size(), 3u);
  const std::vector<Signal> out = RunBlocks(engine, left, right);
  EXPECT_DOUBLE_EQ(engine.mUnitGainFactor, 1.0);
  for (std::size_t i = 0; i < left.size(); ++i)
  {
    const bool delayed = i >= static_cast<std::size_t>(delay);
    ASSERT_NEAR(out[0][i], delayed ? left[i - delay] : 0.0, 1e-12) << "i " << i;
    ASSERT_NEAR(out[1][i], delayed ? right[i - delay] : 0.0, 1e-12) << "i " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(AllQualities, TiltZeroSlopeTest,
                         ::testing::Values(QualityMode{0, kLP}, QualityMode{1, kLP}, QualityMode{2, kLP},
                                           QualityMode{3, kLP}, QualityMode{4, kLP}, QualityMode{0, kNP},
                                           QualityMode{1, kNP}, QualityMode{2, kNP}, QualityMode{3, kNP},
                                           QualityMode{4, kNP}),
                         [](const ::testing::TestParamInfo<QualityMode>& info) {
                           return std::string(info.param.mode == kLP ? "LP" : "NP") +
                                  std::to_string(info.param.quality);
                         });

// Block by block, the engine must give what convolving each channel on its own with the impulse designed
// for that block gives, to within 1e-12 of the peak: both channels share one complex transform, an
// unfiltered channel is a delay, an unchanged design is not made again, and "LP" finds most of the
// convolver's spectrum from the gains. The reference sums the products in the time domain.
struct SettingsStep
{
  double slope;
  std::int32_t channelSelect;
  bool limit;
};

struct SeparatePathCase
{
  const char* name;
  int mode;
  int quality;
  std::vector<SettingsStep> steps; // one per block, repeated
};

void PrintTo(const SeparatePathCase& c, std::ostream* os)
{
  *os << c.name;
}

class TiltSeparatePathTest : public ::testing::TestWithParam<SeparatePathCase>
{
};

TEST_P(TiltSeparatePathTest, EachChannelIsItsOwnConvolutionToRounding)
{
  const SeparatePathCase& p = GetParam();
  FftTiltEngine engine;
  engine.Setup(p.quality, p.mode, 48000.0);
  engine.mCenterFrequency = 800.0;
  const int n = engine.mBlockSize, blocks = 14;
  const Signal left = Noise(static_cast<std::size_t>(blocks * n), 31u), right = Noise(left.size(), 32u);
  std::vector<Signal> out(2, Signal(left.size()));
  std::vector<Signal> reference(2, Signal(left.size() + 2 * static_cast<std::size_t>(n), 0.0));
  const int delay = p.mode == kLP ? n / 2 : 0;
  for (int b = 0; b < blocks; ++b)
  {
    // The settings made before a call apply to the block completed before it: the engine designs at
    // the first sample after a block.
    const SettingsStep& step = p.steps[static_cast<std::size_t>(b) % p.steps.size()];
    engine.mSlope = step.slope;
    engine.mChannelSelect = step.channelSelect;
    engine.mLimitSpectrum = step.limit;
    const double* inputs[2] = {left.data() + b * n, right.data() + b * n};
    double* outputs[2] = {out[0].data() + b * n, out[1].data() + b * n};
    engine.ProcessBuffers(inputs, outputs, static_cast<std::uint32_t>(n), 2);
    if (b == 0) continue;
    // Block b - 1 was convolved at the start of this call, with these settings.
    const std::size_t from = static_cast<std::size_t>((b - 1) * n), to = static_cast<std::size_t>(b * n);
    for (int c = 0; c < 2; ++c)
    {
      const Signal& x = c == 0 ? left : right;
      const bool filtered = !engine.mPassed[c];
      for (int m = 0; m < n; ++m)
      {
        const double sample = x[from + static_cast<std::size_t>(m)];
        if (!filtered)
        {
          reference[c][to + static_cast<std::size_t>(m + delay)] += sample;
          continue;
        }
        for (int j = 0; j < n; ++j)
          reference[c][to + static_cast<std::size_t>(m + j)] += Impulse(engine)[j] * sample;
      }
    }
  }
  for (int c = 0; c < 2; ++c)
  {
    double peak = 0;
    for (std::size_t i = 0; i < left.size(); ++i)
      peak = std::max(peak, std::abs(reference[c][i]));
    ASSERT_GT(peak, 0.1);
    // Up to the last block convolved.
    for (std::size_t i = 0; i < static_cast<std::size_t>(blocks * n); ++i)
      ASSERT_NEAR(out[c][i], reference[c][i], 1e-12 * peak) << "channel " << c << ", sample " << i;
  }
}

const std::vector<SettingsStep> kStereoStatic = {{3.0, 0, false}};
const std::vector<SettingsStep> kSlopeEveryBlock = {{3.0, 0, false}, {-5.5, 0, false}, {0.5, 0, true},
                                                    {6.0, 0, false}, {-1.0, 0, true},  {2.25, 0, false}};
// Channel select switching: filtered and unfiltered tails must meet.
const std::vector<SettingsStep> kChannelSelects = {{4.0, 0, false},  {4.0, 1, false},  {4.0, 1, false},
                                                   {-3.0, 2, false}, {-3.0, 0, false}, {2.0, 3, false},
                                                   {2.0, 2, false},  {0.0, 1, false},  {5.0, 1, true}};

INSTANTIATE_TEST_SUITE_P(Cases, TiltSeparatePathTest,
                         ::testing::Values(SeparatePathCase{"LPstereo", kLP, 0, kStereoStatic},
                                           SeparatePathCase{"LPslopeEveryBlock", kLP, 1, kSlopeEveryBlock},
                                           SeparatePathCase{"LPchannelSelects", kLP, 0, kChannelSelects},
                                           SeparatePathCase{"NPslopeEveryBlock", kNP, 0, kSlopeEveryBlock},
                                           SeparatePathCase{"NPchannelSelects", kNP, 1, kChannelSelects}),
                         [](const ::testing::TestParamInfo<SeparatePathCase>& info)
                         { return info.param.name; });

TEST(FftTiltEngineTest, StartsDisabledWithItsInitialState)
{
  FftTiltEngine engine;
  EXPECT_FALSE(engine.mEnabled);
  EXPECT_TRUE(engine.mLinearPhase);
  EXPECT_EQ(engine.mBlockSize, 0);
  EXPECT_EQ(engine.mCenterFrequency, 1000.0);
  EXPECT_EQ(engine.mUnitGainFactor, 1.0);
  EXPECT_EQ(engine.mImpulseBuffer.mSampleRate, 44100.0);
  Signal out(16, 5.0);
  const Signal in(16, 1.0);
  const double* inputs[2] = {in.data(), in.data()};
  double* outputs[2] = {out.data(), out.data()};
  engine.ProcessBuffers(inputs, outputs, 16, 2);
  EXPECT_EQ(out, Signal(16, 5.0));
}

TEST(FftTiltEngineTest, QualitySelectsTheBlockSizeAndOtherValuesGive512)
{
  FftTiltEngine engine;
  for (int quality = 0; quality < 5; ++quality)
  {
    engine.Setup(quality, kNP, 44100.0);
    EXPECT_EQ(engine.mBlockSize, kQualityBlockSizes[quality]);
  }
  for (int quality : {5, -1, 1000})
  {
    engine.Setup(quality, kLP, 44100.0);
    EXPECT_EQ(engine.mBlockSize, 512) << quality;
  }
  engine.Setup(0, 2, 44100.0); // "ZD" designs like "NP"
  EXPECT_FALSE(engine.mLinearPhase);
}

TEST(FftTiltEngineTest, FirstBlockAfterSetupIsSilent)
{
  FftTiltEngine engine;
  engine.Setup(1, kLP, 44100.0);
  engine.mSlope = 6.0;
  const Signal in = Noise(600, 4u);
  const std::vector<Signal> out = RunBlocks(engine, in, in);
  for (int i = 0; i < 512; ++i)
    ASSERT_EQ(out[0][i], 0.0) << i;
  EXPECT_NE(out[0][512], 0.0);
}

TEST(FftTiltEngineTest, UnitGainFactorOfTheWorkedExample)
{
  // 48 kHz, N 256, pivot 1000 Hz, +6 dB/oct: bins of 187.5 Hz, pivot bin 5, gains k/5, bin 0 like bin 1.
  FftTiltEngine engine;
  engine.Setup(0, kLP, 48000.0);
  engine.mSlope = 6.0;
  engine.mCenterFrequency = 1000.0;
  DesignOneBlock(engine);
  EXPECT_NEAR(engine.mUnitGainFactor, 1651.4 / 129.0, 1e-9);
  EXPECT_NEAR(engine.mUnitGainFactor, 12.80155, 1e-5);
  EXPECT_NEAR(engine.mBinGains[0], 0.2, 1e-12);
  EXPECT_NEAR(engine.mBinGains[7], 7.0 / 5.0, 1e-12);
  // The impulse carries the gains in both halves of its spectrum.
  const auto spectrum = SpectrumOf(Impulse(engine), 256);
  EXPECT_NEAR(std::abs(spectrum[7]), 7.0 / 5.0, 1e-12);
  EXPECT_NEAR(std::abs(spectrum[256 - 7]), 7.0 / 5.0, 1e-12);
}

struct DesignCase
{
  const char* name;
  int mode;
  int quality;
  double slope;
  double centre;
};

void PrintTo(const DesignCase& c, std::ostream* os)
{
  *os << c.name;
}

class TiltDesignTest : public ::testing::TestWithParam<DesignCase>
{
};

TEST_P(TiltDesignTest, ImpulseMagnitudesFollowTheGainLaw)
{
  const DesignCase& p = GetParam();
  FftTiltEngine engine;
  engine.Setup(p.quality, p.mode, 44100.0);
  engine.mSlope = p.slope;
  engine.mCenterFrequency = p.centre;
  DesignOneBlock(engine);

  const int n = engine.mBlockSize;
  const double pivot = std::max(1.0, std::trunc(p.centre / (44100.0 / n)));
  // Both channels are filtered, by the one design.
  EXPECT_FALSE(engine.mPassed[0]);
  EXPECT_FALSE(engine.mPassed[1]);
  {
    const double* impulse = Impulse(engine);
    const auto spectrum = SpectrumOf(impulse, n);
    for (int k = 0; k <= n / 2; ++k)
      ASSERT_NEAR(std::abs(spectrum[k]), LawGain(k, pivot, p.slope),
                  1e-9 * LawGain(k, pivot, p.slope) + 1e-12)
          << "bin " << k;
    // The tilt per octave around the pivot: 20 log10(2) / 6 x slope, about 1.0034 x slope dB.
    const int k = static_cast<int>(pivot);
    const double perOctave = 20.0 * std::log10(std::abs(spectrum[2 * k]) / std::abs(spectrum[k]));
    EXPECT_NEAR(perOctave, 1.00343 * p.slope, 1e-4);
    // The inverse transform gave a real impulse ("LP" computes it as the real and imaginary parts of a
    // transform of half the size).
    if (p.mode == kNP)
    {
      for (int j = 0; j < n; ++j)
        ASSERT_NEAR(engine.mTransformBuffer[2 * j + 1], 0.0, 1e-12);
    }

    if (p.mode == kLP)
    {
      for (int j = 1; j < n / 2; ++j)
        ASSERT_NEAR(impulse[n / 2 + j], impulse[n / 2 - j], 1e-12) << "linear phase: symmetric around N/2";
    }
  }

  if (p.mode == kNP)
  {
    // Minimum phase: of all impulses with these magnitudes, its energy arrives earliest. Compare the
    // running energy with the linear-phase impulse of the same design.
    FftTiltEngine linear;
    linear.Setup(p.quality, kLP, 44100.0);
    linear.mSlope = p.slope;
    linear.mCenterFrequency = p.centre;
    DesignOneBlock(linear);
    const double* minimum = Impulse(engine);
    const double* centred = Impulse(linear);
    double minimumEnergy = 0, linearEnergy = 0, total = 0;
    for (int j = 0; j < n; ++j)
      total += minimum[j] * minimum[j];
    for (int j = 0; j < n; ++j)
    {
      minimumEnergy += minimum[j] * minimum[j];
      linearEnergy += centred[j] * centred[j];
      ASSERT_GE(minimumEnergy, linearEnergy - 1e-9 * total) << "sample " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, TiltDesignTest,
                         ::testing::Values(DesignCase{"LPup", kLP, 2, 6.0, 1000.0},
                                           DesignCase{"LPdown", kLP, 0, -4.5, 3000.0},
                                           DesignCase{"NPup", kNP, 2, 6.0, 1000.0},
                                           DesignCase{"NPdown", kNP, 4, -6.0, 250.0},
                                           DesignCase{"NPgentle", kNP, 1, 1.5, 8000.0},
                                           DesignCase{"pivotBelowOneBin", kLP, 0, 3.0, 10.0}),
                         [](const ::testing::TestParamInfo<DesignCase>& info) { return info.param.name; });

// The convolver holds the transform of the designed impulse ("LP" finds most of it from the gains rather
// than by transforming the impulse), through changes of the design.
TEST(FftTiltEngineTest, ConvolverHoldsTheTransformOfTheImpulse)
{
  for (int mode : {kLP, kNP})
    for (int quality : {0, 2, 4})
    {
      FftTiltEngine engine;
      engine.Setup(quality, mode, 48000.0);
      for (double slope : {6.0, -2.5, 0.75})
      {
        SCOPED_TRACE(std::string(mode == kLP ? "LP" : "NP") + " quality " + std::to_string(quality) +
                     ", slope " + std::to_string(slope));
        engine.mSlope = slope;
        DesignOneBlock(engine);
        const int n = engine.mBlockSize, size = 2 * n;
        std::vector<double> expected(2 * static_cast<std::size_t>(size), 0.0);
        for (int j = 0; j < n; ++j)
          expected[2 * j] = Impulse(engine)[j] / size;
        FftTransform(expected.data(), size, 0);
        const FftDoubleArray& held = engine.mConvolver.Stage(0).ImpulseSpectra(0);
        ASSERT_EQ(held.size(), expected.size());
        double peak = 0;
        for (double v : expected)
          peak = std::max(peak, std::abs(v));
        for (std::size_t i = 0; i < expected.size(); ++i)
          ASSERT_NEAR(held[i], expected[i], 1e-13 * peak) << "double " << i;
        EXPECT_EQ(engine.mConvolver.Stage(0).ImpulseFlags(0), std::vector<std::uint8_t>{2});
      }
    }
}

// A slope that is not a number designs an impulse of NaN, which the convolver flushes to silence: the
// filtered output falls silent instead of carrying NaN, in both modes.
TEST(FftTiltEngineTest, ANonFiniteSlopeSilencesTheFilteredOutput)
{
  for (int mode : {kLP, kNP})
  {
    FftTiltEngine engine;
    engine.Setup(0, mode, 48000.0);
    engine.mSlope = std::nan("");
    const Signal in = Noise(5 * 256, 12u);
    const std::vector<Signal> out = RunBlocks(engine, in, in);
    for (int c = 0; c < 2; ++c)
      for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[c][i], 0.0) << (mode == kLP ? "LP" : "NP") << ", channel " << c << ", sample " << i;
  }
}

TEST(FftTiltEngineTest, LimitSpectrumKeepsTheBoostedSideAtUnity)
{
  for (double slope : {6.0, -6.0})
  {
    FftTiltEngine engine;
    engine.Setup(0, kLP, 48000.0);
    engine.mSlope = slope;
    engine.mCenterFrequency = 1000.0; // pivot bin 5
    engine.mLimitSpectrum = true;
    DesignOneBlock(engine);
    for (int k = 1; k <= 128; ++k)
    {
      const double gain = engine.mBinGains[k];
      const bool boosted = slope > 0 ? k > 5 : k < 5;
      if (boosted || k == 5)
        EXPECT_DOUBLE_EQ(gain, 1.0) << "slope " << slope << ", bin " << k;
      else
        EXPECT_LT(gain, 1.0) << "slope " << slope << ", bin " << k;
    }
  }
}

TEST(FftTiltEngineTest, ChannelSelectLeavesTheOtherChannelUnfilteredButDelayed)
{
  const Signal left = Noise(5000, 5u), right = Noise(5000, 6u);
  FftTiltEngine both;
  both.Setup(1, kLP, 48000.0);
  both.mSlope = 4.0;
  const std::vector<Signal> filtered = RunBlocks(both, left, right);

  for (int select : {1, 2, 3, -1})
  {
    FftTiltEngine engine;
    engine.Setup(1, kLP, 48000.0);
    engine.mSlope = 4.0;
    engine.mChannelSelect = select;
    const std::vector<Signal> out = RunBlocks(engine, left, right);
    const int delay = Latency(engine);
    const bool leftFiltered = select == 1, rightFiltered = select == 2;
    for (std::size_t i = 0; i < left.size(); ++i)
    {
      const double dryLeft = i >= static_cast<std::size_t>(delay) ? left[i - delay] : 0.0;
      const double dryRight = i >= static_cast<std::size_t>(delay) ? right[i - delay] : 0.0;
      ASSERT_NEAR(out[0][i], leftFiltered ? filtered[0][i] : dryLeft, 1e-12) << select << " " << i;
      ASSERT_NEAR(out[1][i], rightFiltered ? filtered[1][i] : dryRight, 1e-12) << select << " " << i;
    }
    // The unfiltered channel counts with gain 1 in the unit-gain factor.
    double expected = 0;
    const double pivot = std::trunc(1000.0 / (48000.0 / 512));
    for (int k = 0; k <= 256; ++k)
      expected += (select == 1 || select == 2) ? (LawGain(k, pivot, 4.0) + 1.0) / 2.0 : 1.0;
    EXPECT_NEAR(engine.mUnitGainFactor, expected / 257.0, 1e-9) << select;
  }
}

TEST(FftTiltEngineTest, MonoWritesOnlyTheFirstOutputAndFiltersLikeStereo)
{
  const Signal in = Noise(3000, 7u), silence(3000, 0.0);
  FftTiltEngine stereo, mono;
  for (FftTiltEngine* engine : {&stereo, &mono})
  {
    engine->Setup(0, kNP, 44100.0);
    engine->mSlope = -3.0;
  }
  const std::vector<Signal> reference = RunBlocks(stereo, in, silence);

  Signal out(in.size()), untouched(in.size(), 7.0);
  for (std::size_t position = 0; position < in.size(); position += 300)
  {
    const double* inputs[2] = {in.data() + position, nullptr};
    double* outputs[2] = {out.data() + position, untouched.data() + position};
    mono.ProcessBuffers(inputs, outputs, 300, 1);
  }
  EXPECT_EQ(untouched, Signal(in.size(), 7.0));
  for (std::size_t i = 0; i < in.size(); ++i)
    ASSERT_NEAR(out[i], reference[0][i], 1e-15) << i;
}

TEST(FftTiltEngineTest, UnsupportedChannelCountsAndEmptyBlocksChangeNothing)
{
  FftTiltEngine engine;
  engine.Setup(0, kLP, 44100.0);
  const Signal in = Noise(100, 8u);
  Signal out0(100, 3.0), out1(100, 3.0);
  const double* inputs[2] = {in.data(), in.data()};
  double* outputs[2] = {out0.data(), out1.data()};
  engine.ProcessBuffers(inputs, outputs, 40, 2);
  const int position = engine.mWritePos;
  std::fill(out0.begin(), out0.end(), 3.0);
  for (int channels : {0, 3, -1})
    engine.ProcessBuffers(inputs, outputs, 100, channels);
  engine.ProcessBuffers(inputs, outputs, 0, 2);
  engine.ProcessBuffers(inputs, outputs, 0x80000000u, 2);
  EXPECT_EQ(engine.mWritePos, position);
  EXPECT_EQ(out0, Signal(100, 3.0));
}

TEST(FftTiltEngineTest, InPlaceProcessingMatchesSeparateBuffers)
{
  const Signal left = Noise(4000, 9u), right = Noise(4000, 10u);
  FftTiltEngine separate, inPlace;
  for (FftTiltEngine* engine : {&separate, &inPlace})
  {
    engine->Setup(0, kLP, 44100.0);
    engine->mSlope = 2.0;
  }
  const std::vector<Signal> reference = RunBlocks(separate, left, right);
  Signal a = left, b = right;
  for (std::size_t position = 0; position < a.size(); position += 250)
  {
    double* buffers[2] = {a.data() + position, b.data() + position};
    inPlace.ProcessBuffers(buffers, buffers, 250, 2);
  }
  EXPECT_EQ(a, reference[0]);
  EXPECT_EQ(b, reference[1]);
}

// A host block that holds a whole engine block has that block's output written straight to its outputs;
// blocks of other sizes read it out piece by piece. Both give the same samples, bit for bit, also in place
// and with both channels given one output (the second channel's samples end there).
TEST(FftTiltEngineTest, HostBlocksOfAnySizeGiveTheSameSamples)
{
  for (int mode : {kLP, kNP})
  {
    const int n = 512;
    const Signal left = Noise(static_cast<std::size_t>(12 * n), 21u), right = Noise(left.size(), 22u);
    FftTiltEngine pieces, whole, inPlace, oneOutput;
    for (FftTiltEngine* engine : {&pieces, &whole, &inPlace, &oneOutput})
    {
      engine->Setup(1, mode, 48000.0);
      engine->mSlope = -2.0;
      engine->mChannelSelect = 2; // the first channel unfiltered: a delay with a tail into the next block
    }
    const std::vector<Signal> expected = RunBlocks(pieces, left, right, 5u);
    std::vector<Signal> out(2, Signal(left.size()));
    Signal a = left, b = right, shared(left.size());
    for (int block = 0; block < 12; ++block)
    {
      const std::size_t at = static_cast<std::size_t>(block * n);
      const double* inputs[2] = {left.data() + at, right.data() + at};
      double* outputs[2] = {out[0].data() + at, out[1].data() + at};
      whole.ProcessBuffers(inputs, outputs, static_cast<std::uint32_t>(n), 2);
      double* buffers[2] = {a.data() + at, b.data() + at};
      inPlace.ProcessBuffers(buffers, buffers, static_cast<std::uint32_t>(n), 2);
      double* sameOutput[2] = {shared.data() + at, shared.data() + at};
      oneOutput.ProcessBuffers(inputs, sameOutput, static_cast<std::uint32_t>(n), 2);
    }
    EXPECT_EQ(out[0], expected[0]) << mode;
    EXPECT_EQ(out[1], expected[1]) << mode;
    EXPECT_EQ(a, expected[0]) << mode;
    EXPECT_EQ(b, expected[1]) << mode;
    EXPECT_EQ(shared, expected[1]) << mode;
  }
}

class TiltSharedDesignTest : public ::testing::TestWithParam<QualityMode>
{
};

// Both channels share one design: with both filtered it must be exactly the design that a channel gets
// on its own (channel select 2 filters only the second channel).
TEST_P(TiltSharedDesignTest, EqualsTheDesignOfTheChannelOnItsOwn)
{
  const auto [quality, mode] = GetParam();
  FftTiltEngine shared, alone;
  for (FftTiltEngine* engine : {&shared, &alone})
  {
    engine->Setup(quality, mode, 44100.0);
    engine->mSlope = -4.5;
    engine->mCenterFrequency = 700.0;
  }
  shared.mChannelSelect = 0;
  alone.mChannelSelect = 2;
  DesignOneBlock(shared);
  DesignOneBlock(alone);
  EXPECT_FALSE(shared.mPassed[0] || shared.mPassed[1]);
  EXPECT_TRUE(alone.mPassed[0]);
  EXPECT_FALSE(alone.mPassed[1]);
  const auto same = [](const auto& a, const auto& b)
  { return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0; };
  EXPECT_TRUE(same(shared.mImpulseBuffer.mChannelData[0], alone.mImpulseBuffer.mChannelData[0]));
  EXPECT_TRUE(same(shared.mTransformBuffer, alone.mTransformBuffer));
  EXPECT_TRUE(same(shared.mBinGains, alone.mBinGains));
  if (mode == kNP)
  {
    EXPECT_TRUE(same(shared.mLogSpectrum, alone.mLogSpectrum));
  }

  // The convolved output of the second channel is the same to rounding. Not to the bit: both channels
  // run through one complex transform, and where the first channel is unfiltered it enters that
  // transform as silence instead of as a signal, which changes the rounding of the second channel's half.
  const Signal left = Noise(static_cast<std::size_t>(3 * shared.mBlockSize), 4u),
               right = Noise(left.size(), 5u);
  const std::vector<Signal> a = RunBlocks(shared, left, right), b = RunBlocks(alone, left, right);
  const double peak = PeakOf(a[1]);
  ASSERT_GT(peak, 0.1);
  for (std::size_t i = 0; i < a[1].size(); ++i)
    ASSERT_NEAR(a[1][i], b[1][i], 1e-12 * peak) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Designs, TiltSharedDesignTest,
    ::testing::Values(QualityMode{0, kLP}, QualityMode{3, kLP}, QualityMode{0, kNP}, QualityMode{2, kNP}),
    [](const ::testing::TestParamInfo<QualityMode>& info)
    { return std::string(info.param.mode == kLP ? "LP" : "NP") + std::to_string(info.param.quality); });

// A design is made again only when a design field changed; the output is the same, bit for bit, as when
// every block is designed anew. Set-up makes the next block designed whatever the fields hold.
TEST(FftTiltEngineTest, AnUnchangedDesignIsNotMadeAgainAndTheOutputStaysTheSame)
{
  for (int mode : {kLP, kNP})
  {
    FftTiltEngine kept, remade;
    for (FftTiltEngine* engine : {&kept, &remade})
    {
      engine->Setup(0, mode, 48000.0);
      engine->mSlope = 2.5;
    }
    const Signal left = Noise(40 * 256, 41u), right = Noise(left.size(), 42u);
    std::vector<Signal> a(2, Signal(left.size())), b = a;
    for (int block = 0; block < 40; ++block)
    {
      // Now and then a field changes, or is written again with its value.
      const double slope = block < 15 ? 2.5 : (block < 30 ? -4.0 : 2.5);
      for (FftTiltEngine* engine : {&kept, &remade})
      {
        engine->mSlope = slope;
        engine->mChannelSelect = block >= 20 && block < 25 ? 1 : 0;
      }
      remade.mDesignValid = false;
      const double* inputs[2] = {left.data() + block * 256, right.data() + block * 256};
      double* outA[2] = {a[0].data() + block * 256, a[1].data() + block * 256};
      double* outB[2] = {b[0].data() + block * 256, b[1].data() + block * 256};
      kept.ProcessBuffers(inputs, outA, 256, 2);
      remade.ProcessBuffers(inputs, outB, 256, 2);
    }
    EXPECT_EQ(a[0], b[0]) << mode;
    EXPECT_EQ(a[1], b[1]) << mode;
  }

  // The same fields at another sample rate: a new pivot bin, so a new design.
  FftTiltEngine engine;
  engine.Setup(0, kLP, 48000.0);
  engine.mSlope = 6.0;
  engine.mCenterFrequency = 1000.0;
  DesignOneBlock(engine); // pivot bin 5
  EXPECT_NEAR(engine.mBinGains[10], 2.0, 1e-12);
  engine.Setup(0, kLP, 96000.0);
  engine.mSlope = 6.0;
  engine.mCenterFrequency = 1000.0;
  DesignOneBlock(engine); // bins of 375 Hz: pivot bin 2
  EXPECT_NEAR(engine.mBinGains[10], 5.0, 1e-12);
}

TEST(FftTiltEngineTest, SteadySineAtABinIsScaledByItsGain)
{
  // 44.1 kHz, N 1024: a sine exactly on bin 64 leaves with the gain of bin 64, in both modes.
  const int n = 1024, bin = 64;
  const double rate = 44100.0;
  Signal sine(static_cast<std::size_t>(12 * n));
  for (std::size_t i = 0; i < sine.size(); ++i)
    sine[i] = std::sin(6.283185307179586 * bin * static_cast<double>(i) / n);
  for (int mode : {kLP, kNP})
  {
    FftTiltEngine engine;
    engine.Setup(2, mode, rate);
    engine.mSlope = 6.0;
    engine.mCenterFrequency = 1000.0; // pivot bin 23
    const std::vector<Signal> out = RunBlocks(engine, sine, sine);
    // Amplitude by projection on sine and cosine over whole periods of the steady part.
    double sinPart = 0, cosPart = 0;
    const std::size_t start = 6 * n, count = 6 * n;
    for (std::size_t i = start; i < start + count; ++i)
    {
      const double angle = 6.283185307179586 * bin * static_cast<double>(i) / n;
      sinPart += out[0][i] * std::sin(angle);
      cosPart += out[0][i] * std::cos(angle);
    }
    const double amplitude = 2.0 * std::hypot(sinPart, cosPart) / static_cast<double>(count);
    EXPECT_NEAR(amplitude, LawGain(bin, 23.0, 6.0), 1e-9) << mode;
  }
}

TEST(FftTiltEngineTest, SettingsTakeEffectAtTheNextBlockWithoutReset)
{
  const int n = 256;
  const Signal in = Noise(static_cast<std::size_t>(8 * n), 11u);
  FftTiltEngine engine;
  engine.Setup(0, kNP, 44100.0);
  Signal out(in.size());
  const double* inputs[2] = {in.data(), in.data()};
  double* outputs[2] = {out.data(), out.data()};
  engine.ProcessBuffers(inputs, outputs, 3 * n, 2);
  engine.mSlope = -6.0;
  const double* later[2] = {in.data() + 3 * n, in.data() + 3 * n};
  double* laterOut[2] = {out.data() + 3 * n, out.data() + 3 * n};
  engine.ProcessBuffers(later, laterOut, n + 1, 2); // designs the block holding samples 2N ... 3N - 1
  EXPECT_LT(engine.mBinGains[100], 0.5);
  // Blocks designed flat leave delayed by N; the block designed after the change leaves tilted.
  for (int i = n; i < 3 * n; ++i)
    ASSERT_NEAR(out[static_cast<std::size_t>(i)], in[static_cast<std::size_t>(i - n)], 1e-12) << i;
  double difference = 0;
  for (int i = 3 * n; i < 4 * n; ++i)
    difference += std::abs(out[static_cast<std::size_t>(i)] - in[static_cast<std::size_t>(i - n)]);
  EXPECT_GT(difference, 1.0);
}
} // namespace
