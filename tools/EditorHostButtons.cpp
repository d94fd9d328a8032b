// The editor host's button held across actions: press, move and release as separate steps.
#include "tools/EditorHost.h"

#include "tools/XTestInput.h"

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
  if (!IsOpen())
  {
    error = "the editor is not open";
    return false;
  }
  if (!std::isfinite(dx) || !std::isfinite(dy))
  {
    error = "the movement is not a number";
    return false;
  }
  XTestInput(mDisplay).MoveBy(ToPixels(dx), ToPixels(dy));
  return Settle(error);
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

bool EditorHost::ButtonHere(unsigned button, bool press, std::string& error)
{
  if (!IsOpen())
  {
    error = "the editor is not open";
    return false;
  }
  if (button < 1 || button > 3)
  {
    error = "button " + std::to_string(button) + " is none of 1 (left), 2 (middle) and 3 (right)";
    return false;
  }
  XTestInput(mDisplay).Button(button, press);
  return Settle(error);
}

} // namespace corvelhost
