#pragma once
// Where one frame of an image is drawn: a Cairo context whose user units are editor units (the
// frame's top-left corner at 0, 0), the pixel scale it renders at, and the frame's size. Every
// drawing is written in editor units once and rendered at 1x, 2x and 3x from the same code.
#include "resources/common/Colour.h"
#include "resources/common/FontSet.h"

#include <cairo.h>
#include <functional>

namespace corvelart
{

using corvelres::Colour;

struct Canvas
{
  cairo_t* cr = nullptr;
  const corvelres::FontSet* fonts = nullptr;
  int scale = 1;    // pixels per editor unit
  double width = 0; // the frame, editor units
  double height = 0;
};

// A path filled or stroked by the caller.
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);

// Fills the current path with a vertical gradient from top (y0) to bottom (y1) and keeps the path.
void FillVertical(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom);

// A shape paints itself (fill or stroke) in the source colour it finds set.
using Shape = std::function<void(cairo_t*)>;

// A soft shadow of the shape: moved by (dx, dy), blurred by about blur editor units at the canvas's
// own pixel scale, painted in colour. The shadow stays inside the frame, so shapes leave room for
// it. Call with the canvas's own transform (no translation of your own in force).
void SoftShadow(const Canvas& canvas, const Shape& shape, double blur, double dx, double dy,
                const Colour& colour);

// A glow: the same blur, centred, painted in the colour (lit LEDs and value arcs).
void Glow(const Canvas& canvas, const Shape& shape, double blur, const Colour& colour);

// Knob angles: 0 points straight up, positive turns clockwise, in degrees.
double KnobAngleToCairo(double degrees);

} // namespace corvelart
