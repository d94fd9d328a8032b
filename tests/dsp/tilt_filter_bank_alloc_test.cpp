// The filter bank runs on the audio thread: Configure, Reset and ProcessSample must not allocate.
// This program links the allocation counter (tests/support/AllocationCounter.h), which counts every
// heap allocation made while a counting window is open.

#include "dsp/TiltFilterBank.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(TiltFilterBankAllocation, ConfigureResetAndProcessAllocateNothing)
{
  TiltFilterBank bank; // construction allocates the designs and the frame buffer
  double sink = 0.0;
  long allocations = 0;
  {
    corveltest::AllocationCounter counter;
    for (int32_t type = -1; type <= 17; ++type)
      for (const int32_t order : {0, 3, 15})
        for (const bool smoothing : {false, true})
        {
          bank.Reset();
          bank.Configure(type, order, false, smoothing, 1200.0, 6.0, 1.1, 48000.0);
          for (int n = 0; n < 64; ++n)
            sink += bank.ProcessSample(n % 7 == 0 ? 1.0 : -0.25);
          bank.Configure(type, order, false, smoothing, 2400.0, -3.0, 0.8, 48000.0);
          sink += bank.ProcessSample(0.5);
        }
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_FALSE(std::isnan(sink));
}

} // namespace
