#include "tests/support/XvfbDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace corveltest
{
namespace
{
constexpr int kStartTimeoutMs = 15000;

struct XvfbServer
{
  pid_t pid = 0;
  std::string display;
  std::string error;

  ~XvfbServer()
  {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
};

// Reads the display number Xvfb writes to the pipe once it accepts connections.
std::string ReadDisplayNumber(int fd, std::string& error)
{
  std::string digits;
  for (;;)
  {
    pollfd poller{fd, POLLIN, 0};
    const int ready = poll(&poller, 1, kStartTimeoutMs);
    if (ready <= 0)
    {
      error = "Xvfb did not report a display within 15 s";
      return "";
    }
    char c = 0;
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    digits.push_back(c);
  }
  if (digits.empty()) error = "Xvfb exited before it reported a display (is the xvfb package installed?)";
  return digits;
}

void Start(XvfbServer& server)
{
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0)
  {
    server.error = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  // The write end must survive exec: dup it without close-on-exec for the child only.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  constexpr int kChildFd = 3;
  posix_spawn_file_actions_adddup2(&actions, fds[1], kChildFd);
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devNull >= 0)
  {
    posix_spawn_file_actions_adddup2(&actions, devNull, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, devNull, STDERR_FILENO);
  }
  std::vector<std::string> args = {"Xvfb",   "-displayfd", std::to_string(kChildFd), "-screen", "0",
                                   "1920x1200x24", "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int rc = posix_spawnp(&server.pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (devNull >= 0) close(devNull);
  close(fds[1]);
  if (rc != 0)
  {
    server.pid = 0;
    server.error = std::string("cannot start Xvfb: ") + std::strerror(rc);
    close(fds[0]);
    return;
  }
  const std::string number = ReadDisplayNumber(fds[0], server.error);
  close(fds[0]);
  if (number.empty()) return;
  server.display = ":" + number;
  setenv("DISPLAY", server.display.c_str(), 1);
}
} // namespace

std::string EnsureXvfbDisplay(std::string* error)
{
  // One server per test process, stopped by the static object's destructor at exit.
  static XvfbServer server;
  static std::once_flag started;
  std::call_once(started, [] { Start(server); });
  if (error) *error = server.error;
  return server.display;
}

} // namespace corveltest
