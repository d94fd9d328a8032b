// The knobs' film strips: a value ring that fills from the start or from the middle of the range, a
// raised cap with a pointer. The ticks and figures around them are printed on the background.
#include "resources/artwork/Drawings.h"
#include "resources/artwork/EditorLayout.h"
#include "resources/common/Palette.h"

#include <cmath>

namespace corvelart
{

namespace palette = corvelres::palette;
using corvelres::Hex;
using corvelres::Mix;
using corvelres::SetSource;
using corvelres::WithAlpha;

namespace
{

void StrokeArc(cairo_t* cr, const KnobGeometry& g, double fromDegrees, double toDegrees)
{
  cairo_new_path(cr);
  cairo_set_line_width(cr, g.ringWidth);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_arc(cr, g.cx, g.cy, g.ringRadius, KnobAngleToCairo(fromDegrees), KnobAngleToCairo(toDegrees));
  cairo_stroke(cr);
}

void DrawValueRing(const Canvas& c, const KnobGeometry& g, double degrees)
{
  cairo_t* cr = c.cr;
  SetSource(cr, palette::kAccentDim);
  StrokeArc(cr, g, -g.sweep, g.sweep);

  const double origin = g.fromCentre ? 0.0 : -g.sweep;
  const double from = std::min(origin, degrees);
  const double to = std::max(origin, degrees);
  if (to - from < 0.01) return;
  Glow(
      c, [&](cairo_t* m) { StrokeArc(m, g, from, to); }, g.ringWidth * 1.6,
      WithAlpha(palette::kAccent, 0.45));
  SetSource(cr, palette::kAccent);
  StrokeArc(cr, g, from, to);
}

void CirclePath(cairo_t* cr, double cx, double cy, double r)
{
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

void DrawCap(const Canvas& c, const KnobGeometry& g, double degrees)
{
  cairo_t* cr = c.cr;
  const double r = g.capRadius;
  const bool large = r > 30;

  SoftShadow(
      c,
      [&](cairo_t* m)
      {
        CirclePath(m, g.cx, g.cy, r);
        cairo_fill(m);
      },
      r * (large ? 0.22 : 0.3), 0, r * 0.1, Hex(0x000000, 0.7));

  // Body: lit from above.
  CirclePath(cr, g.cx, g.cy, r);
  FillVertical(cr, g.cy - r, g.cy + r, Mix(palette::kRaisedHover, palette::kBorder, 0.6),
               Mix(palette::kRaised, palette::kDeep, 0.6));
  cairo_new_path(cr);

  // Rim: a light edge on top, a dark one below.
  CirclePath(cr, g.cx, g.cy, r - 0.5);
  cairo_set_line_width(cr, 1.0);
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, g.cy - r, 0, g.cy + r);
  corvelres::AddStop(rim, 0, Hex(0xFFFFFF, 0.22));
  corvelres::AddStop(rim, 0.5, Hex(0xFFFFFF, 0.04));
  corvelres::AddStop(rim, 1, Hex(0x000000, 0.35));
  cairo_set_source(cr, rim);
  cairo_stroke(cr);
  cairo_pattern_destroy(rim);

  if (large)
  {
    // Grip: fine ridges round the edge that turn with the knob.
    const int ridges = 72;
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int i = 0; i < ridges; ++i)
    {
      const double a = KnobAngleToCairo(degrees + 360.0 * i / ridges);
      const double shade = 0.5 - 0.5 * std::sin(a); // lighter towards the top
      cairo_move_to(cr, g.cx + std::cos(a) * (r * 0.86), g.cy + std::sin(a) * (r * 0.86));
      cairo_line_to(cr, g.cx + std::cos(a) * (r - 1.5), g.cy + std::sin(a) * (r - 1.5));
      SetSource(cr, Hex(0x000000, 0.18 + 0.12 * (1 - shade)));
      cairo_stroke(cr);
    }
    // Face: slightly dished, so it catches the light from below.
    const double face = r * 0.82;
    CirclePath(cr, g.cx, g.cy, face);
    FillVertical(cr, g.cy - face, g.cy + face, Mix(palette::kRaised, palette::kDeep, 0.35),
                 Mix(palette::kRaisedHover, palette::kBorder, 0.3));
    cairo_new_path(cr);
    CirclePath(cr, g.cx, g.cy, face + 0.5);
    cairo_set_line_width(cr, 1.0);
    SetSource(cr, Hex(0x000000, 0.35));
    cairo_stroke(cr);
  }

  // Pointer.
  const double a = KnobAngleToCairo(degrees);
  const double inner = r * 0.3;
  const double outer = large ? r * 0.74 : r * 0.86; // the large knob's pointer stays inside its grip
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, large ? 4.0 : 2.2);
  cairo_move_to(cr, g.cx + std::cos(a) * inner, g.cy + std::sin(a) * inner);
  cairo_line_to(cr, g.cx + std::cos(a) * outer, g.cy + std::sin(a) * outer);
  SetSource(cr, palette::kTextPrimary);
  cairo_stroke(cr);
}

} // namespace

void DrawKnob(const Canvas& c, const std::string& stem, double value)
{
  const KnobGeometry& g = KnobFor(stem);
  const double degrees = -g.sweep + 2 * g.sweep * value;
  DrawValueRing(c, g, degrees);
  DrawCap(c, g, degrees);
}

} // namespace corvelart
