// Real-time safety through the bundle: process() allocates nothing while a long render runs with
// automation in every filter mode, and a switch of "Filter Mode" by automation rebuilds the engine
// in its own block without harm to the signal beyond that rebuild. This program replaces the
// global allocation functions, which the bundle's module uses too, and counts every allocation
// made while a counting window is open.
#include "tests/support/BundleUnderTest.h"
#include "tools/TiltMeasurement.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

// The replacements pair operator new with free(); GCC cannot tell that they are the replacements.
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

// Counts the allocations made while it lives.
class AllocationWindow
{
public:
  AllocationWindow()
  {
    gAllocations = 0;
    gCounting = true;
  }
  ~AllocationWindow() { gCounting = false; }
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

constexpr int kBlock = 512;

// Blocks of stereo noise through process(), counting only inside the process() calls; automation
// is built before each call, as the host does.
struct CountedRender
{
  long allocations = 0;
  std::vector<long> allocationsPerBlock;
  Signal output;
};

CountedRender RenderCounted(BundleUnderTest& bundle, const Signal& input,
                            const BundleUnderTest::Automation& automation)
{
  CountedRender result;
  const int frames = static_cast<int>(input[0].size());
  result.output.assign(2, std::vector<double>(static_cast<size_t>(frames), 0.0));
  corvelhost::ParameterChanges changes;
  for (int start = 0, block = 0; start + kBlock <= frames; start += kBlock, ++block)
  {
    const double* in[2] = {input[0].data() + start, input[1].data() + start};
    double* out[2] = {result.output[0].data() + start, result.output[1].data() + start};
    changes.Clear();
    automation(block, changes);
    long count = 0;
    {
      AllocationWindow window;
      EXPECT_EQ(bundle.Session().Process(in, out, kBlock, changes.Empty() ? nullptr : &changes),
                vst3::kResultOk);
      count = window.Count();
    }
    result.allocations += count;
    result.allocationsPerBlock.push_back(count);
  }
  return result;
}

TEST(ProcessAllocations, TheWindowSeesTheBundlesAllocations)
{
  AllocationWindow window;
  BundleUnderTest bundle;
  EXPECT_GT(window.Count(), 0);
}

class LongRender : public testing::TestWithParam<const char*>
{
};

TEST_P(LongRender, WithAutomationOfEveryParameterAllocatesNothing)
{
  BundleUnderTest bundle;
  ASSERT_TRUE(bundle.Loaded());
  bundle.Set(std::string("Filter Mode=") + GetParam());
  bundle.Set("Quality=Medium");
  bundle.Start(StereoSetup(kBlock));
  vst3::ParameterInfo bypassInfo{}; // the host's bypass is listed last
  ASSERT_EQ(bundle.Controller()->getParameterInfo(15, &bypassInfo), vst3::kResultOk);
  const vst3::ParamID hostBypass = bypassInfo.id;
  // Ten seconds, with every parameter the host may automate moving (except "Filter Mode", whose
  // change rebuilds the engine by design), and the host bypass switched now and then.
  const Signal input = {corvelhost::WhiteNoise(480000, 0.5, 1), corvelhost::WhiteNoise(480000, 0.5, 2)};
  const CountedRender render =
      RenderCounted(bundle, input,
                    [hostBypass](int block, corvelhost::ParameterChanges& changes)
                    {
                      const double phase = 0.5 + 0.5 * std::sin(0.05 * block);
                      changes.Add(4, 0, phase);                         // Slope
                      changes.Add(5, kBlock / 2, 0.2 + 0.6 * phase);    // Center Frequency
                      changes.Add(11, 0, 1.0 - 0.5 * phase);            // Mix
                      changes.Add(12, 0, 0.3 + 0.4 * phase);            // Gain
                      changes.Add(9, 0, (block / 40 % 5) / 4.0);        // Channel Mode
                      changes.Add(10, 0, (block / 70 % 5) / 4.0);       // Monitor Mode
                      changes.Add(8, 0, block / 30 % 2);                // Limit Spectrum
                      changes.Add(7, 0, block / 50 % 2);                // Unit Gain
                      changes.Add(6, 0, block / 90 % 2);                // Clip Protection
                      changes.Add(1, 0, block % 200 > 180 ? 1.0 : 0.0); // ByPass
                      changes.Add(hostBypass, 0, block % 300 > 290);    // the host's bypass
                    });
  EXPECT_EQ(render.allocations, 0);
  for (const auto& channel : render.output)
    for (const double sample : channel)
      ASSERT_TRUE(std::isfinite(sample));
}

INSTANTIATE_TEST_SUITE_P(EveryMode, LongRender, testing::Values("LP", "NP", "ZD"));

TEST(ProcessAllocations, AFilterModeSwitchByAutomationRebuildsTheEngineInItsBlockOnly)
{
  BundleUnderTest bundle;
  ASSERT_TRUE(bundle.Loaded());
  bundle.Start(StereoSetup(kBlock));
  const double np = bundle.Normalized("Filter Mode=NP");
  const double zd = bundle.Normalized("Filter Mode=ZD");
  const double lp = bundle.Normalized("Filter Mode=LP");
  const Signal input = {corvelhost::WhiteNoise(200 * kBlock, 0.5, 3),
                        corvelhost::WhiteNoise(200 * kBlock, 0.5, 4)};
  // LP, then NP from block 50, ZD from block 100, LP again from block 150; flat tilt throughout.
  const CountedRender render = RenderCounted(bundle, input,
                                             [&](int block, corvelhost::ParameterChanges& changes)
                                             {
                                               if (block == 50) changes.Add(13, 0, np);
                                               if (block == 100) changes.Add(13, 0, zd);
                                               if (block == 150) changes.Add(13, 0, lp);
                                             });
  for (size_t block = 0; block < render.allocationsPerBlock.size(); ++block)
  {
    const bool rebuilds = block == 50 || block == 150; // into an FFT mode
    if (rebuilds)
    {
      EXPECT_GT(render.allocationsPerBlock[block], 0) << "block " << block;
    }
    else if (block != 100)
    {
      EXPECT_EQ(render.allocationsPerBlock[block], 0) << "block " << block;
    }
  }

  // The new engine starts silent: one engine block of silence, then the input in time with the new
  // latency. Into "ZD" the dry and the wet signal are in time at once.
  const std::vector<double>& in = input[0];
  const std::vector<double>& out = render.output[0];
  auto expectDelayed = [&](size_t from, size_t to, size_t delay)
  {
    for (size_t i = from; i < to; ++i)
      ASSERT_NEAR(out[i], in[i - delay], 1e-9) << "sample " << i;
  };
  auto expectSilent = [&](size_t from, size_t to)
  {
    for (size_t i = from; i < to; ++i)
      ASSERT_NEAR(out[i], 0.0, 1e-9) << "sample " << i;
  };
  expectDelayed(20000, 50 * kBlock, 384);
  expectSilent(50 * kBlock, 50 * kBlock + 256);
  expectDelayed(50 * kBlock + 256, 100 * kBlock, 256);
  expectDelayed(100 * kBlock, 150 * kBlock, 0);
  expectSilent(150 * kBlock, 150 * kBlock + 384);
  expectDelayed(150 * kBlock + 384, 200 * kBlock, 384);
}

} // namespace
