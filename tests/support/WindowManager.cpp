#include "tests/support/WindowManager.h"

#include "tests/support/PollUntil.h"
#include "tests/support/XvfbDisplay.h"
#include "tools/WindowManagerProbe.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace corveltest
{
namespace
{
constexpr std::chrono::milliseconds kStartTimeout(15000);

// Debian's stock configuration, as users have it: a press in a window or on its title bar focuses
// and raises it (the window manager holds the press until it has done so), new windows are
// focused. Named on the command line, so that nothing of the user's is read instead.
constexpr const char* kStockConfiguration = "/etc/xdg/openbox/rc.xml";

struct WindowManager
{
  pid_t pid = 0;
  std::filesystem::path folder;
  bool running = false;
  std::string error;

  ~WindowManager()
  {
    if (pid > 0)
    {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

// Whether the window manager answers a question about a window within a tenth of a second.
bool Answers(Display* display)
{
  const Window probe = corvelhost::CreateWindowManagerProbe(display);
  corvelhost::AskWindowManagerAbout(display, probe);
  XEvent event{};
  const bool answered =
      PollUntil([&] { return XCheckTypedWindowEvent(display, probe, PropertyNotify, &event) == True; },
                std::chrono::milliseconds(100));
  XDestroyWindow(display, probe);
  XSync(display, True);
  return answered;
}

void Start(WindowManager& wm)
{
  std::string displayError;
  if (EnsureXvfbDisplay(&displayError).empty())
  {
    wm.error = displayError;
    return;
  }
  char pattern[] = "/tmp/corvel-wm-XXXXXX";
  if (!mkdtemp(pattern))
  {
    wm.error = std::string("mkdtemp: ") + std::strerror(errno);
    return;
  }
  wm.folder = pattern;
  if (!std::filesystem::is_regular_file(kStockConfiguration))
  {
    wm.error = std::string("no ") + kStockConfiguration + " (is the openbox package installed?)";
    return;
  }

  // Its own home and configuration folders: nothing of the user's is read or written.
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable)
  {
    const std::string entry = *variable;
    if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
        entry.rfind("XDG_CACHE_HOME=", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0)
      environment.push_back(entry);
  }
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    environment.push_back(std::string(name) + "=" + wm.folder.string());
  std::vector<char*> envp;
  for (std::string& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> args = {"openbox", "--sm-disable", "--config-file", kStockConfiguration};
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devNull >= 0)
  {
    posix_spawn_file_actions_adddup2(&actions, devNull, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, devNull, STDERR_FILENO);
  }
  const int rc = posix_spawnp(&wm.pid, "openbox", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (devNull >= 0) close(devNull);
  if (rc != 0)
  {
    wm.pid = 0;
    wm.error = std::string("cannot start openbox (is the openbox package installed?): ") + std::strerror(rc);
    return;
  }

  Display* display = XOpenDisplay(nullptr);
  if (!display)
  {
    wm.error = "cannot open the test display to watch for the window manager";
    return;
  }
  const auto exited = [&]
  {
    int status = 0;
    return waitpid(wm.pid, &status, WNOHANG) == wm.pid;
  };
  bool gone = false;
  wm.running = PollUntil([&] { return corvelhost::WindowManagerAnnounced(display) || (gone = exited()); },
                         kStartTimeout) &&
               !gone;
  // It announces itself before it handles events, and what arrives meanwhile (a window mapped at
  // once) it drops: it is ready when it answers a request, asked again until it does.
  if (wm.running)
    wm.running = PollUntil([&] { return Answers(display) || (gone = exited()); }, kStartTimeout) && !gone;
  XCloseDisplay(display);
  if (gone) wm.pid = 0;
  if (!wm.running)
    wm.error = gone ? "openbox exited at once" : "openbox did not take the display within 15 s";
}
} // namespace

bool EnsureWindowManager(std::string* error)
{
  static WindowManager wm;
  static std::once_flag started;
  std::call_once(started, [] { Start(wm); });
  if (error) *error = wm.error;
  return wm.running;
}

} // namespace corveltest
