#pragma once
// Parameter values that the audio thread hands to the editor: (parameter index, normalised value)
// pairs in a ring of fixed capacity, one producer (the audio thread, in process()) and one consumer
// (the main thread, draining it on a timer).
//
// The producer never waits, locks or allocates: when the consumer falls behind by more than the
// capacity, the newest values overwrite the oldest. The consumer reads values in the order they
// were pushed, skips what was overwritten and learns that it did (TakeLost): a value pushed out may
// have been some parameter's last one, so the consumer then takes every parameter's current value
// from where the producer stored it, and the last value of each parameter still wins.
//
// Each slot is guarded by a sequence number (a per-slot seqlock without fences): the producer marks a
// slot as being written, fills it (release stores) and marks it written for its position; the
// consumer reads the contents with acquire loads and accepts a slot only when the mark before and
// after reading it is the written mark of the position it expects.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

template <size_t Capacity> class ParamChangeQueue
{
  static_assert(Capacity > 0, "a queue holds at least one value");

public:
  struct Change
  {
    int paramIdx = -1;
    double value = 0.0;
  };

  // Audio thread only.
  void Push(int paramIdx, double value) noexcept
  {
    const uint64_t position = mWritePosition.load(std::memory_order_relaxed);
    Slot& slot = mSlots[position % Capacity];
    slot.sequence.store(WritingMark(position), std::memory_order_relaxed);
    // Released: a consumer that reads either of the new contents also sees the mark above (and
    // rejects the slot).
    slot.paramIdx.store(paramIdx, std::memory_order_release);
    slot.value.store(value, std::memory_order_release);
    slot.sequence.store(WrittenMark(position), std::memory_order_release);
    mWritePosition.store(position + 1, std::memory_order_release);
  }

  // Main thread only: the oldest value still held, false when there is none.
  bool Pop(Change& change) noexcept
  {
    for (;;)
    {
      const uint64_t written = mWritePosition.load(std::memory_order_acquire);
      if (mReadPosition == written) return false;
      // Values more than a ring behind the producer were overwritten.
      if (written - mReadPosition > Capacity)
      {
        mReadPosition = written - Capacity;
        mLost = true;
      }
      Slot& slot = mSlots[mReadPosition % Capacity];
      const uint64_t before = slot.sequence.load(std::memory_order_acquire);
      if (before != WrittenMark(mReadPosition))
      {
        // Overwritten, or being overwritten, by a later lap: skip it and catch up.
        const uint64_t now = mWritePosition.load(std::memory_order_acquire);
        mReadPosition = std::max(mReadPosition + 1, now > Capacity ? now - Capacity : 0);
        mLost = true;
        continue;
      }
      // Acquired: the mark is checked again only after the contents were read.
      Change read{slot.paramIdx.load(std::memory_order_acquire), slot.value.load(std::memory_order_acquire)};
      if (slot.sequence.load(std::memory_order_relaxed) != before) continue; // overwritten while read
      ++mReadPosition;
      change = read;
      return true;
    }
  }

  // Main thread only: whether values were lost since the last call (the producer outran the
  // reader by more than the capacity).
  bool TakeLost() noexcept { return std::exchange(mLost, false); }

  // Main thread only: forgets every value pushed so far.
  void Clear() noexcept
  {
    mReadPosition = mWritePosition.load(std::memory_order_acquire);
    mLost = false;
  }

  static constexpr size_t GetCapacity() { return Capacity; }

private:
  struct Slot
  {
    std::atomic<uint64_t> sequence{0};
    std::atomic<int> paramIdx{-1};
    std::atomic<double> value{0.0};
  };

  // Position p is being written: odd; written: even and above 0, so that an untouched slot (0)
  // matches no position.
  static constexpr uint64_t WritingMark(uint64_t position) { return 2 * position + 1; }
  static constexpr uint64_t WrittenMark(uint64_t position) { return 2 * position + 2; }

  Slot mSlots[Capacity];
  std::atomic<uint64_t> mWritePosition{0};
  uint64_t mReadPosition = 0; // the consumer's
  bool mLost = false;         // the consumer's
};
