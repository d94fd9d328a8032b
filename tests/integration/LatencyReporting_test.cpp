// How a changed latency reaches the host through the bundle: where it is reported for which host
// (identified by the application name the host offers), what host automation may change, and the
// idle steps that stand in for the timer when the host lends no run loop.
#include "tests/support/BundleUnderTest.h"
#include "tools/MemoryStream.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

constexpr vst3::ParamID kQuality = 3;
constexpr vst3::ParamID kFilterMode = 13;

int LatencyRestarts(const corvelhost::ComponentHandler& handler)
{
  int count = 0;
  for (const vst3::int32 flags : handler.RestartRequests())
    if (flags & vst3::kLatencyChanged) ++count;
  return count;
}

// One silent block through process(), with optional parameter changes.
void ProcessOneBlock(BundleUnderTest& bundle, corvelhost::ParameterChanges* changes = nullptr)
{
  std::vector<double> silence(64, 0.0);
  const double* in[2] = {silence.data(), silence.data()};
  std::vector<double> left(64), right(64);
  double* out[2] = {left.data(), right.data()};
  ASSERT_EQ(bundle.Session().Process(in, out, 64, changes), vst3::kResultOk);
}

// An instance of the audio module class on a host set up by the test (one that keeps its name to
// itself, or lends no run loop), which HostedPlugin does not offer. The members go in reverse: the
// instance first, then its handler, then the module.
struct InstanceOnHost
{
  std::unique_ptr<corvelhost::Vst3Module> module;
  corvelhost::ComponentHandler handler; // outlives the instance, which holds a reference
  std::unique_ptr<corvelhost::PluginInstance> instance;

  // Loads the bundle, creates and initialises the instance and gives it the handler.
  void Create(corvelhost::HostApplication& host)
  {
    std::string error;
    module = corvelhost::Vst3Module::Load(CORVEL_BUNDLE_PATH, error);
    ASSERT_TRUE(module) << error;
    const vst3::FUID audioModule(0xF2AEE70D, 0x00DE4F4E, 0x4F565241, 0x4F563530);
    instance = corvelhost::PluginInstance::Create(module->Factory(), audioModule, error);
    ASSERT_TRUE(instance) << error;
    ASSERT_EQ(instance->Initialize(host.Context()), vst3::kResultOk);
    instance->Controller()->setComponentHandler(&handler);
  }
};

enum class ReportedBy
{
  kHandler,         // at once, from the parameter-change handler
  kIdleTick,        // at the next tick of the idle timer
  kBlockProcessing, // at the next block
  kNever,
};

struct HostCase
{
  const char* name;
  ReportedBy reportedBy;
};

void PrintTo(const HostCase& c, std::ostream* os)
{
  *os << '"' << c.name << '"';
}

class LatencyPerHost : public testing::TestWithParam<HostCase>
{
};

TEST_P(LatencyPerHost, ReachesTheHostWhereItTakesIt)
{
  const HostCase& c = GetParam();
  BundleUnderTest bundle(c.name);
  ASSERT_TRUE(bundle.Loaded());
  bundle.Start(StereoSetup(64));
  ProcessOneBlock(bundle);
  bundle.Settle();
  const int initial = c.reportedBy == ReportedBy::kNever ? 0 : 384;
  ASSERT_EQ(bundle.Latency(), initial);
  bundle.Handler().Clear();

  // "Filter Mode" NP from the host's editor: the latency becomes N = 256.
  bundle.Controller()->setParamNormalized(kFilterMode, 0.5);
  EXPECT_EQ(LatencyRestarts(bundle.Handler()), c.reportedBy == ReportedBy::kHandler ? 1 : 0);
  bundle.Settle();
  const bool byIdle = c.reportedBy == ReportedBy::kIdleTick || c.reportedBy == ReportedBy::kHandler;
  EXPECT_EQ(LatencyRestarts(bundle.Handler()), byIdle ? 1 : 0);
  ProcessOneBlock(bundle);
  EXPECT_EQ(LatencyRestarts(bundle.Handler()), c.reportedBy == ReportedBy::kNever ? 0 : 1);
  EXPECT_EQ(bundle.Latency(), c.reportedBy == ReportedBy::kNever ? 0 : 256);
}

INSTANTIATE_TEST_SUITE_P(Hosts, LatencyPerHost,
                         testing::Values(HostCase{"corvel-host", ReportedBy::kIdleTick},
                                         HostCase{"Ardour", ReportedBy::kIdleTick},
                                         HostCase{"REAPER", ReportedBy::kIdleTick},
                                         HostCase{"Ableton Live 12", ReportedBy::kIdleTick},
                                         HostCase{"Fruity Loops", ReportedBy::kHandler},
                                         HostCase{"Logic Pro", ReportedBy::kHandler},
                                         HostCase{"PreSonus Studio One", ReportedBy::kHandler},
                                         HostCase{"Waveform", ReportedBy::kHandler},
                                         HostCase{"ProTools", ReportedBy::kBlockProcessing}));

TEST(LatencyReports, AHostThatNeverTellsItsNameIsNeverSentOne)
{
  corvelhost::HostApplication host;
  host.SetOffersName(false);
  InstanceOnHost made;
  ASSERT_NO_FATAL_FAILURE(made.Create(host));
  const std::unique_ptr<corvelhost::PluginInstance>& instance = made.instance;
  const corvelhost::ComponentHandler& handler = made.handler;
  instance->Controller()->setParamNormalized(kFilterMode, 0.5);
  ASSERT_TRUE(host.RunTicks(2, std::chrono::seconds(10))) << "the plug-in's idle timer did not tick twice";
  EXPECT_EQ(instance->Processor()->getLatencySamples(), 0u);
  EXPECT_TRUE(handler.RestartRequests().empty());
}

TEST(LatencyReports, QualityIgnoresAutomationButFollowsTheHostsEditor)
{
  BundleUnderTest bundle;
  ASSERT_TRUE(bundle.Loaded());
  bundle.Start(StereoSetup(64));
  ASSERT_EQ(bundle.Latency(), 384);
  corvelhost::ParameterChanges automation;
  automation.Add(kQuality, 0, 1.0); // "Max"
  ProcessOneBlock(bundle, &automation);
  bundle.Settle();
  EXPECT_EQ(bundle.Latency(), 384);
  bundle.Controller()->setParamNormalized(kQuality, 1.0);
  bundle.Settle();
  EXPECT_EQ(bundle.Latency(), 6144);
}

TEST(LatencyReports, FilterModeZdByAutomationReportsNoLatency)
{
  BundleUnderTest bundle;
  ASSERT_TRUE(bundle.Loaded());
  bundle.Start(StereoSetup(64));
  corvelhost::ParameterChanges automation;
  automation.Add(kFilterMode, 10, 1.0); // "ZD"
  ProcessOneBlock(bundle, &automation);
  bundle.Settle();
  EXPECT_EQ(bundle.Latency(), 0);
  EXPECT_EQ(LatencyRestarts(bundle.Handler()), 2); // 384 at the start, then 0
}

// A host without a run loop (Ardour's sessions) gets its restart at the end of its own main-thread
// calls: here the editor's value change, and a state restore.
TEST(LatencyReports, WithoutARunLoopTheRestartComesWithTheNextMainThreadCall)
{
  corvelhost::HostApplication host("Ardour");
  host.SetOffersRunLoop(false);
  InstanceOnHost made;
  ASSERT_NO_FATAL_FAILURE(made.Create(host));
  const std::unique_ptr<corvelhost::PluginInstance>& instance = made.instance;
  const corvelhost::ComponentHandler& handler = made.handler;
  corvelhost::ProcessingSession session(*instance, StereoSetup(64));
  // initialize itself ended with the step that reported the 384, before the host gave its handler.
  EXPECT_EQ(instance->Processor()->getLatencySamples(), 384u);
  ASSERT_EQ(session.Start(), vst3::kResultOk);
  EXPECT_EQ(LatencyRestarts(handler), 0);

  instance->Controller()->setParamNormalized(kFilterMode, 1.0); // "ZD"
  EXPECT_EQ(instance->Processor()->getLatencySamples(), 0u);
  EXPECT_EQ(LatencyRestarts(handler), 1);

  // Automation on the audio thread leaves its report for the host's next main-thread call.
  corvelhost::ParameterChanges automation;
  automation.Add(kFilterMode, 0, 0.0); // "LP"
  std::vector<double> silence(64, 0.0), left(64), right(64);
  const double* in[2] = {silence.data(), silence.data()};
  double* out[2] = {left.data(), right.data()};
  std::thread audio([&] { session.Process(in, out, 64, &automation); });
  audio.join();
  EXPECT_EQ(instance->Processor()->getLatencySamples(), 0u);
  EXPECT_EQ(LatencyRestarts(handler), 1);
  corvelhost::MemoryStream state;
  instance->Component()->setState(&state);
  EXPECT_EQ(instance->Processor()->getLatencySamples(), 384u);
  EXPECT_EQ(LatencyRestarts(handler), 2);
}

} // namespace
