/*
 * Implements the three steps of asking the window manager something: check that one announced
 * itself on the root, make an unmapped probe window that reports its property changes, and send a
 * frame-extents request about that probe, whose answer arrives as a PropertyNotify on it.
 */
#include "tools/WindowManagerProbe.h"

#include <X11/Xatom.h>

namespace corvelhost
{

bool WindowManagerAnnounced(Display* display)
{
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  // Announced means the read succeeds and exactly one window comes back; whatever Xlib allocated
  // is freed either way.
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &items, &remaining, &data) == Success &&
                     data && items == 1;
  if (data) XFree(data);
  return found;
}

Window CreateWindowManagerProbe(Display* display)
{
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  return XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                       CWEventMask, &attributes);
}

void AskWindowManagerAbout(Display* display, Window probe)
{
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  // The request is only queued until this flush, since nothing here forces a round trip.
  XFlush(display);
}

} // namespace corvelhost
