/*
 * Tests three storage types. SampleQueue is a byte queue read as doubles: Append copies, or
 * zero-fills, at the back, and Consume advances a read position, moving the rest to the front once
 * more than half has been read. BlockQueue stores pieces in blocks, starting a new block when a
 * piece does not fit, and keeps consumed blocks on a spare list for reuse; CopyOut reads across
 * block boundaries. ImpulseBuffer holds per-channel impulse data whose channel count is clamped
 * and whose length pads or truncates.
 */
#include "dsp/BlockQueue.h"
#include "dsp/ImpulseBuffer.h"
#include "dsp/SampleQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace
{
// Returns count consecutive values from start; for example, Ramp(4) is 1, 2, 3, 4.
std::vector<double> Ramp(int count, double start = 1.0)
{
  std::vector<double> values(static_cast<std::size_t>(count));
  std::iota(values.begin(), values.end(), start);
  return values;
}

TEST(SampleQueueTest, AppendsCopiesOrZerosAndReadsInOrder)
{
  SampleQueue queue;
  EXPECT_EQ(queue.Front(), nullptr);
  const std::vector<double> ramp = Ramp(4);
  // Sizes are in bytes: 32 bytes are four doubles, and a null source of 16 bytes appends two
  // zeros, giving six samples.
  ASSERT_TRUE(queue.Append(ramp.data(), 32));
  ASSERT_TRUE(queue.Append(nullptr, 16));
  ASSERT_EQ(queue.AvailableSamples(), 6);
  const double* front = queue.FrontSamples();
  EXPECT_EQ(std::vector<double>(front, front + 6), (std::vector<double>{1, 2, 3, 4, 0, 0}));
}

TEST(SampleQueueTest, ConsumingMoreThanHalfMovesTheRestToTheFront)
{
  const std::vector<double> ramp = Ramp(4);
  SampleQueue half;
  half.Append(ramp.data(), 32);
  half.Consume(16); // 2 of 4: not more than half, the read position stays
  EXPECT_EQ(half.ReadPosition(), 16);
  EXPECT_EQ(half.FrontSamples()[0], 3.0);

  SampleQueue most;
  most.Append(ramp.data(), 32);
  most.Consume(24); // 3 of 4: the last sample moves to the start
  EXPECT_EQ(most.ReadPosition(), 0);
  // After the move the front is the start of storage, and Size, in bytes, counts only the one
  // remaining sample.
  EXPECT_EQ(most.Size(), 8);
  EXPECT_EQ(most.FrontSamples()[0], 4.0);
  EXPECT_EQ(most.Front(), most.Storage());
}

TEST(SampleQueueTest, AppendAfterEverythingWasConsumedReusesTheStart)
{
  SampleQueue queue;
  const std::vector<double> ramp = Ramp(4);
  queue.Append(ramp.data(), 32);
  queue.Consume(16);
  queue.Consume(16);
  const double value = 42.0;
  // The two Consume(16) calls together read all four samples, so this append writes at the start
  // of storage rather than after the old data.
  queue.Append(&value, 8);
  EXPECT_EQ(queue.Front(), queue.Storage());
  EXPECT_EQ(queue.FrontSamples()[0], 42.0);
}

TEST(SampleQueueTest, ExtendAppendsWithoutWritingAndHandsBackTheNewPlace)
{
  SampleQueue queue;
  const std::vector<double> ramp = Ramp(2);
  queue.Append(ramp.data(), 16);
  // ExtendSamples counts in doubles and Extend in bytes; both grow the queue and return the new
  // region unwritten, for the caller to fill.
  double* added = queue.ExtendSamples(3);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added, queue.FrontSamples() + 2);
  added[0] = 7.0;
  added[1] = 8.0;
  added[2] = 9.0;
  ASSERT_EQ(queue.AvailableSamples(), 5);
  EXPECT_EQ(std::vector<double>(queue.FrontSamples(), queue.FrontSamples() + 5),
            (std::vector<double>{1, 2, 7, 8, 9}));
  // Nothing to append: null, and nothing changes.
  EXPECT_EQ(queue.Extend(0), nullptr);
  EXPECT_EQ(queue.Extend(-8), nullptr);
  EXPECT_EQ(queue.AvailableSamples(), 5);
  // Once everything is consumed the next block starts at the front again.
  queue.Consume(40);
  EXPECT_EQ(static_cast<const void*>(queue.ExtendSamples(1)), static_cast<const void*>(queue.Storage()));
}

TEST(SampleQueueTest, ConsumingTooMuchEmptiesTheQueue)
{
  SampleQueue queue;
  const std::vector<double> ramp = Ramp(4);
  queue.Append(ramp.data(), 32);
  // Asking for more than is queued empties the queue instead of leaving a negative count, and
  // Front becomes null.
  queue.Consume(1000);
  EXPECT_EQ(queue.AvailableBytes(), 0);
  EXPECT_EQ(queue.Front(), nullptr);
  queue.Append(ramp.data(), 32);
  queue.Empty();
  EXPECT_EQ(queue.Front(), nullptr);
}

TEST(BlockQueueTest, PiecesFillABlockAndTheNextPieceStartsANewOne)
{
  BlockQueue queue;
  std::vector<unsigned char> piece(1000);
  for (int i = 0; i < 66; ++i)
  {
    std::fill(piece.begin(), piece.end(), static_cast<unsigned char>(i));
    queue.Add(piece.data(), 1000);
  }
  // Sixty-five 1000-byte pieces fit in the first block; the sixty-sixth does not, so it opens a
  // second block holding 1000 bytes.
  ASSERT_EQ(queue.BlocksInUse(), 2);
  EXPECT_EQ(queue.BlockUsed(0), 65000);
  EXPECT_EQ(queue.BlockCapacity(0), BlockQueue::kBlockSize);
  EXPECT_EQ(queue.BlockUsed(1), 1000);
  EXPECT_EQ(queue.Available(), 66000);

  // 2000 bytes from an offset of 64000: the last 1000 of the first block, the first 1000 of the second.
  queue.Advance(64000);
  std::vector<unsigned char> out(2000);
  // CopyOut copies without consuming: Available is still 2000 afterwards.
  EXPECT_EQ(queue.CopyOut(out.data(), 2000), 2000);
  EXPECT_EQ(out[0], 64);
  EXPECT_EQ(out[999], 64);
  EXPECT_EQ(out[1000], 65);
  EXPECT_EQ(out[1999], 65);
  EXPECT_EQ(queue.Available(), 2000);
}

TEST(BlockQueueTest, PeekShowsTheFrontInPlaceOnlyWhenItLiesInOneBlock)
{
  BlockQueue queue;
  EXPECT_EQ(queue.Peek(1), nullptr);
  std::vector<unsigned char> piece(40000);
  for (std::size_t k = 0; k < piece.size(); ++k)
    piece[k] = static_cast<unsigned char>(k);
  queue.Add(piece.data(), 40000);
  queue.Add(piece.data(), 40000); // in a second block
  queue.Advance(100);
  // After Advance(100), the first block holds bytes 100 to 39999 of the piece, 39900 bytes, so a
  // Peek of exactly that many returns a pointer into the block.
  const auto* front = static_cast<const unsigned char*>(queue.Peek(39900));
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front[0], static_cast<unsigned char>(100));
  EXPECT_EQ(front[39899], static_cast<unsigned char>(39999));
  EXPECT_EQ(queue.Peek(39901), nullptr); // would span both blocks
  EXPECT_EQ(queue.Peek(80000), nullptr); // more than is queued
  queue.Advance(39900);
  // The further 39900 reach the end of the first block, so the front is now the start of the
  // second block, where all 40000 bytes lie together.
  front = static_cast<const unsigned char*>(queue.Peek(40000));
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front[1], static_cast<unsigned char>(1));
}

TEST(BlockQueueTest, ConsumedBlocksAreReusedFromTheSpareList)
{
  BlockQueue queue;
  std::vector<unsigned char> piece(40000, 7);
  queue.Add(piece.data(), 40000);
  queue.Add(piece.data(), 40000); // no room left in the first block
  ASSERT_EQ(queue.BlocksInUse(), 2);
  queue.Advance(40001); // past the end of the first block
  EXPECT_EQ(queue.BlocksInUse(), 1);
  EXPECT_EQ(queue.SpareBlocks(), 1);
  // The byte past the first block becomes the offset into the second, which leaves 39999 bytes
  // there. The freed first block sits on the spare list until the next Add takes it, so Available
  // is 39999 + 40000.
  EXPECT_EQ(queue.Offset(), 1);
  queue.Add(piece.data(), 40000);
  EXPECT_EQ(queue.SpareBlocks(), 0);
  EXPECT_EQ(queue.BlocksInUse(), 2);
  EXPECT_EQ(queue.Available(), 79999);

  // Clear moves both blocks in use to the spare list, so nothing is queued and CopyOut returns 0.
  queue.Clear();
  EXPECT_EQ(queue.BlocksInUse(), 0);
  EXPECT_EQ(queue.SpareBlocks(), 2);
  EXPECT_EQ(queue.Available(), 0);
  std::vector<unsigned char> out(10, 1);
  EXPECT_EQ(queue.CopyOut(out.data(), 10), 0);
}

TEST(BlockQueueTest, LargePieceGetsABlockOfItsOwnSizeAndZerosWithoutSource)
{
  BlockQueue queue;
  // A piece larger than a block gets a block of exactly its size, and a null source fills it with
  // zeros; out is preloaded with 9s to show every byte was written.
  queue.Add(nullptr, 100000);
  ASSERT_EQ(queue.BlocksInUse(), 1);
  EXPECT_EQ(queue.BlockCapacity(0), 100000);
  std::vector<unsigned char> out(100000, 9);
  EXPECT_EQ(queue.CopyOut(out.data(), 100000), 100000);
  EXPECT_EQ(std::count(out.begin(), out.end(), 0), 100000);
  // Zero and negative sizes add nothing.
  queue.Add(nullptr, 0);
  queue.Add(nullptr, -5);
  EXPECT_EQ(queue.Available(), 100000);
}

TEST(ImpulseBufferTest, ChannelCountClampsAndCopiesTheFirstChannel)
{
  ImpulseBuffer impulse;
  EXPECT_EQ(impulse.mNumChannels, 1);
  EXPECT_EQ(impulse.mSampleRate, 44100.0);
  EXPECT_EQ(impulse.SetLength(5), 5);
  impulse.mChannelData[0] = Ramp(5);
  // Three channels clamp to two, and the added channel starts as a copy of channel 0's five
  // samples.
  impulse.SetNumChannels(3);
  EXPECT_EQ(impulse.mNumChannels, 2);
  EXPECT_EQ(impulse.mChannelData[1], Ramp(5));

  // SetLength returns the new length and pads every channel with zeros.
  EXPECT_EQ(impulse.SetLength(8), 8);
  const std::vector<double> padded{1, 2, 3, 4, 5, 0, 0, 0};
  EXPECT_EQ(impulse.mChannelData[0], padded);
  EXPECT_EQ(impulse.mChannelData[1], padded);

  // Zero channels clamp to one, and the dropped channel's data is cleared; the later, shorter
  // SetLength truncates channel 0.
  impulse.SetNumChannels(0);
  EXPECT_EQ(impulse.mNumChannels, 1);
  EXPECT_TRUE(impulse.mChannelData[1].empty());
  EXPECT_EQ(impulse.SetLength(3), 3);
  EXPECT_EQ(impulse.mChannelData[0], (std::vector<double>{1, 2, 3}));
}
} // namespace
