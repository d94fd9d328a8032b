#pragma once
// A private X server for the tests that open windows: the first call starts Xvfb on a display
// number the server picks itself (-displayfd, so parallel test programs never collide), points
// DISPLAY at it for this process and the programs it starts, and stops it when the process ends.
// Tests never use a desktop's display, even when DISPLAY is set.
#include <string>

namespace corveltest
{

// The display name (":N") of this process's Xvfb, started on first use; "" when Xvfb could not be
// started (the caller fails its test with that message).
std::string EnsureXvfbDisplay(std::string* error = nullptr);

} // namespace corveltest
