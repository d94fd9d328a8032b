// corvel-host editor as users run it on the built bundle: it opens the bundle's editor at the scale
// asked for, plays automation through its audio thread, prints the gestures the host hears, opens
// the manual by its absolute path, and fails with a clear message and a non-zero exit without an X
// display or with a bad command line.
#include "tests/support/HostProcess.h"
#include "tests/support/RecordingOpener.h"
#include "tests/support/TempDataHome.h"
#include "tests/support/XvfbDisplay.h"
#include "tools/WindowImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace
{

using corveltest::ProcessResult;

ProcessResult RunEditor(std::vector<std::string> options)
{
  // The subcommand and bundle go in front, so each test's options follow BUNDLE as the usage line
  // "editor BUNDLE [...]" expects.
  options.insert(options.begin(), {"editor", CORVEL_BUNDLE_PATH});
  return corveltest::RunProcess(CORVEL_HOST_PATH, options);
}

// Removes an environment variable for the life of the object (the tool inherits the environment).
class UnsetVariable
{
public:
  // The old value is saved before unsetting, so the destructor can tell a variable that was set
  // from one that never was.
  explicit UnsetVariable(const char* name) : mName(name)
  {
    if (const char* value = std::getenv(name)) mSaved = value;
    unsetenv(name);
  }
  ~UnsetVariable()
  {
    // Only a variable that was set is restored; one that was unset before stays unset.
    if (mSaved) setenv(mName, mSaved->c_str(), 1);
  }

private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* mName;
  std::optional<std::string> mSaved;
};

class CorvelHostEditor : public testing::Test
{
protected:
  // A failed ASSERT in SetUp ends the test before its body, so no test runs the tool without an X
  // server.
  void SetUp() override
  {
    std::string error;
    // An empty display name means no server could be had, and the reason is in error.
    ASSERT_FALSE(corveltest::EnsureXvfbDisplay(&error).empty()) << error;
  }
};

TEST_F(CorvelHostEditor, SaysSoWhenThereIsNoDisplay)
{
  // SetUp has already made a display, so DISPLAY is removed afterwards, and only for this test's
  // scope.
  UnsetVariable display("DISPLAY");
  const ProcessResult run = RunEditor({"--click", "10,10"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("DISPLAY is not set"), std::string::npos) << run.err;
  // stdout must stay empty: the tool fails before printing anything.
  EXPECT_EQ(run.out, "");
}

TEST_F(CorvelHostEditor, OpensTheBundlesEditorAtTheScaleAndWritesItsSnapshot)
{
  char snapshot[] = "/tmp/corvel-editor-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so snapshot then holds the directory's real name.
  ASSERT_NE(mkdtemp(snapshot), nullptr);
  const std::string png = std::string(snapshot) + "/editor.png";
  const ProcessResult run = RunEditor({"--scale", "2", "--idle", "1", "--snapshot", png});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The scale was set through the controller before the view was asked for.
  EXPECT_EQ(run.out.rfind("Set \"GUI Scale\" to 2.00\n", 0), 0u) << run.out;
  // 840x800 is the 420x400 view at scale 1, doubled.
  EXPECT_NE(run.out.find("view 840x800\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("snapshot 840x800 written to " + png), std::string::npos) << run.out;
  EXPECT_EQ(access(png.c_str(), F_OK), 0);
  // The file goes first, since rmdir removes only an empty directory.
  unlink(png.c_str());
  rmdir(snapshot);
}

std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline splits on '\n' and drops the separator; a trailing newline adds no empty line, and
  // empty text gives no lines.
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The "Slope" knob's square on a snapshot at scale 1 differs in that many pixels.
int KnobDifference(const corvelhost::WindowImage& a, const corvelhost::WindowImage& b)
{
  int n = 0;
  // The square runs over x 83..336 and y 131..384, 254 by 254, so up to 64516 pixels can differ.
  for (int y = 131; y < 385; ++y)
    for (int x = 83; x < 337; ++x)
      n += a.At(x, y) != b.At(x, y);
  return n;
}

TEST_F(CorvelHostEditor, AutomationThroughTheAudioThreadShowsOnTheKnob)
{
  corveltest::TempDataHome folder;
  struct Run
  {
    std::vector<std::string> options;
    corvelhost::WindowImage image;
  };
  Run runs[] = {
      {{"--idle", "5"}, {}},                            // as it opens: 50
      {{"--set", "Slope=100", "--idle", "5"}, {}},      // set as a host's own controls set it
      {{"--automate", "Slope=100", "--idle", "5"}, {}}, // through process() only
  };
  // Each run writes its own N.png in the temporary folder, so no run's image can stand in for
  // another's.
  for (size_t i = 0; i < std::size(runs); ++i)
  {
    const std::string png = (folder.Path() / (std::to_string(i) + ".png")).string();
    std::vector<std::string> options = runs[i].options;
    options.insert(options.end(), {"--snapshot", png});
    const ProcessResult run = RunEditor(options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string error;
    ASSERT_TRUE(corvelhost::ReadPng(png, runs[i].image, error)) << error;
    // The host set the value: the editor sends nothing back.
    EXPECT_EQ(run.out.find("edit \"Slope\""), std::string::npos) << run.out;
  }
  // Setting 100 must visibly change the knob from its opening 50; more than 100 pixels rules out
  // noise.
  EXPECT_GT(KnobDifference(runs[0].image, runs[1].image), 100);
  // Identical pixels show that automation through process() alone reaches the knob exactly as a
  // host's own set does.
  EXPECT_EQ(KnobDifference(runs[1].image, runs[2].image), 0);
}

TEST_F(CorvelHostEditor, ADragPrintsOneBeginAndOneEndAroundItsEdits)
{
  // Presses at 210,258 and moves straight up by 127 units.
  const ProcessResult run = RunEditor({"--drag", "210,258,0,-127"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> slope;
  for (const std::string& line : Lines(run.out))
    if (line.find("\"Slope\"") != std::string::npos) slope.push_back(line);
  // At least a begin, one edit and an end.
  ASSERT_GE(slope.size(), 3u) << run.out;
  EXPECT_EQ(slope.front(), "begin \"Slope\"");
  EXPECT_EQ(slope.back(), "end \"Slope\"");
  // Exactly one begin and one end, so the edits between them make a single gesture.
  EXPECT_EQ(std::count(slope.begin(), slope.end(), "begin \"Slope\""), 1) << run.out;
  EXPECT_EQ(std::count(slope.begin(), slope.end(), "end \"Slope\""), 1) << run.out;
  // An eighth of the range: 127 units of the knob's 254, geared 4.
  EXPECT_EQ(slope[slope.size() - 2], "edit \"Slope\" = 62.5") << run.out;
}

TEST_F(CorvelHostEditor, AnAbsoluteDragEndsWhereARelativeOneDoes)
{
  // Positions, as a tablet or xdotool give them, move the knob as far as offsets do.
  const ProcessResult run = RunEditor({"--drag", "210,258,0,-127,absolute"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> slope;
  for (const std::string& line : Lines(run.out))
    if (line.find("\"Slope\"") != std::string::npos) slope.push_back(line);
  ASSERT_GE(slope.size(), 3u) << run.out;
  EXPECT_EQ(slope.back(), "end \"Slope\"");
  // The last edit before the end must match the relative drag's 62.5.
  EXPECT_EQ(slope[slope.size() - 2], "edit \"Slope\" = 62.5") << run.out;
}

TEST_F(CorvelHostEditor, AnAutomatedParameterMustExist)
{
  const ProcessResult run = RunEditor({"--automate", "Nope=1"});
  // An unknown name is a usage error, code 2, like a bad command line.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("no parameter named \"Nope\""), std::string::npos) << run.err;
}

TEST_F(CorvelHostEditor, TheManualOpensByItsAbsolutePathWhenTheBundleWasGivenByARelativeOne)
{
  corveltest::RecordingOpener opener;
  // canonical makes the path absolute with links resolved, so it can be compared with what the
  // opener gets.
  const std::filesystem::path bundle = std::filesystem::canonical(CORVEL_BUNDLE_PATH);
  const std::filesystem::path relative = std::filesystem::relative(bundle, std::filesystem::current_path());
  // Without a truly relative path the test would not show that the tool turns it into an absolute
  // one.
  ASSERT_TRUE(relative.is_relative());
  // The plug-in menu's "Open manual ..." (three Downs from its top).
  const ProcessResult run =
      corveltest::RunProcess(CORVEL_HOST_PATH, {"editor", relative.string(), "--click", "19,19", "--key",
                                                "Down", "--key", "Down", "--key", "Down", "--key", "Return"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Waits for the opener to record one call; exactly one path must have been opened.
  const std::vector<std::string> calls = opener.WaitForCalls(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (bundle / "Contents" / "Resources" / "CorvelV2 manual.pdf").string());
}

struct BadEditorLine
{
  // Names the case when GoogleTest prints the parameter.
  const char* what;
  std::vector<std::string> options;
  // Text that must appear somewhere in stderr.
  const char* errorText;
};

// GoogleTest uses PrintTo to print a parameter, so a failure names the case by its what instead of
// dumping bytes.
void PrintTo(const BadEditorLine& c, std::ostream* os)
{
  *os << c.what;
}

// Derived from the editor fixture, so each command line is also tried with a display present.
class CorvelHostEditorUsage : public CorvelHostEditor, public testing::WithParamInterface<BadEditorLine>
{
};

TEST_P(CorvelHostEditorUsage, ExitsWithTheUsageCodeAndSaysWhy)
{
  const ProcessResult run = RunEditor(GetParam().options);
  EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
  EXPECT_NE(run.err.find(GetParam().errorText), std::string::npos) << run.err;
  // Each bad line must print the reason and the usage line, and exit 2.
  EXPECT_NE(run.err.find("usage: corvel-host editor BUNDLE"), std::string::npos) << run.err;
}

// Among these, a wheel DELTA of 0 or 1.5 and a scale of 9, outside 0.50 to 3.00, fail as values;
// --mod fails when it follows the pointer action it would have to modify.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, CorvelHostEditorUsage,
    testing::Values(
        BadEditorLine{"a second bundle", {"Other.vst3"}, "unexpected argument \"Other.vst3\""},
        BadEditorLine{"an unknown option", {"--frobnicate", "1"}, "unknown option \"--frobnicate\""},
        BadEditorLine{"an option without its value", {"--click"}, "--click needs a value"},
        BadEditorLine{"a point of one number", {"--click", "10"}, "--click takes X,Y"},
        BadEditorLine{"a point of words", {"--hover", "ten,twenty"}, "--hover takes X,Y"},
        BadEditorLine{"a point ending in a comma", {"--double-click", "1,2,"}, "--double-click takes X,Y"},
        BadEditorLine{"a drag without its distance", {"--drag", "1,2,3"}, "--drag takes X,Y,DX,DY"},
        BadEditorLine{"a drag of an unknown motion",
                      {"--drag", "1,2,3,4,sideways"},
                      "--drag takes X,Y,DX,DY[,absolute]"},
        BadEditorLine{"a click of absolute motion", {"--click", "1,2,absolute"}, "--click takes X,Y"},
        BadEditorLine{"a wheel turn of no notches", {"--wheel", "1,2,0"}, "DELTA of --wheel"},
        BadEditorLine{"a wheel turn of half a notch", {"--wheel", "1,2,1.5"}, "DELTA of --wheel"},
        BadEditorLine{"an unknown modifier", {"--mod", "alt", "--click", "1,1"}, "--mod takes shift or ctrl"},
        BadEditorLine{"a modifier for no pointer action", {"--click", "1,1", "--mod", "ctrl", "--key", "a"},
                      "--mod must come before a pointer action"},
        BadEditorLine{"negative idle ticks", {"--idle", "-1"}, "--idle takes"},
        BadEditorLine{"empty text to type", {"--key", ""}, "--key needs a text"},
        BadEditorLine{
            "an automation without a value", {"--automate", "Slope"}, "--automate takes NAME=VALUE"},
        BadEditorLine{"two snapshots", {"--snapshot", "a.png", "--snapshot", "b.png"}, "--snapshot is given twice"},
        BadEditorLine{"a scale out of range", {"--scale", "9"}, "\"GUI Scale\" takes values from 0.50 to 3.00"},
        BadEditorLine{"an unknown parameter", {"--set", "Nope=1"}, "no parameter named \"Nope\""}));

TEST(CorvelHostEditorHelp, IsListedWithTheCommands)
{
  const ProcessResult run = corveltest::RunProcess(CORVEL_HOST_PATH, {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  // The editor's synopsis must appear, indented two spaces, among the listed commands.
  EXPECT_NE(run.out.find("  editor BUNDLE [--scale S] [--set NAME=VALUE ...] [ACTIONS ...] [--snapshot OUT.png]"),
            std::string::npos)
      << run.out;
}

TEST(CorvelHostEditorHelp, ABundleIsNeeded)
{
  const ProcessResult run = corveltest::RunProcess(CORVEL_HOST_PATH, {"editor"});
  // The editor subcommand with no bundle exits with the usage code, 2.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("BUNDLE is needed"), std::string::npos) << run.err;
}

} // namespace
