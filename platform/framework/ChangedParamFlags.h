#pragma once
// Which parameters changed since the reader last looked: one bit per parameter, set by the threads
// that change values (the audio thread, in process()) and taken by the main thread on a timer,
// which then shows each marked parameter's *current* value. A flag carries no value, so there is
// nothing to fall behind on or to lose: however many changes come between two looks, the reader
// sees the parameter once and reads the value it has then, and whichever thread wrote that value
// last wins.
//
// Order: a writer stores the parameter's value first and marks it afterwards (a release
// read-modify-write); the reader takes the flags with an acquire exchange and reads the values
// afterwards. Every operation on a word is a read-modify-write, so a take that finds a mark (or
// clears it) synchronises with that mark, and the value it reads next is the one stored before the
// mark or a later one.
//
// Marking is wait-free (one atomic OR) and allocates nothing; the flags are sized once, on
// construction.
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

class ChangedParamFlags
{
  using Word = uint64_t;
  static constexpr int kBitsPerWord = 64;
  static_assert(std::atomic<Word>::is_always_lock_free, "marking must not take a lock");

public:
  explicit ChangedParamFlags(int nParams)
      : mNParams(nParams > 0 ? nParams : 0), mNWords((mNParams + kBitsPerWord - 1) / kBitsPerWord),
        mWords(std::make_unique<std::atomic<Word>[]>(static_cast<size_t>(mNWords)))
  {
  }

  int NParams() const { return mNParams; }

  // Any thread, after the parameter's new value was stored. An index out of range is ignored.
  void Mark(int paramIdx) noexcept
  {
    if (paramIdx < 0 || paramIdx >= mNParams) return;
    mWords[paramIdx / kBitsPerWord].fetch_or(Word{1} << (paramIdx % kBitsPerWord), std::memory_order_release);
  }

  // Reader only: clears every flag and calls visit(paramIdx) for each one that was set, in index
  // order. visit may read the parameter's value: it is at least as new as the one marked.
  template <class Visit> void TakeEach(Visit&& visit)
  {
    for (int w = 0; w < mNWords; ++w)
    {
      Word bits = mWords[w].exchange(0, std::memory_order_acquire);
      while (bits)
      {
        const int bit = std::countr_zero(bits);
        bits &= bits - 1;
        visit(w * kBitsPerWord + bit);
      }
    }
  }

  // Reader only: forgets every flag. Still an acquire exchange: a value whose mark is dropped here
  // is visible to whatever the reader reads afterwards.
  void Clear() noexcept
  {
    for (int w = 0; w < mNWords; ++w)
      mWords[w].exchange(0, std::memory_order_acquire);
  }

private:
  const int mNParams;
  const int mNWords;
  const std::unique_ptr<std::atomic<Word>[]> mWords;
};
