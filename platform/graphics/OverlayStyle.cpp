/*
 * Draws the overlays' shapes with cairo in editor units while landing their edges on whole device
 * pixels. DeviceScale reads the context's scale. SnapToPixels and HairlineWidth turn that scale
 * into aligned rects and line widths, and DrawPanel and DrawHairline build their paths from those.
 * Each drawing helper sets its colour through SetColor and consumes its own path with a fill or a
 * stroke.
 */
#include "platform/graphics/OverlayStyle.h"

#include <algorithm>
#include <cmath>

namespace OverlayStyle
{
namespace
{
// Device pixels per editor unit of the context (its transform only scales).
double DeviceScale(cairo_t* cr)
{
  // Maps a one-unit step into device space, so its length is the scale: 2 under a 2x transform. A
  // zero length falls back to 1, so callers can divide by the result.
  double dx = 1.0, dy = 0.0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  const double s = std::hypot(dx, dy);
  return s > 0.0 ? s : 1.0;
}
} // namespace

void SetColor(cairo_t* cr, const IColor& color, float opacity)
{
  cairo_set_source_rgba(cr, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0 * opacity);
}

void RoundedRectPath(cairo_t* cr, const IRECT& rect, float radius)
{
  // The radius is capped at half the shorter side so that opposite arcs meet: a 40 by 4 rect with
  // radius 3 gets 2.
  const double r = std::min<double>(radius, 0.5 * std::min(rect.W(), rect.H()));
  if (r <= 0.0)
  {
    cairo_rectangle(cr, rect.L, rect.T, rect.W(), rect.H());
    return;
  }
  const double degrees = M_PI / 180.0;
  cairo_new_sub_path(cr);
  cairo_arc(cr, rect.R - r, rect.T + r, r, -90 * degrees, 0);
  cairo_arc(cr, rect.R - r, rect.B - r, r, 0, 90 * degrees);
  cairo_arc(cr, rect.L + r, rect.B - r, r, 90 * degrees, 180 * degrees);
  cairo_arc(cr, rect.L + r, rect.T + r, r, 180 * degrees, 270 * degrees);
  cairo_close_path(cr);
}

IRECT SnapToPixels(cairo_t* cr, const IRECT& rect)
{
  return rect.GetPixelAligned(static_cast<float>(DeviceScale(cr)));
}

float HairlineWidth(cairo_t* cr)
{
  const double s = DeviceScale(cr);
  // At scale 1.5, one unit rounds to 2 pixels, which is 1.33 units. At 0.4 it rounds to 0, is
  // raised to 1 pixel, and becomes 2.5 units.
  return static_cast<float>(std::max(1.0, std::round(kBorderWidth * s)) / s);
}

void DrawPanel(cairo_t* cr, const IRECT& rect, const IColor& fill, const IColor& borderColor)
{
  const IRECT r = SnapToPixels(cr, rect);
  // A soft shadow: a few widening, fading outlines below the panel.
  for (int i = 1; i <= 4; ++i)
  {
    RoundedRectPath(cr, r.GetPadded(static_cast<float>(i)).GetTranslated(0.f, 2.f), kCornerRadius + i);
    SetColor(cr, COLOR_BLACK, 0.09f);
    cairo_fill(cr);
  }
  // Border and fill as two fills, so both edges fall on whole pixels.
  const float line = HairlineWidth(cr);
  RoundedRectPath(cr, r, kCornerRadius);
  SetColor(cr, borderColor);
  cairo_fill(cr);
  // The fill is inset by the hairline width over the border-coloured fill, so the border colour
  // shows only as the outline.
  RoundedRectPath(cr, r.GetPadded(-line), std::max(0.f, kCornerRadius - line));
  SetColor(cr, fill);
  cairo_fill(cr);
}

void DrawHairline(cairo_t* cr, float x0, float x1, float y, const IColor& color)
{
  const double s = DeviceScale(cr);
  const float line = HairlineWidth(cr);
  const double top = std::floor(y * s) / s;
  cairo_rectangle(cr, x0, top, x1 - x0, line);
  SetColor(cr, color);
  cairo_fill(cr);
}

void DrawCheckMark(cairo_t* cr, const IRECT& box, const IColor& color)
{
  const double w = box.W();
  const double h = box.H();
  cairo_save(cr);
  // The stroke is 14% of the shorter side, never thinner than a hairline. Save and restore keep
  // these line settings from reaching the caller.
  cairo_set_line_width(cr, std::max<double>(HairlineWidth(cr), 0.14 * std::min(w, h)));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, box.L + 0.18 * w, box.T + 0.55 * h);
  cairo_line_to(cr, box.L + 0.42 * w, box.T + 0.78 * h);
  cairo_line_to(cr, box.L + 0.84 * w, box.T + 0.26 * h);
  SetColor(cr, color);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void DrawSubmenuArrow(cairo_t* cr, const IRECT& box, const IColor& color)
{
  const double w = box.W();
  const double h = box.H();
  cairo_move_to(cr, box.L + 0.35 * w, box.T + 0.25 * h);
  cairo_line_to(cr, box.L + 0.70 * w, box.T + 0.50 * h);
  cairo_line_to(cr, box.L + 0.35 * w, box.T + 0.75 * h);
  cairo_close_path(cr);
  SetColor(cr, color);
  cairo_fill(cr);
}

} // namespace OverlayStyle
