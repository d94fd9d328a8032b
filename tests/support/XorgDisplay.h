#pragma once
// A private Xorg server for the tests that need what Xvfb lacks: several monitors of different
// sizes, on which the server keeps the pointer as on a real desk (Xvfb keeps it only on its
// screen). Xorg runs with the dummy video driver and no input devices but XTEST's, from a
// configuration of the tests' own in a private temporary folder (its log goes there too). The first
// call starts it on a display number it picks itself, points DISPLAY at it for this process and the
// programs it starts, and it stops when the process ends. A program uses either this server or
// Xvfb (XvfbDisplay.h), never both.
//
// With the dummy driver Xorg needs no privileges: any user may start it, unless Debian's setuid
// wrapper (xserver-xorg-legacy's Xorg.wrap) is installed, which lets only console users and root.
// The packages come from scripts/install-deps.sh.
#include <string>
#include <vector>

namespace corveltest
{

// The display name (":N") of this process's Xorg, started on first use; "" when it could not be
// started, with the reason (Xorg's own error lines among it) in error.
std::string EnsureXorgDisplay(std::string* error = nullptr);

// A monitor: its place on the screen and its size, in pixels.
struct MonitorArea
{
  int x, y, width, height;
};

// Lays the monitors out on the server of DISPLAY: the dummy driver's outputs DUMMY0, DUMMY1, ... in
// order, each with a mode of its size (the driver offers the common sizes: 1920 x 1080, 1280 x 720,
// 1600 x 900, ...), the others off, the screen just large enough. False with the reason when the
// server refuses.
bool SetMonitors(const std::vector<MonitorArea>& monitors, std::string& error);

} // namespace corveltest
