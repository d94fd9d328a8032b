// The editor's keyboard in a host as a desktop runs it: a window manager (openbox: a press in a
// window focuses and raises it) and a host window that keeps the keyboard the way GTK's and Qt's
// windows do, with Return, Escape and the space bar as the host's own shortcuts. A text entry
// takes the keys every time it opens, even though the window manager and the host focus the
// host's window for the same click; it gives them back when it closes; an entry or a menu closes
// when the user goes on in the host. A message box that arrives later takes the keys only when the
// user has not gone on meanwhile. Keys the host hands over through the view reach an entry too.
#include "core/CorvelV2Params.h"
#include "tests/integration/BundleEditorSession.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/WindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace bundleeditor;

namespace
{
constexpr uint32_t kRaisedSurface = 0x272C34; // the message box's panel

class BundleEditorKeyboard : public BundleEditorTest
{
protected:
  void SetUp() override
  {
    BundleEditorTest::SetUp();
    std::string error;
    ASSERT_TRUE(corveltest::EnsureWindowManager(&error)) << error;
    // No check of its own at opening: the only boxes are those a test asks for.
    S().Set(kOnlineUpdateCheck, 0.0);
    Open(true);
  }

  // toolkitFocus: the host keeps the keyboard as GTK's and Qt's windows do; otherwise its window
  // takes the keys itself and passes them on.
  void Open(bool toolkitFocus)
  {
    corvelhost::EditorOpenOptions options;
    options.toolkitFocus = toolkitFocus;
    S().Open(options);
    ASSERT_TRUE(S().Editor().WindowManagerRuns());
  }

  std::vector<std::string> HostKeys() { return S().Editor().TakeHostKeys(); }
  bool BoxShows() { return PixelAt(S().Snapshot(), {210, 200}) == kRaisedSurface; }
  bool IdleUntilBoxShows()
  {
    return S().IdleUntil([&] { return BoxShows(); }, std::chrono::seconds(30));
  }
};

std::string Joined(const std::vector<std::string>& items)
{
  std::string text;
  for (const std::string& item : items)
    text += (text.empty() ? "" : ", ") + item;
  return "{" + text + "}";
}
} // namespace

TEST_F(BundleEditorKeyboard, EveryEntryTakesTheKeysAndGivesThemBackWhenItCloses)
{
  // The window manager and the host focus the host's window for the very click that opens the
  // entry: each round is one more chance for them to win. Every fourth round ends with Escape.
  constexpr int kRounds = 24;
  S().TakeLines();
  HostKeys();
  std::vector<std::string> faults;
  for (int round = 1; round <= kRounds; ++round)
  {
    const bool commit = round % 4 != 0;
    const std::string hz = std::to_string(1000 + 10 * round);
    S().DoubleClick(kCenterFrequency);
    S().Key(hz);
    S().Key(commit ? "Return" : "Escape");
    // The host's transport key: the host has the keyboard again.
    S().Key(" ");
    const std::vector<std::string> edits = BundleEditorSession::Edits(S().TakeLines(), "Center Frequency");
    const std::vector<std::string> expectedEdits =
        commit ? std::vector<std::string>{hz} : std::vector<std::string>{};
    const std::vector<std::string> hostKeys = HostKeys();
    if (edits != expectedEdits || hostKeys != std::vector<std::string>{"space"})
      faults.push_back("round " + std::to_string(round) + ": edits " + Joined(edits) + ", host keys " +
                       Joined(hostKeys));
  }
  EXPECT_TRUE(faults.empty()) << Joined(faults);
  // The entry asked the host for its focus the XEmbed way too.
  EXPECT_GE(S().Editor().FocusRequests(), kRounds);
}

TEST_F(BundleEditorKeyboard, ClicksInsideTheEditorDoWhatTheyDoWithoutAWindowManager)
{
  // The window manager holds every press, focuses the host's window for it, and only then lets it
  // on to the editor, which so hears that it lost the keyboard before it hears the press. That is
  // no going elsewhere: the list, menu or entry stays for the press, which picks the item or
  // places the caret, and the entry has the keys again afterwards.
  for (const bool toolkitFocus : {true, false})
  {
    SCOPED_TRACE(toolkitFocus ? "a host that keeps the keyboard as toolkits do"
                              : "a host whose window has the keys");
    S().Close();
    S().Set(kQuality, 0.0);
    S().Set(kToggleTooltips, 1.0);
    S().Set(kCFrequency, 1000.0);
    Open(toolkitFocus);
    S().TakeLines();
    HostKeys();

    // "Quality": its list, then "Max".
    S().Click({48, 69});
    S().Click({56, 199});
    EXPECT_EQ(BundleEditorSession::Edits(S().TakeLines(), "Quality"), std::vector<std::string>{"4"});

    // The plug-in menu, then "Tooltips", which lies over the "Gain" knob: the menu takes the click.
    S().Click(kPluginMenuButton);
    S().Click({65, 255});
    const std::vector<std::string> lines = S().TakeLines();
    EXPECT_EQ(BundleEditorSession::Edits(lines, "Toggle Tooltips"), std::vector<std::string>{"0"});
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line)
                            { return line.find("\"Gain\"") != std::string::npos; }),
              0)
        << Joined(lines);

    // A typed value, a click inside it to place the caret, Return: the value is sent, and the
    // host's keys are its own again.
    S().DoubleClick(kCenterFrequency);
    S().Key("2500");
    S().Click(kCenterFrequency);
    S().Key("Return");
    EXPECT_EQ(BundleEditorSession::Edits(S().TakeLines(), "Center Frequency"),
              std::vector<std::string>{"2500"});
    S().Key(" ");
    if (toolkitFocus)
    {
      EXPECT_EQ(HostKeys(), std::vector<std::string>{"space"});
    }
  }
}

TEST_F(BundleEditorKeyboard, GoingOnInTheHostCancelsAnEntryAndClosesAMenu)
{
  S().ClickHost();
  const corvelhost::WindowImage quiet = S().Snapshot(); // the pointer is away from the editor
  S().TakeLines();
  HostKeys();

  // In another window of the host, and in the host's own part of the editor's window (its title
  // bar: the window manager gives the host the keyboard, and the host's toolkit keeps its focus
  // on the view, as GTK does for a click on a toolbar).
  struct Elsewhere
  {
    const char* name;
    void (BundleEditorSession::*click)();
  };
  for (const Elsewhere& elsewhere :
       {Elsewhere{"the host's main window", &BundleEditorSession::ClickHost},
        Elsewhere{"the editor window's title bar", &BundleEditorSession::ClickHostTitleBar}})
  {
    SCOPED_TRACE(elsewhere.name);
    // Typed, not confirmed: nothing reaches the plug-in, and the keys are the host's again.
    S().DoubleClick(kCenterFrequency);
    S().Key("5");
    (S().*elsewhere.click)();
    S().Key("Return");
    EXPECT_TRUE(BundleEditorSession::Edits(S().TakeLines(), "Center Frequency").empty());
    EXPECT_EQ(HostKeys(), std::vector<std::string>{"Return"});
    EXPECT_DOUBLE_EQ(S().Get(kCFrequency), 1000.0);
    EXPECT_EQ(DifferingPixels(quiet, S().Snapshot(), 0, 0, 420, 400), 0) << "the entry still shows";

    // The plug-in menu closes without a choice.
    S().Click(kPluginMenuButton);
    EXPECT_GT(DifferingPixels(quiet, S().Snapshot(), 7, 30, 300, 380), 1000) << "the menu did not open";
    (S().*elsewhere.click)();
    S().Key("Return");
    EXPECT_EQ(DifferingPixels(quiet, S().Snapshot(), 0, 0, 420, 400), 0) << "the menu still shows";
    EXPECT_EQ(HostKeys(), std::vector<std::string>{"Return"});
    EXPECT_TRUE(S().TakeLines().empty());
  }
}

TEST_F(BundleEditorKeyboard, ABoxThatArrivesLaterTakesTheKeysOnlyWhenTheUserHasNotGoneOn)
{
  // The answer to "Check for update ..." comes while the user is busy in the host: its box shows,
  // and the keys stay with the host.
  std::optional<corveltest::LoopbackHttpServer> slow(std::in_place);
  slow->Stall();
  corveltest::ScopedEnvironmentVariable service("CORVEL_UPDATE_URL", slow->Address());
  S().ChooseFromPluginMenu(kMenuCheckForUpdate);
  S().ClickHost();
  S().Hover(kBarePanel); // passing over the editor is no input there
  HostKeys();
  slow.reset(); // the service goes away: "Service not available"
  ASSERT_TRUE(IdleUntilBoxShows()) << "no box";
  S().Key("Return");
  EXPECT_EQ(HostKeys(), std::vector<std::string>{"Return"});
  EXPECT_TRUE(BoxShows());
  // It closes with a click on its OK, which gives the keys back.
  S().Click({267, 231});
  EXPECT_FALSE(BoxShows());
  S().Key(" ");
  EXPECT_EQ(HostKeys(), std::vector<std::string>{"space"});

  // Asked for and waited for in the editor: the box takes the keys, and Return closes it.
  corveltest::LoopbackHttpServer fast;
  fast.Answer("2.3.13");
  setenv("CORVEL_UPDATE_URL", fast.Address().c_str(), 1);
  S().ChooseFromPluginMenu(kMenuCheckForUpdate);
  ASSERT_TRUE(IdleUntilBoxShows()) << "no box";
  S().Key("Return");
  EXPECT_FALSE(BoxShows());
  EXPECT_TRUE(HostKeys().empty());
}

TEST_F(BundleEditorKeyboard, KeysTheHostHandsOverReachAnEntryWhicheverWayItCodesThem)
{
  // Hosts that keep the keyboard pass keys on through IPlugView::onKeyDown: with a key code, or
  // with the character alone. Nothing open: the host keeps Return and the space bar.
  vst3::IPlugView* view = S().Editor().View();
  EXPECT_EQ(view->onKeyDown(0, 4, 0), vst3::kResultFalse);
  EXPECT_EQ(view->onKeyDown(u' ', 7, 0), vst3::kResultFalse);
  struct Case
  {
    const char* how;
    vst3::char16 key;
    vst3::int16 keyCode;
    bool commits;
  };
  const Case cases[] = {
      {"Return by key code", 0, 4, true},        {"Return as a character", u'\r', 0, true},
      {"Enter by key code", 0, 19, true},        {"Escape by key code", 0, 6, false},
      {"Escape as a character", 0x1B, 0, false},
  };
  S().TakeLines();
  double expected = 1000.0;
  for (const Case& c : cases)
  {
    S().DoubleClick(kCenterFrequency);
    const double typed = expected + 100.0;
    for (char digit : std::to_string(static_cast<int>(typed)))
      EXPECT_EQ(view->onKeyDown(static_cast<vst3::char16>(digit), 0, 0), vst3::kResultTrue) << c.how;
    EXPECT_EQ(view->onKeyDown(c.key, c.keyCode, 0), vst3::kResultTrue) << c.how;
    S().Idle(1);
    if (c.commits) expected = typed;
    EXPECT_DOUBLE_EQ(S().Get(kCFrequency), expected) << c.how;
    // Closed either way: the next key is the host's.
    EXPECT_EQ(view->onKeyDown(0, 4, 0), vst3::kResultFalse) << c.how;
  }
}
