// The update check while the name look-up does not return (the preloaded stalled-lookup library
// stands in for a name server that does not answer): the host's main thread keeps turning, the
// editor keeps answering clicks and drags, "Service not available" arrives once the look-up fails,
// the module can be unloaded in the middle of the check without waiting for it and without a
// crash when the check ends afterwards, and a host that quits mid-check ends with the transfer
// stopped. The look-up fails when a test ends it, well before the product's time-outs would. The
// library's counters are the process's, so each test counts from what it finds when it starts.
#include "core/CorvelV2.h"
#include "tests/integration/BundleEditorSession.h"
#include "tests/support/FakeEditorUI.h"
#include "tests/support/HostProcess.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/StalledLookup.h"
#include "tools/HostApplication.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

using namespace bundleeditor;
using corveltest::PollUntil;
using corveltest::StalledLookup;

namespace
{

using Clock = std::chrono::steady_clock;

constexpr auto kDeadline = std::chrono::seconds(10);
// From the look-up's end to the outcome shown, with the margin a loaded machine needs.
constexpr auto kOutcomeDeadline = std::chrono::seconds(10);
constexpr int kUpdateIconIdx = 19;
constexpr uint32_t kRaisedSurface = 0x272C34; // the message box's panel

double Milliseconds(Clock::duration d)
{
  return std::chrono::duration<double, std::milli>(d).count();
}

struct PlugDeleter
{
  void operator()(CorvelV2* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};

// Two instances with open editor stand-ins on one host's run loop, as a DAW's main thread holds them.
class StalledLookupInstances : public testing::Test
{
protected:
  struct Instance
  {
    std::unique_ptr<CorvelV2, PlugDeleter> plug{new CorvelV2(InstanceInfo{})};
    FakeEditorUI ui;
  };

  void SetUp() override
  {
    ASSERT_TRUE(StalledLookup::Loaded()) << "the stalled-lookup library is not preloaded";
    gAutoUpdateCheckDone = false;
    gUpdateAvailable = true; // lit by an earlier check: the failed check puts it out
    for (Instance& instance : mInstances)
    {
      ASSERT_EQ(static_cast<vst3::IComponent*>(instance.plug.get())->initialize(mHost.Context()),
                vst3::kResultOk);
      instance.plug->SetUpdateIconControlIdx(kUpdateIconIdx);
      instance.plug->SetLayoutDone(true);
      instance.plug->AttachUI(&instance.ui);
    }
  }
  void TearDown() override
  {
    for (Instance& instance : mInstances)
    {
      instance.plug->DetachUI();
      static_cast<vst3::IComponent*>(instance.plug.get())->terminate();
    }
  }

  // One turn of the host's run loop, which fires the instances' idle timers when they are due;
  // the longest turn is the longest time the main thread was held.
  void Turn()
  {
    const Clock::time_point start = Clock::now();
    mTicks += mHost.PumpOnce();
    mLongestTurn = std::max(mLongestTurn, Clock::now() - start);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  corveltest::ScopedEnvironmentVariable mService{kUpdateUrlEnvironmentVariable,
                                                 corveltest::kStalledServiceAddress};
  corvelhost::HostApplication mHost{"corvel-host"};
  std::array<Instance, 2> mInstances;
  int mTicks = 0;
  Clock::duration mLongestTurn{};
};

TEST_F(StalledLookupInstances, TheMainThreadTurnsOnWhileTheLookUpStallsAndTheOutcomeFollowsItsFailure)
{
  // The first instance's first tick starts the automatic check.
  const int lookups = StalledLookup::Lookups();
  const int transfers = StalledLookup::TransfersEnded();
  ASSERT_TRUE(PollUntil([&] { return StalledLookup::Lookups() == lookups + 1; }, kDeadline, [&] { Turn(); }))
      << "the automatic check never looked the service's name up";
  const Clock::time_point stalled = Clock::now();
  const Clock::duration startingTurn = mLongestTurn; // libcurl's global set-up, once per process
  mTicks = 0;
  mLongestTurn = {};

  // "Check for update ..." in the second instance while the look-up stalls: it waits for the
  // running check instead of starting another. Both idle timers keep firing meanwhile (every
  // 20 ms; a check on the main thread would let none of them run).
  mInstances[1].plug->OnParamChange(kActionCheckForUpdate, kParamSourceUI, -1);
  ASSERT_TRUE(PollUntil([&] { return mTicks >= 20; }, kDeadline, [&] { Turn(); })) << "the idle timers stopped";
  EXPECT_EQ(StalledLookup::TransfersRunning(), 1) << "the ticks came only after the transfer";
  EXPECT_TRUE(mInstances[1].ui.mMessageBoxes.empty());
  const Clock::duration pending = Clock::now() - stalled;

  // The look-up fails: the waiting instance shows the result.
  StalledLookup::EndStalledLookups();
  ASSERT_TRUE(
      PollUntil([&] { return !mInstances[1].ui.mMessageBoxes.empty(); }, kOutcomeDeadline, [&] { Turn(); }))
      << "no result within " << Milliseconds(kOutcomeDeadline) << " ms of the look-up's end";

  EXPECT_EQ(mInstances[1].ui.mMessageBoxes[0], "Check for update: Service not available");
  EXPECT_TRUE(mInstances[0].ui.mMessageBoxes.empty()); // the automatic check shows nothing
  EXPECT_EQ(StalledLookup::Lookups(), lookups + 1);
  EXPECT_EQ(StalledLookup::TransfersEnded(), transfers + 1);
  EXPECT_FALSE(gUpdateAvailable);
  // Each icon goes out at its instance's next tick.
  EXPECT_TRUE(PollUntil(
      [&]
      {
        return mInstances[0].ui.GetControlValue(kUpdateIconIdx) == 0.0 &&
               mInstances[1].ui.GetControlValue(kUpdateIconIdx) == 0.0;
      },
      kDeadline, [&] { Turn(); }))
      << "an update icon stayed lit";

  // How long the main thread was held at most: in the turns up to the start of the look-up (the
  // turn that started the check makes libcurl's global set-up, once per process), and while the
  // look-up stalled.
  const auto us = [](Clock::duration d)
  { return static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(d).count()); };
  RecordProperty("pending_ms", static_cast<int>(Milliseconds(pending)));
  RecordProperty("longest_turn_until_lookup_us", us(startingTurn));
  RecordProperty("longest_turn_while_pending_us", us(mLongestTurn));
  std::cout << "look-up stalled for " << Milliseconds(pending) << " ms over 20 idle ticks; longest main-thread turn "
            << Milliseconds(startingTurn) << " ms until the look-up started, " << Milliseconds(mLongestTurn)
            << " ms while it stalled\n";
}

// The bundle's editor in a window of the private X server, as a DAW shows it.
class StalledLookupEditor : public BundleEditorTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(StalledLookup::Loaded()) << "the stalled-lookup library is not preloaded";
    BundleEditorTest::SetUp();
  }

  // Idles the editor until done() holds; false when it did not within the deadline.
  bool IdleUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline)
  {
    return PollUntil(done, deadline, [&] { S().Idle(1); });
  }
  bool BoxShowing() { return PixelAt(S().Snapshot(), {210, 200}) == kRaisedSurface; }

  corveltest::ScopedEnvironmentVariable mService{kUpdateUrlEnvironmentVariable,
                                                 corveltest::kStalledServiceAddress};
};

TEST_F(StalledLookupEditor, TheEditorAnswersClicksAndDragsWhileTheCheckIsPending)
{
  const int lookups = StalledLookup::Lookups();
  const int transfers = StalledLookup::TransfersEnded();
  // "Check for update ..." (which joins the automatic check when this process has not had one yet).
  S().Open();
  S().ChooseFromPluginMenu(kMenuCheckForUpdate);
  ASSERT_TRUE(IdleUntil([&] { return StalledLookup::Lookups() == lookups + 1; }, kDeadline))
      << "the check never looked the service's name up";

  S().TakeLines();
  S().Drag(kSlopeKnob, 0, -40);
  S().Click(kFilterModeButton);
  const std::vector<std::string> lines = S().TakeLines();
  EXPECT_FALSE(BundleEditorSession::Edits(lines, "Slope").empty());
  EXPECT_EQ(BundleEditorSession::Edits(lines, "Filter Mode"), std::vector<std::string>{"1"});
  // All of that happened while the transfer was still under way.
  EXPECT_EQ(StalledLookup::TransfersRunning(), 1) << "the editor answered only after the transfer ended";
  EXPECT_FALSE(BoxShowing());

  // A click on the update icon asks again: it joins the running check, whose result the box then
  // shows once the look-up has failed.
  S().Click(kUpdateIcon);
  S().Idle(3);
  EXPECT_FALSE(BoxShowing());
  StalledLookup::EndStalledLookups();
  ASSERT_TRUE(IdleUntil([&] { return BoxShowing(); }, kOutcomeDeadline)) << "the result never showed";
  EXPECT_EQ(StalledLookup::Lookups(), lookups + 1);
  EXPECT_EQ(StalledLookup::TransfersEnded(), transfers + 1);
  const corvelhost::WindowImage stalledBox = S().Snapshot();

  // The box says what a check against a closed port says: "Service not available".
  S().Key("Return");
  ASSERT_TRUE(IdleUntil([&] { return !BoxShowing(); }, kDeadline));
  corveltest::ScopedEnvironmentVariable closedPort(kUpdateUrlEnvironmentVariable, "http://127.0.0.1:1");
  S().ChooseFromPluginMenu(kMenuCheckForUpdate);
  ASSERT_TRUE(IdleUntil([&] { return BoxShowing(); }, kOutcomeDeadline));
  EXPECT_EQ(DifferingPixels(stalledBox, S().Snapshot(), 60, 150, 360, 250), 0);
}

TEST(StalledLookupUnload, UnloadingMidCheckReturnsAtOnceAndTheCheckEndsWithoutACrash)
{
  ASSERT_TRUE(StalledLookup::Loaded()) << "the stalled-lookup library is not preloaded";
  std::string error;
  ASSERT_FALSE(corveltest::EnsureXvfbDisplay(&error).empty()) << error;
  corveltest::TempDataHome dataHome;
  corveltest::ScopedEnvironmentVariable service(kUpdateUrlEnvironmentVariable,
                                                corveltest::kStalledServiceAddress);

  const int lookups = StalledLookup::Lookups();
  const int transfers = StalledLookup::TransfersEnded();
  auto session = std::make_unique<BundleEditorSession>();
  ASSERT_TRUE(session->Loaded());
  session->Open();
  session->ChooseFromPluginMenu(kMenuCheckForUpdate);
  ASSERT_TRUE(
      PollUntil([&] { return StalledLookup::Lookups() == lookups + 1; }, kDeadline, [&] { session->Idle(1); }))
      << "the check never looked the service's name up";

  // The host closes the editor (removed), terminates and releases the instance, releases the
  // factory, calls ModuleExit and closes the library, all while the look-up stalls.
  const Clock::time_point start = Clock::now();
  session.reset();
  const Clock::duration unload = Clock::now() - start;
  EXPECT_EQ(StalledLookup::TransfersRunning(), 1) << "unloading waited for the transfer";
  RecordProperty("unload_ms", static_cast<int>(Milliseconds(unload)));
  std::cout << "editor closed and module unloaded in " << Milliseconds(unload) << " ms mid-check\n";

  // The look-up fails, and the transfer ends in code its host has let go of.
  StalledLookup::EndStalledLookups();
  ASSERT_TRUE(PollUntil([&] { return StalledLookup::TransfersEnded() == transfers + 1; }, kOutcomeDeadline))
      << "the transfer never ended";
  EXPECT_EQ(StalledLookup::TransfersRunning(), 0);

  // Loaded again in the same process, the plug-in knows that this process has had its automatic
  // check (the first opening started it, and "Check for update ..." joined it), and its editor
  // runs as before.
  BundleEditorSession again;
  ASSERT_TRUE(again.Loaded());
  again.Open();
  again.Idle(5);
  EXPECT_EQ(StalledLookup::Lookups(), lookups + 1);
  again.Close();
}

// The host tool, as a user runs it: the editor opens (which starts the automatic check), the
// update icon is clicked, and the host quits while the look-up stalls. The process's exit stops
// the transfer (libcurl's code for an abort, which nothing else gives here: the look-up waits for
// minutes, the connect time-out is 25 s) and waits for its worker: the preloaded library, which
// reports after the exit handlers, finds no transfer running.
TEST(StalledLookupExit, AHostThatQuitsMidCheckEndsWithTheTransferStopped)
{
  std::string error;
  ASSERT_FALSE(corveltest::EnsureXvfbDisplay(&error).empty()) << error;
  corveltest::TempDataHome dataHome;
  corveltest::ScopedEnvironmentVariable service(kUpdateUrlEnvironmentVariable,
                                                corveltest::kStalledServiceAddress);
  corveltest::ScopedEnvironmentVariable preload("LD_PRELOAD", CORVEL_STALLED_LOOKUP_PRELOAD);
  corveltest::ScopedEnvironmentVariable report("CORVEL_STALLED_LOOKUP_REPORT", "1");

  const std::string click =
      std::to_string(static_cast<int>(kUpdateIcon.x)) + "," + std::to_string(static_cast<int>(kUpdateIcon.y));
  const Clock::time_point start = Clock::now();
  const corveltest::ProcessResult host =
      corveltest::RunProcess(CORVEL_HOST_PATH, {"editor", CORVEL_BUNDLE_PATH, "--click", click, "--idle", "5"});
  const Clock::duration run = Clock::now() - start;
  EXPECT_EQ(host.exitCode, 0) << host.err;
  EXPECT_NE(host.err.find(", 0 transfer(s) running, 1 ended, last code 42\n"), std::string::npos) << host.err;
  RecordProperty("host_run_ms", static_cast<int>(Milliseconds(run)));
  std::cout << "host tool opened the editor, clicked, idled 5 ticks and quit in " << Milliseconds(run) << " ms\n";
}

} // namespace
