// Opening addresses: the opener is started with the address as one argument, never through a
// shell, and addresses it would read as options are refused.
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

using namespace graphicstest;

namespace
{
// Puts a stand-in xdg-open first on PATH that writes each argument on a line of its own.
class StubOpener
{
public:
  StubOpener()
  {
    mLog = mFolder.Path() + "/args.txt";
    const std::string script = mFolder.Path() + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << mLog
                          << ".tmp\"\nmv \"" << mLog << ".tmp\" \"" << mLog << "\"\n";
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    mOldPath = path ? path : "";
    setenv("PATH", (mFolder.Path() + ":" + mOldPath).c_str(), 1);
  }
  ~StubOpener() { setenv("PATH", mOldPath.c_str(), 1); }

  // The arguments the stand-in received, once it has run (empty after five seconds without).
  std::vector<std::string> WaitForArguments() const
  {
    for (int i = 0; i < 500; ++i)
    {
      std::ifstream in(mLog);
      if (in)
      {
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
          lines.push_back(line);
        return lines;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
  bool Ran() const { return std::ifstream(mLog).good(); }

private:
  TempFolder mFolder;
  std::string mLog;
  std::string mOldPath;
};

// Collects every child process of this program once it has ended; false when one still runs after
// ten seconds.
bool CollectChildren()
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;)
  {
    const pid_t pid = waitpid(-1, nullptr, WNOHANG);
    if (pid < 0) return errno == ECHILD;
    if (pid == 0 && std::chrono::steady_clock::now() >= end) return false;
    if (pid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Whether this program has a child process, running or ended and not yet collected.
bool HasChildProcess()
{
  errno = 0;
  return !(waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
}
} // namespace

TEST(OpenURL, TheAddressReachesTheOpenerAsOneUntouchedArgument)
{
  const std::vector<std::string> targets = {"https://www.orvanta.example/products/corvel#Changelog",
                                            "/home/user/My Data/CorvelV2; rm -rf $HOME `id` \"quoted\""};
  for (const std::string& target : targets)
  {
    StubOpener opener;
    FakeDelegate delegate;
    auto g = MakeGraphics(delegate);
    EXPECT_TRUE(g->OpenURL(target.c_str()));
    EXPECT_EQ(opener.WaitForArguments(), std::vector<std::string>{target});
  }
}

TEST(OpenURL, EmptyAddressesAndOptionLikeTextsAreRefused)
{
  StubOpener opener;
  FakeDelegate delegate;
  auto g = MakeGraphics(delegate);
  ASSERT_TRUE(CollectChildren());
  EXPECT_FALSE(g->OpenURL(""));
  EXPECT_FALSE(g->OpenURL(nullptr));
  EXPECT_FALSE(g->OpenURL("--help"));
  // No opener was started: not even one that has ended already (it would be a child until collected).
  EXPECT_FALSE(HasChildProcess());
  EXPECT_FALSE(opener.Ran());
}

TEST(OpenURL, AMissingOpenerIsReportedAsFailure)
{
  const char* path = std::getenv("PATH");
  const std::string old = path ? path : "";
  TempFolder empty;
  setenv("PATH", empty.Path().c_str(), 1);
  FakeDelegate delegate;
  auto g = MakeGraphics(delegate);
  EXPECT_FALSE(g->OpenURL("https://example.org"));
  setenv("PATH", old.c_str(), 1);
}
