// The update check through the bundle's editor, against a version service on the loopback address:
// "Check for update ..." lights the update icon and shows its result in the editor; the automatic
// check runs once in a process however many instances open their editors; with "Online Update
// Check" Off none runs. Each test is a process of its own (the check's flags are the process's).
// The check runs in the background, so the tests idle the editor until its outcome shows.
#include "core/CorvelV2Params.h"
#include "tests/integration/BundleEditorSession.h"
#include "tests/support/HostProcess.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace bundleeditor;

namespace
{
constexpr uint32_t kRaisedSurface = 0x272C34; // the message box's panel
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

  corveltest::LoopbackHttpServer mServer;
  corveltest::ScopedEnvironmentVariable mServiceAddress{"CORVEL_UPDATE_URL", ""};
  void PointAtServer() { setenv("CORVEL_UPDATE_URL", mServer.Address().c_str(), 1); }
};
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
