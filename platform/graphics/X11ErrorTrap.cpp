/*
 * Keeps one process-wide Xlib error handler shared by all registered displays, each with its own
 * error count. Handler counts errors on registered displays and passes every other error to the
 * handler it replaced. The first Register installs it and the last Unregister restores the old
 * one, and callers read and reset a display's count with TakeErrorCount.
 */
#include "platform/graphics/X11ErrorTrap.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace X11ErrorTrap
{
namespace
{
struct State
{
  XErrorHandler previous = nullptr;
  std::vector<std::pair<Display*, int>> displays; // display and its error count
};

State& TheState()
{
  static State state;
  return state;
}

int Handler(Display* display, XErrorEvent* event)
{
  State& state = TheState();
  for (auto& entry : state.displays)
    if (entry.first == display)
    {
      ++entry.second;
      return 0;
    }
  return state.previous ? state.previous(display, event) : 0;
}
} // namespace

void Register(_XDisplay* display)
{
  State& state = TheState();
  // Saving the previous handler only for the first display keeps later calls from recording
  // Handler as its own predecessor.
  if (state.displays.empty()) state.previous = XSetErrorHandler(Handler);
  state.displays.emplace_back(display, 0);
}

void Unregister(_XDisplay* display)
{
  State& state = TheState();
  const auto it = std::find_if(state.displays.begin(), state.displays.end(),
                               [display](const auto& entry) { return entry.first == display; });
  if (it == state.displays.end()) return;
  state.displays.erase(it);
  if (!state.displays.empty()) return;
  const XErrorHandler current = XSetErrorHandler(state.previous);
  // Someone installed a handler after ours: theirs stays.
  if (current != Handler) XSetErrorHandler(current);
  state.previous = nullptr;
}

int TakeErrorCount(_XDisplay* display)
{
  for (auto& entry : TheState().displays)
    if (entry.first == display) return std::exchange(entry.second, 0);
  return 0;
}

} // namespace X11ErrorTrap
