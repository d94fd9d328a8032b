/*
 * Implements the picture control that ignores the mouse: every mouse handler is empty, Draw hands
 * the work to IBitmapBase::DrawBitmap, and a rescale reloads the strip at the new scale.
 */
#include "editor/IBBitmapControlOV.h"

#include "editor/OneFrameBounds.h"
#include "platform/graphics/IGraphics.h"

IBBitmapControlOV::IBBitmapControlOV(int32_t x, int32_t y, const IBitmap& bitmap)
    : IControl(OneFrameBounds(x, y, bitmap)), IBitmapBase(bitmap)
{
  // Links the IBitmapBase half to this control, so that its drawing can reach the control's value
  // and bounds.
  AttachIControl(this);
}

void IBBitmapControlOV::OnMouseDown(float, float, const IMouseMod&) {}
void IBBitmapControlOV::OnMouseUp(float, float, const IMouseMod&) {}
void IBBitmapControlOV::OnMouseDrag(float, float, float, float, const IMouseMod&) {}
void IBBitmapControlOV::OnMouseDblClick(float, float, const IMouseMod&) {}
void IBBitmapControlOV::OnMouseWheel(float, float, const IMouseMod&, float) {}

void IBBitmapControlOV::OnRescale()
{
  // Skipped while no graphics context is attached, since the rescale needs one to fetch the bitmap
  // at the new scale.
  if (GetUI()) IBitmapBase::OnRescale(*GetUI());
}

void IBBitmapControlOV::Draw(IGraphics& g)
{
  DrawBitmap(g);
}
