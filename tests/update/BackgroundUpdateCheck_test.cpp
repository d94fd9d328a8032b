// The check in the background, in-process: a request returns while its transfer is still pending,
// a request made meanwhile joins the running check instead of starting a second one, every waiter
// takes the same outcome, and the process-wide flag follows the latest finished check.
#include "presets/IMPlugPaths.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "update/BackgroundUpdateCheck.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

struct DiagnosedPaths : IMPlugPaths
{
  using IMPlugPaths::mErrorCode;
  using IMPlugPaths::mErrorText;
};

// Waits for the outcome of ticket in paths; false when none came within the deadline.
bool WaitForResult(DiagnosedPaths& paths, uint64_t ticket, int32_t& result)
{
  const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
  while (!TakeUpdateCheckResult(paths, ticket, result))
  {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(BackgroundUpdateCheck, ARequestWhileACheckRunsJoinsItAndBothTakeItsOutcome)
{
  corveltest::LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0);
  server.Stall(); // the transfer stays pending until its bound ends it
  corveltest::ScopedEnvironmentVariable service(kUpdateUrlEnvironmentVariable, server.Address());
  gUpdateAvailable = true; // lit by an earlier check

  DiagnosedPaths first, second;
  const uint64_t ticket = RequestUpdateCheck(first, "CorvelV2", "2.3.12");
  ASSERT_NE(ticket, 0u);
  // The request came back without its outcome: the transfer runs elsewhere. (Ticket 0 names none.)
  int32_t result = kUpdateCheckNoClient;
  EXPECT_FALSE(TakeUpdateCheckResult(first, ticket, result));
  EXPECT_FALSE(TakeUpdateCheckResult(first, 0, result));
  EXPECT_TRUE(IsUpdateCheckRunning());
  EXPECT_EQ(first.mErrorCode, -1);
  EXPECT_STREQ(first.mErrorText, "");

  // Another instance asks while it runs: it waits for the same check.
  EXPECT_EQ(RequestUpdateCheck(second, "CorvelV2", "2.3.12"), ticket);

  int32_t firstResult = kUpdateCheckNoClient, secondResult = kUpdateCheckNoClient;
  ASSERT_TRUE(WaitForResult(first, ticket, firstResult)) << "the check never finished";
  ASSERT_TRUE(WaitForResult(second, ticket, secondResult));
  EXPECT_EQ(firstResult, kUpdateCheckServiceUnavailable);
  EXPECT_EQ(secondResult, kUpdateCheckServiceUnavailable);
  EXPECT_EQ(first.mErrorCode, second.mErrorCode);
  EXPECT_GT(first.mErrorCode, 0);
  EXPECT_STREQ(first.mErrorText, second.mErrorText);
  EXPECT_FALSE(IsUpdateCheckRunning());
  EXPECT_FALSE(gUpdateAvailable);
  EXPECT_EQ(server.Requests(), 1);

  // Once it has finished, a request starts a check of its own.
  server.Answer("2.3.13");
  const uint64_t next = RequestUpdateCheck(first, "CorvelV2", "2.3.12");
  EXPECT_GT(next, ticket);
  ASSERT_TRUE(WaitForResult(first, next, result));
  EXPECT_EQ(result, kUpdateCheckUpdateAvailable);
  EXPECT_EQ(first.mErrorCode, 0);
  EXPECT_TRUE(gUpdateAvailable);
  EXPECT_EQ(server.Requests(), 2);
}

} // namespace
