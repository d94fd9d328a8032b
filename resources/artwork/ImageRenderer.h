#pragma once
// Renders one image of the layout, all frames stacked vertically, at 1, 2 or 3 pixels per editor
// unit, and writes it as PNG.
#include "resources/artwork/EditorLayout.h"
#include "resources/common/FontSet.h"

#include <cairo.h>
#include <string>

namespace corvelart
{

// The name of the file drawn for a pixel scale: "<stem>.png", "<stem>@2x.png", "<stem>@3x.png".
std::string ImageFileName(const std::string& stem, int scale);

// A new ARGB surface of width x scale by frames x height x scale pixels; the caller destroys it.
cairo_surface_t* RenderImage(const ImageSpec& image, const corvelres::FontSet& fonts, int scale);

bool WritePng(cairo_surface_t* surface, const std::string& path, std::string& error);

} // namespace corvelart
