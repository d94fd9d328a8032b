// The update check against a real HTTP server on the loopback address: the answers and what each
// is taken for, redirects, failed and stalled transfers, oversized answers, schemes other than
// http, and the product name, URL and result texts.
#include "presets/IMPlugPaths.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/StalledLookup.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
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
// A bounded transfer must end within its bound; the margin covers a loaded machine.
constexpr auto kTransferDeadline = std::chrono::milliseconds(kUpdateTransferTimeoutMs * 3);
// How long a test waits for the outcome of a check at most.
constexpr auto kOutcomeDeadline = std::chrono::seconds(30);

// The plug-in's mixin with its update-check diagnostics in view.
struct DiagnosedPaths : IMPlugPaths
{
  using IMPlugPaths::mErrorCode;
  using IMPlugPaths::mErrorText;
};

struct Outcome
{
  int32_t result;
  int32_t errorCode;
  std::string errorText;
  std::chrono::steady_clock::duration elapsed;
};

// One request as the plug-in makes it, with the service address pointed at address: the check runs
// in the background, and this waits for its outcome (a missing outcome fails the test).
Outcome Check(const std::string& address)
{
  ScopedEnvironmentVariable service(kUpdateUrlEnvironmentVariable, address);
  DiagnosedPaths paths;
  const auto start = std::chrono::steady_clock::now();
  const uint64_t ticket = RequestUpdateCheck(paths, "CorvelV2", kLocalVersion);
  int32_t result = kUpdateCheckNoClient;
  bool finished = false;
  while (!(finished = TakeUpdateCheckResult(paths, ticket, result)) &&
         std::chrono::steady_clock::now() - start < kOutcomeDeadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(finished) << "the check of " << address << " never finished";
  return {result, paths.mErrorCode, paths.mErrorText, std::chrono::steady_clock::now() - start};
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
    EXPECT_NE(outcome.errorCode, 0); // the library's word for a stopped transfer
    EXPECT_LT(outcome.elapsed, kTransferDeadline);
    EXPECT_FALSE(server.LongAnswerCompleted());
  }
}

TEST(UpdateCheckTransfers, AFailedTransferIsServiceNotAvailableWithinTheBound)
{
  ClosedPort closed;
  ASSERT_NE(closed.Port(), 0);
  LoopbackHttpServer stalling;
  ASSERT_NE(stalling.Port(), 0);
  stalling.Stall();
  ASSERT_TRUE(corveltest::StalledLookup::Loaded()) << "the stalled-lookup library is not preloaded";

  const struct
  {
    std::string address;
    const char* what;
  } cases[] = {
      {closed.Address(), "a closed port"},
      {stalling.Address(), "a server that accepts and never answers"},
      {"http://127.0.0.1:99999", "an address libcurl cannot use"},
      // The look-up thread is left sleeping when the bound ends the transfer.
      {corveltest::kStalledServiceAddress, "a name server that never answers"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const Outcome outcome = Check(c.address);
    EXPECT_EQ(outcome.result, kUpdateCheckServiceUnavailable);
    EXPECT_STREQ(UpdateCheckResultText(outcome.result), "Service not available");
    EXPECT_GT(outcome.errorCode, 0);
    EXPECT_FALSE(outcome.errorText.empty());
    EXPECT_NE(outcome.errorText, "No error");
    EXPECT_LT(outcome.elapsed, kTransferDeadline);
  }
  EXPECT_EQ(stalling.Requests(), 1);
  EXPECT_EQ(corveltest::StalledLookup::Lookups(), 1);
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
