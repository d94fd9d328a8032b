// Opening addresses: the opener is started with the address as one argument, never through a
// shell, and addresses it would read as options are refused.
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/RecordingOpener.h"

#include <gtest/gtest.h>

using namespace graphicstest;
using corveltest::RecordingOpener;

TEST(OpenURL, TheAddressReachesTheOpenerAsOneUntouchedArgument)
{
  const std::vector<std::string> targets = {"https://www.orvanta.example/products/corvel#Changelog",
                                            "/home/user/My Data/CorvelV2; rm -rf $HOME `id` \"quoted\""};
  for (const std::string& target : targets)
  {
    RecordingOpener opener;
    FakeDelegate delegate;
    auto g = MakeGraphics(delegate);
    EXPECT_TRUE(g->OpenURL(target.c_str()));
    EXPECT_EQ(opener.AllCalls(), std::vector<std::string>{target}); // one call, one argument
  }
}

TEST(OpenURL, EmptyAddressesAndOptionLikeTextsAreRefused)
{
  RecordingOpener opener;
  FakeDelegate delegate;
  auto g = MakeGraphics(delegate);
  const std::vector<pid_t> before = RecordingOpener::StandIns(false);
  EXPECT_FALSE(g->OpenURL(""));
  EXPECT_FALSE(g->OpenURL(nullptr));
  EXPECT_FALSE(g->OpenURL("--help"));
  // No opener was started: a process started is there until collected, even when it has ended.
  EXPECT_EQ(RecordingOpener::StandIns(false), before);
  EXPECT_TRUE(opener.AllCalls().empty());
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
