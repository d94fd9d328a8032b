// What a DAW does all at once, for the thread-sanitizer build: the bundle's editor open in a window
// with its idle ticks, a user dragging and clicking in it, automation of "Filter Mode" and others
// arriving through process() on an audio thread, and an update check in flight on its worker (the
// version service accepts the request and never answers, so the check lasts until its bound).
#include "core/CorvelV2Params.h"
#include "tests/integration/BundleEditorSession.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tools/ParameterChanges.h"
#include "tools/ProcessingSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace bundleeditor;

namespace
{

constexpr int kBlock = 256;
constexpr uint32_t kRaisedSurface = 0x272C34; // the message box's panel
constexpr std::chrono::seconds kDeadline{60};

// The audio thread: silence through process() block after block, with host automation of the
// parameters that reconfigure the engines ("Filter Mode" rebuilds them) and of the output stage.
class AutomatingAudioThread
{
public:
  explicit AutomatingAudioThread(corvelhost::ProcessingSession& session)
      : mThread([this, &session] { Run(session); })
  {
  }
  ~AutomatingAudioThread() { Stop(); }

  void Stop()
  {
    mStop = true;
    if (mThread.joinable()) mThread.join();
  }
  int Blocks() const { return mBlocks.load(); }
  bool AllOk() const { return mAllOk.load(); }

private:
  void Run(corvelhost::ProcessingSession& session)
  {
    std::vector<double> silence(kBlock, 0.0), outLeft(kBlock), outRight(kBlock);
    const double* in[2] = {silence.data(), silence.data()};
    double* out[2] = {outLeft.data(), outRight.data()};
    corvelhost::ParameterChanges changes;
    for (int block = 0; !mStop.load(); ++block)
    {
      changes.Clear();
      changes.Add(kSlope, 0, 0.5 + 0.5 * std::sin(0.1 * block));
      changes.Add(kGain, 0, 0.4 + 0.1 * std::cos(0.3 * block));
      changes.Add(kMix, 0, (block % 10) / 10.0);
      if (block % 20 == 0) changes.Add(kDAMode, 0, (block / 20 % 3) / 2.0);
      if (session.Process(in, out, kBlock, &changes) != vst3::kResultOk) mAllOk = false;
      ++mBlocks;
    }
  }

  std::atomic<bool> mStop{false};
  std::atomic<int> mBlocks{0};
  std::atomic<bool> mAllOk{true};
  std::thread mThread;
};

TEST(EditorWhileAutomating, EditorIdleAndInputAgainstAudioThreadAutomationAndAnUpdateCheckInFlight)
{
  std::string error;
  ASSERT_FALSE(corveltest::EnsureXvfbDisplay(&error).empty()) << error;
  corveltest::TempDataHome dataHome;
  corveltest::LoopbackHttpServer service;
  ASSERT_NE(service.Port(), 0);
  service.Stall();
  corveltest::ScopedEnvironmentVariable address("CORVEL_UPDATE_URL", service.Address());

  BundleEditorSession session;
  ASSERT_TRUE(session.Loaded());
  corvelhost::ProcessingSetup setup;
  setup.maxBlockSize = kBlock;
  corvelhost::ProcessingSession processing(session.Plugin().Instance(), setup);
  ASSERT_EQ(processing.Start(), vst3::kResultOk);
  AutomatingAudioThread audio(processing);

  // The editor opens while automation plays; its first tick starts the automatic check.
  session.Open();
  ASSERT_TRUE(session.IdleUntil([&] { return service.Requests() == 1; }, kDeadline))
      << "the automatic check never reached the service";
  // The user works in the editor while the check is pending and "Filter Mode" changes under it.
  for (int round = 0; round < 3; ++round)
  {
    session.Drag(kSlopeKnob, 0, round % 2 ? 30 : -30);
    session.Click(kFilterModeButton);
    session.Idle(5);
  }
  // "Check for update ..." joins the running check; its result ends the scenario.
  session.ChooseFromPluginMenu(kMenuCheckForUpdate);
  ASSERT_TRUE(session.IdleUntil(
      [&] {
        return PixelAt(session.Snapshot(), {210, 200}) == kRaisedSurface;
      },
      kDeadline))
      << "the check's result never showed";
  EXPECT_EQ(service.Requests(), 1);
  ASSERT_TRUE(session.IdleUntil([&] { return audio.Blocks() >= 200; }, kDeadline))
      << "the audio thread processed only " << audio.Blocks() << " blocks";

  audio.Stop();
  EXPECT_TRUE(audio.AllOk());
  processing.Stop();
  session.Close();
}

} // namespace
