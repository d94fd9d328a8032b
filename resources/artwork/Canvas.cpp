/*
 * Draws the shared pieces of every image: a rounded-rectangle path, a vertical gradient fill, and
 * the blur effects. SoftShadow and Glow both render the shape in opaque black into a private 8-bit
 * alpha surface that covers the frame in pixels, blur it in place with three horizontal and
 * vertical box passes, and then paint a colour through it onto the canvas's context. They differ
 * only in the offset given to the shape. Each mask is created, used and destroyed within one call.
 */
#include "resources/artwork/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvelart
{

namespace
{

// One pass of a running-sum box blur over rows (horizontal) or columns of an 8-bit alpha image.
void BoxBlurPass(unsigned char* data, int width, int height, int stride, int radius, bool horizontal)
{
  // A line is a row when horizontal: its bytes are 1 apart and rows are stride apart. Vertically
  // the two are swapped.
  const int length = horizontal ? width : height;
  const int lines = horizontal ? height : width;
  const int step = horizontal ? 1 : stride;
  const int lineStep = horizontal ? stride : 1;
  // The line is rewritten in place, so the window must read a copy of the original values.
  std::vector<int> source(length);
  const int window = 2 * radius + 1;
  for (int line = 0; line < lines; ++line)
  {
    unsigned char* p = data + line * lineStep;
    for (int i = 0; i < length; ++i)
      source[i] = p[i * step];
    int sum = 0;
    // The first window is centred on index 0. Values beyond either end count as zero, so edges
    // fade towards transparent. With radius 2 the sum is s0+s1+s2.
    for (int i = -radius; i <= radius; ++i)
      sum += (i >= 0 && i < length) ? source[i] : 0;
    for (int i = 0; i < length; ++i)
    {
      // Adding window/2 rounds to nearest. With window 5 and sum 12 the result is (12+2)/5 = 2.
      p[i * step] = static_cast<unsigned char>((sum + window / 2) / window);
      const int leaving = i - radius;
      const int entering = i + radius + 1;
      sum -= (leaving >= 0) ? source[leaving] : 0;
      sum += (entering < length) ? source[entering] : 0;
    }
  }
}

// Draws the shape into an alpha image of the frame's pixels and blurs it: three box passes each
// way come close to a Gaussian.
cairo_surface_t* BlurredMask(const Canvas& canvas, const Shape& shape, double blur, double dx, double dy)
{
  // Rounds up so the mask covers the whole frame. For example, 60.5 units at 2x gives 121 pixels.
  const int w = static_cast<int>(std::ceil(canvas.width * canvas.scale));
  const int h = static_cast<int>(std::ceil(canvas.height * canvas.scale));
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(mask);
  cairo_scale(cr, canvas.scale, canvas.scale);
  cairo_translate(cr, dx, dy);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  shape(cr);
  cairo_destroy(cr);
  // The flush comes before the raw bytes are read, and mark_dirty after they are written.
  cairo_surface_flush(mask);

  // Each of the three stacked passes takes a third of the blur, in pixels, with a minimum of 1. A
  // blur of 2 gives 2 at 3x and 1 at 1x.
  const int radius = std::max(1, static_cast<int>(std::lround(blur * canvas.scale / 3.0)));
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  for (int pass = 0; pass < 3; ++pass)
  {
    BoxBlurPass(data, w, h, stride, radius, true);
    BoxBlurPass(data, w, h, stride, radius, false);
  }
  cairo_surface_mark_dirty(mask);
  return mask;
}

// The mask is in the frame's pixels: undo the canvas's scale, keep its frame offset.
void PaintMask(const Canvas& canvas, cairo_surface_t* mask, const Colour& colour)
{
  cairo_t* cr = canvas.cr;
  cairo_save(cr);
  // Undoes only the scale, so each mask pixel lands on one device pixel at the frame's corner.
  cairo_scale(cr, 1.0 / canvas.scale, 1.0 / canvas.scale);
  corvelres::SetSource(cr, colour);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_restore(cr);
}

} // namespace

void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius)
{
  // The radius is capped at half the smaller side so opposite arcs never overlap. With w 10, h 4
  // and radius 3, r is 2.
  const double r = std::min({radius, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void FillVertical(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom)
{
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
  corvelres::AddStop(gradient, 0, top);
  corvelres::AddStop(gradient, 1, bottom);
  cairo_set_source(cr, gradient);
  // The path is kept so callers can stroke it. Callers otherwise clear it with cairo_new_path.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(gradient);
}

void SoftShadow(const Canvas& canvas, const Shape& shape, double blur, double dx, double dy,
                const Colour& colour)
{
  cairo_surface_t* mask = BlurredMask(canvas, shape, blur, dx, dy);
  PaintMask(canvas, mask, colour);
  cairo_surface_destroy(mask);
}

void Glow(const Canvas& canvas, const Shape& shape, double blur, const Colour& colour)
{
  cairo_surface_t* mask = BlurredMask(canvas, shape, blur, 0, 0);
  PaintMask(canvas, mask, colour);
  cairo_surface_destroy(mask);
}

double KnobAngleToCairo(double degrees)
{
  // Cairo's 0 points right and its angles turn clockwise because y runs down. An input of 0 gives
  // -π/2 (up), and 90 gives 0 (right).
  return (degrees - 90.0) * M_PI / 180.0;
}

} // namespace corvelart
