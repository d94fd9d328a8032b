#pragma once
// Xlib's default error handler ends the process. Requests that name a window the host does not own
// (the plug-in's child, which it may destroy at any moment) or that can fail by nature (reading back
// a window that is not fully on screen) run inside a trap instead: errors raised while it lives are
// recorded, not fatal. The handler is process-wide, so a trap syncs on entry (earlier errors still go
// to the previous handler) and restores the previous handler when it goes. Traps do not nest.
#include <X11/Xlib.h>

namespace corvelhost
{

class XErrorTrap
{
public:
  explicit XErrorTrap(Display* display) : mDisplay(display)
  {
    XSync(mDisplay, False);
    sErrorCode = 0;
    mPrevious = XSetErrorHandler(&Record);
  }
  ~XErrorTrap()
  {
    XSync(mDisplay, False);
    XSetErrorHandler(mPrevious);
  }
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Whether any request since the trap was set failed (waits for the server's answers).
  bool Failed()
  {
    XSync(mDisplay, False);
    return sErrorCode != 0;
  }

private:
  static int Record(Display*, XErrorEvent* event)
  {
    if (sErrorCode == 0) sErrorCode = event->error_code;
    return 0;
  }

  static inline int sErrorCode = 0;
  Display* mDisplay;
  XErrorHandler mPrevious = nullptr;
};

} // namespace corvelhost
