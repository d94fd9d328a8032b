// The update check against a real HTTP server on the loopback address: the answers and what each
// is taken for, redirects, failed and stalled transfers and which time-out ends them, a transfer
// stopped from outside, oversized answers, schemes other than http, and the product name, URL and
// result texts. The time-outs the product uses are long (a slow network gets its time); the tests
// pass shorter ones where a time-out is to end a transfer.
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/StalledLookup.h"
#include "update/BackgroundUpdateCheck.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{

using corveltest::LoopbackHttpServer;
using corveltest::ScopedEnvironmentVariable;

constexpr char kLocalVersion[] = "2.3.12";
// How long a test waits for the outcome of a check at most: far beyond the short time-outs the
// tests pass, short of the product's own.
constexpr auto kOutcomeDeadline = std::chrono::seconds(20);
// Time-outs that end a stalled transfer soon.
constexpr UpdateTransferTimeouts kShortTimeouts{500, 1500};

struct Outcome
{
  int32_t result = kUpdateCheckNoClient;
  int32_t errorCode = -1;
  std::string errorText;
};

// One check in the background, as the plug-in starts it but with the given time-outs, against
// address; this waits for its outcome (a missing outcome fails the test).
Outcome Check(const std::string& address, const UpdateTransferTimeouts& timeouts = {})
{
  char url[kUpdateCheckTextSize];
  {
    ScopedEnvironmentVariable service(kUpdateUrlEnvironmentVariable, address);
    MakeUpdateCheckUrl("CorvelV2", url);
  }
  const UpdateCheckTicket ticket = StartBackgroundUpdateCheck(url, kLocalVersion, timeouts);
  UpdateCheckOutcome outcome;
  EXPECT_TRUE(corveltest::PollUntil([&] { return FinishedUpdateCheckOutcome(ticket, outcome); }, kOutcomeDeadline))
      << "the check of " << address << " never finished";
  return {outcome.result, outcome.errorCode, outcome.errorText};
}

// A port on the loopback address that refuses connections: bound, never listening.
class ClosedPort
{
public:
  ClosedPort()
  {
    mFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (mFd >= 0 && bind(mFd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      mPort = ntohs(address.sin_port);
  }
  ~ClosedPort()
  {
    if (mFd >= 0) close(mFd);
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(mPort); }
  int Port() const { return mPort; }

private:
  int mFd = -1;
  int mPort = 0;
};

struct AnswerCase
{
  const char* body;
  int32_t result;
  const char* text;
};

TEST(UpdateCheckAnswers, EachAnswerIsComparedWithTheLocalVersion)
{
  LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0);
  const AnswerCase cases[] = {
      {"2.3.13", kUpdateCheckUpdateAvailable, "Plugin update is available"},
      {"2.4.0", kUpdateCheckUpdateAvailable, "Plugin update is available"},
      {"10.0.0", kUpdateCheckUpdateAvailable, "Plugin update is available"},
      {"2.3.12", kUpdateCheckUpToDate, "Plugin is up to date"},
      {"2.3.11", kUpdateCheckOlderAvailable, "Older plugin version available"},
      {"1.99.99", kUpdateCheckOlderAvailable, "Older plugin version available"},
      // White space before the numbers and anything after them are ignored.
      {" 2.3.12\n", kUpdateCheckUpToDate, "Plugin is up to date"},
      {"2.3.12-beta", kUpdateCheckUpToDate, "Plugin is up to date"},
      {"v2.3.12", kUpdateCheckProductNotFound, "Product not found"},
      {"2.3", kUpdateCheckProductNotFound, "Product not found"},
      {"", kUpdateCheckProductNotFound, "Product not found"},
      // Minor and patch numbers above 99 carry into the next field.
      {"2.2.112", kUpdateCheckUpToDate, "Plugin is up to date"},
      {"2.3.100", kUpdateCheckUpdateAvailable, "Plugin update is available"},
      // Numbers beyond any version still compare.
      {"99999999999.0.0", kUpdateCheckUpdateAvailable, "Plugin update is available"},
      {"-99999999999.0.0", kUpdateCheckOlderAvailable, "Older plugin version available"},
  };
  for (const AnswerCase& c : cases)
  {
    SCOPED_TRACE(std::string("answer \"") + c.body + "\"");
    server.Answer(c.body);
    const Outcome outcome = Check(server.Address());
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_STREQ(UpdateCheckResultText(outcome.result), c.text);
    EXPECT_EQ(outcome.errorCode, 0);
    EXPECT_EQ(outcome.errorText, "No error");
  }
  EXPECT_EQ(server.Requests(), static_cast<int>(std::size(cases)));
  EXPECT_EQ(server.LastRequestLine(), "GET /versioncheck?productname=CorvelV2 HTTP/1.1");
}

TEST(UpdateCheckAnswers, TheStatusIsNotLookedAtAndRedirectsAreNotFollowed)
{
  LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0);

  server.Answer("<html><body><h1>404 Not Found</h1></body></html>", 404, "Content-Type: text/html\r\n");
  EXPECT_EQ(Check(server.Address()).result, kUpdateCheckProductNotFound);

  // The redirect's own body is the answer; following it would be a second request here.
  server.Answer("2.3.13", 302, "Location: " + server.Address() + "/elsewhere\r\n");
  const Outcome redirected = Check(server.Address());
  EXPECT_EQ(redirected.result, kUpdateCheckUpdateAvailable);
  EXPECT_EQ(redirected.errorCode, 0);
  EXPECT_EQ(server.Requests(), 2);
}

TEST(UpdateCheckAnswers, AnAnswerIsReadUpToTheLimitAndJudgedByItsBeginning)
{
  LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0);
  constexpr size_t kHugeBody = 64 * 1024 * 1024;

  // Exactly at the limit: read in full.
  server.AnswerLong("2.3.13\n", kUpdateAnswerLimitBytes);
  const Outcome atLimit = Check(server.Address());
  EXPECT_EQ(atLimit.result, kUpdateCheckUpdateAvailable);
  EXPECT_EQ(atLimit.errorCode, 0);
  EXPECT_TRUE(server.LongAnswerCompleted());

  // Megabytes: the transfer stops at the limit (the server cannot send it all), and the part kept
  // decides as the whole answer would.
  const struct
  {
    const char* prefix;
    int32_t result;
  } cases[] = {{"2.3.13\n", kUpdateCheckUpdateAvailable}, {"<html>", kUpdateCheckProductNotFound}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.prefix);
    server.AnswerLong(c.prefix, kHugeBody);
    const Outcome outcome = Check(server.Address());
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.errorCode, CURLE_WRITE_ERROR); // stopped by the limit, not by a time-out
    EXPECT_FALSE(server.LongAnswerCompleted());
  }
}

TEST(UpdateCheckTransfers, AFailedTransferIsServiceNotAvailable)
{
  ClosedPort closed;
  ASSERT_NE(closed.Port(), 0);
  LoopbackHttpServer stalling;
  ASSERT_NE(stalling.Port(), 0);
  stalling.Stall();
  ASSERT_TRUE(corveltest::StalledLookup::Loaded()) << "the stalled-lookup library is not preloaded";
  const int lookups = corveltest::StalledLookup::Lookups();

  const struct
  {
    std::string address;
    int32_t code;
    const char* what;
  } cases[] = {
      {closed.Address(), CURLE_COULDNT_CONNECT, "a closed port"},
      // Connected: only the whole transfer's bound ends it.
      {stalling.Address(), CURLE_OPERATION_TIMEDOUT, "a server that accepts and never answers"},
      {"http://127.0.0.1:99999", CURLE_URL_MALFORMAT, "an address libcurl cannot use"},
      // The look-up thread is left waiting when the time-out ends the transfer.
      {corveltest::kStalledServiceAddress, CURLE_OPERATION_TIMEDOUT, "a name server that never answers"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const Outcome outcome = Check(c.address, kShortTimeouts);
    EXPECT_EQ(outcome.result, kUpdateCheckServiceUnavailable);
    EXPECT_STREQ(UpdateCheckResultText(outcome.result), "Service not available");
    EXPECT_EQ(outcome.errorCode, c.code);
    EXPECT_EQ(outcome.errorText, curl_easy_strerror(static_cast<CURLcode>(c.code)));
  }
  EXPECT_EQ(stalling.Requests(), 1);
  EXPECT_EQ(corveltest::StalledLookup::Lookups(), lookups + 1);
}

TEST(UpdateCheckTransfers, TheConnectTimeOutCoversTheNameLookUpAndNotTheAnswer)
{
  ASSERT_TRUE(corveltest::StalledLookup::Loaded()) << "the stalled-lookup library is not preloaded";
  // A short connect time-out and the product's long overall one: a name that never resolves is
  // given up at the connect time-out (the overall one would pass the test's deadline)...
  const UpdateTransferTimeouts shortConnect{1000, kUpdateTransferTimeoutMs};
  const Outcome stalled = Check(corveltest::kStalledServiceAddress, shortConnect);
  EXPECT_EQ(stalled.result, kUpdateCheckServiceUnavailable);
  EXPECT_EQ(stalled.errorCode, CURLE_OPERATION_TIMEDOUT);

  // ...while a service that is slow to answer once connected is waited for.
  LoopbackHttpServer slow;
  ASSERT_NE(slow.Port(), 0);
  slow.Answer("2.3.13");
  slow.DelayAnswers(std::chrono::milliseconds(3 * shortConnect.connectMs));
  const Outcome answered = Check(slow.Address(), shortConnect);
  EXPECT_EQ(answered.result, kUpdateCheckUpdateAvailable);
  EXPECT_EQ(answered.errorCode, CURLE_OK);
}

// A transfer with the product's time-outs, stopped from outside (as the process's exit stops it)
// once it has reached the phase a case names: it ends at once as failed, with libcurl's code for
// an abort, and leaves a look-up thread that has not returned behind instead of waiting for it.
TEST(UpdateCheckTransfers, AStopEndsTheTransferInEveryPhase)
{
  ASSERT_TRUE(corveltest::StalledLookup::Loaded()) << "the stalled-lookup library is not preloaded";
  LoopbackHttpServer silent;
  ASSERT_NE(silent.Port(), 0);
  silent.Stall();
  const int lookups = corveltest::StalledLookup::Lookups();

  const struct
  {
    std::string address;
    std::function<bool()> reached;
    const char* what;
  } cases[] = {
      {corveltest::kStalledServiceAddress,
       [&] { return corveltest::StalledLookup::Lookups() == lookups + 1; }, "during the name look-up"},
      {silent.Address(), [&] { return silent.Requests() == 1; }, "while waiting for the answer"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::string url = c.address + "/versioncheck?productname=CorvelV2";
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    char errorText[kUpdateCheckTextSize] = {};
    int32_t errorCode = -1;
    int32_t result = kUpdateCheckNoClient;
    std::thread transfer(
        [&]
        {
          result = CheckForUpdate(kLocalVersion, url.c_str(), errorText, &errorCode, {}, &stop);
          done = true;
        });
    const bool reached = corveltest::PollUntil(c.reached, kOutcomeDeadline);
    stop = true;
    const bool ended = corveltest::PollUntil([&] { return done.load(); }, kOutcomeDeadline);
    if (!ended) corveltest::StalledLookup::EndStalledLookups(); // a transfer that waits for its look-up
    transfer.join();
    ASSERT_TRUE(reached) << "the transfer never got there";
    EXPECT_TRUE(ended) << "the stopped transfer went on";
    EXPECT_EQ(result, kUpdateCheckServiceUnavailable);
    EXPECT_EQ(errorCode, CURLE_ABORTED_BY_CALLBACK);
  }
}

TEST(UpdateCheckTransfers, OnlyHttpAndHttpsAreSpoken)
{
  // A folder whose "versioncheck" file would read as a newer version, were it opened.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("corvel-update-service-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "versioncheck") << "9.9.9\n";
  LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0);
  server.Answer("9.9.9");
  const std::string loopback = "127.0.0.1:" + std::to_string(server.Port());

  for (const std::string& address :
       {"file://" + folder.string(), "ftp://" + loopback, "gopher://" + loopback, "dict://" + loopback})
  {
    SCOPED_TRACE(address);
    const Outcome outcome = Check(address);
    EXPECT_EQ(outcome.result, kUpdateCheckServiceUnavailable);
    EXPECT_NE(outcome.errorCode, 0);
  }
  EXPECT_EQ(server.Connections(), 0);
  std::filesystem::remove_all(folder);
}

TEST(UpdateCheckRequest, TheUrlIsTheServiceAddressWithTheProductName)
{
  char url[kUpdateCheckTextSize];
  {
    ScopedEnvironmentVariable service(kUpdateUrlEnvironmentVariable, "http://127.0.0.1:8080");
    MakeUpdateCheckUrl("CorvelV2", url);
    EXPECT_STREQ(url, "http://127.0.0.1:8080/versioncheck?productname=CorvelV2");
    // The name is a constant of the build and goes in as it is; the URL is cut at the buffer.
    const std::string longName(2 * kUpdateCheckTextSize, 'n');
    MakeUpdateCheckUrl(longName.c_str(), url);
    EXPECT_EQ(std::string(url).size(), static_cast<size_t>(kUpdateCheckTextSize - 1));
  }
  // Empty or unset: the address of the build (only formatted here, never asked).
  for (const bool unset : {false, true})
  {
    ScopedEnvironmentVariable service(kUpdateUrlEnvironmentVariable, "");
    if (unset) unsetenv(kUpdateUrlEnvironmentVariable);
    MakeUpdateCheckUrl("CorvelV2", url);
    EXPECT_EQ(std::string(url),
              std::string(CORVEL_EXPECTED_UPDATE_URL) + "/versioncheck?productname=CorvelV2");
  }
}

TEST(UpdateCheckRequest, ProductNamesAndResultTexts)
{
  const std::string longName(2 * kUpdateCheckTextSize, 'p');
  const struct
  {
    std::string name, sent;
  } names[] = {{"CorvelV2", "CorvelV2"},
               {"CorvelV2nogpu", "CorvelV2"},
               {"SomeOtherProduct", "SomeOtherProduct"},
               {"nogpu", "nogpu"},
               {longName, longName.substr(0, kUpdateCheckTextSize - 1)}};
  for (const auto& n : names)
  {
    char mapped[kUpdateCheckTextSize];
    MapProductName(n.name.c_str(), mapped);
    EXPECT_EQ(mapped, n.sent);
  }

  const struct
  {
    int32_t result;
    const char* text;
  } texts[] = {{-1, "Unknown"},
               {0, "Service not available"},
               {1, "Product not found"},
               {2, "Unknown"},
               {3, "Plugin is up to date"},
               {4, "Plugin update is available"},
               {5, "Older plugin version available"},
               {6, "Unknown"}};
  for (const auto& t : texts)
    EXPECT_STREQ(UpdateCheckResultText(t.result), t.text) << t.result;
}

} // namespace
