// Real-time safety through the bundle: process() allocates nothing while a long render runs with
// automation in every filter mode, and a switch of "Filter Mode" by automation rebuilds the engine
// in its own block without harm to the signal beyond that rebuild. This program links the
// allocation counter (tests/support/AllocationCounter.h), whose replaced allocation functions the
// bundle's module uses too, and counts every allocation made while a counting window is open.
#include "tests/support/AllocationCounter.h"
#include "tests/support/BundleUnderTest.h"
#include "tools/TiltMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using corveltest::AllocationCounter;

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
      AllocationCounter window;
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
  AllocationCounter window;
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
