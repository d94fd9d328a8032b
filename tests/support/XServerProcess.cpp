/*
 * Starts an X server as a child process and learns its display number through a pipe. Start hands
 * the pipe's write end to the child as descriptor 3 and appends -displayfd 3 to its arguments,
 * then ReadDisplayNumber reads from the read end until a newline, end of file or the timeout. The
 * destructor stops the child with SIGTERM and waits for it, but only when Start recorded a pid.
 * Display stays "" until a number has been read.
 */
#include "tests/support/XServerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corveltest
{
namespace
{
// Reads the display number the server writes to the pipe once it accepts connections.
std::string ReadDisplayNumber(int fd, const std::string& program, std::chrono::milliseconds timeout,
                              std::string& error)
{
  // One deadline for the whole read, so retries after a signal and the poll before each byte share
  // the same budget.
  const auto end = std::chrono::steady_clock::now() + timeout;
  std::string digits;
  for (;;)
  {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd poller{fd, POLLIN, 0};
    // Once the budget is spent, poll is not called and ready is 0, which takes the timeout branch.
    const int ready = left.count() > 0 ? poll(&poller, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0)
    {
      error = program + " did not report a display within " + std::to_string(timeout.count() / 1000) + " s";
      return "";
    }
    char c = 0;
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // End of file means the server exited and its copy of the write end closed; a newline ends the
    // number. Either stops the loop, so "12\n" gives "12".
    if (n <= 0 || c == '\n') break;
    digits.push_back(c);
  }
  if (digits.empty()) error = program + " exited before it reported a display";
  return digits;
}
} // namespace

XServerProcess::~XServerProcess()
{
  if (mPid <= 0) return;
  kill(mPid, SIGTERM);
  int status = 0;
  waitpid(mPid, &status, 0);
}

bool XServerProcess::Start(const std::vector<std::string>& args, std::chrono::milliseconds timeout,
                           const std::string& outputPath, std::string& error)
{
  int fds[2];
  // Close-on-exec on both ends keeps them out of any other child; the duplicate made for this
  // child does not carry the flag.
  if (pipe2(fds, O_CLOEXEC) != 0)
  {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  // The write end must survive exec: dup it without close-on-exec for the child only.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  constexpr int kChildFd = 3;
  posix_spawn_file_actions_adddup2(&actions, fds[1], kChildFd);
  const char* output = outputPath.empty() ? "/dev/null" : outputPath.c_str();
  // When the file cannot be opened, the child keeps this process's standard output and error.
  const int outputFd = open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (outputFd >= 0)
  {
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
  }
  std::vector<std::string> all = args;
  all.insert(all.end(), {"-displayfd", std::to_string(kChildFd)});
  std::vector<char*> argv;
  for (std::string& arg : all)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  // argv[0] is looked up in PATH, and the child gets this process's environment.
  const int rc = posix_spawnp(&mPid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (outputFd >= 0) close(outputFd);
  // The parent's write end must be closed here: otherwise the read never sees end of file when the
  // server dies, and waits out the whole timeout.
  close(fds[1]);
  if (rc != 0)
  {
    // A zero pid keeps the destructor from signalling anything.
    mPid = 0;
    error = "cannot start " + args[0] + ": " + std::strerror(rc);
    close(fds[0]);
    return false;
  }
  const std::string number = ReadDisplayNumber(fds[0], args[0], timeout, error);
  close(fds[0]);
  if (number.empty()) return false;
  mDisplay = ":" + number;
  return true;
}

} // namespace corveltest
