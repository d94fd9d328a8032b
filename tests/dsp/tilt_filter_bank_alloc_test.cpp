// The filter bank runs on the audio thread: Configure, Reset and ProcessSample must not allocate.
// This program replaces the global allocation functions to count every allocation.

#include "dsp/TiltFilterBank.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

// The replaced operator new takes its memory from malloc, so the replaced operator delete frees
// it; GCC cannot see that pairing once the operators are inlined into other code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace
{
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size)
{
  ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
  return operator new(size);
}

void operator delete(void* p) noexcept
{
  std::free(p);
}

void operator delete[](void* p) noexcept
{
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
  std::free(p);
}

namespace
{

TEST(TiltFilterBankAllocation, ConfigureResetAndProcessAllocateNothing)
{
  TiltFilterBank bank; // construction allocates the designs and the frame buffer
  const long before = gAllocations.load();
  double sink = 0.0;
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
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_FALSE(std::isnan(sink));
}

} // namespace
