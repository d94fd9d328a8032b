/*
 * Starts one Xvfb per process on the first call of EnsureXvfbDisplay and points DISPLAY at it;
 * later calls return the same display name and the first attempt's error, and a failed start is
 * never tried again.
 */
#include "tests/support/XvfbDisplay.h"

#include "tests/support/XServerProcess.h"

#include <cstdlib>
#include <mutex>

namespace corveltest
{
namespace
{
constexpr std::chrono::milliseconds kStartTimeout(15000);

struct XvfbServer
{
  XServerProcess process;
  std::string error;
};

void Start(XvfbServer& server)
{
  // One 1920 x 1200 screen at 24-bit depth; its output is discarded.
  if (!server.process.Start({"Xvfb", "-screen", "0", "1920x1200x24", "-nolisten", "tcp", "-noreset"},
                            kStartTimeout, "", server.error))
  {
    server.error += " (is the xvfb package installed?)";
    return;
  }
  setenv("DISPLAY", server.process.Display().c_str(), 1);
}
} // namespace

std::string EnsureXvfbDisplay(std::string* error)
{
  // One server per test process, stopped by the static object's destructor at exit.
  static XvfbServer server;
  static std::once_flag started;
  std::call_once(started, [] { Start(server); });
  if (error) *error = server.error;
  return server.process.Display();
}

} // namespace corveltest
