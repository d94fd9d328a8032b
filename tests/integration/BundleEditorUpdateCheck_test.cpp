// The update check through the bundle's editor, against a version service on the loopback address:
// "Check for update ..." lights the update icon and shows its result in the editor; a result that
// arrives while the user holds a knob waits for the release, and the pointer is free to reach the
// box; the automatic check runs once in a process however many instances open their editors; with
// "Online Update Check" Off none runs. Each test is a process of its own (the check's flags are the
// process's). The check runs in the background, so the tests idle the editor until its outcome
// shows.
#include "core/CorvelV2Params.h"
#include "tests/integration/BundleEditorSession.h"
#include "tests/support/HostProcess.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace bundleeditor;

namespace
{
constexpr uint32_t kRaisedSurface = 0x272C34; // the message box's panel
constexpr Point kBoxPanel{210, 200};
constexpr Point kUpdateBoxOK{267, 231}; // the OK button of the check's box
constexpr std::chrono::milliseconds kOutcomeDeadline{30000};

class BundleEditorUpdateCheck : public BundleEditorTest
{
protected:
  void SetUp() override
  {
    ASSERT_NE(mServer.Port(), 0);
    mServer.Answer("2.3.13"); // newer than this build's 2.3.12
    BundleEditorTest::SetUp();
  }

  // Whether the update icon shows lit: pixels of the accent colour in it.
  static bool IconLit(const corvelhost::WindowImage& image)
  {
    const double s = image.width / 420.0;
    int accent = 0;
    for (int y = static_cast<int>(8 * s); y < static_cast<int>(20 * s); ++y)
      for (int x = static_cast<int>(406 * s); x < static_cast<int>(418 * s); ++x)
      {
        const uint32_t p = image.At(x, y);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        accent += b > 180 && b > r + 100 && g > 120;
      }
    return accent >= 8;
  }

  bool BoxShows() { return PixelAt(S().Snapshot(), kBoxPanel) == kRaisedSurface; }

  Point PointerPosition()
  {
    Point p{-1, -1};
    std::string error;
    EXPECT_TRUE(S().Editor().PointerPosition(p.x, p.y, error)) << error;
    return p;
  }
  bool CursorShown()
  {
    bool shown = false;
    std::string error;
    EXPECT_TRUE(S().Editor().CursorShown(shown, error)) << error;
    return shown;
  }
  // The pointer moved to p as a hand moves a mouse: in small relative steps, each handled by the
  // view before the next (a locked pointer would be put back after each).
  void MoveInStepsTo(Point p)
  {
    const Point from = PointerPosition();
    constexpr int kSteps = 12;
    std::string error;
    for (int i = 1; i <= kSteps; ++i)
    {
      const double dx =
          std::lround((p.x - from.x) * i / kSteps) - std::lround((p.x - from.x) * (i - 1) / kSteps);
      const double dy =
          std::lround((p.y - from.y) * i / kSteps) - std::lround((p.y - from.y) * (i - 1) / kSteps);
      ASSERT_TRUE(S().Editor().MoveBy(dx, dy, error)) << error;
    }
  }

  corveltest::LoopbackHttpServer mServer;
  corveltest::ScopedEnvironmentVariable mServiceAddress{"CORVEL_UPDATE_URL", ""};
  void PointAtServer() { setenv("CORVEL_UPDATE_URL", mServer.Address().c_str(), 1); }
};

int Count(const std::vector<std::string>& lines, const std::string& line)
{
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}
} // namespace

TEST_F(BundleEditorUpdateCheck, CheckForUpdateLightsTheIconAndShowsTheResult)
{
  PointAtServer();
  S().Set(kOnlineUpdateCheck, 0.0); // no automatic check: only the one asked for
  S().Open();
  S().Idle(3);
  ASSERT_EQ(mServer.Requests(), 0);
  const corvelhost::WindowImage before = S().QuietSnapshot();
  EXPECT_NE(PixelAt(before, {210, 200}), kRaisedSurface);

  S().ChooseFromPluginMenu(kMenuCheckForUpdate);
  // The result's box, over the dimmed editor.
  ASSERT_TRUE(S().IdleUntil(
      [&] {
        return PixelAt(S().Snapshot(), {210, 200}) == kRaisedSurface;
      },
      kOutcomeDeadline))
      << "the result never showed";
  EXPECT_EQ(mServer.Requests(), 1);
  EXPECT_EQ(mServer.LastRequestLine(), "GET /versioncheck?productname=CorvelV2 HTTP/1.1");
  S().Key("Return");
  const corvelhost::WindowImage closed = S().QuietSnapshot();
  EXPECT_NE(PixelAt(closed, {210, 200}), kRaisedSurface);
  EXPECT_FALSE(IconLit(before));
  EXPECT_TRUE(IconLit(closed));

  // A click on the lit icon asks again.
  S().Click(kUpdateIcon);
  EXPECT_TRUE(S().IdleUntil([&] { return mServer.Requests() == 2; }, kOutcomeDeadline));
}

TEST_F(BundleEditorUpdateCheck, AResultThatArrivesDuringAPressWaitsForTheReleaseAndThePointerReachesTheBox)
{
  PointAtServer();
  S().Set(kOnlineUpdateCheck, 0.0);
  mServer.CloseGate(); // the service answers when the test says so
  S().Open();
  S().Idle(3);
  S().Click(kUpdateIcon);
  ASSERT_TRUE(S().IdleUntil([&] { return mServer.Requests() == 1; }, kOutcomeDeadline)) << "no request came";
  S().TakeLines();

  // The user takes hold of "Slope" (the knob hides and locks the pointer) and drags a little;
  // the service answers meanwhile.
  std::string error;
  ASSERT_TRUE(S().Editor().Press(kSlopeKnob.x, kSlopeKnob.y, error)) << error;
  ASSERT_TRUE(S().Editor().MoveBy(0, -8, error)) << error;
  mServer.OpenGate();
  // The icon lights at the tick that takes the result, or the tick before it (the worker sets the
  // process-wide flag as it finishes): a few ticks more, and the box has been asked for.
  ASSERT_TRUE(S().IdleUntil(
      [&]
      {
        const corvelhost::WindowImage image = S().Snapshot();
        return IconLit(image) || PixelAt(image, kBoxPanel) == kRaisedSurface;
      },
      kOutcomeDeadline))
      << "the check's answer never reached the editor";
  S().Idle(3);
  EXPECT_FALSE(BoxShows()) << "the box cut into the press";
  EXPECT_FALSE(CursorShown()) << "the knob's press lost its hidden pointer";
  ASSERT_TRUE(S().Editor().MoveBy(0, -8, error)) << error;
  const std::vector<std::string> duringPress = S().TakeLines();
  EXPECT_EQ(Count(duringPress, "begin \"Slope\""), 1);
  EXPECT_EQ(Count(duringPress, "end \"Slope\""), 0);
  EXPECT_GE(BundleEditorSession::Edits(duringPress, "Slope").size(), 2u)
      << "the drag stopped reaching the knob";
  const double slope = S().Get(kSlope);

  // The release ends the press; the next tick shows the box, with the pointer shown where the
  // press began.
  ASSERT_TRUE(S().Editor().Release(error)) << error;
  S().Idle(1);
  EXPECT_TRUE(BoxShows()) << "the box did not show after the release";
  EXPECT_TRUE(CursorShown());
  const Point released = PointerPosition();
  EXPECT_NEAR(released.x, kSlopeKnob.x, 1.0);
  EXPECT_NEAR(released.y, kSlopeKnob.y, 1.0);

  // The user's hand takes the pointer to OK, and a click there closes the box.
  MoveInStepsTo(kUpdateBoxOK);
  const Point atOK = PointerPosition();
  EXPECT_NEAR(atOK.x, kUpdateBoxOK.x, 1.0) << "the pointer was held back";
  EXPECT_NEAR(atOK.y, kUpdateBoxOK.y, 1.0) << "the pointer was held back";
  ASSERT_TRUE(S().Editor().ButtonHere(1, true, error)) << error;
  ASSERT_TRUE(S().Editor().ButtonHere(1, false, error)) << error;
  EXPECT_FALSE(BoxShows()) << "the click did not close the box";

  // One gesture from the press to its release; nothing moved the knob after it.
  const std::vector<std::string> after = S().TakeLines();
  EXPECT_EQ(Count(after, "begin \"Slope\""), 0);
  EXPECT_EQ(Count(after, "end \"Slope\""), 1);
  EXPECT_TRUE(BundleEditorSession::Edits(after, "Slope").empty());
  EXPECT_EQ(S().Get(kSlope), slope);
}

TEST_F(BundleEditorUpdateCheck, TwoInstancesInOneProcessRunOneAutomaticCheck)
{
  PointAtServer();
  BundleEditorSession second;
  ASSERT_TRUE(second.Loaded());

  S().Open();
  ASSERT_TRUE(S().IdleUntil([&] { return IconLit(S().QuietSnapshot()); }, kOutcomeDeadline))
      << "the automatic check never lit the icon";
  EXPECT_EQ(mServer.Requests(), 1);
  second.Open();
  second.Idle(3);
  S().Idle(3);
  EXPECT_EQ(mServer.Requests(), 1);
  // The second instance's icon lit from the first instance's check.
  EXPECT_TRUE(IconLit(second.QuietSnapshot()));
  second.Close();
  S().Close();
  S().Open();
  S().Idle(3);
  EXPECT_EQ(mServer.Requests(), 1);
}

TEST_F(BundleEditorUpdateCheck, OnlineUpdateCheckOffStartsNone)
{
  // Fresh processes of the host tool, one with the check On and one with it Off.
  // The check runs in the background: the process that has it on idles for 5 s, far longer than a
  // request to the loopback address takes, before it closes.
  PointAtServer();
  const corveltest::ProcessResult on =
      corveltest::RunProcess(CORVEL_HOST_PATH, {"editor", CORVEL_BUNDLE_PATH, "--idle", "250"});
  EXPECT_EQ(on.exitCode, 0) << on.err;
  corveltest::PollUntil([&] { return mServer.Requests() >= 1; }, kOutcomeDeadline);
  EXPECT_EQ(mServer.Requests(), 1);
  const corveltest::ProcessResult off = corveltest::RunProcess(
      CORVEL_HOST_PATH, {"editor", CORVEL_BUNDLE_PATH, "--set", "Online Update Check=Off", "--idle", "50"});
  EXPECT_EQ(off.exitCode, 0) << off.err;
  EXPECT_EQ(mServer.Requests(), 1);
}
