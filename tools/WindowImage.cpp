/*
 * Captures an X11 window's pixels into a WindowImage of packed 0xRRGGBB words, and moves such
 * images to and from PNG files through cairo. CaptureWindow asks the server for the window's
 * attributes and contents under an X error trap. It then converts each pixel with its visual's
 * colour masks. WritePng and ReadPng copy row by row between the image and a cairo surface, whose
 * stride may be wider than a row of pixels.
 */
#include "tools/WindowImage.h"

#include "tools/XErrorTrap.h"

#include <X11/Xutil.h>
#include <bit>
#include <cairo.h>
#include <cstdio>
#include <cstring>
#include <memory>

namespace corvelhost
{

namespace
{
// One colour channel of a pixel under its visual's mask, widened to 8 bits.
uint32_t Channel(unsigned long pixel, unsigned long mask)
{
  // A zero mask would make countr_zero return the full bit width and the shift below invalid, so
  // such a channel reads as 0.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long bits = mask >> shift;
  const unsigned long value = (pixel & mask) >> shift;
  // Scaling by 255 over the mask's largest value widens narrow channels. With the 5-bit mask
  // 0xF800, shift is 11 and bits is 31, so a value of 31 gives 255 and 16 gives 131.
  return static_cast<uint32_t>(value * 255 / bits);
}

struct SurfaceDeleter
{
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
} // namespace

bool CaptureWindow(_XDisplay* display, unsigned long window, WindowImage& image, std::string& error)
{
  XWindowAttributes attributes{};
  XImage* pixels = nullptr;
  {
    // The trap covers both requests, so X errors raised by them are seen through trap.Failed()
    // rather than only through the return values.
    XErrorTrap trap(display);
    if (!XGetWindowAttributes(display, window, &attributes) || trap.Failed())
    {
      error = "the window to capture does not exist";
      return false;
    }
    if (attributes.map_state != IsViewable)
    {
      error = "the window is not shown on the screen";
      return false;
    }
    pixels = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    // An image obtained while an error was trapped is thrown away and treated like no image at
    // all.
    if (trap.Failed() && pixels)
    {
      XDestroyImage(pixels);
      pixels = nullptr;
    }
  }
  if (!pixels)
  {
    error = "the server gave no pixels for the window (is it entirely on the screen?)";
    return false;
  }
  const Visual* visual = attributes.visual;
  image.width = attributes.width;
  image.height = attributes.height;
  // The pixel count is computed in size_t, so width times height cannot overflow int.
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
    {
      const unsigned long pixel = XGetPixel(pixels, x, y);
      image.pixels[static_cast<size_t>(y) * image.width + x] = Channel(pixel, visual->red_mask) << 16 |
                                                               Channel(pixel, visual->green_mask) << 8 |
                                                               Channel(pixel, visual->blue_mask);
    }
  XDestroyImage(pixels);
  return true;
}

bool WritePng(const WindowImage& image, const std::string& path, std::string& error)
{
  // The deleter destroys the surface on every return, including when creation failed, because
  // cairo hands back an error surface rather than null.
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
  {
    error = std::string("cannot make an image surface: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
    return false;
  }
  // cairo requires a flush before its memory is touched directly, and mark_dirty afterwards so
  // that it notices the new contents.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // RGB24 keeps each pixel as one native 32-bit word 0x??RRGGBB, which is the image's own layout.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(data + static_cast<size_t>(y) * stride, &image.pixels[static_cast<size_t>(y) * image.width],
                static_cast<size_t>(image.width) * sizeof(uint32_t));
  cairo_surface_mark_dirty(surface.get());
  const cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
  {
    // A partly written file is removed, so a failed write leaves nothing at the path.
    std::remove(path.c_str());
    error = "cannot write " + path + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, WindowImage& image, std::string& error)
{
  Surface surface(cairo_image_surface_create_from_png(path.c_str()));
  const cairo_status_t status = cairo_surface_status(surface.get());
  const cairo_format_t format = cairo_image_surface_get_format(surface.get());
  // Only these two formats store each pixel as one 32-bit word, which the row reads below depend
  // on.
  if (status != CAIRO_STATUS_SUCCESS || (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32))
  {
    error = "cannot read " + path + " as an RGB PNG: " + cairo_status_to_string(status);
    return false;
  }
  cairo_surface_flush(surface.get());
  image.width = cairo_image_surface_get_width(surface.get());
  image.height = cairo_image_surface_get_height(surface.get());
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < image.height; ++y)
  {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < image.width; ++x)
      image.pixels[static_cast<size_t>(y) * image.width + x] = row[x] & 0xFFFFFF;
  }
  return true;
}

} // namespace corvelhost
