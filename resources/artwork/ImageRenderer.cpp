/*
 * Draws an image's frames one below another on a single ARGB surface at 1, 2 or 3 pixels per unit,
 * then saves it. RenderImage gets the stem's drawer from DrawerFor and calls it once per frame
 * with a Canvas in editor units.
 */
#include "resources/artwork/ImageRenderer.h"

#include "resources/artwork/Drawings.h"
#include "resources/common/Text.h"

namespace corvelart
{

std::string ImageFileName(const std::string& stem, int scale)
{
  return scale == 1 ? stem + ".png" : stem + "@" + std::to_string(scale) + "x.png";
}

cairo_surface_t* RenderImage(const ImageSpec& image, const corvelres::FontSet& fonts, int scale)
{
  // For example "gain" at 2x is 62 * 2 = 124 pixels wide and 84 * 49 * 2 = 8232 tall.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width * scale,
                                                        image.height * image.frames * scale);
  cairo_t* cr = cairo_create(surface);
  corvelres::UseRasterFontOptions(cr);
  const FrameDrawer draw = DrawerFor(image.stem);
  for (int frame = 0; frame < image.frames; ++frame)
  {
    cairo_save(cr);
    // Each frame is drawn in its own editor units, clipped to its own cell of the strip.
    cairo_translate(cr, 0, frame * image.height * scale);
    cairo_scale(cr, scale, scale);
    cairo_rectangle(cr, 0, 0, image.width, image.height);
    cairo_clip(cr);
    const Canvas canvas = {cr, &fonts, scale, static_cast<double>(image.width),
                           static_cast<double>(image.height)};
    draw(canvas, frame, image.frames);
    // Restoring drops this frame's clip and transform before the next frame.
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  // Pixel data is flushed before the caller writes or reads the surface.
  cairo_surface_flush(surface);
  return surface;
}

bool WritePng(cairo_surface_t* surface, const std::string& path, std::string& error)
{
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
  {
    // The error string is set only on failure.
    error = "cannot write " + path + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

} // namespace corvelart
