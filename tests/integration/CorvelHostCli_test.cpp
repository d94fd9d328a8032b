// corvel-host as users run it: the info command on the bundle, the host-name option and the exit
// codes of its failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

struct RunResult
{
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::string& path)
{
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs the host tool with an argument vector (no shell) and collects its output through files.
RunResult RunHost(const std::vector<std::string>& args)
{
  char outPath[] = "/tmp/corvel-host-out-XXXXXX";
  char errPath[] = "/tmp/corvel-host-err-XXXXXX";
  const int outFd = mkstemp(outPath);
  const int errFd = mkstemp(errPath);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);

  std::vector<std::string> argvStrings = {CORVEL_HOST_PATH};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvStrings)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  RunResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, CORVEL_HOST_PATH, &actions, nullptr, argv.data(), environ) == 0)
  {
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  close(outFd);
  close(errFd);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  unlink(outPath);
  unlink(errPath);
  return result;
}

bool HasLine(const std::string& text, const std::string& line)
{
  std::istringstream lines(text);
  std::string current;
  while (std::getline(lines, current))
    if (current == line) return true;
  return false;
}

TEST(CorvelHostInfo, PrintsTheBundleAsAHostSeesIt)
{
  const RunResult run = RunHost({"info", CORVEL_BUNDLE_PATH});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* line : {
           "  Vendor: Orvanta",
           "Classes: 2",
           "  [0] Audio Module Class",
           "    Class ID: F2AEE70D00DE4F4E4F5652414F563530",
           "  [1] Plugin Compatibility Class",
           "    Class ID: F2AEE70F00DE4F4F4F5652414F563530",
           "    Sub-categories: Fx|EQ",
           "    Version: 2.3.12",
           "    SDK version: VST 3.7.11",
           "Compatibility JSON: [{\"New\": \"F2AEE70D00DE4F4E4F5652414F563530\", \"Old\" : "
           "[\"5653544F563530636F7276656C763200\", ] , }]",
           "  Input bus 0: \"Input 1 (1-2)\", 2 channel(s), main, active by default, arrangement 0x3 "
           "(stereo)",
           "  Output bus 0: \"Output 1 (1-2)\", 2 channel(s), main, active by default, arrangement 0x3 "
           "(stereo)",
           "Parameters: 16",
           "  [5] \"Center Frequency\" (Hz): 10 to 22000, default 1000 \"1000\", steps 0, flags automatable",
           "  [13] \"Filter Mode\": 0 to 2, default 0 \"LP\", steps 2, flags automatable list",
           "      texts: 0=\"LP\", 1=\"NP\", 2=\"ZD\"",
           "  [3] \"Quality\": 0 to 4, default 0 \"Low\", steps 4, flags list",
           "Latency: 0 samples",
       })
    EXPECT_TRUE(HasLine(run.out, line)) << "missing line: " << line << "\n" << run.out;
  EXPECT_NE(run.out.find("flags automatable list bypass"), std::string::npos);
}

TEST(CorvelHostInfo, OffersTheHostNameGivenAnywhereOnTheLine)
{
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--host-name", "REAPER", "info", CORVEL_BUNDLE_PATH},
        std::vector<std::string>{"info", CORVEL_BUNDLE_PATH, "--host-name=REAPER"}})
  {
    const RunResult run = RunHost(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(HasLine(run.out, "Instance of \"CorvelV2\" (host name offered: \"REAPER\")")) << run.out;
  }
}

struct BadCommandLine
{
  const char* what;
  std::vector<std::string> args;
  int exitCode;
  const char* errorText;
};

void PrintTo(const BadCommandLine& c, std::ostream* os)
{
  *os << c.what;
}

class CorvelHostFailures : public testing::TestWithParam<BadCommandLine>
{
};

TEST_P(CorvelHostFailures, ExitWithAClearCodeAndMessage)
{
  const RunResult run = RunHost(GetParam().args);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.out << run.err;
  EXPECT_NE(run.err.find(GetParam().errorText), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CorvelHostFailures,
    testing::Values(
        BadCommandLine{"no command", {}, 2, "usage: corvel-host"},
        BadCommandLine{"unknown command", {"frobnicate"}, 2, "unknown command \"frobnicate\""},
        BadCommandLine{"info without a bundle", {"info"}, 2, "usage: corvel-host info BUNDLE"},
        BadCommandLine{"host name without a value", {"info", "x", "--host-name"}, 2, "needs a value"},
        BadCommandLine{"missing bundle", {"info", "/nonexistent/Missing.vst3"}, 1, "no such bundle"},
        BadCommandLine{"not a module", {"info", "/etc/hostname"}, 1, "cannot open"}));

TEST(CorvelHostHelp, ListsTheCommands)
{
  const RunResult run = RunHost({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("  info BUNDLE"), std::string::npos) << run.out;
}

} // namespace
