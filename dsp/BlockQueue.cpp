/*
 * A byte queue built from a chain of blocks. Add writes each piece into the newest block or a
 * fresh one; CopyOut and Peek read from the front at mOffset; Advance and Clear hand emptied
 * blocks to Retire, which puts them on the spare list for Add to reuse. A block's header and data
 * share one raw allocation, made by NewBlock and released by FreeBlock. mOffset and mAvailable
 * track the read position and the unread total across all calls.
 */
#include "dsp/BlockQueue.h"

#include <algorithm>
#include <cstring>
#include <new>

struct BlockQueue::Block
{
  std::int32_t mCapacity;
  std::int32_t mUsed;

  // The data starts right after the header, in the same allocation.
  unsigned char* Data() noexcept { return reinterpret_cast<unsigned char*>(this + 1); }
  const unsigned char* Data() const noexcept { return reinterpret_cast<const unsigned char*>(this + 1); }
};

namespace
{
// Room in the block lists for a few blocks, reserved up front so that moving blocks between the lists
// does not allocate on the audio thread.
constexpr std::size_t kListReserve = 16;
} // namespace

BlockQueue::BlockQueue()
{
  mBlocks.reserve(kListReserve);
  mSpares.reserve(kListReserve);
}

BlockQueue::~BlockQueue()
{
  for (Block* block : mBlocks)
    FreeBlock(block);
  for (Block* block : mSpares)
    FreeBlock(block);
}

BlockQueue::Block* BlockQueue::NewBlock(std::int32_t capacity) noexcept
{
  void* memory = ::operator new(sizeof(Block) + static_cast<std::size_t>(capacity), std::nothrow);
  if (!memory) return nullptr;
  Block* block = static_cast<Block*>(memory);
  block->mCapacity = capacity;
  block->mUsed = 0;
  return block;
}

void BlockQueue::FreeBlock(Block* block) noexcept
{
  ::operator delete(static_cast<void*>(block));
}

void BlockQueue::Retire(Block* block) noexcept
{
  // mSpareLimit of -1 converts to the largest uint32_t, so spares are kept without limit.
  if (mSpares.size() >= static_cast<std::uint32_t>(mSpareLimit))
  {
    FreeBlock(block);
    return;
  }
  // push_back can throw when the list must grow; the block is then freed rather than lost.
  try
  {
    mSpares.push_back(block);
  }
  catch (...)
  {
    FreeBlock(block);
  }
}

void BlockQueue::Add(const void* source, std::int32_t bytes) noexcept
{
  if (bytes <= 0) return;
  Block* target = mBlocks.empty() ? nullptr : mBlocks.back();
  // Widened to 64 bits so that mUsed + bytes cannot overflow before the comparison.
  if (!target || static_cast<std::int64_t>(target->mUsed) + bytes > target->mCapacity)
  {
    target = nullptr;
    if (!mSpares.empty())
    {
      Block* spare = mSpares.back();
      mSpares.pop_back();
      // Only the newest spare is tried; one that is too small is freed, not put back.
      if (spare->mCapacity >= bytes)
      {
        spare->mUsed = 0;
        target = spare;
      }
      else
        FreeBlock(spare);
    }
    // A piece larger than the standard block gets a block of its own size: 100000 bytes gets a
    // 100000-byte block.
    if (!target) target = NewBlock(std::max(mBlockSize, bytes));
    if (!target) return;
    try
    {
      mBlocks.push_back(target);
    }
    catch (...)
    {
      FreeBlock(target);
      return;
    }
  }
  unsigned char* destination = target->Data() + target->mUsed;
  if (source)
    std::memcpy(destination, source, static_cast<std::size_t>(bytes));
  else
    std::memset(destination, 0, static_cast<std::size_t>(bytes));
  target->mUsed += bytes;
  mAvailable += bytes;
}

std::int32_t BlockQueue::CopyOut(void* destination, std::int32_t bytes) const noexcept
{
  auto* out = static_cast<unsigned char*>(destination);
  std::int32_t copied = 0;
  std::int32_t offset = mOffset;
  for (const Block* block : mBlocks)
  {
    if (copied >= bytes) break;
    const std::int32_t run = std::min(block->mUsed - offset, bytes - copied);
    if (run > 0)
    {
      std::memcpy(out + copied, block->Data() + offset, static_cast<std::size_t>(run));
      copied += run;
    }
    // Only the first block is read from mOffset; later blocks are read from their start.
    offset = 0;
  }
  return copied;
}

const void* BlockQueue::Peek(std::int32_t bytes) const noexcept
{
  if (bytes > mAvailable || mBlocks.empty()) return nullptr;
  const Block* first = mBlocks.front();
  // Succeeds only when the requested bytes lie inside the first block, past mOffset.
  if (static_cast<std::int64_t>(mOffset) + bytes > first->mUsed) return nullptr;
  return first->Data() + mOffset;
}

void BlockQueue::Advance(std::int32_t bytes) noexcept
{
  mOffset += bytes;
  // Clamped so that advancing past the end leaves a count of 0, not a negative one.
  mAvailable = std::max(mAvailable - bytes, 0);
  while (!mBlocks.empty())
  {
    Block* first = mBlocks.front();
    if (mOffset < first->mUsed) break;
    mOffset -= first->mUsed;
    mBlocks.erase(mBlocks.begin());
    Retire(first);
  }
  // Drops a leftover offset once no block remains, so an over-advance does not carry into the next
  // Add.
  if (mBlocks.empty() || mOffset < 0) mOffset = 0;
}

void BlockQueue::Clear() noexcept
{
  for (Block* block : mBlocks)
    Retire(block);
  mBlocks.clear();
  mOffset = 0;
  mAvailable = 0;
}

std::int32_t BlockQueue::BlockCapacity(int index) const noexcept
{
  return mBlocks[static_cast<std::size_t>(index)]->mCapacity;
}

std::int32_t BlockQueue::BlockUsed(int index) const noexcept
{
  return mBlocks[static_cast<std::size_t>(index)]->mUsed;
}
