// The check in the background, in-process: a request returns while its transfer is still pending,
// a request made meanwhile joins the running check instead of starting a second one, every waiter
// takes the same outcome, and the process-wide flag follows the latest finished check. A process
// forked while a check runs, or while the slot is locked, has a slot of its own: it ends at once
// and runs its own checks.
#include "presets/IMPlugPaths.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/StalledLookup.h"
#include "update/BackgroundUpdateCheck.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <curl/curl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{


struct DiagnosedPaths : IMPlugPaths
{
  using IMPlugPaths::mErrorCode;
  using IMPlugPaths::mErrorText;
};

// Waits for the outcome of ticket in paths; false when none came within the deadline.
bool WaitForResult(DiagnosedPaths& paths, uint64_t ticket, int32_t& result)
{
  return corveltest::PollUntil([&] { return TakeUpdateCheckResult(paths, ticket, result); },
                               std::chrono::seconds(30));
}

// The URL of the product's check at address.
std::string UrlAt(const std::string& address)
{
  corveltest::ScopedEnvironmentVariable service(kUpdateUrlEnvironmentVariable, address);
  char url[kUpdateCheckTextSize];
  MakeUpdateCheckUrl("CorvelV2", url);
  return url;
}

TEST(BackgroundUpdateCheck, ARequestWhileACheckRunsJoinsItAndBothTakeItsOutcome)
{
  corveltest::LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0);
  server.Stall(); // the transfer stays pending until its time-out ends it
  corveltest::ScopedEnvironmentVariable service(kUpdateUrlEnvironmentVariable, server.Address());
  gUpdateAvailable = true; // lit by an earlier check

  // A check with a short overall time-out, which ends the stalled transfer soon.
  const uint64_t ticket = StartBackgroundUpdateCheck(UrlAt(server.Address()).c_str(), "2.3.12", {500, 1500});
  ASSERT_NE(ticket, 0u);
  EXPECT_TRUE(IsUpdateCheckRunning());

  // An instance asks while it runs: it waits for the same check. Its request came back without
  // the outcome: the transfer runs elsewhere. (Ticket 0 names none.)
  DiagnosedPaths first, second;
  first.mErrorCode = 7;
  EXPECT_EQ(RequestUpdateCheck(first, "CorvelV2", "2.3.12"), ticket);
  int32_t result = kUpdateCheckNoClient;
  EXPECT_FALSE(TakeUpdateCheckResult(first, ticket, result));
  EXPECT_FALSE(TakeUpdateCheckResult(first, 0, result));
  EXPECT_EQ(first.mErrorCode, -1);
  EXPECT_STREQ(first.mErrorText, "");

  // Another instance asks too.
  EXPECT_EQ(RequestUpdateCheck(second, "CorvelV2", "2.3.12"), ticket);

  int32_t firstResult = kUpdateCheckNoClient, secondResult = kUpdateCheckNoClient;
  ASSERT_TRUE(WaitForResult(first, ticket, firstResult)) << "the check never finished";
  ASSERT_TRUE(WaitForResult(second, ticket, secondResult));
  EXPECT_EQ(firstResult, kUpdateCheckServiceUnavailable);
  EXPECT_EQ(secondResult, kUpdateCheckServiceUnavailable);
  EXPECT_EQ(first.mErrorCode, CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(second.mErrorCode, CURLE_OPERATION_TIMEDOUT);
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

// A forked child's bound: a child that waited for a worker it does not have would take the
// product's time-outs (25 s and more), or for ever on a lock that nobody holds in it.
constexpr auto kChildDeadline = std::chrono::seconds(15);

bool gForkedChild = false;

// Forks; the child runs body and ends with exit(), so that the exit handlers it inherited run.
// Returns the child's exit code, or -1 when it had not ended by the deadline (it is killed then).
int ForkAndExit(const std::function<int()>& body)
{
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0)
  {
    gForkedChild = true;
    std::exit(body());
  }
  if (pid < 0) return -2;
  int status = 0;
  const bool ended = corveltest::PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, kChildDeadline);
  std::cout << "the child ended "
            << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
            << " ms after the fork\n";
  if (!ended)
  {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// In a child: a check of address, as an instance requests it; the result, or -1 when none came.
int32_t CheckInChild(const std::string& address)
{
  corveltest::ScopedEnvironmentVariable service(kUpdateUrlEnvironmentVariable, address);
  DiagnosedPaths paths;
  const uint64_t ticket = RequestUpdateCheck(paths, "CorvelV2", "2.3.12");
  int32_t result = -1;
  corveltest::PollUntil([&] { return TakeUpdateCheckResult(paths, ticket, result); }, kChildDeadline);
  return result;
}

TEST(BackgroundUpdateCheckFork, AChildForkedWhileACheckRunsHasAnEmptySlotAndEndsAtOnce)
{
  ASSERT_TRUE(corveltest::StalledLookup::Loaded()) << "the stalled-lookup library is not preloaded";
  corveltest::LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0);
  server.Answer("2.3.13");

  // The parent's check, with the product's time-outs, waits in a name look-up.
  const int lookups = corveltest::StalledLookup::Lookups();
  const uint64_t ticket = StartBackgroundUpdateCheck(UrlAt(corveltest::kStalledServiceAddress).c_str(), "2.3.12");
  ASSERT_TRUE(corveltest::PollUntil([&] { return corveltest::StalledLookup::Lookups() == lookups + 1; },
                                    std::chrono::seconds(10)))
      << "the check never looked the service's name up";

  const int child = ForkAndExit(
      [&]
      {
        if (IsUpdateCheckRunning()) return 10; // the parent's check is not the child's
        // A check of the child's own runs and answers there...
        if (CheckInChild(server.Address()) != kUpdateCheckUpdateAvailable) return 11;
        // ...and answers whoever waited there for the parent's check.
        UpdateCheckOutcome outcome;
        if (!FinishedUpdateCheckOutcome(ticket, outcome)) return 12;
        return outcome.result == kUpdateCheckUpdateAvailable ? 0 : 13;
      });
  EXPECT_EQ(child, 0) << "-1: the child did not end; 10 and up: see the child's code";
  EXPECT_EQ(server.Requests(), 1);

  // The parent's check went on meanwhile, and ends when its look-up fails.
  EXPECT_TRUE(IsUpdateCheckRunning());
  corveltest::StalledLookup::EndStalledLookups();
  UpdateCheckOutcome outcome;
  ASSERT_TRUE(corveltest::PollUntil([&] { return FinishedUpdateCheckOutcome(ticket, outcome); },
                                    std::chrono::seconds(10)));
  EXPECT_EQ(outcome.result, kUpdateCheckServiceUnavailable);
  EXPECT_EQ(outcome.errorCode, CURLE_COULDNT_RESOLVE_HOST);
}

// Set in the test's fork handler, which runs before the check's own (handlers that prepare a fork
// run in reverse order of registration, and the check registered its before this one).
std::atomic<bool> gForkArmed{false};
std::atomic<bool> gForking{false};
void NoteFork()
{
  if (gForkArmed) gForking = true;
}

// Whether thread tid of this process sleeps in a futex wait (waits for a lock), as the kernel
// reports the system call it is in.
bool WaitsForALock(pid_t tid)
{
  std::ifstream call("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  return (call >> number) && number == SYS_futex;
}

TEST(BackgroundUpdateCheckFork, AChildForkedWhileTheSlotIsLockedFindsItFree)
{
  // A check has run in this process, so its fork handlers come before the test's.
  const UpdateCheckTicket first = StartBackgroundUpdateCheck("http://127.0.0.1:1/", "2.3.12");
  UpdateCheckOutcome outcome;
  ASSERT_TRUE(corveltest::PollUntil([&] { return FinishedUpdateCheckOutcome(first, outcome); },
                                    std::chrono::seconds(10)));
  static const bool registered = pthread_atfork(NoteFork, nullptr, nullptr) == 0;
  ASSERT_TRUE(registered);

  // Another thread holds the slot's lock, as a worker does when it publishes, until a fork is
  // under way and the forking thread waits for that lock: a fork that did not wait for it would
  // copy it held (the forking thread then never waits, and the lock is let go only after the
  // deadline, long after the child was made).
  struct Hold
  {
    std::atomic<bool> held{false};
    pid_t forker = 0;
  } hold;
  hold.forker = gettid();
  std::thread holder(
      [&]
      {
        RunWithUpdateCheckSlotLocked(
            [](void* context)
            {
              Hold& h = *static_cast<Hold*>(context);
              h.held = true;
              corveltest::PollUntil([] { return gForking.load(); }, std::chrono::seconds(10));
              corveltest::PollUntil([&] { return WaitsForALock(h.forker); }, std::chrono::seconds(10));
            },
            &hold);
      });
  ASSERT_TRUE(corveltest::PollUntil([&] { return hold.held.load(); }, std::chrono::seconds(10)));
  gForkArmed = true;
  const int child = ForkAndExit(
      [&]
      {
        if (IsUpdateCheckRunning()) return 10;
        // The request takes the slot's lock.
        return CheckInChild("http://127.0.0.1:1") == kUpdateCheckServiceUnavailable ? 0 : 11;
      });
  gForkArmed = false;
  holder.join();
  EXPECT_TRUE(gForking) << "the fork did not start while the lock was held";
  EXPECT_EQ(child, 0) << "-1: the child did not end; 10 and up: see the child's code";
  gForking = false;
}

} // namespace

// A forked child ends with the memory of its parent's threads, which it does not have, still
// allocated; the leak sanitizer, where it runs, would report that as the child's leaks.
extern "C" int __lsan_is_turned_off()
{
  return gForkedChild ? 1 : 0;
}
