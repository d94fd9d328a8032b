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
                  const std::function<int()>& hostEvents)
{
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (int quiet = 0; quiet < kQuietRounds;)
  {
    if (std::chrono::steady_clock::now() >= end) return false;
    if (!PeersHaveReadEverything(host.Descriptors()))
    {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    if (display) XSync(display, False);
    int handled = host.PumpDescriptors();
    if (hostEvents) handled += hostEvents();
    quiet = handled == 0 ? quiet + 1 : 0;
  }
  return true;
}

} // namespace corvelhost
