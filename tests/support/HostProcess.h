/*
 * The child's stdout and stderr are redirected by posix_spawn file actions into two fresh files
 * under /tmp. After waitpid the parent closes its descriptors, reads both files into the result
 * and unlinks them, so output is available only once the child has ended.
 */
#pragma once
// Runs a program with an argument vector (no shell) and collects its exit code and output, for
// tests of command-line tools.
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace corveltest
{

struct ProcessResult
{
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadTextFile(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args)
{
  char outPath[] = "/tmp/corvel-test-out-XXXXXX";
  char errPath[] = "/tmp/corvel-test-err-XXXXXX";
  const int outFd = mkstemp(outPath);
  const int errFd = mkstemp(errPath);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);

  std::vector<std::string> argvStrings = {program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvStrings)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  ProcessResult result;
  pid_t pid = 0;
  // When the spawn fails, exitCode stays -1 and out and err are read from the two empty files.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
  {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal reports 128 plus the signal number, as a shell does: SIGKILL (9)
    // gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  close(outFd);
  close(errFd);
  result.out = ReadTextFile(outPath);
  result.err = ReadTextFile(errPath);
  unlink(outPath);
  unlink(errPath);
  return result;
}

} // namespace corveltest
