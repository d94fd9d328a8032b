// The editor host's button held across actions: press, move and release as separate steps.
#include "tools/EditorHost.h"

#include "tools/XTestInput.h"

#include <X11/extensions/Xfixes.h>

#include <cmath>

namespace corvelhost
{

namespace
{
constexpr unsigned kLeftButton = 1;
} // namespace

bool EditorHost::Press(double x, double y, std::string& error)
{
  if (!BeginPointerAction(x, y, kNoModifier, error)) return false;
  XTestInput(mDisplay).Button(kLeftButton, true);
  return Settle(error);
}

bool EditorHost::MoveBy(double dx, double dy, std::string& error)
{
  return MoveAlong({{dx, dy}}, PointerMotion::kRelative, MovePace::kStepByStep, error);
}

bool EditorHost::MoveAlong(const std::vector<PointerOffset>& path, PointerMotion motion, MovePace pace,
                           std::string& error)
{
  if (!IsOpen())
  {
    error = "the editor is not open";
    return false;
  }
  for (const PointerOffset& step : path)
    if (!std::isfinite(step.dx) || !std::isfinite(step.dy))
    {
      error = "the movement is not a number";
      return false;
    }
  for (const PointerOffset& step : path)
  {
    MovePointer(ToPixels(step.dx), ToPixels(step.dy), motion);
    if (pace == MovePace::kStepByStep && !SyncWithView(error)) return false;
  }
  return Settle(error);
}

bool EditorHost::PointerPosition(int& rootX, int& rootY, std::string& error)
{
  if (!mDisplay)
  {
    error = "no X display is open";
    return false;
  }
  ::Window root = 0, child = 0;
  int winX = 0, winY = 0;
  unsigned int buttons = 0;
  if (!XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &root, &child, &rootX, &rootY, &winX, &winY,
                     &buttons))
  {
    error = "the pointer is on another screen";
    return false;
  }
  return true;
}

bool EditorHost::CursorShown(bool& shown, std::string& error)
{
  if (!mDisplay)
  {
    error = "no X display is open";
    return false;
  }
  int eventBase = 0, errorBase = 0;
  if (!XFixesQueryExtension(mDisplay, &eventBase, &errorBase))
  {
    error = "the X server has no XFIXES extension to show its cursor";
    return false;
  }
  XFixesCursorImage* cursor = XFixesGetCursorImage(mDisplay);
  if (!cursor)
  {
    error = "the X server gave no cursor image";
    return false;
  }
  shown = false;
  // ARGB pixels, one in each unsigned long.
  for (size_t i = 0; i < static_cast<size_t>(cursor->width) * cursor->height; ++i)
    shown = shown || (cursor->pixels[i] >> 24) != 0;
  XFree(cursor);
  return true;
}

bool EditorHost::Release(std::string& error)
{
  if (!mDisplay)
  {
    error = "no X display is open";
    return false;
  }
  XTestInput(mDisplay).Button(kLeftButton, false);
  // With the editor closed there is no view to wait for: the server has taken the release.
  if (!IsOpen())
  {
    XSync(mDisplay, False);
    return true;
  }
  return Settle(error);
}

} // namespace corvelhost
