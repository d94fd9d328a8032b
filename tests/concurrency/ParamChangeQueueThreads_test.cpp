// The queue from process() to the editor with its two threads running at once: the audio thread
// pushing without pause, the main thread draining as the editor's timer does (and, when told that
// values were lost, taking the current values as the plug-in base does). Every value read is one
// that was pushed, each parameter's values come in the order pushed, and each parameter ends on its
// last value. Run by the thread-sanitizer build.
#include "platform/framework/ParamChangeQueue.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{

constexpr int kParams = 5;
constexpr int kValuesPerParam = 20000;

TEST(ParamChangeQueueThreads, TheReaderEndsOnEveryParametersLastValue)
{
  ParamChangeQueue<64> queue;
  // Where the producer stores each parameter's value before queueing it, as a parameter would.
  std::array<std::atomic<int>, kParams> current{};
  std::thread producer(
      [&]
      {
        for (int n = 1; n <= kValuesPerParam; ++n)
          for (int p = 0; p < kParams; ++p)
          {
            current[p].store(n, std::memory_order_relaxed);
            queue.Push(p, n);
          }
      });

  std::array<int, kParams> shown{};
  std::array<int, kParams> lastRead{};
  bool inOrder = true;
  bool valid = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto allLast = [&]
  {
    for (int value : shown)
      if (value != kValuesPerParam) return false;
    return true;
  };
  while (!allLast() && std::chrono::steady_clock::now() < deadline)
  {
    ParamChangeQueue<64>::Change change;
    while (queue.Pop(change))
    {
      const int value = static_cast<int>(change.value);
      valid = valid && change.paramIdx >= 0 && change.paramIdx < kParams && value >= 1 &&
              value <= kValuesPerParam && change.value == value;
      if (!valid) break;
      inOrder = inOrder && value > lastRead[change.paramIdx];
      lastRead[change.paramIdx] = value;
      shown[change.paramIdx] = value;
    }
    if (queue.TakeLost())
      for (int p = 0; p < kParams; ++p)
        shown[p] = current[p].load(std::memory_order_relaxed);
    std::this_thread::yield();
  }
  producer.join();
  EXPECT_TRUE(valid) << "a value was read that no one pushed";
  EXPECT_TRUE(inOrder) << "a parameter's values came out of order";
  for (int p = 0; p < kParams; ++p)
    EXPECT_EQ(shown[p], kValuesPerParam) << "parameter " << p << " never showed its last value";
}

} // namespace
