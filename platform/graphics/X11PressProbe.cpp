#include "platform/graphics/X11PressProbe.h"

#include "platform/graphics/X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace
{
// Deeper nesting than any host's windows: the walk down from the root stops there.
constexpr int kMaxDepth = 64;

constexpr unsigned kButtonsMask = Button1Mask | Button2Mask | Button3Mask;

struct QueuedPress
{
  Window window;
  bool found;
};

// Marks a press of the window and takes nothing from the queue.
Bool NotePress(Display*, XEvent* event, XPointer arg)
{
  QueuedPress& match = *reinterpret_cast<QueuedPress*>(arg);
  if (event->type == ButtonPress && event->xbutton.window == match.window) match.found = true;
  return False;
}

// The deepest window under the pointer and the buttons held; false when the pointer is on another
// screen or a window went away during the walk.
bool WindowUnderPointer(Display* display, Window window, Window& deepest, unsigned& buttons)
{
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  Window current = attributes.root;
  for (int depth = 0; depth < kMaxDepth; ++depth)
  {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    if (!XQueryPointer(display, current, &root, &child, &rootX, &rootY, &x, &y, &buttons)) return false;
    if (child == None) break;
    current = child;
  }
  deepest = current;
  return X11ErrorTrap::TakeErrorCount(display) == 0;
}
} // namespace

namespace X11PressProbe
{

bool PressUnderWay(Display* display, unsigned long window)
{
  Window deepest = 0;
  unsigned buttons = 0;
  if (WindowUnderPointer(display, window, deepest, buttons) && deepest == window && (buttons & kButtonsMask))
    return true;
  // The press (and its release) may have passed already: after the answers above, whatever the
  // server sent before them is in the queue.
  QueuedPress match{window, false};
  XEvent event;
  XCheckIfEvent(display, &event, NotePress, reinterpret_cast<XPointer>(&match));
  return match.found;
}

} // namespace X11PressProbe
