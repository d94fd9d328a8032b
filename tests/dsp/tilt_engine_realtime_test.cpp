// Real-time safety: the audio path of the FFT tilt engine, and the convolution engines once streaming,
// allocate nothing. This program replaces the global allocation functions to count every heap
// allocation made while a counting window is open (operator new in every form, and malloc and friends
// where no sanitizer owns them).

#include "dsp/FftTiltEngine.h"
#include "dsp/PartitionedConvolutionEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

// The replacements below pair operator new with free(); GCC cannot tell that they are the replacements.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace
{
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void Count()
{
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
}

void* Allocate(std::size_t size)
{
  Count();
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
  Count();
  const std::size_t align = static_cast<std::size_t>(alignment);
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}

// Opens a counting window for its lifetime.
class AllocationCounter
{
public:
  AllocationCounter()
  {
    gAllocations = 0;
    gCounting = true;
  }
  ~AllocationCounter() { gCounting = false; }
  long Count() const { return gAllocations.load(); }
};
} // namespace

void* operator new(std::size_t size)
{
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
  if (void* p = AllocateAligned(size, alignment)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
  return operator new(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
  return AllocateAligned(size, alignment);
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
void operator delete(void* p, std::align_val_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
  std::free(p);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// C allocations too, forwarded to the C library's allocator.
extern "C"
{
  void* __libc_malloc(std::size_t);
  void* __libc_calloc(std::size_t, std::size_t);
  void* __libc_realloc(void*, std::size_t);

  void* malloc(std::size_t size)
  {
    Count();
    return __libc_malloc(size);
  }
  void* calloc(std::size_t count, std::size_t size)
  {
    Count();
    return __libc_calloc(count, size);
  }
  void* realloc(void* p, std::size_t size)
  {
    Count();
    return __libc_realloc(p, size);
  }
}
#endif

namespace
{
std::vector<double> Noise(std::size_t count, unsigned seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> x(count);
  for (double& v : x)
    v = dist(rng);
  return x;
}

TEST(RealtimeTest, CounterSeesAllocations)
{
  long seen = 0;
  {
    AllocationCounter counter;
    std::vector<double>* v = new std::vector<double>(100);
    delete v;
    void* c = std::malloc(16);
    std::free(c);
    seen = counter.Count();
  }
  EXPECT_GE(seen, 2);
}

TEST(RealtimeTest, TiltEngineProcessingAllocatesNothing)
{
  const double rate = 48000.0;
  const std::size_t seconds = 2;
  const std::vector<double> left = Noise(seconds * 48000, 1u), right = Noise(seconds * 48000, 2u);
  std::vector<double> outLeft(left.size()), outRight(right.size());
  std::vector<std::uint32_t> blocks;
  std::mt19937 rng(3u);
  std::uniform_int_distribution<std::uint32_t> blockSize(1, 2048);
  for (std::size_t total = 0; total < left.size();)
  {
    blocks.push_back(static_cast<std::uint32_t>(std::min<std::size_t>(blockSize(rng), left.size() - total)));
    total += blocks.back();
  }

  for (int mode : {0, 1})
  {
    for (int quality = 0; quality < 5; ++quality)
    {
      FftTiltEngine engine;
      engine.Setup(quality, mode, rate);
      engine.mSlope = 4.5;
      engine.mCenterFrequency = 700.0;
      long allocations = 0;
      {
        AllocationCounter counter;
        std::size_t position = 0;
        for (std::size_t b = 0; b < blocks.size(); ++b)
        {
          // Settings change between blocks, mono and stereo blocks alternate now and then.
          engine.mSlope = (b % 7 == 0) ? -engine.mSlope : engine.mSlope;
          engine.mLimitSpectrum = (b % 11) < 5;
          engine.mChannelSelect = static_cast<std::int32_t>(b % 4);
          const double* inputs[2] = {left.data() + position, right.data() + position};
          double* outputs[2] = {outLeft.data() + position, outRight.data() + position};
          engine.ProcessBuffers(inputs, outputs, blocks[b], (b % 13 == 0) ? 1 : 2);
          position += blocks[b];
        }
        allocations = counter.Count();
      }
      EXPECT_EQ(allocations, 0) << "mode " << mode << ", quality " << quality;
    }
  }
}

TEST(RealtimeTest, StreamingConvolutionAllocatesNothingOnceRunning)
{
  // A stereo 8192-sample impulse at a host block of 64: after the first seconds every queue and ring
  // has its working size.
  const int block = 64;
  ImpulseBuffer impulse;
  impulse.mChannelData[0] = Noise(8192, 4u);
  impulse.SetNumChannels(2);
  impulse.mChannelData[1] = Noise(8192, 5u);
  PartitionedConvolutionEngine engine;
  engine.SetImpulse(impulse, 0, block, 0, 0, block, true);
  const std::vector<double> left = Noise(48000, 6u), right = Noise(48000, 7u);
  std::vector<double> out(static_cast<std::size_t>(block));

  auto runSecond = [&]()
  {
    for (std::size_t position = 0; position + block <= left.size(); position += block)
    {
      const double* inputs[2] = {left.data() + position, right.data() + position};
      engine.Add(inputs, block, 2);
      const int ready = engine.Avail(block, true);
      double* const* output = engine.GetOutput();
      for (int n = 0; n < ready; ++n)
        out[static_cast<std::size_t>(n)] = output[0][n] + output[1][n];
      engine.Advance(ready);
    }
  };
  runSecond();
  long allocations = 0;
  {
    AllocationCounter counter;
    runSecond();
    runSecond();
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0);
}
} // namespace
