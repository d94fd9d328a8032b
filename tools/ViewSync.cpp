#include "tools/ViewSync.h"

#include <X11/Xlib.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <thread>

namespace corvelhost
{

namespace
{
constexpr int kQuietRounds = 2;
// A view that has something to read round after round this often is caught in a loop.
constexpr int kMaxBusyRounds = 10000;

// Whether the peer of every socket among fds has read everything sent on it (descriptors that are
// no sockets have nothing of the kind).
bool PeersHaveReadEverything(const std::vector<vst3::FileDescriptor>& fds)
{
  for (vst3::FileDescriptor fd : fds)
  {
    int unread = 0;
    if (ioctl(fd, SIOCOUTQ, &unread) == 0 && unread > 0) return false;
  }
  return true;
}
} // namespace

bool SyncWithView(_XDisplay* display, HostApplication& host, std::chrono::milliseconds timeout,
                  const std::function<int()>& hostEvents, std::string* problem)
{
  const HostApplication::WaitClock wait(host);
  const auto handleWhatArrived = [&] { return host.PumpDescriptors() + (hostEvents ? hostEvents() : 0); };
  bool serverReading = false;
  int busyRounds = 0;
  for (int quiet = 0; quiet < kQuietRounds;)
  {
    if (wait.Waited() >= timeout || busyRounds >= kMaxBusyRounds)
    {
      if (problem)
        *problem = serverReading ? "the X server had not read everything the view sent"
                                 : "the view kept receiving events from the X server";
      return false;
    }
    // The view reads what arrived meanwhile, so that the server is never stuck writing to it.
    int handled = handleWhatArrived();
    serverReading = !PeersHaveReadEverything(host.Descriptors());
    if (serverReading)
    {
      quiet = 0;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    if (display) XSync(display, False);
    handled += handleWhatArrived();
    quiet = handled == 0 ? quiet + 1 : 0;
    busyRounds = handled == 0 ? 0 : busyRounds + 1;
  }
  return true;
}

} // namespace corvelhost
