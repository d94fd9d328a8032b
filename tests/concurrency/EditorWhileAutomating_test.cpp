// What a DAW does all at once, for the thread-sanitizer build: the bundle's editor open in a window
// with its idle ticks, a user dragging and clicking in it, automation of "Filter Mode" and others
// arriving through process() on the host's audio thread (the one behind `--automate`), and an
// update check in flight on its worker (the version service accepts the request and holds it
// without an answer until the scenario's end).
#include "core/CorvelV2Params.h"
#include "tests/integration/BundleEditorSession.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tools/AudioThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace bundleeditor;

namespace
{

constexpr uint32_t kRaisedSurface = 0x272C34; // the message box's panel
constexpr std::chrono::seconds kDeadline{60};

// Host automation of the parameters that reconfigure the engines ("Filter Mode" rebuilds them)
// and of the output stage, as the next block's parameter changes. The first round, played as the
// editor opens (which reads the mode), already moves "Filter Mode" off its default.
void AutomateRound(corvelhost::AudioThread& audio, int round)
{
  audio.Automate(kSlope, 0.5 + 0.5 * std::sin(0.7 * round));
  audio.Automate(kGain, 0.4 + 0.1 * std::cos(0.3 * round));
  audio.Automate(kMix, (round % 10) / 10.0);
  audio.Automate(kDAMode, ((round + 1) % 3) / 2.0);
}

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
  corvelhost::AudioThread audio(session.Plugin().Instance());
  ASSERT_EQ(audio.Start(), vst3::kResultOk);
  AutomateRound(audio, 0);

  // The editor opens while automation plays; its first tick starts the automatic check.
  session.Open();
  ASSERT_TRUE(session.IdleUntil([&] { return service.Requests() == 1; }, kDeadline))
      << "the automatic check never reached the service";
  // The user works in the editor while the check is pending and "Filter Mode" changes under it.
  for (int round = 1; round <= 6; ++round)
  {
    AutomateRound(audio, round);
    session.Drag(kSlopeKnob, 0, round % 2 ? 30 : -30);
    session.Click(kFilterModeButton);
    session.Idle(5);
  }
  // "Check for update ..." joins the running check; the service then gives up, and the check's
  // result ends the scenario.
  session.ChooseFromPluginMenu(kMenuCheckForUpdate);
  session.Idle(3);
  service.DropStalled();
  ASSERT_TRUE(session.IdleUntil(
      [&] {
        return PixelAt(session.Snapshot(), {210, 200}) == kRaisedSurface;
      },
      kDeadline))
      << "the check's result never showed";
  EXPECT_EQ(service.Requests(), 1);
  AutomateRound(audio, 7);
  ASSERT_TRUE(session.IdleUntil([&] { return audio.WaitUntilProcessed(std::chrono::milliseconds(0)); },
                                kDeadline))
      << "the audio thread never took the last automation";

  EXPECT_EQ(audio.LastResult(), vst3::kResultOk);
  audio.Stop();
  session.Close();
}

} // namespace
