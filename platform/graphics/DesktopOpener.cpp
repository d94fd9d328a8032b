#include "platform/graphics/DesktopOpener.h"

#include <algorithm>
#include <csignal>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace DesktopOpener
{
namespace
{
// Openers started and not yet collected. The host owns the process's signal handling, so the
// children are collected here (without blocking) instead of through SIGCHLD.
std::mutex& ChildrenMutex()
{
  static std::mutex mutex;
  return mutex;
}
std::vector<pid_t>& Children()
{
  static std::vector<pid_t> children;
  return children;
}

void ReapLocked()
{
  std::vector<pid_t>& children = Children();
  children.erase(std::remove_if(children.begin(), children.end(),
                                [](pid_t pid)
                                {
                                  int status = 0;
                                  const pid_t done = waitpid(pid, &status, WNOHANG);
                                  // Ended, or no longer ours to wait for (the host collected it).
                                  return done == pid || done < 0;
                                }),
                 children.end());
}
} // namespace

bool Open(const std::string& target)
{
  if (target.empty() || target[0] == '-') return false;
  std::lock_guard<std::mutex> lock(ChildrenMutex());
  ReapLocked();

  // The child starts with default signal handling and nothing blocked, whatever the host set up
  // on its own thread.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string program = "xdg-open";
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) return false;
  Children().push_back(pid);
  return true;
}

void ReapFinished()
{
  std::lock_guard<std::mutex> lock(ChildrenMutex());
  ReapLocked();
}

} // namespace DesktopOpener
