// Several threads make the process's first FftInit call at the same moment: every one of them returns
// only once both tables are complete, and the tables are filled once. This program must not call
// FftInit before the test does.

#include "dsp/FftTables.h"
#include "dsp/FftTransform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <latch>
#include <thread>
#include <vector>

namespace
{
TEST(FftInitConcurrencyTest, FirstCallsFromManyThreadsSeeCompleteTables)
{
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
  {
    threads.emplace_back(
        [&, t]()
        {
          start.arrive_and_wait();
          FftInit();
          // The last entries of both tables are written last: they must be there.
          if (FftPermuteIndex(524288, 524287) == 0 || FftPermuteIndex(16, 15) != 8) failures.fetch_add(1);
          const double* twiddles = FftTwiddleTable(524288);
          if (std::abs(twiddles[2 * 65534] - std::cos(65535 * 6.283185307179586 / 524288)) > 1e-15)
            failures.fetch_add(1);
          // A transform on this thread's own buffer gives n times the input after a round trip.
          std::vector<double> x(2 * 4096);
          for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = std::sin(0.001 * static_cast<double>(i * (t + 1)));
          const std::vector<double> input = x;
          FftTransform(x.data(), 4096, 0);
          FftTransform(x.data(), 4096, 1);
          for (std::size_t i = 0; i < x.size(); ++i)
            if (std::abs(x[i] / 4096 - input[i]) > 1e-12)
            {
              failures.fetch_add(1);
              break;
            }
        });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(failures.load(), 0);
}
} // namespace
