#pragma once
// X protocol errors on the editor's own connections must never end the host: Xlib's default
// error handler exits the process. The handler is process-wide, so ours is installed while any
// editor connection is open and hands errors of every other connection to the handler that was
// there before (the host's own).
//
// Threads: the host's UI thread.
struct _XDisplay;

namespace X11ErrorTrap
{

// Starts trapping errors of display (installs the shared handler with the first display).
void Register(_XDisplay* display);
// Stops trapping for display (restores the previous handler after the last one, unless another
// component installed its own meanwhile).
void Unregister(_XDisplay* display);
// The number of errors seen on display since the last call, and resets it.
int TakeErrorCount(_XDisplay* display);

} // namespace X11ErrorTrap
