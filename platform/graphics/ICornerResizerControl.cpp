/*
 * Places a square of side mSize in the editor's bottom-right corner and reports to the graphics
 * context. A press only raises the context's resize flag; the context's own drag and release
 * handling does the rest. Each hover change marks the handle dirty, so Draw picks its colour from
 * that flag and the hover state. OnResize anchors the square again from the context's current
 * Width and Height, so it follows every Resize.
 */
#include "platform/graphics/ICornerResizerControl.h"

#include "platform/graphics/IGraphics.h"
#include "platform/graphics/OverlayStyle.h"

#include <cmath>

ICornerResizerControl::ICornerResizerControl(const IRECT& graphicsBounds, float size, const IColor& color,
                                             const IColor& mouseOverColor, const IColor& dragColor)
    : IControl(IRECT(graphicsBounds.R - size, graphicsBounds.B - size, graphicsBounds.R, graphicsBounds.B)),
      mSize(size), mInitialGraphicsBounds(graphicsBounds), mColor(color), mMouseOverColor(mouseOverColor),
      mDragColor(dragColor)
{
}

void ICornerResizerControl::OnMouseDown(float, float, const IMouseMod&)
{
  if (GetUI()) GetUI()->SetResizingInProgress(true);
}

void ICornerResizerControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  if (!GetUI()) return;
  // With scale 1 and platformResize true, the host is asked for the matching window size; if the
  // host refuses, the context returns to its previous size.
  GetUI()->Resize(static_cast<int>(std::lround(mInitialGraphicsBounds.W())),
                  static_cast<int>(std::lround(mInitialGraphicsBounds.H())), 1.f, true);
}

void ICornerResizerControl::OnMouseOver(float, float, const IMouseMod&)
{
  if (GetUI()) GetUI()->SetMouseCursor(ECursor::SizeNWSE);
  SetDirty(false);
}

void ICornerResizerControl::OnMouseOut()
{
  // While a drag is under way the resize cursor stays even when the pointer leaves the small
  // square; SetResizingInProgress(false) restores the arrow later.
  if (GetUI() && !GetUI()->GetResizingInProgress()) GetUI()->SetMouseCursor(ECursor::Arrow);
  SetDirty(false);
}

void ICornerResizerControl::OnResize()
{
  if (!GetUI()) return;
  const float w = static_cast<float>(GetUI()->Width());
  const float h = static_cast<float>(GetUI()->Height());
  SetTargetAndDrawRECTs(IRECT(w - mSize, h - mSize, w, h));
}

void ICornerResizerControl::Draw(IGraphics& g)
{
  cairo_t* cr = g.GetDrawContext();
  if (!cr) return;
  const IColor& color =
      g.GetResizingInProgress() ? mDragColor : (GetMouseIsOver() ? mMouseOverColor : mColor);
  cairo_save(cr);
  cairo_set_line_width(cr, OverlayStyle::HairlineWidth(cr) * 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 1; i <= 3; ++i)
  {
    // d is a quarter, a half and three quarters of the side. With size 16 the lines start 4, 8 and
    // 12 units from the corner, inset 1.5 units from the edges.
    const double d = mSize * i / 4.0;
    cairo_move_to(cr, mRECT.R - d, mRECT.B - 1.5);
    cairo_line_to(cr, mRECT.R - 1.5, mRECT.B - d);
  }
  // The colour is set once and all three paths are stroked together.
  OverlayStyle::SetColor(cr, color, GetBlend()->mWeight);
  cairo_stroke(cr);
  cairo_restore(cr);
}
