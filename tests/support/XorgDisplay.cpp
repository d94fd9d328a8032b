#include "tests/support/XorgDisplay.h"

#include "tests/support/XServerProcess.h"
#include "tools/XErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace corveltest
{
namespace
{
// Xorg loads its modules and probes the driver: longer than Xvfb, above all on a loaded machine.
constexpr std::chrono::milliseconds kStartTimeout(60000);
// Room for two monitors side by side (the screen's largest size).
constexpr int kVirtualWidth = 3840;
constexpr int kVirtualHeight = 1200;
// Millimetres reported for the screen: 96 pixels an inch.
constexpr double kMillimetresPerPixel = 25.4 / 96.0;
// Lines of Xorg's output and log quoted when it fails.
constexpr size_t kQuotedLines = 12;

// No input devices but XTEST's (AutoAddDevices off: nothing of the machine's), no virtual
// terminal switching, the dummy driver with memory enough for the largest screen.
std::string Configuration()
{
  std::ostringstream conf;
  conf << "Section \"ServerFlags\"\n"
          "  Option \"AutoAddDevices\" \"false\"\n"
          "  Option \"AutoEnableDevices\" \"false\"\n"
          "  Option \"DontVTSwitch\" \"true\"\n"
          "EndSection\n"
          "Section \"Device\"\n"
          "  Identifier \"dummy\"\n"
          "  Driver \"dummy\"\n"
          "  VideoRam 256000\n"
          "EndSection\n"
          "Section \"Monitor\"\n"
          "  Identifier \"monitor\"\n"
          "  HorizSync 5.0-1000.0\n"
          "  VertRefresh 5.0-200.0\n"
          "EndSection\n"
          "Section \"Screen\"\n"
          "  Identifier \"screen\"\n"
          "  Device \"dummy\"\n"
          "  Monitor \"monitor\"\n"
          "  DefaultDepth 24\n"
          "  SubSection \"Display\"\n"
          "    Depth 24\n"
          "    Virtual "
       << kVirtualWidth << " " << kVirtualHeight
       << "\n"
          "  EndSubSection\n"
          "EndSection\n";
  return conf.str();
}

// The last lines of a file that name an error (or its last lines when none does).
std::string ErrorLines(const std::string& path)
{
  std::ifstream in(path);
  std::vector<std::string> lines, errors;
  for (std::string line; std::getline(in, line);)
  {
    lines.push_back(line);
    if (line.find("(EE)") != std::string::npos || line.find("rror") != std::string::npos)
      errors.push_back(line);
  }
  const std::vector<std::string>& quoted = errors.empty() ? lines : errors;
  std::string text;
  for (size_t i = quoted.size() > kQuotedLines ? quoted.size() - kQuotedLines : 0; i < quoted.size(); ++i)
    text += "\n  " + quoted[i];
  return text;
}

// A title and lines, or nothing when there are none.
std::string Quoted(const std::string& title, const std::string& lines)
{
  return lines.empty() ? "" : "\n" + title + ":" + lines;
}

// The server's private folder, removed when it goes.
struct PrivateFolder
{
  std::string path;
  ~PrivateFolder()
  {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

struct XorgServer
{
  PrivateFolder folder; // goes after the server has stopped (members go in reverse order)
  XServerProcess process;
  std::string error;
};

void Start(XorgServer& server)
{
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvel-xorg-XXXXXX";
  if (!mkdtemp(pattern.data()))
  {
    server.error = "cannot make a folder for Xorg's configuration under " + pattern;
    return;
  }
  server.folder.path = pattern;
  const std::string conf = pattern + "/xorg.conf";
  const std::string log = pattern + "/Xorg.log";
  const std::string output = pattern + "/output";
  // An empty folder of configuration snippets: nothing but the tests' own configuration.
  const std::string snippets = pattern + "/xorg.conf.d";
  std::filesystem::create_directory(snippets);
  std::ofstream(conf) << Configuration();
  if (!server.process.Start(
          {"Xorg", "-config", conf, "-configdir", snippets, "-logfile", log, "-noreset", "-nolisten", "tcp"},
          kStartTimeout, output, server.error))
  {
    server.error = "Xorg with the dummy video driver did not start: " + server.error +
                   ". It needs the packages xserver-xorg-core and xserver-xorg-video-dummy "
                   "(scripts/install-deps.sh), and where Debian's Xorg.wrap is installed, root or a "
                   "console user." +
                   Quoted("Its output", ErrorLines(output)) + Quoted("Its log", ErrorLines(log));
    return;
  }
  setenv("DISPLAY", server.process.Display().c_str(), 1);
}

RRMode FindMode(const XRRScreenResources& resources, int width, int height)
{
  for (int i = 0; i < resources.nmode; ++i)
    if (static_cast<int>(resources.modes[i].width) == width &&
        static_cast<int>(resources.modes[i].height) == height)
      return resources.modes[i].id;
  return None;
}

bool OutputHasMode(const XRROutputInfo& output, RRMode mode)
{
  return std::find(output.modes, output.modes + output.nmode, mode) != output.modes + output.nmode;
}

// The outputs named DUMMY0, DUMMY1, ... in that order.
std::vector<RROutput> DummyOutputs(Display* display, XRRScreenResources* resources)
{
  std::vector<RROutput> outputs;
  for (int wanted = 0;; ++wanted)
  {
    const std::string name = "DUMMY" + std::to_string(wanted);
    RROutput found = None;
    for (int i = 0; i < resources->noutput && found == None; ++i)
    {
      XRROutputInfo* info = XRRGetOutputInfo(display, resources, resources->outputs[i]);
      if (info && name == info->name) found = resources->outputs[i];
      if (info) XRRFreeOutputInfo(info);
    }
    if (found == None) return outputs;
    outputs.push_back(found);
  }
}

bool Lay(Display* display, XRRScreenResources* resources, const std::vector<MonitorArea>& monitors,
         std::string& error)
{
  const Window root = DefaultRootWindow(display);
  const std::vector<RROutput> outputs = DummyOutputs(display, resources);
  if (outputs.size() < monitors.size())
  {
    error = "the server has " + std::to_string(outputs.size()) + " dummy outputs, not " +
            std::to_string(monitors.size());
    return false;
  }
  int width = 1, height = 1;
  for (const MonitorArea& m : monitors)
  {
    width = std::max(width, m.x + m.width);
    height = std::max(height, m.y + m.height);
  }
  // Every monitor off first, so that the screen can take any size.
  for (int c = 0; c < resources->ncrtc; ++c)
    XRRSetCrtcConfig(display, resources, resources->crtcs[c], CurrentTime, 0, 0, None, RR_Rotate_0, nullptr,
                     0);
  XRRSetScreenSize(display, root, width, height, static_cast<int>(width * kMillimetresPerPixel),
                   static_cast<int>(height * kMillimetresPerPixel));
  std::vector<RRCrtc> used;
  for (size_t i = 0; i < monitors.size(); ++i)
  {
    const MonitorArea& m = monitors[i];
    const RRMode mode = FindMode(*resources, m.width, m.height);
    XRROutputInfo* output = XRRGetOutputInfo(display, resources, outputs[i]);
    if (mode == None || !output)
    {
      if (output) XRRFreeOutputInfo(output);
      error = "the dummy driver offers no " + std::to_string(m.width) + " x " + std::to_string(m.height) +
              " mode";
      return false;
    }
    if (!OutputHasMode(*output, mode)) XRRAddOutputMode(display, outputs[i], mode);
    RRCrtc crtc = None;
    for (int c = 0; c < output->ncrtc && crtc == None; ++c)
      if (std::find(used.begin(), used.end(), output->crtcs[c]) == used.end()) crtc = output->crtcs[c];
    XRRFreeOutputInfo(output);
    if (crtc == None)
    {
      error = "no free controller for output DUMMY" + std::to_string(i);
      return false;
    }
    used.push_back(crtc);
    RROutput placed = outputs[i];
    if (XRRSetCrtcConfig(display, resources, crtc, CurrentTime, m.x, m.y, mode, RR_Rotate_0, &placed, 1) !=
        RRSetConfigSuccess)
    {
      error = "the server refused DUMMY" + std::to_string(i) + " at " + std::to_string(m.x) + "," +
              std::to_string(m.y);
      return false;
    }
  }
  return true;
}
} // namespace

std::string EnsureXorgDisplay(std::string* error)
{
  // One server per test process, stopped by the static object's destructor at exit.
  static XorgServer server;
  static std::once_flag started;
  std::call_once(started, [] { Start(server); });
  if (error) *error = server.error;
  return server.process.Display();
}

bool SetMonitors(const std::vector<MonitorArea>& monitors, std::string& error)
{
  Display* display = XOpenDisplay(nullptr);
  if (!display)
  {
    error = "cannot open the X display to lay out its monitors";
    return false;
  }
  int eventBase = 0, errorBase = 0;
  bool laid = false;
  if (!XRRQueryExtension(display, &eventBase, &errorBase))
    error = "the X server has no RandR extension";
  else
  {
    corvelhost::XErrorTrap trap(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, DefaultRootWindow(display));
    laid = resources && Lay(display, resources, monitors, error);
    if (resources) XRRFreeScreenResources(resources);
    if (laid && trap.Failed())
    {
      laid = false;
      error = "the server refused the monitors' layout (an X error)";
    }
  }
  XCloseDisplay(display);
  return laid;
}

} // namespace corveltest
