// The editor host's button held across actions: press, move and release as separate steps.
#include "tools/EditorHost.h"

#include "tools/XTestInput.h"

#include <cmath>
#include <utility>

namespace corvelhost
{

namespace
{
// X numbers the left button 1.
constexpr unsigned kLeftButton = 1;
} // namespace

bool EditorHost::Press(double x, double y, std::string& error, unsigned modifiers)
{
  if (!BeginPointerAction(x, y, modifiers, error)) return false;
  // Kept so that Release lets go of exactly these keys, even when the editor has closed in
  // between.
  mHeldModifiers = modifiers;
  Input().Button(kLeftButton, true);
  return Settle(error);
}

bool EditorHost::MoveBy(double dx, double dy, std::string& error)
{
  // A single relative step, scaled from editor units to pixels by ToPixels and handled by the view
  // before Settle.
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
  // Every offset is checked before any is sent, so a path with one NaN or infinity moves the
  // pointer not at all.
  for (const PointerOffset& step : path)
    if (!std::isfinite(step.dx) || !std::isfinite(step.dy))
    {
      error = "the movement is not a number";
      return false;
    }
  for (const PointerOffset& step : path)
  {
    MovePointer(ToPixels(step.dx), ToPixels(step.dy), motion);
    // Step by step waits for the view after each move; all at once sends every step and waits only
    // in the final Settle.
    if (pace == MovePace::kStepByStep && !SyncWithView(error)) return false;
  }
  return Settle(error);
}

bool EditorHost::PointerScreenPosition(int& rootX, int& rootY, std::string& error)
{
  if (!mDisplay)
  {
    error = "no X display is open";
    return false;
  }
  ::Window root = 0, child = 0;
  int winX = 0, winY = 0;
  unsigned int buttons = 0;
  // XQueryPointer answers False when the pointer is on a screen other than this root window's.
  if (!XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &root, &child, &rootX, &rootY, &winX, &winY,
                     &buttons))
  {
    error = "the pointer is on another screen";
    return false;
  }
  return true;
}

bool EditorHost::Release(std::string& error)
{
  if (!mDisplay)
  {
    error = "no X display is open";
    return false;
  }
  Input().Button(kLeftButton, false);
  // Clearing the held modifiers as they are released means a second Release presses and releases
  // no keys.
  HoldModifiers(std::exchange(mHeldModifiers, kNoModifier), false);
  // With the editor closed there is no view to wait for: the server has taken the release.
  if (!IsOpen())
  {
    XSync(mDisplay, False);
    return true;
  }
  return Settle(error);
}

bool EditorHost::ButtonHere(unsigned button, bool press, std::string& error)
{
  if (!IsOpen())
  {
    error = "the editor is not open";
    return false;
  }
  // Only the three pointer buttons are taken here; wheel notches (buttons 4 and 5) go through
  // Wheel.
  if (button < 1 || button > 3)
  {
    error = "button " + std::to_string(button) + " is none of 1 (left), 2 (middle) and 3 (right)";
    return false;
  }
  Input().Button(button, press);
  return Settle(error);
}

} // namespace corvelhost
