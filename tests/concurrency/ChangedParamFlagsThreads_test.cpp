// The flags from process() to the editor with their two threads running at once: the audio thread
// storing values and marking them without pause, the main thread taking the marks as the editor's
// timer does and reading each marked parameter's current value. A marked value is never older than
// the store before its mark, each parameter's values are read in the order stored, and each
// parameter ends on its last value. Run by the thread-sanitizer build.
#include "platform/framework/ChangedParamFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <thread>

namespace
{

// More than one word of flags, so that the words are taken apart while marks arrive.
constexpr int kParams = 70;
constexpr int kWatched[] = {0, 5, 63, 64, 69};
constexpr int kValuesPerParam = 20000;

TEST(ChangedParamFlagsThreads, TheReaderEndsOnEveryParametersLastValue)
{
  ChangedParamFlags flags(kParams);
  // Where the producer stores each parameter's value before marking it, as a parameter would.
  // Relaxed: the mark's release and the take's acquire alone must order them.
  std::array<std::atomic<int>, kParams> current{};
  std::atomic<bool> done{false};
  std::thread producer(
      [&]
      {
        for (int n = 1; n <= kValuesPerParam; ++n)
          for (int p : kWatched)
          {
            current[p].store(n, std::memory_order_relaxed);
            flags.Mark(p);
          }
        done.store(true, std::memory_order_release);
      });

  std::array<int, kParams> shown{};
  bool valid = true;
  bool inOrder = true;
  auto take = [&]
  {
    flags.TakeEach(
        [&](int p)
        {
          const int value = current[p].load(std::memory_order_relaxed);
          // Marked after a store of at least 1: 0 here would be a value older than its mark.
          valid = valid && value >= 1 && value <= kValuesPerParam;
          inOrder = inOrder && value >= shown[p];
          shown[p] = value;
        });
  };
  // The producer never waits for the reader, so this ends.
  while (!done.load(std::memory_order_acquire))
  {
    take();
    std::this_thread::yield();
  }
  producer.join();
  take(); // the step after the last block
  EXPECT_TRUE(valid) << "a marked parameter read a value older than its mark";
  EXPECT_TRUE(inOrder) << "a parameter's values were read out of order";
  for (int p : kWatched)
    EXPECT_EQ(shown[p], kValuesPerParam) << "parameter " << p << " never showed its last value";
  for (int p = 0; p < kParams; ++p)
    if (shown[p] != 0 && std::find(std::begin(kWatched), std::end(kWatched), p) == std::end(kWatched))
      ADD_FAILURE() << "parameter " << p << " was visited without a mark";
}

} // namespace
