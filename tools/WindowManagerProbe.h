#pragma once
// Asking the window manager of an X display something, to know that it runs and that it has
// handled what was sent before: a window manager that follows the desktop conventions names its
// check window on the root window, and answers a request for the frame a window would get by
// writing the frame's extents on that window (a PropertyNotify there).
#include <X11/Xlib.h>

namespace corvelhost
{

// Whether a window manager has announced itself on the display's root window.
bool WindowManagerAnnounced(Display* display);
// An input-only window off the screen, never mapped, whose property changes are reported: the
// window the questions are about.
Window CreateWindowManagerProbe(Display* display);
// Asks the window manager for the frame the probe would get; it answers on the probe.
void AskWindowManagerAbout(Display* display, Window probe);

} // namespace corvelhost
