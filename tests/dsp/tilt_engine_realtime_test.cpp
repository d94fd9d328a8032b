// Real-time safety: the audio path of the FFT tilt engine, and the convolution engines once streaming,
// allocate nothing. This program links the allocation counter (tests/support/AllocationCounter.h),
// which counts every heap allocation made while a counting window is open.

#include "dsp/FftTiltEngine.h"
#include "dsp/PartitionedConvolutionEngine.h"
#include "tests/dsp/TestNoise.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace
{
using corveltest::AllocationCounter;

using dsp_test::Noise;

TEST(RealtimeTest, CounterSeesAllocations)
{
  long seen = 0;
  {
    AllocationCounter counter;
    std::vector<double>* v = new std::vector<double>(100);
    delete v;
    void* c = std::malloc(16);
    std::free(c);
    seen = counter.Count();
  }
  EXPECT_GE(seen, 2);
}

TEST(RealtimeTest, TiltEngineProcessingAllocatesNothing)
{
  const double rate = 48000.0;
  const std::size_t seconds = 2;
  const std::vector<double> left = Noise(seconds * 48000, 1u), right = Noise(seconds * 48000, 2u);
  std::vector<double> outLeft(left.size()), outRight(right.size());
  std::vector<std::uint32_t> blocks;
  std::mt19937 rng(3u);
  std::uniform_int_distribution<std::uint32_t> blockSize(1, 2048);
  for (std::size_t total = 0; total < left.size();)
  {
    blocks.push_back(static_cast<std::uint32_t>(std::min<std::size_t>(blockSize(rng), left.size() - total)));
    total += blocks.back();
  }

  for (int mode : {0, 1})
  {
    for (int quality = 0; quality < 5; ++quality)
    {
      FftTiltEngine engine;
      engine.Setup(quality, mode, rate);
      engine.mSlope = 4.5;
      engine.mCenterFrequency = 700.0;
      long allocations = 0;
      {
        AllocationCounter counter;
        std::size_t position = 0;
        for (std::size_t b = 0; b < blocks.size(); ++b)
        {
          // Settings change between blocks, mono and stereo blocks alternate now and then.
          engine.mSlope = (b % 7 == 0) ? -engine.mSlope : engine.mSlope;
          engine.mLimitSpectrum = (b % 11) < 5;
          engine.mChannelSelect = static_cast<std::int32_t>(b % 4);
          const double* inputs[2] = {left.data() + position, right.data() + position};
          double* outputs[2] = {outLeft.data() + position, outRight.data() + position};
          engine.ProcessBuffers(inputs, outputs, blocks[b], (b % 13 == 0) ? 1 : 2);
          position += blocks[b];
        }
        allocations = counter.Count();
      }
      EXPECT_EQ(allocations, 0) << "mode " << mode << ", quality " << quality;
    }
  }
}

TEST(RealtimeTest, StreamingConvolutionAllocatesNothingOnceRunning)
{
  // A stereo 8192-sample impulse at a host block of 64: after the first seconds every queue and ring
  // has its working size.
  const int block = 64;
  ImpulseBuffer impulse;
  impulse.mChannelData[0] = Noise(8192, 4u);
  impulse.SetNumChannels(2);
  impulse.mChannelData[1] = Noise(8192, 5u);
  PartitionedConvolutionEngine engine;
  engine.SetImpulse(impulse, 0, block, 0, 0, block, true);
  const std::vector<double> left = Noise(48000, 6u), right = Noise(48000, 7u);
  std::vector<double> out(static_cast<std::size_t>(block));

  auto runSecond = [&]()
  {
    for (std::size_t position = 0; position + block <= left.size(); position += block)
    {
      const double* inputs[2] = {left.data() + position, right.data() + position};
      engine.Add(inputs, block, 2);
      const int ready = engine.Avail(block, true);
      double* const* output = engine.GetOutput();
      for (int n = 0; n < ready; ++n)
        out[static_cast<std::size_t>(n)] = output[0][n] + output[1][n];
      engine.Advance(ready);
    }
  };
  runSecond();
  long allocations = 0;
  {
    AllocationCounter counter;
    runSecond();
    runSecond();
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0);
}
} // namespace
