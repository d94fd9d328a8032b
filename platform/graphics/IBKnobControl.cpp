/*
 * The film-strip knob joins the knob behaviour of IKnobControlBase with the drawing of
 * IBitmapBase: both constructors point the bitmap base at this control, OnRescale swaps in the
 * strip for the current pixel scale, and Draw shows the frame that the value selects.
 */
#include "platform/graphics/IBKnobControl.h"

#include "platform/graphics/IGraphics.h"

// The bounds are one frame, FW() x FH(), placed at (x, y); the other constructor does the rest.
IBKnobControl::IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, int direction,
                             double gearing)
    : IBKnobControl(IRECT::MakeXYWH(x, y, static_cast<float>(bitmap.FW()), static_cast<float>(bitmap.FH())),
                    bitmap, paramIdx, direction, gearing)
{
}

IBKnobControl::IBKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, int direction,
                             double gearing)
    : IKnobControlBase(bounds, paramIdx, direction, gearing), IBitmapBase(bitmap)
{
  // Without this, DrawBitmap has no control to read and draws nothing.
  AttachIControl(this);
}

void IBKnobControl::OnRescale()
{
  // Before attachment GetUI() is null and the strip is kept as it is.
  if (GetUI()) IBitmapBase::OnRescale(*GetUI());
}

void IBKnobControl::Draw(IGraphics& g)
{
  DrawBitmap(g);
}
