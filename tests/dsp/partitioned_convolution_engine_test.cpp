/*
 * Checks how PartitionedConvolutionEngine splits an impulse into stages and that its streamed
 * output equals direct convolution. Walk cases give SetImpulse an impulse length, transform cap,
 * known block size and allowed latency, then compare the returned latency and each stage's
 * transform size, offset, length and partition count. Stream cases feed two channels in random
 * block sizes through the cycle Add, Avail, read GetOutput, Advance, and compare the collected
 * output with DirectConvolution of each channel's impulse. Further tests cover an unset engine, an
 * empty impulse, unit impulses, per-block UpdateImpulse, Reset and ClearChannels.
 */
#include "dsp/PartitionedConvolutionEngine.h"
#include "tests/dsp/ConvolutionTestSupport.h"
#include "tests/dsp/TestNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
using Signal = std::vector<double>;

using dsp_test::DirectConvolution;
using dsp_test::ExpectMatches;
using dsp_test::MakeImpulse;
using dsp_test::Noise;

// One expected stage: its transform size, the impulse offset it starts at, how many impulse
// samples it covers, and its partition count.
struct StageShape
{
  int fftSize, start, length, partitions;
};

struct WalkCase
{
  const char* name;
  // Passed to SetImpulse as its first-size, second and sixth arguments after the impulse; latency
  // is the value SetImpulse should return and GetLatency report.
  int impulseLength, maxFftSize, knownBlockSize, latencyAllowed;
  int latency;
  std::vector<StageShape> stages;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const WalkCase& c, std::ostream* os)
{
  *os << c.name;
}

class PartitionWalkTest : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P(PartitionWalkTest, BuildsTheStagesOfTheWalk)
{
  const WalkCase& w = GetParam();
  // Silent impulses: the walk depends on the length only, and silent partitions cost no transforms.
  const ImpulseBuffer impulse = MakeImpulse(Signal(static_cast<std::size_t>(w.impulseLength), 0.0));
  PartitionedConvolutionEngine engine;
  EXPECT_EQ(engine.SetImpulse(impulse, w.maxFftSize, w.knownBlockSize, 0, 0, w.latencyAllowed, false),
            w.latency);
  EXPECT_EQ(engine.GetLatency(), w.latency);
  ASSERT_EQ(engine.StageCount(), static_cast<int>(w.stages.size()));
  for (int k = 0; k < engine.StageCount(); ++k)
  {
    const ConvolutionEngine& stage = engine.Stage(k);
    EXPECT_EQ(stage.FftSize(), w.stages[k].fftSize) << "stage " << k;
    EXPECT_EQ(stage.StageOffset(), w.stages[k].start) << "stage " << k;
    EXPECT_EQ(stage.ImpulseLength(), w.stages[k].length) << "stage " << k;
    EXPECT_EQ(stage.PartitionCount(), w.stages[k].partitions) << "stage " << k;
  }
}

// Stages tile the impulse end to end: in noLatency a 64-sample stage with no transform, then 128
// at 64 covering 192, 512 at 256 covering 768 and 2048 at 1024 covering 8976 end at 10000, and the
// last stage's 9 partitions of 1024 hold 9216 samples, enough for 8976. Each tilt case, with block
// 4L and latency 1 allowed, gives latency L and one transform of 2L. A cap of -1024 yields the
// same walk as 1024, known block 192 the same as 128, and latency 33 the same as 32.
INSTANTIATE_TEST_SUITE_P(
    Walks, PartitionWalkTest,
    ::testing::Values(
        WalkCase{"tiltLow", 256, 0, 1024, 1, 256, {{512, 0, 256, 1}}},
        WalkCase{"tiltEco", 512, 0, 2048, 1, 512, {{1024, 0, 512, 1}}},
        WalkCase{"tiltMedium", 1024, 0, 4096, 1, 1024, {{2048, 0, 1024, 1}}},
        WalkCase{"tiltHigh", 2048, 0, 8192, 1, 2048, {{4096, 0, 2048, 1}}},
        WalkCase{"tiltMax", 4096, 0, 16384, 1, 4096, {{8192, 0, 4096, 1}}},
        WalkCase{"noLatency",
                 10000,
                 0,
                 0,
                 0,
                 0,
                 {{0, 0, 64, 0}, {128, 64, 192, 3}, {512, 256, 768, 3}, {2048, 1024, 8976, 9}}},
        WalkCase{"latency300",
                 100000,
                 0,
                 0,
                 300,
                 256,
                 {{512, 0, 512, 2},
                  {1024, 512, 1536, 3},
                  {4096, 2048, 6144, 3},
                  {16384, 8192, 24576, 3},
                  {65536, 32768, 67232, 3}}},
        WalkCase{"cappedTransform",
                 200000,
                 1024,
                 256,
                 100,
                 64,
                 {{128, 0, 128, 2}, {256, 128, 384, 3}, {1024, 512, 1536, 3}, {2048, 2048, 197952, 194}}},
        WalkCase{"negativeCap",
                 200000,
                 -1024,
                 256,
                 100,
                 64,
                 {{128, 0, 128, 2}, {256, 128, 384, 3}, {1024, 512, 1536, 3}, {2048, 2048, 197952, 194}}},
        WalkCase{"known128", 100, 0, 128, 1, 32, {{64, 0, 100, 4}}},
        WalkCase{"known192", 100, 0, 192, 1, 32, {{64, 0, 100, 4}}},
        WalkCase{"known256", 100, 0, 256, 1, 64, {{128, 0, 100, 2}}},
        WalkCase{"latency32", 100, 0, 0, 32, 32, {{64, 0, 100, 4}}},
        WalkCase{"latency33", 100, 0, 0, 33, 32, {{64, 0, 100, 4}}},
        WalkCase{"latency64", 100, 0, 0, 64, 64, {{128, 0, 100, 2}}},
        WalkCase{"empty", 0, 0, 0, 1, 32, {{64, 0, 0, 0}}},
        WalkCase{"emptyDirect", 0, 0, 0, 0, 0, {{0, 0, 0, 0}}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

// A 700000-sample impulse reaches the largest transform; a cap of 0 or 300000 leaves it at 524288,
// while 131072 brings it to 262144.
TEST(PartitionedConvolutionEngineTest, LargestTransformFollowsMaxFftSize)
{
  const ImpulseBuffer impulse = MakeImpulse(Signal(700000, 0.0));
  for (const auto& [maxFftSize, largest] : {std::pair{0, 524288}, {300000, 524288}, {131072, 262144}})
  {
    PartitionedConvolutionEngine engine;
    engine.SetImpulse(impulse, maxFftSize, 0, 0, 0, 1, false);
    ASSERT_GT(engine.StageCount(), 1);
    EXPECT_EQ(engine.Stage(engine.StageCount() - 1).FftSize(), largest) << maxFftSize;
  }
}

// Without SetImpulse the engine reports zero latency and Add produces nothing to read.
TEST(PartitionedConvolutionEngineTest, WithoutStagesNothingIsAvailable)
{
  PartitionedConvolutionEngine engine;
  EXPECT_EQ(engine.GetLatency(), 0);
  const Signal x = Noise(64, 1u);
  const double* buffers[1] = {x.data()};
  engine.Add(buffers, 64, 1);
  EXPECT_EQ(engine.Avail(64, true), 0);
}

TEST(PartitionedConvolutionEngineTest, EmptyImpulsePassesInputThroughUndelayed)
{
  PartitionedConvolutionEngine engine;
  // An empty impulse with no latency allowed must return the input exactly, since the vectors are
  // compared with ==.
  engine.SetImpulse(MakeImpulse({}), 0, 0, 0, 0, 0, false);
  const Signal x = Noise(300, 2u);
  const double* buffers[1] = {x.data()};
  engine.Add(buffers, 300, 1);
  ASSERT_EQ(engine.Avail(300, true), 300);
  EXPECT_EQ(Signal(engine.GetOutput()[0], engine.GetOutput()[0] + 300), x);
}

TEST(PartitionedConvolutionEngineTest, UnitImpulseBlocksComeBackInTheSameCall)
{
  for (int n : {256, 512, 1024, 2048, 4096})
  {
    for (int at : {0, n / 2})
    {
      Signal h(static_cast<std::size_t>(n), 0.0), h1 = h;
      h[static_cast<std::size_t>(at)] = 1.0;
      h1[static_cast<std::size_t>(at)] = 1.0;
      PartitionedConvolutionEngine engine;
      // With a known block of 4n and one sample of latency allowed, SetImpulse reports n, yet each
      // block of n added is readable at once and the output is the input shifted only by the tap
      // position.
      ASSERT_EQ(engine.SetImpulse(MakeImpulse(h, &h1), 0, 4 * n, 0, 0, 1, true), n);
      const Signal a = Noise(3 * static_cast<std::size_t>(n), 3u),
                   b = Noise(3 * static_cast<std::size_t>(n), 4u);
      Signal outA, outB;
      for (int block = 0; block < 3; ++block)
      {
        const double* buffers[2] = {a.data() + block * n, b.data() + block * n};
        engine.Add(buffers, n, 2);
        ASSERT_EQ(engine.Avail(n, true), n);
        outA.insert(outA.end(), engine.GetOutput()[0], engine.GetOutput()[0] + n);
        outB.insert(outB.end(), engine.GetOutput()[1], engine.GetOutput()[1] + n);
        engine.Advance(n);
      }
      for (std::size_t i = 0; i < outA.size(); ++i)
      {
        // Before the tap position the output is silent; for n = 256 and at = 128 the first 128
        // samples are zero and sample 200 equals input 72.
        const double expectedA = i >= static_cast<std::size_t>(at) ? a[i - at] : 0.0;
        const double expectedB = i >= static_cast<std::size_t>(at) ? b[i - at] : 0.0;
        ASSERT_NEAR(outA[i], expectedA, 1e-13) << "n " << n << ", at " << at << ", i " << i;
        ASSERT_NEAR(outB[i], expectedB, 1e-13) << "n " << n << ", at " << at << ", i " << i;
      }
    }
  }
}

struct StreamCase
{
  const char* name;
  int impulseLength, knownBlockSize, latencyAllowed, maxBlock;
};

void PrintTo(const StreamCase& c, std::ostream* os)
{
  *os << c.name;
}

class PartitionedStreamTest : public ::testing::TestWithParam<StreamCase>
{
};

// The sum of the stages, read as it becomes available, is the convolution with the whole impulse.
TEST_P(PartitionedStreamTest, MatchesDirectConvolutionForAnyBlockSizes)
{
  const StreamCase& p = GetParam();
  const Signal h0 = Noise(static_cast<std::size_t>(p.impulseLength), 5u), h1 = Noise(h0.size(), 6u);
  // 6000 frames beyond the impulse length so the stream runs well past the impulse's full extent.
  const std::size_t length = h0.size() + 6000;
  const Signal a = Noise(length, 7u), b = Noise(length, 8u);
  PartitionedConvolutionEngine engine;
  engine.SetImpulse(MakeImpulse(h0, &h1), 0, p.knownBlockSize, 0, 0, p.latencyAllowed, true);

  std::mt19937 rng(9u);
  // A fixed seed makes the random block sizes, from 1 to maxBlock, the same in every run.
  std::uniform_int_distribution<int> blockSize(1, p.maxBlock);
  Signal outA, outB;
  std::size_t position = 0;
  while (position < length)
  {
    // The last block is cut to what is left of the input.
    const int frames = static_cast<int>(std::min<std::size_t>(blockSize(rng), length - position));
    const double* buffers[2] = {a.data() + position, b.data() + position};
    engine.Add(buffers, frames, 2);
    const int ready = engine.Avail(frames, true);
    if (p.latencyAllowed == 0)
    {
      ASSERT_EQ(ready, frames) << "no latency: every sample comes back in its own call";
    }
    outA.insert(outA.end(), engine.GetOutput()[0], engine.GetOutput()[0] + ready);
    outB.insert(outB.end(), engine.GetOutput()[1], engine.GetOutput()[1] + ready);
    // Advancing by exactly what was read makes the next GetOutput start at the first unread
    // sample.
    engine.Advance(ready);
    position += static_cast<std::size_t>(frames);
  }
  // The collected output may trail the input by at most the reported latency.
  EXPECT_GE(outA.size() + static_cast<std::size_t>(engine.GetLatency()), length);
  // Each channel is checked against its own impulse: h0 for a, h1 for b.
  ExpectMatches(outA, DirectConvolution(a, h0), "left");
  ExpectMatches(outB, DirectConvolution(b, h1), "right");
}

// shortImpulse uses 40 samples, shorter than many blocks of up to 100; hostBlock64 feeds at most
// 64 frames per call with a known block and allowed latency of 64.
INSTANTIATE_TEST_SUITE_P(Streams, PartitionedStreamTest,
                         ::testing::Values(StreamCase{"noLatency", 10000, 0, 0, 300},
                                           StreamCase{"latency100", 12000, 256, 100, 500},
                                           StreamCase{"hostBlock64", 8192, 64, 64, 64},
                                           StreamCase{"shortImpulse", 40, 0, 0, 100}),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

TEST(PartitionedConvolutionEngineTest, UpdateImpulseTakesEffectFromTheNextBlock)
{
  // The tilt engine's use: a new impulse before every block of N; each block is convolved with its own
  // impulse and the tail of the previous block, convolved with the previous impulse, is added.
  const int n = 256;
  const int blocks = 6;
  std::vector<Signal> impulses;
  for (int k = 0; k < blocks; ++k)
    impulses.push_back(Noise(static_cast<std::size_t>(n), 100u + k));
  const Signal x = Noise(static_cast<std::size_t>(blocks * n), 10u);

  PartitionedConvolutionEngine engine;
  ImpulseBuffer impulse = MakeImpulse(impulses[0], &impulses[0]);
  engine.SetImpulse(impulse, 0, 4 * n, 0, 0, 1, true);
  // One block longer than the input so the tail of the last block fits.
  Signal expected(static_cast<std::size_t>((blocks + 1) * n), 0.0);
  for (int k = 0; k < blocks; ++k)
  {
    impulse.mChannelData[0] = impulses[k];
    impulse.mChannelData[1] = impulses[k];
    // UpdateImpulse returns the latency n, as SetImpulse did, and keeps a single stage.
    EXPECT_EQ(engine.UpdateImpulse(impulse, 0, 4 * n, 0, 0, 1, true), n);
    EXPECT_EQ(engine.StageCount(), 1);
    const Signal block(x.begin() + k * n, x.begin() + (k + 1) * n);
    Signal padded = block;
    // Padding to 2n holds the whole convolution of an n-sample block with an n-sample impulse,
    // which is 2n - 1 samples long, so the second n is the tail added under the next block.
    padded.resize(2 * static_cast<std::size_t>(n), 0.0);
    const Signal full = DirectConvolution(padded, impulses[k]);
    for (int i = 0; i < 2 * n; ++i)
      expected[static_cast<std::size_t>(k * n + i)] += full[static_cast<std::size_t>(i)];

    // Both channels get the same block and impulse, so both must match the one expected sequence.
    const double* buffers[2] = {block.data(), block.data()};
    engine.Add(buffers, n, 2);
    ASSERT_EQ(engine.Avail(n, true), n);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < n; ++i)
        ASSERT_NEAR(engine.GetOutput()[c][i], expected[static_cast<std::size_t>(k * n + i)], 1e-12)
            << "block " << k << ", channel " << c << ", i " << i;
    engine.Advance(n);
  }
}

TEST(PartitionedConvolutionEngineTest, ResetRestartsTheStreamFromSilence)
{
  const Signal h = Noise(5000, 11u);
  const Signal x = Noise(9000, 12u);
  PartitionedConvolutionEngine engine;
  // No latency allowed; the 9000 input frames are fed as 18 blocks of 500.
  engine.SetImpulse(MakeImpulse(h), 0, 0, 0, 0, 0, false);
  for (int pass = 0; pass < 2; ++pass)
  {
    Signal out;
    for (std::size_t position = 0; position < x.size(); position += 500)
    {
      const double* buffers[1] = {x.data() + position};
      engine.Add(buffers, 500, 1);
      const int ready = engine.Avail(500, true);
      out.insert(out.end(), engine.GetOutput()[0], engine.GetOutput()[0] + ready);
      engine.Advance(ready);
    }
    ExpectMatches(out, DirectConvolution(x, h), "pass " + std::to_string(pass));
    // Reset must drop the stored input history, or the second pass would carry the first pass's
    // tail and differ from the direct convolution.
    engine.Reset();
  }
}

TEST(PartitionedConvolutionEngineTest, ClearedChannelsAreNeitherReadNorAdvanced)
{
  PartitionedConvolutionEngine engine;
  engine.SetImpulse(MakeImpulse(Noise(100, 13u)), 0, 0, 0, 0, 0, false);
  const Signal x = Noise(100, 14u);
  const double* buffers[1] = {x.data()};
  engine.Add(buffers, 100, 1);
  ASSERT_EQ(engine.Avail(100, true), 100);
  const double* first = engine.GetOutput()[0];
  // After ClearChannels, Advance must not move the output pointer, so GetOutput()[0] still returns
  // the pointer read before.
  engine.ClearChannels();
  engine.Advance(50);
  EXPECT_EQ(engine.GetOutput()[0], first);
}
} // namespace
