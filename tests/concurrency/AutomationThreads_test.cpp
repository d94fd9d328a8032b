// The bundle as a DAW uses it from two threads at once: the audio thread processes blocks with host
// automation while the main thread changes parameters from the host's editor and turns the run loop
// on which the plug-in's idle timer reports latency. Run by the thread-sanitizer build.
#include "tools/HostedPlugin.h"
#include "tools/ParameterChanges.h"
#include "tools/ProcessingSession.h"
#include "tools/TiltMeasurement.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{

constexpr int kBlock = 256;

TEST(AutomationThreads, AudioThreadAutomationAgainstMainThreadChangesAndTheIdleTimer)
{
  std::string error;
  auto plugin = corvelhost::HostedPlugin::Load(CORVEL_BUNDLE_PATH, "corvel-host", error);
  ASSERT_TRUE(plugin) << error;
  vst3::IEditController* controller = plugin->Instance().Controller();
  corvelhost::ProcessingSetup setup;
  setup.maxBlockSize = kBlock;
  setup.sampleSize = vst3::kSample32;
  corvelhost::ProcessingSession session(plugin->Instance(), setup);
  ASSERT_EQ(session.Start(), vst3::kResultOk);

  const std::vector<double> left = corvelhost::WhiteNoise(kBlock, 0.5, 1);
  const std::vector<double> right = corvelhost::WhiteNoise(kBlock, 0.5, 2);
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::atomic<bool> finite{true};

  std::thread audio(
      [&]
      {
        std::vector<double> outLeft(kBlock), outRight(kBlock);
        const double* in[2] = {left.data(), right.data()};
        double* out[2] = {outLeft.data(), outRight.data()};
        corvelhost::ParameterChanges changes;
        for (int block = 0; !stop.load(); ++block)
        {
          changes.Clear();
          changes.Add(4, 0, 0.5 + 0.5 * std::sin(0.1 * block));            // Slope
          changes.Add(12, 0, 0.4 + 0.1 * std::cos(0.3 * block));           // Gain
          changes.Add(11, 0, (block % 10) / 10.0);                         // Mix
          changes.Add(9, 0, (block / 20 % 5) / 4.0);                       // Channel Mode
          if (block % 50 == 0) changes.Add(13, 0, (block / 50 % 3) / 2.0); // Filter Mode: rebuilds
          if (session.Process(in, out, kBlock, &changes) != vst3::kResultOk) finite = false;
          for (int i = 0; i < kBlock; ++i)
            if (!std::isfinite(outLeft[i]) || !std::isfinite(outRight[i])) finite = false;
          ++blocks;
        }
      });

  // The main thread: the host's editor changes what automation changes too, and what it may not
  // automate ("Quality"), while the idle timer ticks.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  for (int step = 0; std::chrono::steady_clock::now() < end || blocks.load() < 100; ++step)
  {
    controller->setParamNormalized(4, (step % 7) / 6.0);   // Slope
    controller->setParamNormalized(5, (step % 11) / 10.0); // Center Frequency
    controller->setParamNormalized(3, (step % 5) / 4.0);   // Quality: rebuilds
    controller->setParamNormalized(10, (step % 5) / 4.0);  // Monitor Mode
    controller->setParamNormalized(8, step % 2);           // Limit Spectrum
    plugin->Host().RunFor(std::chrono::milliseconds(5));
    controller->getParamNormalized(12);
    plugin->Instance().Processor()->getLatencySamples();
  }
  stop = true;
  audio.join();
  EXPECT_TRUE(finite.load());
  EXPECT_GE(blocks.load(), 100);
  session.Stop();
}

} // namespace
