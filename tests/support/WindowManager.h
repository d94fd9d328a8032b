#pragma once
// A window manager on this process's private X server, for the tests of keyboard focus and clicks
// as users meet them on a desktop: Debian's openbox in its stock configuration (clicking a window
// focuses and raises it, new windows are focused). Started once per process on the display of
// EnsureXvfbDisplay, with a home folder of its own (nothing of the user's), and stopped when the
// process ends.
// Tests that use it run in a program of their own, as it changes how every window of the display
// gets the keyboard.
#include <string>

namespace corveltest
{

// True once the window manager manages the display; false with the reason otherwise.
bool EnsureWindowManager(std::string* error = nullptr);

} // namespace corveltest
