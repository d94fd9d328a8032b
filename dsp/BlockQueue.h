#pragma once
// First-in-first-out byte queue built from a chain of fixed-size blocks. Added data is written once and
// never moved; consumed blocks go to a spare list and are reused, so a steady stream allocates nothing
// once its first blocks exist. The FFT convolution queues its input here: samples arrive in host-sized
// pieces and leave in partitions of fixed size. Not thread-safe: one thread at a time per queue.

#include <cstdint>
#include <vector>

class BlockQueue
{
public:
  BlockQueue();
  ~BlockQueue();
  BlockQueue(const BlockQueue&) = delete;
  BlockQueue& operator=(const BlockQueue&) = delete;

  // Queues bytes copied from source, or zeros when source is null; nothing for bytes <= 0. A piece never
  // spans two blocks: when the last block lacks room, a spare block (or a new one of
  // max(block size, bytes)) is started. When no block can be had, the piece is dropped.
  void Add(const void* source, std::int32_t bytes) noexcept;

  // Copies up to bytes queued bytes from the front to destination without consuming them; returns the
  // number copied.
  std::int32_t CopyOut(void* destination, std::int32_t bytes) const noexcept;

  // The first bytes queued bytes in place, when they lie in one block (a piece added in one call
  // always does); null when fewer are queued or they span two blocks. Valid until the next Add,
  // Advance or Clear.
  const void* Peek(std::int32_t bytes) const noexcept;

  // Consumes bytes from the front; fully consumed blocks move to the spare list.
  void Advance(std::int32_t bytes) noexcept;

  // Consumes everything; all blocks become spares.
  void Clear() noexcept;

  std::int32_t Available() const noexcept { return mAvailable; }

  // Inspection for tests.
  int BlocksInUse() const noexcept { return static_cast<int>(mBlocks.size()); }
  int SpareBlocks() const noexcept { return static_cast<int>(mSpares.size()); }
  std::int32_t Offset() const noexcept { return mOffset; }
  std::int32_t BlockCapacity(int index) const noexcept;
  std::int32_t BlockUsed(int index) const noexcept;
  static constexpr std::int32_t kBlockSize = 65472; // 64 bytes below 64 KiB

private:
  struct Block; // header (capacity, used) followed by the data, one allocation

  static Block* NewBlock(std::int32_t capacity) noexcept;
  static void FreeBlock(Block* block) noexcept;
  void Retire(Block* block) noexcept;

  // Both lists own their blocks; the destructor releases them.
  std::vector<Block*> mBlocks; // in use, oldest first
  std::vector<Block*> mSpares;
  std::int32_t mOffset = 0;    // bytes consumed from the first block in use
  std::int32_t mAvailable = 0; // bytes queued and not consumed
  std::int32_t mBlockSize = kBlockSize;
  std::int32_t mSpareLimit = -1; // read as unsigned: no limit
};
