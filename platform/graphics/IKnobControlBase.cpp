/*
 * Knob dragging and wheel stepping: a press and release bracket a drag, hiding and showing the
 * cursor when mHideCursorOnDrag is set. Each drag event turns the pointer's movement into a value
 * change scaled by the drag bounds and the gearing, and each wheel event adds a fixed step.
 */
#include "platform/graphics/IKnobControlBase.h"

#include "platform/graphics/IGraphics.h"

#include <algorithm>

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, int direction, double gearing)
    : IControl(bounds, paramIdx), mDirection(direction), mGearing(gearing)
{
}

void IKnobControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  mMouseDown = true;
  if (mHideCursorOnDrag && GetUI()) GetUI()->HideMouseCursor(true, true);
}

void IKnobControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  if (mHideCursorOnDrag && GetUI()) GetUI()->HideMouseCursor(false, true);
}

void IKnobControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  // Shift multiplies the gearing by ten. For example, with drag bounds 100 high and gearing 4,
  // dragging up 100 pixels gives dY -100, span -100 and d 1, so the value rises by 0.25, or by
  // 0.025 with shift.
  const double gearing = mod.S ? mGearing * 10.0 : mGearing;
  const IRECT r = GetKnobDragBounds();
  const double span = mDirection == kVertical ? r.T - r.B : r.R - r.L;
  // Empty drag bounds or zero gearing would divide by zero, so the event is ignored.
  if (span == 0.0 || gearing == 0.0) return;
  const double d = (mDirection == kVertical ? dY : dX) / span;
  SetValue(std::clamp(GetValue() + d / gearing, 0.0, 1.0));
  SetDirty(true);
}

void IKnobControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float d)
{
  // Control takes precedence over shift when both are held.
  const double step = mod.C ? 0.1 : (mod.S ? 0.001 : 0.01);
  SetValue(GetValue() + d * step);
  SetDirty(true);
}
