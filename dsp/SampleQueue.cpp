/*
 * Keeps a byte queue in one 64-byte-aligned block: writes go at mSize, reads start at mReadPos,
 * and only Reserve replaces the block, with a larger one holding the stored bytes. Append and
 * Extend rewind to the block's start once every byte has been read. Consume compacts the unread
 * tail after more than half is read, so the unread bytes stay contiguous for Front.
 */
#include "dsp/SampleQueue.h"

#include <cstring>
#include <limits>
#include <new>

namespace
{
constexpr std::int64_t kGrowthStep = 4096;
// Storage alignment: whole cache lines, so that vector loads of the samples split no line more than needed.
constexpr std::align_val_t kAlignment{64};
} // namespace

SampleQueue::~SampleQueue()
{
  if (mData) ::operator delete[](mData, kAlignment);
}

bool SampleQueue::Reserve(std::int64_t bytes) noexcept
{
  if (bytes <= mCapacity) return true;
  // Rounds up to whole steps, e.g. 5000 bytes gives 8192; a rounded size beyond the int32 range
  // fails instead of wrapping mCapacity.
  const std::int64_t capacity = (bytes + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
  if (capacity > std::numeric_limits<std::int32_t>::max()) return false;
  auto* data = static_cast<unsigned char*>(
      ::operator new[](static_cast<std::size_t>(capacity), kAlignment, std::nothrow));
  if (!data) return false;
  if (mData)
  {
    // Copies all mSize bytes, the consumed ones too, so mReadPos still points at the same data in
    // the new block.
    std::memcpy(data, mData, static_cast<std::size_t>(mSize));
    ::operator delete[](mData, kAlignment);
  }
  mData = data;
  mCapacity = static_cast<std::int32_t>(capacity);
  return true;
}

bool SampleQueue::Append(const void* source, std::int32_t bytes) noexcept
{
  if (bytes <= 0)
  {
    if (mReadPos >= mSize) mReadPos = mSize = 0;
    return true;
  }
  unsigned char* destination = Extend(bytes);
  if (!destination) return false;
  if (source)
    std::memcpy(destination, source, static_cast<std::size_t>(bytes));
  else
    std::memset(destination, 0, static_cast<std::size_t>(bytes));
  return true;
}

unsigned char* SampleQueue::Extend(std::int32_t bytes) noexcept
{
  if (mReadPos >= mSize) mReadPos = mSize = 0;
  if (bytes <= 0) return nullptr;
  if (!Reserve(static_cast<std::int64_t>(mSize) + bytes)) return nullptr;
  unsigned char* destination = mData + mSize;
  mSize += bytes;
  return destination;
}

unsigned char* SampleQueue::Front() noexcept
{
  return (mReadPos >= 0 && mReadPos < mSize) ? mData + mReadPos : nullptr;
}

void SampleQueue::Consume(std::int32_t bytes) noexcept
{
  const std::int64_t position = static_cast<std::int64_t>(mReadPos) + bytes;
  mReadPos = static_cast<std::int32_t>(position < 0 ? 0 : (position > mSize ? mSize : position));
  // E.g. 1000 stored and 600 read: the 400 unread bytes move to the start, mSize becomes 400 and
  // mReadPos 0.
  if (mReadPos > mSize / 2)
  {
    const std::int32_t unread = mSize - mReadPos;
    if (unread > 0) std::memmove(mData, mData + mReadPos, static_cast<std::size_t>(unread));
    mSize = unread;
    mReadPos = 0;
  }
}

void SampleQueue::Empty() noexcept
{
  mReadPos = mSize = 0;
}
