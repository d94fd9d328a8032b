/*
 * Exercises the planar sample-buffer helpers. AllocSampleBuffer(length, channels) returns an array
 * of per-channel double arrays, and FreeSampleBuffer releases them given the channel count. The
 * copy and zero helpers work over a chosen frame range of the first channels. Null channels and
 * null buffers are skipped, and a negative channel count gives a null buffer.
 */
#include "dsp/SampleBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>

namespace
{

TEST(SampleBuffer, AllocatesChannelsOfTheGivenLengthAndFreesThem)
{
  double** one = AllocSampleBuffer(1, 1);
  ASSERT_NE(one, nullptr);
  one[0][0] = 0.5;
  FreeSampleBuffer(one, 1);

  double** buffer = AllocSampleBuffer(64, 3);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 64; ++i)
      buffer[c][i] = c * 100 + i;
  EXPECT_EQ(buffer[2][63], 263.0);
  FreeSampleBuffer(buffer, 3);

  // No channels: only the pointer array exists; freeing with a count of 0 releases it.
  FreeSampleBuffer(AllocSampleBuffer(16, 0), 0);
  EXPECT_EQ(AllocSampleBuffer(16, -2), nullptr);
  FreeSampleBuffer(nullptr, 4);
}

TEST(SampleBuffer, FreeingSkipsAbsentChannelsAndToleratesANonPositiveCount)
{
  double** buffer = AllocSampleBuffer(8, 2);
  // The channel is released by hand with delete[] and set to null, so FreeSampleBuffer has to skip
  // it rather than free it a second time.
  delete[] buffer[1];
  buffer[1] = nullptr;
  FreeSampleBuffer(buffer, 2);

  double** leftOver = AllocSampleBuffer(8, 1);
  double* channel = leftOver[0];
  FreeSampleBuffer(leftOver, -1); // only the pointer array
  // A non-positive count leaves the channels alone, so this one is released by hand.
  delete[] channel;
}

TEST(SampleBuffer, AnImpossibleSizeFailsTheAllocation)
{
  // Half the largest 64-bit length cannot be satisfied, and the call throws std::bad_alloc rather
  // than returning null.
  EXPECT_THROW(AllocSampleBuffer(std::numeric_limits<uint64_t>::max() / 2, 1), std::bad_alloc);
}

TEST(SampleBuffer, CopyWritesOnlyTheOffsetRangeAndSkipsAbsentChannels)
{
  double** source = AllocSampleBuffer(8, 3);
  double** destination = AllocSampleBuffer(8, 3);
  ZeroSampleBuffer(destination, 8, 3);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 8; ++i)
      source[c][i] = 10 * (c + 1) + i;
  double* savedSource = source[1];
  source[1] = nullptr;

  // The arguments are source, destination, a count of 2 frames, a start offset of 3 and 3
  // channels. Only frames 3 and 4 of channels 0 and 2 change, and the null source channel 1 leaves
  // its destination at zero.
  CopyIntoSampleBuffer(source, destination, 2, 3, 3);
  for (const int c : {0, 2})
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(destination[c][i], (i == 3 || i == 4) ? source[c][i] : 0.0) << c << " " << i;
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(destination[1][i], 0.0);

  source[1] = savedSource;
  CopyIntoSampleChannel(source[1], destination[1], 8, 0);
  EXPECT_EQ(destination[1][7], 27.0);
  CopyIntoSampleChannel(nullptr, destination[1], 8, 0);
  CopyIntoSampleChannel(source[1], nullptr, 8, 0);
  FreeSampleBuffer(source, 3);
  FreeSampleBuffer(destination, 3);
}

TEST(SampleBuffer, ZeroClearsTheFirstFramesOfTheFirstChannels)
{
  double** buffer = AllocSampleBuffer(4, 3);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 4; ++i)
      buffer[c][i] = 1.0;
  // The arguments are 3 frames and 2 channels: frames 0 to 2 of channels 0 and 1 are cleared,
  // while frame 3 and all of channel 2 keep their ones.
  ZeroSampleBuffer(buffer, 3, 2);
  EXPECT_EQ(buffer[0][2], 0.0);
  EXPECT_EQ(buffer[1][0], 0.0);
  EXPECT_EQ(buffer[1][3], 1.0);
  EXPECT_EQ(buffer[2][0], 1.0);
  FreeSampleBuffer(buffer, 3);
}

} // namespace
