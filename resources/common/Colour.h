#pragma once
// Colours as the artwork and the manual use them: sRGB components 0..1 with an alpha, built from the
// palette's hex values, and the few blends the drawings need.
#include <cairo.h>
#include <cstdint>

namespace corvelres
{

struct Colour
{
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double a = 1.0;
};

constexpr Colour Hex(uint32_t rgb, double alpha = 1.0)
{
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// Straight interpolation in sRGB, t = 0 gives a, t = 1 gives b.
constexpr Colour Mix(const Colour& a, const Colour& b, double t)
{
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

constexpr Colour WithAlpha(const Colour& c, double alpha)
{
  return {c.r, c.g, c.b, alpha};
}

inline void SetSource(cairo_t* cr, const Colour& c)
{
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

inline void AddStop(cairo_pattern_t* pattern, double offset, const Colour& c)
{
  cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, c.a);
}

} // namespace corvelres
