/*
 * A press steps the value to the next frame and wraps after the last one. SetDirty then sends the
 * new value to the parameter, and drawing shows the frame for that value.
 */
#include "platform/graphics/IBSwitchControl.h"

#include "platform/graphics/IGraphics.h"

// The bounds are one frame, FW() x FH(), placed at (x, y).
IBSwitchControl::IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
    : IBSwitchControl(IRECT::MakeXYWH(x, y, static_cast<float>(bitmap.FW()), static_cast<float>(bitmap.FH())),
                      bitmap, paramIdx)
{
}

IBSwitchControl::IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx)
    : IControl(bounds, paramIdx), IBitmapBase(bitmap)
{
  AttachIControl(this);
}

void IBSwitchControl::OnMouseDown(float, float, const IMouseMod&)
{
  const int n = mBitmap.N();
  // With 3 frames the step is 0.5, giving 0, 0.5, 1, then 1.5, which wraps to 0. With 1 frame the
  // step is 1, giving 0, 1, then 2, which wraps to 0.
  const double step = n > 1 ? 1.0 / (n - 1) : 1.0;
  double next = GetValue() + step;
  // Past the last frame (with room for rounding) the switch wraps to the first.
  if (next > 1.0 + 1e-6) next = 0.0;
  SetValue(next);
  // With action, so the parameter, the host and any peer controls get the new value.
  SetDirty(true);
}

void IBSwitchControl::OnRescale()
{
  if (GetUI()) IBitmapBase::OnRescale(*GetUI());
}

void IBSwitchControl::Draw(IGraphics& g)
{
  DrawBitmap(g);
}
