#pragma once
// Waiting for a plug-in's X11 view without waiting for time. The view talks to the X server on a
// connection of its own, which it registers with the host's run loop. Input the host makes (XTEST)
// reaches the view once the server has handled it and the view's handler has read the events; what
// the view sends back (a pointer warp, its drawing) counts once the server has read it. The server
// serves its clients in an order of its own, so the host makes sure of both: it looks at the view's
// socket for bytes the server has not read yet, and makes the server answer it (XSync).
#include "tools/HostApplication.h"

#include <chrono>
#include <functional>
#include <string>

struct _XDisplay;

namespace corvelhost
{

// Rounds of: wait until the server has read everything sent on the descriptors registered with the
// run loop, XSync on the host's display, call the descriptors' handlers (timers are left alone).
// Done when two rounds in a row find nothing to read: the server may still be writing out to the
// view's connection when the reply to the host's XSync arrives. hostEvents, when given, handles the
// host's own X events in each round and returns how many there were. False, with what never
// settled in problem, when the host has waited for the timeout (the time the view spends in its
// handlers does not count: on a loaded machine its work can take long) or the view has had
// something to read in thousands of rounds in a row.
bool SyncWithView(_XDisplay* display, HostApplication& host, std::chrono::milliseconds timeout,
                  const std::function<int()>& hostEvents = {}, std::string* problem = nullptr);

} // namespace corvelhost
