// The plug-in base in-process: the life-cycle calls it makes into a plug-in, and its idle timer on
// the host's run loop.
#include "core/ParamShapes.h"
#include "platform/framework/IPlugVST3.h"
#include "platform/vst3sdk/PluginFactory.h"
#include "tools/HostApplication.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Checks what the base does for a plug-in from construction through initialize, setupProcessing
// and terminate. It covers parameter and preset slots from the configuration and host
// identification, once per plug-in. It also checks that initialise sends a reset-sourced change
// for every parameter, and which setups are kept or refused. The idle timer runs on the run loop
// of the factory context when one is set before construction, otherwise on the initialize context,
// and there is none when the host offers no run loop. The configuration asks for two parameters,
// three presets and an editor.
Config TestConfig()
{
  Config config;
  config.nParams = 2;
  config.nPresets = 3;
  config.channelIOStr = "1-1 2-2";
  config.plugHasUI = true;
  return config;
}

class TestPlugin : public IPlugVST3
{
public:
  TestPlugin() : IPlugVST3(InstanceInfo{}, TestConfig())
  {
    GetParam(0)->InitDouble("Level", 0.5, 0.0, 1.0, 0.01);
    GetParam(1)->InitEnum("Mode", 0, 3, "", IParam::kFlagCannotAutomate, "", {"A", "B", "C"});
  }
  void OnIdle() override { ++mIdleTicks; }
  void OnReset() override { ++mResets; }
  void OnParamChange(int idx, EParamSource source, int) override { mChanges.emplace_back(idx, source); }
  // Only the name "Known" yields a host ID, 5; any other name yields 0.
  int IdentifyHost(const char* name) override { return std::string(name) == "Known" ? 5 : 0; }
  void OnHostIdentified() override { ++mHostIdentified; }

  vst3::IComponent* Component() { return this; }

  int mIdleTicks = 0;
  int mResets = 0;
  int mHostIdentified = 0;
  std::vector<std::pair<int, EParamSource>> mChanges;
};

struct Releaser
{
  void operator()(TestPlugin* plug) const { plug->Component()->release(); }
};
using TestPluginPtr = std::unique_ptr<TestPlugin, Releaser>;

TEST(IPlugVST3, CreatesParametersAndFreePresetSlotsFromTheConfiguration)
{
  TestPluginPtr plug(new TestPlugin());
  EXPECT_EQ(plug->NParams(), 2);
  EXPECT_EQ(plug->GetParam(2), nullptr);
  EXPECT_EQ(plug->NPresets(), 3);
  // Preset slots exist but are not initialised until filled; index 3 is past the three slots.
  EXPECT_FALSE(plug->GetPreset(0)->mInitialized);
  EXPECT_EQ(plug->GetPreset(3), nullptr);
  EXPECT_EQ(plug->GetSampleRate(), kDefaultSampleRate);
  EXPECT_EQ(plug->GetBlockSize(), kDefaultBlockSize);
  EXPECT_EQ(plug->GetLatency(), 0);
  EXPECT_EQ(plug->GetAPI(), kAPIVST3);
  EXPECT_EQ(plug->GetHostId(), kHostIdNotSet);
}

TEST(IPlugVST3, InitialiseIdentifiesTheHostOnceAndAppliesEveryParameter)
{
  TestPluginPtr plug(new TestPlugin());
  corvelhost::HostApplication host("Known");
  ASSERT_EQ(plug->Component()->initialize(host.Context()), vst3::kResultOk);
  // A second initialize without terminate in between is refused.
  EXPECT_EQ(plug->Component()->initialize(host.Context()), vst3::kResultFalse); // already initialised
  EXPECT_EQ(plug->GetHostId(), 5);
  EXPECT_STREQ(plug->GetHostName(), "Known");
  EXPECT_EQ(plug->mHostIdentified, 1);
  const std::vector<std::pair<int, EParamSource>> expected = {{0, kParamSourceReset}, {1, kParamSourceReset}};
  EXPECT_EQ(plug->mChanges, expected);
  EXPECT_EQ(plug->Component()->terminate(), vst3::kResultOk);
  // After terminate the plug-in reports no input bus; the next initialize brings one back.
  EXPECT_EQ(plug->Component()->getBusCount(vst3::kAudio, vst3::kInput), 0);
  // "Other" would yield 0, yet the ID stays 5 and OnHostIdentified is not called again.
  host.SetName("Other");
  ASSERT_EQ(plug->Component()->initialize(host.Context()), vst3::kResultOk);
  EXPECT_EQ(plug->GetHostId(), 5);
  EXPECT_EQ(plug->mHostIdentified, 1);
  EXPECT_EQ(plug->Component()->getBusCount(vst3::kAudio, vst3::kInput), 1);
  plug->Component()->terminate();
  // Only the test's own reference to the host context is left.
  EXPECT_EQ(host.RefCount(), 1u); // the plug-in let the context go
}

TEST(IPlugVST3, SetupProcessingStoresTheFiguresThenResets)
{
  TestPluginPtr plug(new TestPlugin());
  auto* processor = static_cast<vst3::IAudioProcessor*>(plug.get());
  vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample64, 256, 48000.0};
  ASSERT_EQ(processor->setupProcessing(&setup), vst3::kResultOk);
  EXPECT_EQ(plug->GetSampleRate(), 48000.0);
  EXPECT_EQ(plug->GetBlockSize(), 256);
  EXPECT_EQ(plug->mResets, 1);

  // Each bad setup is refused and leaves the stored figures and the reset count as they were. A
  // zero rate, a zero block size or null gives an invalid argument; an unknown sample size gives
  // false.
  vst3::ProcessSetup bad = setup;
  bad.sampleRate = 0.0;
  EXPECT_EQ(processor->setupProcessing(&bad), vst3::kInvalidArgument);
  bad = setup;
  bad.maxSamplesPerBlock = 0;
  EXPECT_EQ(processor->setupProcessing(&bad), vst3::kInvalidArgument);
  bad = setup;
  bad.symbolicSampleSize = 7;
  EXPECT_EQ(processor->setupProcessing(&bad), vst3::kResultFalse);
  EXPECT_EQ(processor->setupProcessing(nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(plug->mResets, 1);
  EXPECT_EQ(plug->GetSampleRate(), 48000.0);
}

TEST(IPlugVST3, IdleTicksComeFromTheInitialiseContextsRunLoopUntilTerminate)
{
  TestPluginPtr plug(new TestPlugin());
  corvelhost::HostApplication host("Known");
  EXPECT_FALSE(plug->IsIdleTimerRunning());
  ASSERT_EQ(plug->Component()->initialize(host.Context()), vst3::kResultOk);
  ASSERT_TRUE(plug->IsIdleTimerRunning());
  ASSERT_EQ(host.NumTimers(), 1);
  EXPECT_TRUE(host.RunUntil([&] { return plug->mIdleTicks >= 3; }, std::chrono::seconds(10)));
  plug->Component()->terminate();
  EXPECT_EQ(host.NumTimers(), 0);
  const int ticks = plug->mIdleTicks;
  // The timer left the loop at terminate, so pumping calls nothing and the count stays.
  EXPECT_EQ(host.PumpOnce(), 0); // nothing left to call
  EXPECT_EQ(plug->mIdleTicks, ticks);
}

TEST(IPlugVST3, ATimerOnTheFactoryContextStartsAtConstructionAndTicksOnlyOnceInitialised)
{
  corvelhost::HostApplication host("Known");
  vst3::gPluginFactory = new vst3::PluginFactory(vst3::PFactoryInfo{});
  // The factory gets the host context before the plug-in is built, so construction starts the
  // timer on that context.
  vst3::gPluginFactory->setHostContext(host.Context());
  {
    TestPluginPtr plug(new TestPlugin());
    EXPECT_TRUE(plug->IsIdleTimerRunning());
    EXPECT_EQ(host.NumTimers(), 1);
    ASSERT_TRUE(host.RunTicks(2, std::chrono::seconds(10))) << "the factory context's timer did not tick";
    // Ticks before initialize do not reach OnIdle.
    EXPECT_EQ(plug->mIdleTicks, 0);
    ASSERT_EQ(plug->Component()->initialize(host.Context()), vst3::kResultOk);
    EXPECT_EQ(host.NumTimers(), 1); // no second timer
    EXPECT_TRUE(host.RunUntil([&] { return plug->mIdleTicks >= 1; }, std::chrono::seconds(10)));
    plug->Component()->terminate();
    // The timer goes only when the plug-in is released at the end of the scope.
    EXPECT_EQ(host.NumTimers(), 1); // the factory's loop keeps the timer until the plug-in goes
  }
  EXPECT_EQ(host.NumTimers(), 0);
  vst3::gPluginFactory->release();
  // Releasing the factory clears the global pointer.
  EXPECT_EQ(vst3::gPluginFactory, nullptr);
}

TEST(IPlugVST3, WithoutARunLoopThereIsNoIdleTimer)
{
  TestPluginPtr plug(new TestPlugin());
  corvelhost::HostApplication host("Known");
  host.SetOffersRunLoop(false);
  ASSERT_EQ(plug->Component()->initialize(host.Context()), vst3::kResultOk);
  EXPECT_FALSE(plug->IsIdleTimerRunning());
  plug->Component()->terminate();
}

} // namespace
