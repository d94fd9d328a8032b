// The idle handler in-process: what a tick does with the editor closed and open, the clip indicator
// fed by block processing, the update icon and the once-per-process automatic update check.
#include "core/CorvelV2.h"
#include "tests/support/FakeEditorUI.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ProcessBuffers.h"
#include "tools/ComponentHandler.h"
#include "tools/HostApplication.h"
#include "update/BackgroundUpdateCheck.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

constexpr int kClipLedIdx = 5;
constexpr int kUpdateIconIdx = 19;

struct PlugDeleter
{
  void operator()(CorvelV2* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};
using PlugPtr = std::unique_ptr<CorvelV2, PlugDeleter>;

class Idle : public testing::Test
{
protected:
  void SetUp() override
  {
    // The process-wide update flags as after the automatic check of an earlier instance.
    gAutoUpdateCheckDone = true;
    gUpdateAvailable = false;
    ASSERT_EQ(Component()->initialize(mHost.Context()), vst3::kResultOk);
    static_cast<vst3::IEditController*>(mPlug.get())->setComponentHandler(&mHandler);
    mPlug->SetClipLedControlIdx(kClipLedIdx);
    mPlug->SetUpdateIconControlIdx(kUpdateIconIdx);
    mPlug->SetLayoutDone(true);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample64, kBlock, 48000.0};
    ASSERT_EQ(Processor()->setupProcessing(&setup), vst3::kResultOk);
    Processor()->setProcessing(1);
  }
  void TearDown() override
  {
    mPlug->DetachUI();
    Component()->terminate();
  }

  vst3::IComponent* Component() { return mPlug.get(); }
  vst3::IAudioProcessor* Processor() { return mPlug.get(); }

  // Processes blocks of a sine of the given amplitude, in "ZD".
  void ProcessSine(double amplitude, int blocks)
  {
    corveltest::ProcessBuffers<double> buffers(2, kBlock);
    buffers.ProcessInPlace();
    vst3::ProcessData data = buffers.Data(kBlock);
    for (int b = 0; b < blocks; ++b)
    {
      for (int i = 0; i < kBlock; ++i)
        buffers.in[0][i] = buffers.in[1][i] = amplitude * std::sin(0.05 * (b * kBlock + i));
      ASSERT_EQ(Processor()->process(&data), vst3::kResultOk);
    }
  }

  static constexpr int kBlock = 480;
  corvelhost::HostApplication mHost{"corvel-host"};
  corvelhost::ComponentHandler mHandler;
  PlugPtr mPlug{new CorvelV2(InstanceInfo{})};
  FakeEditorUI mUI;
};

TEST_F(Idle, WithTheEditorClosedATickOnlyReportsTheLatency)
{
  mPlug->OnParamChange(kActionResetGuiScale, kParamSourceUI, -1);
  ProcessSine(1.0, 20);
  gUpdateAvailable = true;
  mPlug->OnIdleTick();
  EXPECT_EQ(mPlug->GetLatency(), 384);
  ASSERT_EQ(mHandler.RestartRequests().size(), 1u);
  EXPECT_EQ(mHandler.RestartRequests()[0], vst3::kLatencyChanged);
  mPlug->OnIdleTick();
  EXPECT_EQ(mHandler.RestartRequests().size(), 1u); // nothing new to report

  // The waiting work is done at the first tick with the editor open.
  mPlug->AttachUI(&mUI);
  mPlug->OnIdleTick();
  EXPECT_EQ(mUI.mResizes.size(), 1u);
  EXPECT_EQ(mUI.GetControlValue(kUpdateIconIdx), 1.0);
  EXPECT_GT(mUI.GetControlValue(kClipLedIdx), 0.0);
  gUpdateAvailable = false;
}

TEST_F(Idle, TheClipIndicatorFollowsTheEnvelopeOncePerRefreshPeriod)
{
  mPlug->GetParam(kDAMode)->Set(kFilterModeZD);
  mPlug->OnParamChange(kDAMode, kParamSourceUI, -1);
  mPlug->GetParam(kGain)->Set(24.0);
  mPlug->OnParamChange(kGain, kParamSourceUI, -1);
  mPlug->AttachUI(&mUI);
  mUI.mDirty.clear();

  ProcessSine(0.5, 12); // 0.12 s of clipping: one refresh period has passed
  mPlug->OnIdleTick();
  const double lit = mUI.GetControlValue(kClipLedIdx);
  EXPECT_GT(lit, 0.9);
  EXPECT_LE(lit, 1.0);
  ASSERT_EQ(mUI.mDirty.size(), 1u);
  EXPECT_EQ(mUI.mDirty[0], kClipLedIdx);
  EXPECT_TRUE(mUI.mDirtyWithAction);

  mPlug->OnIdleTick(); // no new refresh period: nothing redrawn
  EXPECT_EQ(mUI.mDirty.size(), 1u);

  // Quiet again (below the clip level after +24 dB): the envelope falls tenfold every 500 ms.
  ProcessSine(0.01, 50);
  mPlug->OnIdleTick();
  const double falling = mUI.GetControlValue(kClipLedIdx);
  EXPECT_LT(falling, lit);
  EXPECT_NEAR(falling, lit * std::pow(10.0, -1.0), 0.05);
}

TEST_F(Idle, TheUpdateIconFollowsTheProcessWideFlag)
{
  mPlug->AttachUI(&mUI);
  gUpdateAvailable = true;
  mPlug->OnIdleTick();
  EXPECT_EQ(mUI.GetControlValue(kUpdateIconIdx), 1.0);
  gUpdateAvailable = false;
  mPlug->OnIdleTick();
  EXPECT_EQ(mUI.GetControlValue(kUpdateIconIdx), 0.0);
  EXPECT_EQ(mUI.mDirty.size(), 2u);
  // A value that is neither 0 nor 1 stays.
  mUI.SetControlValue(kUpdateIconIdx, 0.5);
  gUpdateAvailable = true;
  mPlug->OnIdleTick();
  EXPECT_EQ(mUI.GetControlValue(kUpdateIconIdx), 0.5);
  gUpdateAvailable = false;
  // Indices that name no control are skipped.
  mPlug->SetUpdateIconControlIdx(99);
  mPlug->SetClipLedControlIdx(-1);
  ProcessSine(1.0, 20);
  mPlug->OnIdleTick();
}

TEST_F(Idle, TheAutomaticUpdateCheckStartsOncePerProcessWithTheEditorOpen)
{
  gAutoUpdateCheckDone = false;
  mPlug->GetParam(kOnlineUpdateCheck)->Set(0);
  mPlug->OnParamChange(kOnlineUpdateCheck, kParamSourcePreset, -1);
  mPlug->AttachUI(&mUI);
  mPlug->OnIdleTick();
  EXPECT_FALSE(gAutoUpdateCheckDone);

  mPlug->GetParam(kOnlineUpdateCheck)->Set(1);
  mPlug->OnParamChange(kOnlineUpdateCheck, kParamSourceUI, -1);
  mPlug->OnIdleTick();
  EXPECT_TRUE(gAutoUpdateCheckDone);
  // It runs in the background; the test programs' service address is a closed loopback port.
  ASSERT_TRUE(corveltest::PollUntil([] { return !IsUpdateCheckRunning(); }, std::chrono::seconds(30),
                                     [&]
                                     {
                                       mPlug->OnIdleTick();
                                       std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                     }))
      << "the automatic check never finished";
  EXPECT_FALSE(gUpdateAvailable);
}

TEST_F(Idle, APendingLatencyGoesToProToolsFromBlockProcessingOnly)
{
  PlugPtr plug(new CorvelV2(InstanceInfo{}));
  corvelhost::HostApplication host("ProTools");
  corvelhost::ComponentHandler handler;
  ASSERT_EQ(static_cast<vst3::IComponent*>(plug.get())->initialize(host.Context()), vst3::kResultOk);
  static_cast<vst3::IEditController*>(plug.get())->setComponentHandler(&handler);
  plug->OnIdleTick();
  EXPECT_EQ(plug->GetLatency(), 0);
  EXPECT_TRUE(handler.RestartRequests().empty());
  corveltest::ProcessBuffers<double> silence(2, 64);
  silence.ProcessInPlace();
  vst3::ProcessData data = silence.Data(64);
  static_cast<vst3::IAudioProcessor*>(plug.get())->process(&data);
  EXPECT_EQ(plug->GetLatency(), 384);
  EXPECT_EQ(handler.RestartRequests().size(), 1u);
  static_cast<vst3::IComponent*>(plug.get())->terminate();
}

} // namespace
