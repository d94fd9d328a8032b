#pragma once
// Whether a press inside a window is under way, as the X server has it now.
//
// A window manager that focuses windows on a click holds every press (a passive grab on the
// frame), focuses the client's top-level window, and only then lets the press on to the window
// under the pointer. So an embedded window hears that it lost the keyboard before it hears the
// press that made it lose it; this tells the two apart.
//
// Threads: the thread of the window's connection.
struct _XDisplay;

namespace X11PressProbe
{

// True when a button is held with the pointer in window (no other window above it there), or a
// press of window waits in the connection's queue (the server made it before it answered here).
bool PressUnderWay(_XDisplay* display, unsigned long window);

} // namespace X11PressProbe
