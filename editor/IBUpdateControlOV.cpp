/*
 * Implements the update icon. A press forwards mActionId to the editor delegate as a UI parameter
 * change, and the other mouse handlers are empty. Draw reads a value that is set from outside to
 * choose both the frame and the tooltip.
 */
#include "editor/IBUpdateControlOV.h"

#include "editor/OneFrameBounds.h"
#include "platform/graphics/IEditorDelegate.h"
#include "platform/graphics/IGraphics.h"

IBUpdateControlOV::IBUpdateControlOV(int32_t x, int32_t y, const IBitmap& bitmap, int32_t actionId)
    : IControl(OneFrameBounds(x, y, bitmap)), IBitmapBase(bitmap), mActionId(actionId)
{
  AttachIControl(this);
  SetTooltip(kTooltipCheck);
  // Starts at 0, so the first draw shows the dim frame and the check tooltip.
  SetValue(0.0);
}

void IBUpdateControlOV::OnMouseDown(float, float, const IMouseMod&)
{
  // Does nothing with an id of -1 or without a delegate.
  if (mActionId != -1 && GetDelegate()) GetDelegate()->OnParamChange(mActionId, kParamSourceUI, -1);
}

void IBUpdateControlOV::OnMouseUp(float, float, const IMouseMod&) {}
void IBUpdateControlOV::OnMouseDrag(float, float, float, float, const IMouseMod&) {}
void IBUpdateControlOV::OnMouseDblClick(float, float, const IMouseMod&) {}
void IBUpdateControlOV::OnMouseWheel(float, float, const IMouseMod&, float) {}

void IBUpdateControlOV::OnMouseOver(float, float, const IMouseMod&)
{
  SetDirty(false);
}

void IBUpdateControlOV::OnMouseOut()
{
  SetDirty(false);
}

void IBUpdateControlOV::OnRescale()
{
  if (GetUI()) IBitmapBase::OnRescale(*GetUI());
}

void IBUpdateControlOV::Draw(IGraphics& g)
{
  const bool available = GetValue() > 0.0;
  DrawCentredFrame(g, available ? 2 : 1);
  // Set on every draw, so the tooltip changes together with the frame.
  SetTooltip(available ? kTooltipAvailable : kTooltipCheck);
}
