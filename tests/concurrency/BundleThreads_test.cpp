// The bundle used from several threads at once: instances are created under the module's
// instance-creation lock, and parameter values are read and written atomically.
#include "tools/PluginInstance.h"
#include "tools/Vst3Module.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// The class ID that both tests create their instances from.
const vst3::FUID kAudioModuleClass(0xF2AEE70D, 0x00DE4F4E, 0x4F565241, 0x4F563530);

TEST(BundleThreads, InstancesCanBeCreatedFromSeveralThreadsAtOnce)
{
  std::string error;
  auto module = corvelhost::Vst3Module::Load(CORVEL_BUNDLE_PATH, error);
  ASSERT_TRUE(module) << error;
  std::atomic<int> created{0};
  std::vector<std::thread> threads;
  // Four threads each create five instances from the same factory at once. An instance counts only
  // if it was created and its controller reports 16 parameters.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back(
        [&]
        {
          for (int i = 0; i < 5; ++i)
          {
            std::string threadError;
            auto instance =
                corvelhost::PluginInstance::Create(module->Factory(), kAudioModuleClass, threadError);
            if (instance && instance->Controller()->getParameterCount() == 16) ++created;
          }
        });
  for (std::thread& thread : threads)
    thread.join();
  // Four threads times five instances gives 20, so a single failed creation or wrong parameter
  // count fails the test.
  EXPECT_EQ(created.load(), 20);
}

TEST(BundleThreads, ParameterValuesAreWrittenAndReadWhole)
{
  std::string error;
  auto module = corvelhost::Vst3Module::Load(CORVEL_BUNDLE_PATH, error);
  ASSERT_TRUE(module) << error;
  auto instance = corvelhost::PluginInstance::Create(module->Factory(), kAudioModuleClass, error);
  ASSERT_TRUE(instance) << error;
  vst3::IEditController* controller = instance->Controller();
  constexpr vst3::ParamID kGain = 12;
  std::atomic<bool> stop{false};
  std::thread writer(
      [&]
      {
        // The writer alternates 0.75 for even i and 0.25 for odd i, then sets stop after its last
        // store.
        for (int i = 0; i < 20000; ++i)
          controller->setParamNormalized(kGain, (i % 2) ? 0.25 : 0.75);
        stop = true;
      });
  int torn = 0;
  // The reader polls without pause until the writer finishes.
  while (!stop)
  {
    const double value = controller->getParamNormalized(kGain);
    // A value other than 0.25, 0.75 or 0.5 counts as torn, a mix of two stores.
    if (value != 0.25 && value != 0.75 && value != 0.5) ++torn;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
}

} // namespace
