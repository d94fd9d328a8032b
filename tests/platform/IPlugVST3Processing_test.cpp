// The plug-in base's processing side in-process: the blocks a plug-in receives, parameter changes
// before the block, the host bypass, the latency setter and the idle steps that stand in for a run
// loop the host does not lend; values from process() on their way to an open editor, and the
// editor's gestures as the host hears them.
#include "platform/framework/IPlugVST3.h"
#include "tests/support/FakeEditorUI.h"
#include "tests/support/ProcessBuffers.h"
#include "tools/ComponentHandler.h"
#include "tools/HostApplication.h"
#include "tools/MemoryStream.h"
#include "tools/ParameterChanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{

using corveltest::ProcessBuffers;

// Drives a doubling plug-in through the base's VST3 interfaces in-process and checks what the base
// delivers, using counters and records the plug-in keeps. It covers blocks split to the set
// maximum and handed over as double buffers, and the last point of each parameter queue before a
// block. It also covers the host bypass delayed by the latency, restart requests and idle steps.
// The rest follows values between process(), an attached editor and the host's component handler.
// Each fixture test starts with the plug-in initialised on a test host context and a recording
// component handler attached, and tests that process call Setup first. The configuration asks for
// two parameters, one preset and the "1-1 2-2" channel layouts.
Config ProcessingConfig()
{
  Config config;
  config.nParams = 2;
  config.nPresets = 1;
  config.channelIOStr = "1-1 2-2";
  return config;
}

// Doubles its input, so that the host bypass (which copies) is told apart from processing.
class DoublingPlugin : public IPlugVST3
{
public:
  // What one ProcessBlock call saw: its frame count, the connected channel counts each way, and
  // whether any of the first two input pointers equals any of the first two output pointers.
  struct Block
  {
    int nFrames, nIn, nOut;
    bool aliased;
  };
  // One OnParamChange call, with the parameter's value read at that moment, so a test checks the
  // value the handler was given and not a later one.
  struct Change
  {
    int idx;
    EParamSource source;
    int offset;
    double value;
  };

  // "Mode" is flagged as not automatable, yet a test below shows host changes to it still reach
  // OnParamChange.
  DoublingPlugin() : IPlugVST3(InstanceInfo{}, ProcessingConfig())
  {
    GetParam(0)->InitDouble("Level", 0.5, 0.0, 1.0, 0.01);
    GetParam(1)->InitEnum("Mode", 0, 3, "", IParam::kFlagCannotAutomate, "", {"A", "B", "C"});
  }

  // Records the block, then writes twice the input to each connected output; an output with no
  // matching connected input reads input 0. The aliasing check compares channels 0 and 1 of both
  // sides.
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    const int nIn = NInChansConnected();
    const int nOut = NOutChansConnected();
    bool aliased = false;
    for (int c = 0; c < 2; ++c)
      for (int d = 0; d < 2; ++d)
        aliased = aliased || inputs[c] == outputs[d];
    mBlocks.push_back({nFrames, nIn, nOut, aliased});
    for (int c = 0; c < nOut; ++c)
      for (int i = 0; i < nFrames; ++i)
        outputs[c][i] = 2.0 * inputs[c < nIn ? c : 0][i];
  }
  // A null GetParam records 0.0 instead of a value.
  void OnParamChange(int idx, EParamSource source, int offset) override
  {
    mChanges.push_back({idx, source, offset, GetParam(idx) ? GetParam(idx)->Value() : 0.0});
  }
  // Counters the tests compare against: idle steps, resets, and editor opens and closes.
  void OnIdle() override { ++mIdleSteps; }
  void OnReset() override { ++mResets; }
  void OnUIOpen() override { ++mUIOpens; }
  void OnUIClose() override { ++mUICloses; }

  // Casts to each VST3 interface so the tests call the plug-in as a host would, through that
  // interface.
  vst3::IComponent* Component() { return this; }
  vst3::IAudioProcessor* Processor() { return this; }
  vst3::IEditController* Controller() { return this; }

  std::vector<Block> mBlocks;
  std::vector<Change> mChanges;
  int mIdleSteps = 0;
  int mResets = 0;
  int mUIOpens = 0;
  int mUICloses = 0;
};

// Ends the plug-in through IComponent::release rather than delete, so the unique_ptr drops its
// reference.
struct Releaser
{
  void operator()(DoublingPlugin* plug) const { plug->Component()->release(); }
};
using PluginPtr = std::unique_ptr<DoublingPlugin, Releaser>;

// TearDown calls terminate before the members are destroyed, so the Releaser only ever sees a
// terminated plug-in.
class BaseProcessing : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(mPlug->Component()->initialize(mHost.Context()), vst3::kResultOk);
    mPlug->Controller()->setComponentHandler(&mHandler);
  }
  void TearDown() override { mPlug->Component()->terminate(); }

  // Realtime at 48 kHz; a test may call it again to switch sample size, as the first test does
  // from 32 to 64 bit.
  void Setup(int maxBlock, vst3::int32 sampleSize)
  {
    vst3::ProcessSetup setup{vst3::kRealtime, sampleSize, maxBlock, 48000.0};
    ASSERT_EQ(mPlug->Processor()->setupProcessing(&setup), vst3::kResultOk);
  }

  corvelhost::HostApplication mHost{"test host"};
  corvelhost::ComponentHandler mHandler;
  PluginPtr mPlug{new DoublingPlugin()};
};

// Out of place each output must be twice its input; then in place, with input and output on the
// same buffers, channel 0 must come back doubled from the whole earlier input. Every recorded
// block, including those of an earlier call, must have had two channels each way and no shared
// buffers.
template <class Sample> void ExpectDoubledOutOfPlaceAndInPlace(DoublingPlugin& plug)
{
  ProcessBuffers<Sample> buffers(2, 32);
  for (int i = 0; i < 32; ++i)
  {
    // Different ramps per channel, so swapped channels would show; the expected value goes through
    // double and back to Sample, as the plug-in computes in double.
    buffers.in[0][i] = static_cast<Sample>(0.01 * i);
    buffers.in[1][i] = static_cast<Sample>(-0.02 * i);
  }
  vst3::ProcessData data = buffers.Data(32);
  ASSERT_EQ(plug.Processor()->process(&data), vst3::kResultOk);
  for (int i = 0; i < 32; ++i)
  {
    EXPECT_EQ(buffers.out[0][i], static_cast<Sample>(2.0 * static_cast<double>(buffers.in[0][i])));
    EXPECT_EQ(buffers.out[1][i], static_cast<Sample>(2.0 * static_cast<double>(buffers.in[1][i])));
  }
  // In place: the plug-in still reads the whole input before anything is written back.
  buffers.ProcessInPlace();
  // Copied before the call, because in place the output overwrites buffers.in.
  const std::vector<Sample> before = buffers.in[0];
  data = buffers.Data(32);
  ASSERT_EQ(plug.Processor()->process(&data), vst3::kResultOk);
  for (int i = 0; i < 32; ++i)
    EXPECT_EQ(buffers.in[0][i], static_cast<Sample>(2.0 * static_cast<double>(before[i])));
  for (const DoublingPlugin::Block& block : plug.mBlocks)
  {
    // The plug-in never sees one buffer as both input and output, even when the host passed them
    // so.
    EXPECT_FALSE(block.aliased);
    EXPECT_EQ(block.nIn, 2);
    EXPECT_EQ(block.nOut, 2);
  }
}

TEST_F(BaseProcessing, BlocksReachThePluginAsSeparateDoubleBuffersIn32And64Bit)
{
  Setup(64, vst3::kSample32);
  ExpectDoubledOutOfPlaceAndInPlace<float>(*mPlug);
  Setup(64, vst3::kSample64);
  ExpectDoubledOutOfPlaceAndInPlace<double>(*mPlug);
}

// 150 samples with a maximum of 64 arrive as 64, 64 and 22; the check over all 150 outputs shows
// each piece read and wrote at its own offset.
TEST_F(BaseProcessing, BlocksLongerThanTheMaximumArriveInPieces)
{
  Setup(64, vst3::kSample64);
  ProcessBuffers<double> buffers(2, 150);
  for (int i = 0; i < 150; ++i)
    buffers.in[0][i] = buffers.in[1][i] = i;
  vst3::ProcessData data = buffers.Data(150);
  ASSERT_EQ(mPlug->Processor()->process(&data), vst3::kResultOk);
  ASSERT_EQ(mPlug->mBlocks.size(), 3u);
  EXPECT_EQ(mPlug->mBlocks[0].nFrames, 64);
  EXPECT_EQ(mPlug->mBlocks[1].nFrames, 64);
  EXPECT_EQ(mPlug->mBlocks[2].nFrames, 22);
  for (int i = 0; i < 150; ++i)
    EXPECT_EQ(buffers.out[1][i], 2.0 * i);
}

TEST_F(BaseProcessing, ChannelsAndBusesThePluginDoesNotServeCarrySilence)
{
  Setup(16, vst3::kSample32);
  // Mono: one channel each way.
  ProcessBuffers<float> mono(1, 16);
  mono.in[0].assign(16, 0.25f);
  vst3::ProcessData data = mono.Data(16);
  ASSERT_EQ(mPlug->Processor()->process(&data), vst3::kResultOk);
  EXPECT_EQ(mPlug->mBlocks.back().nIn, 1);
  EXPECT_EQ(mPlug->mBlocks.back().nOut, 1);
  // 0.25 doubled on the single channel.
  EXPECT_EQ(mono.out[0][15], 0.5f);

  // Three output channels and a second output bus: what the plug-in has no channel for is cleared,
  // and the channels left silent are flagged so (the left input is loud, the right one silent).
  ProcessBuffers<float> wide(3, 16);
  for (auto& channel : wide.out)
    channel.assign(16, 7.0f);
  wide.in[0].assign(16, 0.5f);
  // The input bus is cut to two channels while the output bus keeps three, so output channel 2 has
  // no counterpart and starts at 7.
  wide.inBus.numChannels = 2;
  ProcessBuffers<float> extra(1, 16);
  extra.out[0].assign(16, 7.0f);
  // A second output bus from another buffer set; the plug-in serves none of it, so its 7s must be
  // cleared to 0.
  vst3::AudioBusBuffers outBuses[2] = {wide.outBus, extra.outBus};
  data = wide.Data(16);
  data.numOutputs = 2;
  data.outputs = outBuses;
  ASSERT_EQ(mPlug->Processor()->process(&data), vst3::kResultOk);
  EXPECT_EQ(mPlug->mBlocks.back().nOut, 2);
  EXPECT_EQ(wide.out[2][0], 0.0f);
  EXPECT_EQ(extra.out[0][0], 0.0f);
  // The loud left input, 0.5, doubled.
  EXPECT_EQ(wide.out[0][0], 1.0f);
  // Bit n flags channel n silent: on bus 0, channel 1 (the silent right input doubled) and channel
  // 2 (cleared) give 0b110; the extra bus's one cleared channel gives 0b1.
  EXPECT_EQ(outBuses[0].silenceFlags, 0b110u);
  EXPECT_EQ(outBuses[1].silenceFlags, 0b1u);
}

TEST_F(BaseProcessing, EmptyBlocksAndFlushes)
{
  Setup(16, vst3::kSample32);
  ProcessBuffers<float> buffers(2, 16);
  buffers.out[0].assign(16, 3.0f);
  // Zero samples but real buffers: the plug-in is called with 0 frames, and the output keeps its
  // 3.
  vst3::ProcessData data = buffers.Data(0);
  ASSERT_EQ(mPlug->Processor()->process(&data), vst3::kResultOk);
  ASSERT_EQ(mPlug->mBlocks.size(), 1u); // a block of 0 samples with buffers still reaches the plug-in
  EXPECT_EQ(mPlug->mBlocks[0].nFrames, 0);
  EXPECT_EQ(buffers.out[0][0], 3.0f);

  corvelhost::ParameterChanges changes;
  changes.Add(0, 0, 0.75);
  // A flush carries no buffers and no samples: the parameter change is still delivered, but no
  // block is made.
  vst3::ProcessData flush{};
  flush.symbolicSampleSize = vst3::kSample32;
  flush.inputParameterChanges = &changes;
  ASSERT_EQ(mPlug->Processor()->process(&flush), vst3::kResultOk);
  EXPECT_EQ(mPlug->mBlocks.size(), 1u);
  ASSERT_FALSE(mPlug->mChanges.empty());
  EXPECT_EQ(mPlug->mChanges.back().idx, 0);
  EXPECT_DOUBLE_EQ(mPlug->mChanges.back().value, 0.75);

  // A sample size that is neither 32 nor 64 bit is refused once there are samples to process.
  data.symbolicSampleSize = 7;
  data.numSamples = 4;
  EXPECT_EQ(mPlug->Processor()->process(&data), vst3::kInvalidArgument);
}

TEST_F(BaseProcessing, TheLastPointOfEachQueueReachesTheHandlerBeforeTheBlock)
{
  Setup(32, vst3::kSample64);
  mPlug->mChanges.clear();
  corvelhost::ParameterChanges changes;
  // Two points for "Level" at offsets 3 and 20: only the last, 0.9 at offset 20, reaches the
  // handler, with its offset.
  changes.Add(0, 3, 0.1);
  changes.Add(0, 20, 0.9);
  changes.Add(1, 5, 1.0);
  // The bypass ID is taken by the base and the unknown ID 77 is dropped, which leaves two changes.
  changes.Add(kBypassParamId, 0, 1.0);
  changes.Add(77, 0, 0.5); // no such parameter
  ProcessBuffers<double> buffers(2, 32);
  vst3::ProcessData data = buffers.Data(32, &changes);
  ASSERT_EQ(mPlug->Processor()->process(&data), vst3::kResultOk);
  ASSERT_EQ(mPlug->mChanges.size(), 2u);
  EXPECT_EQ(mPlug->mChanges[0].idx, 0);
  EXPECT_EQ(mPlug->mChanges[0].source, kParamSourceHost);
  EXPECT_EQ(mPlug->mChanges[0].offset, 20);
  EXPECT_DOUBLE_EQ(mPlug->mChanges[0].value, 0.9);
  // The handler decides what host automation may change; the base delivers every parameter.
  EXPECT_EQ(mPlug->mChanges[1].idx, 1);
  EXPECT_EQ(mPlug->mChanges[1].source, kParamSourceHost);
  EXPECT_TRUE(mPlug->GetHostBypass());
  // While bypassed, ProcessBlock is not called.
  EXPECT_TRUE(mPlug->mBlocks.empty()); // bypassed
}

TEST_F(BaseProcessing, TheHostBypassDelaysTheInputByTheReportedLatency)
{
  Setup(16, vst3::kSample32);
  mPlug->SetLatency(37);
  corvelhost::ParameterChanges bypassOn, bypassOff;
  bypassOn.Add(kBypassParamId, 0, 1.0);
  bypassOff.Add(kBypassParamId, 0, 0.0);
  // The delay is fed while processing runs, so the bypassed signal is complete from its first sample.
  ProcessBuffers<float> buffers(2, 16);
  std::vector<float> output;
  // With latency 37 and 16-sample blocks, the bypass covers blocks 4 to 9, samples 64 to 159.
  // Input sample n carries n + 1, so output n must be n + 1 − 37; at n = 64 that is 28, written
  // during block 1, before the bypass began.
  for (int block = 0; block < 12; ++block)
  {
    for (int i = 0; i < 16; ++i)
    {
      buffers.in[0][i] = static_cast<float>(block * 16 + i + 1);
      buffers.in[1][i] = -buffers.in[0][i];
    }
    // The bypass changes only ride on blocks 4 and 10; blocks in between carry none and stay
    // bypassed.
    vst3::IParameterChanges* changes = block == 4 ? &bypassOn : block == 10 ? &bypassOff : nullptr;
    vst3::ProcessData data = buffers.Data(16, changes);
    ASSERT_EQ(mPlug->Processor()->process(&data), vst3::kResultOk);
    if (block >= 4 && block < 10)
      for (int i = 0; i < 16; ++i)
      {
        const int n = block * 16 + i;
        EXPECT_EQ(buffers.out[0][i], static_cast<float>(n + 1 - 37)) << "sample " << n;
        EXPECT_EQ(buffers.out[1][i], -static_cast<float>(n + 1 - 37)) << "sample " << n;
      }
  }
  EXPECT_EQ(mPlug->mBlocks.size(), 6u); // blocks 0-3 and 10-11 were processed
}

TEST_F(BaseProcessing, LatencyRestartsAreAskedForOnTheMainThreadOnly)
{
  // On the main thread the figure is stored and one kLatencyChanged restart is asked for at once.
  mPlug->SetLatency(100);
  EXPECT_EQ(mPlug->Processor()->getLatencySamples(), 100u);
  ASSERT_EQ(mHandler.RestartRequests().size(), 1u);
  EXPECT_EQ(mHandler.RestartRequests()[0], vst3::kLatencyChanged);

  // From another thread only the figure is stored; the restart request is made at the next idle
  // step, and only once.
  std::thread audio([&] { mPlug->SetLatency(200); });
  audio.join();
  EXPECT_EQ(mPlug->Processor()->getLatencySamples(), 200u); // stored at once
  EXPECT_EQ(mHandler.RestartRequests().size(), 1u);         // asked for at the next idle step
  mPlug->OnIdleTick();
  EXPECT_EQ(mHandler.RestartRequests().size(), 2u);
  mPlug->OnIdleTick();
  EXPECT_EQ(mHandler.RestartRequests().size(), 2u);
}

// Without a host run loop there is no timer, so each main-thread host call ends with one idle
// step: initialize, setupProcessing, setActive, setParamNormalized and setState each add one.
TEST(BaseIdleSteps, WithoutARunLoopMainThreadHostCallsEndWithAnIdleStep)
{
  PluginPtr plug(new DoublingPlugin());
  corvelhost::HostApplication host("test host");
  host.SetOffersRunLoop(false);
  ASSERT_EQ(plug->Component()->initialize(host.Context()), vst3::kResultOk);
  EXPECT_FALSE(plug->IsIdleTimerRunning());
  EXPECT_EQ(plug->mIdleSteps, 1);
  vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 64, 44100.0};
  plug->Processor()->setupProcessing(&setup);
  EXPECT_EQ(plug->mIdleSteps, 2);
  plug->Component()->setActive(1);
  EXPECT_EQ(plug->mIdleSteps, 3);
  plug->Controller()->setParamNormalized(0, 0.3);
  EXPECT_EQ(plug->mIdleSteps, 4);
  corvelhost::MemoryStream stream;
  // setState gets an empty stream; only the idle step is checked, not the result.
  plug->Component()->setState(&stream);
  EXPECT_EQ(plug->mIdleSteps, 5);

  // Never from another thread, and never from processing.
  std::thread other([&] { plug->Component()->setActive(0); });
  // setActive from another thread and process() both leave the count at 5.
  other.join();
  ProcessBuffers<float> buffers(2, 16);
  vst3::ProcessData data = buffers.Data(16);
  plug->Processor()->process(&data);
  EXPECT_EQ(plug->mIdleSteps, 5);
  plug->Component()->terminate();
}

// With a run loop the host calls add no idle steps; only pumping the host's loop until the timer
// fires does.
TEST(BaseIdleSteps, WithARunLoopTheTimerAloneRunsThem)
{
  PluginPtr plug(new DoublingPlugin());
  corvelhost::HostApplication host("test host");
  ASSERT_EQ(plug->Component()->initialize(host.Context()), vst3::kResultOk);
  ASSERT_TRUE(plug->IsIdleTimerRunning());
  plug->Component()->setActive(1);
  plug->Controller()->setParamNormalized(0, 0.3);
  EXPECT_EQ(plug->mIdleSteps, 0);
  EXPECT_TRUE(host.RunUntil([&] { return plug->mIdleSteps > 0; }, std::chrono::seconds(10)));
  plug->Component()->terminate();
}

// A host write of "Mode" reaches the handler as a UI change with plain value 2.0, the last of the
// three choices for normalised 1.0.
TEST_F(BaseProcessing, TheHostsOwnEditorReachesTheHandlerLikeTheEditor)
{
  mPlug->mChanges.clear();
  ASSERT_EQ(mPlug->Controller()->setParamNormalized(1, 1.0), vst3::kResultOk);
  ASSERT_EQ(mPlug->mChanges.size(), 1u);
  EXPECT_EQ(mPlug->mChanges[0].idx, 1);
  EXPECT_EQ(mPlug->mChanges[0].source, kParamSourceUI);
  EXPECT_EQ(mPlug->mChanges[0].value, 2.0);
  ASSERT_EQ(mPlug->Controller()->setParamNormalized(kBypassParamId, 1.0), vst3::kResultOk);
  // The bypass ID is accepted but not passed to OnParamChange.
  EXPECT_EQ(mPlug->mChanges.size(), 1u); // the bypass is the base's own
}

TEST_F(BaseProcessing, AnAttachedEditorOpensClosesAndShowsValues)
{
  EXPECT_EQ(mPlug->GetUI(), nullptr);
  // No editor is attached, so the value has nothing to be shown in.
  mPlug->SendParameterValueFromDelegate(0, 0.5, true); // nothing to show it in
  FakeEditorUI ui;
  mPlug->AttachUI(&ui);
  EXPECT_EQ(mPlug->GetUI(), &ui);
  EXPECT_EQ(mPlug->mUIOpens, 1);
  // A host write is shown on the editor at once, as a normalised value, unlike values from
  // process(), which wait for an idle step.
  mPlug->Controller()->setParamNormalized(0, 0.25);
  ASSERT_EQ(ui.mSent.size(), 1u);
  EXPECT_EQ(ui.mSent[0].paramIdx, 0);
  EXPECT_DOUBLE_EQ(ui.mSent[0].value, 0.25);
  EXPECT_TRUE(ui.mSent[0].normalized);

  // A value set as the editor sets it reaches the host as an edit, and the handler when asked.
  mPlug->mChanges.clear();
  // With the last argument false the handler is not called; with true it is, with the UI as
  // source.
  mPlug->SetParameterValueFromUI(0, 0.5, false);
  EXPECT_TRUE(mPlug->mChanges.empty());
  mPlug->SetParameterValueFromUI(0, 0.75, true);
  ASSERT_EQ(mPlug->mChanges.size(), 1u);
  EXPECT_EQ(mPlug->mChanges[0].source, kParamSourceUI);
  // Each of the two UI writes is heard as begin, perform and end, six edits; the second is the
  // first write's perform, at 0.5.
  ASSERT_EQ(mHandler.Edits().size(), 6u);
  EXPECT_EQ(mHandler.Edits()[1].kind, corvelhost::ComponentHandler::Edit::kPerform);
  EXPECT_DOUBLE_EQ(mHandler.Edits()[1].value, 0.5);

  mPlug->DetachUI();
  EXPECT_EQ(mPlug->GetUI(), nullptr);
  EXPECT_EQ(mPlug->mUICloses, 1);
  // A second DetachUI with nothing attached does not call OnUIClose again.
  mPlug->DetachUI();
  EXPECT_EQ(mPlug->mUICloses, 1);
}

// One block of silence carrying the changes (one point each), as a host's audio thread sends it.
void ProcessWith(DoublingPlugin& plug, const std::vector<std::pair<vst3::ParamID, double>>& values)
{
  corvelhost::ParameterChanges changes;
  for (const auto& [id, value] : values)
    changes.Add(id, 0, value);
  ProcessBuffers<float> buffers(2, 16);
  // 16 samples, matching Setup(16, ...) in the tests that use it.
  vst3::ProcessData data = buffers.Data(16, &changes);
  ASSERT_EQ(plug.Processor()->process(&data), vst3::kResultOk);
}

// The value each parameter was last shown with.
std::map<int, double> LastShown(const FakeEditorUI& ui)
{
  std::map<int, double> shown;
  for (const FakeEditorUI::SentValue& sent : ui.mSent)
  {
    // Every value sent to the editor is expected in normalised form; a later send for an index
    // overwrites the earlier one in the map.
    EXPECT_TRUE(sent.normalized);
    shown[sent.paramIdx] = sent.value;
  }
  return shown;
}

TEST_F(BaseProcessing, ValuesFromProcessReachTheOpenEditorAtTheNextIdleStepOnly)
{
  Setup(16, vst3::kSample32);
  // Before the editor opens nothing is kept for it: the opening shows the values as they are.
  ProcessWith(*mPlug, {{0, 0.9}});
  FakeEditorUI ui;
  mPlug->AttachUI(&ui);
  mPlug->OnIdleTick();
  EXPECT_TRUE(ui.mSent.empty());

  // Cleared so the check below sees only edits made from here on.
  mHandler.Clear();
  ProcessWith(*mPlug, {{0, 0.8}, {1, 1.0}});
  EXPECT_TRUE(ui.mSent.empty()) << "the audio thread touched the editor";
  mPlug->OnIdleTick();
  EXPECT_EQ(LastShown(ui), (std::map<int, double>{{0, 0.8}, {1, 1.0}}));
  EXPECT_EQ(ui.mSent.size(), 2u);
  // Shown, not reported back: the host set them.
  EXPECT_TRUE(mHandler.Edits().empty());
  ui.mSent.clear();
  // A second idle step with nothing new sends nothing.
  mPlug->OnIdleTick();
  EXPECT_TRUE(ui.mSent.empty()) << "each value is shown once";

  // Values processed while the editor is closed do not reach the next one.
  mPlug->DetachUI();
  // Processed while detached, so the next editor's first idle step must show nothing.
  ProcessWith(*mPlug, {{0, 0.1}});
  FakeEditorUI next;
  mPlug->AttachUI(&next);
  mPlug->OnIdleTick();
  EXPECT_TRUE(next.mSent.empty());
  mPlug->DetachUI();
}

TEST_F(BaseProcessing, ManyBlocksBeforeAnIdleStepShowEachParameterOnceWithItsLastValue)
{
  Setup(16, vst3::kSample32);
  FakeEditorUI ui;
  mPlug->AttachUI(&ui);
  // One change of "Mode", then thousands of blocks of "Level" before the editor's next idle step:
  // neither is lost, and the step shows each once.
  ProcessWith(*mPlug, {{1, 0.5}});
  // Blocks 1 to 2000 end on 2000 / 2000 = 1.0 for "Level"; "Mode"'s 0.5 came first. The idle step
  // must send exactly two values, each parameter's last.
  for (int block = 1; block <= 2000; ++block)
    ProcessWith(*mPlug, {{0, block / 2000.0}});
  mPlug->OnIdleTick();
  EXPECT_EQ(LastShown(ui), (std::map<int, double>{{0, 1.0}, {1, 0.5}}));
  EXPECT_EQ(ui.mSent.size(), 2u);
  mPlug->DetachUI();
}

TEST_F(BaseProcessing, TheEditorEndsOnTheValueWrittenLastWhicheverThreadWroteIt)
{
  Setup(16, vst3::kSample32);
  // "Level" 0.9 through process() (marked for the editor), and a main-thread write before or after
  // it, each before the next idle step.
  struct Case
  {
    const char* what;
    bool processFirst;
    std::function<void()> mainThreadWrite; // of 0.2
    double shown;
  };
  // A main-thread write after process() wins, by setParamNormalized or by a restore; one made
  // before process() loses to the 0.9. Either way the parameter and the editor must agree.
  const Case cases[] = {
      {"setParamNormalized after process()", true, [&] { mPlug->Controller()->setParamNormalized(0, 0.2); },
       0.2},
      {"a restore after process()", true,
       [&]
       {
         mPlug->GetParam(0)->SetNormalized(0.2); // as a state or preset read applies it
         mPlug->OnRestoreState();
       },
       0.2},
      {"setParamNormalized before process()", false, [&] { mPlug->Controller()->setParamNormalized(0, 0.2); },
       0.9},
  };
  for (const Case& c : cases)
  {
    // A new editor for each case, detached at the end, so no case sees another's sends.
    FakeEditorUI ui;
    mPlug->AttachUI(&ui);
    if (c.processFirst) ProcessWith(*mPlug, {{0, 0.9}});
    c.mainThreadWrite();
    if (!c.processFirst) ProcessWith(*mPlug, {{0, 0.9}});
    // Two idle steps, so the check holds after anything still pending has had a step to be shown.
    mPlug->OnIdleTick();
    mPlug->OnIdleTick();
    EXPECT_DOUBLE_EQ(mPlug->GetParam(0)->GetNormalized(), c.shown) << c.what;
    EXPECT_DOUBLE_EQ(LastShown(ui)[0], c.shown) << c.what;
    mPlug->DetachUI();
  }
}

TEST_F(BaseProcessing, AnEditorsGestureReachesTheHostAsOneBeginItsValuesAndOneEnd)
{
  struct Step
  {
    enum
    {
      kBegin,
      kValue,
      kEnd
    } what;
    int paramIdx;
  };
  struct Case
  {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> heard;
  };
  // Nested begins of one parameter send one begin and one end: the inner end sends nothing. A
  // value outside a gesture gets its own begin and end. An end with no begin, and indexes 7 and -1
  // where only 0 and 1 exist, send nothing.
  const Case cases[] = {
      {"a drag",
       {{Step::kBegin, 0}, {Step::kValue, 0}, {Step::kValue, 0}, {Step::kEnd, 0}},
       {"begin 0", "perform 0", "perform 0", "end 0"}},
      {"a gesture without a value", {{Step::kBegin, 0}, {Step::kEnd, 0}}, {"begin 0", "end 0"}},
      {"a value outside any gesture", {{Step::kValue, 1}}, {"begin 1", "perform 1", "end 1"}},
      {"nested gestures of one parameter",
       {{Step::kBegin, 0},
        {Step::kBegin, 0},
        {Step::kValue, 0},
        {Step::kEnd, 0},
        {Step::kValue, 0},
        {Step::kEnd, 0}},
       {"begin 0", "perform 0", "perform 0", "end 0"}},
      {"gestures of two parameters at once",
       {{Step::kBegin, 0}, {Step::kBegin, 1}, {Step::kValue, 1}, {Step::kEnd, 0}, {Step::kEnd, 1}},
       {"begin 0", "begin 1", "perform 1", "end 0", "end 1"}},
      {"an end without a begin, and parameters that do not exist",
       {{Step::kEnd, 0}, {Step::kBegin, 7}, {Step::kEnd, 7}, {Step::kBegin, -1}},
       {}},
  };
  // Indexed by Edit::kind, which the test reads as begin, perform and end in that order.
  const char* kinds[] = {"begin ", "perform ", "end "};
  for (const Case& c : cases)
  {
    // Cleared per case, so each case's edits are checked on their own.
    mHandler.Clear();
    for (const Step& step : c.steps)
      if (step.what == Step::kBegin)
        mPlug->BeginInformHostOfParamChangeFromUI(step.paramIdx);
      else if (step.what == Step::kEnd)
        mPlug->EndInformHostOfParamChangeFromUI(step.paramIdx);
      else
        mPlug->SetParameterValueFromUI(step.paramIdx, 0.5, false);
    std::vector<std::string> heard;
    for (const corvelhost::ComponentHandler::Edit& edit : mHandler.Edits())
      heard.push_back(kinds[edit.kind] + std::to_string(edit.id));
    EXPECT_EQ(heard, c.heard) << c.what;
  }
}

} // namespace
