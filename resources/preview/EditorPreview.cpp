// corvel-artwork-preview: composes the whole editor from the generated images the way the editor
// shows them, to look at the artwork before a host runs it.
//   corvel-artwork-preview --resources DIR --scale S --out FILE.png [--frame NAME=K ...]
//                          [--value TEXT]
// The images are chosen and scaled as the graphics layer does: the file drawn for the nearest
// resolution at or above S, scaled by S / resolution. Every control shows the frame of its
// parameter's default (--frame NAME=K shows frame K, from 0, instead); the value field shows
// "1000 Hz" (or --value TEXT) in DejaVu Sans 14, white, centred, as the control draws it.
#include "resources/artwork/EditorLayout.h"
#include "resources/artwork/ImageRenderer.h"
#include "resources/common/FontSet.h"
#include "resources/common/Text.h"

#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>

namespace
{

using corvelart::ControlKind;
using corvelart::ControlSpec;

// Frames of the parameters' defaults: Slope 50 % (0 dB/oct), Mix 100 %, Gain 0 dB, Quality Low,
// both channel selectors Stereo, Clip Protection on, the other switches off, Filter Mode LP.
std::map<std::string, int> DefaultFrames()
{
  return {{"Slope", 15}, {"Mix", 20}, {"Gain", 24}, {"Clip Protection", 1}};
}

int Resolution(double scale)
{
  return scale <= 1.0 ? 1 : scale <= 2.0 ? 2 : 3;
}

} // namespace

int main(int argc, char** argv)
{
  std::string folder;
  std::string out;
  std::string value = "1000 Hz";
  double scale = 1.0;
  std::map<std::string, int> frames = DefaultFrames();
  for (int i = 1; i + 1 < argc; i += 2)
  {
    const std::string option = argv[i];
    const std::string argument = argv[i + 1];
    if (option == "--resources")
      folder = argument;
    else if (option == "--out")
      out = argument;
    else if (option == "--scale")
      scale = std::atof(argument.c_str());
    else if (option == "--value")
      value = argument;
    else if (option == "--frame" && argument.find('=') != std::string::npos)
      frames[argument.substr(0, argument.find('='))] = std::atoi(argument.c_str() + argument.find('=') + 1);
    else
      folder.clear();
  }
  if (folder.empty() || out.empty() || scale <= 0 || argc % 2 == 0)
  {
    std::cerr
        << "usage: corvel-artwork-preview --resources DIR --scale S --out FILE.png [--frame NAME=K ...] "
           "[--value TEXT]\n";
    return 2;
  }

  corvelres::FontSet fonts;
  std::string error;
  if (!fonts.Load(folder, error))
  {
    std::cerr << "corvel-artwork-preview: " << error << '\n';
    return 1;
  }

  const int resolution = Resolution(scale);
  cairo_surface_t* editor =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(corvelart::kEditorWidth * scale + 0.5),
                                 static_cast<int>(corvelart::kEditorHeight * scale + 0.5));
  cairo_t* cr = cairo_create(editor);
  int status = 0;
  for (const ControlSpec& c : corvelart::Controls())
  {
    if (c.kind == ControlKind::Hidden) continue;
    const std::string path = folder + "/" + corvelart::ImageFileName(c.stem, resolution);
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS)
    {
      std::cerr << "corvel-artwork-preview: cannot read " << path << '\n';
      cairo_surface_destroy(image);
      status = 1;
      continue;
    }
    const int frame = frames.count(c.name) ? frames[c.name] : 0;
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    cairo_rectangle(cr, c.x, c.y, c.width, c.height);
    cairo_clip(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_scale(cr, 1.0 / resolution, 1.0 / resolution);
    cairo_set_source_surface(cr, image, 0, -static_cast<double>(frame) * c.height * resolution);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);

    if (c.name == "Center Frequency")
    {
      cairo_save(cr);
      cairo_scale(cr, scale, scale);
      corvelres::UseRasterFontOptions(cr);
      const corvelres::TextStyle style = {corvelres::FontId::DejaVu, 14, 0, corvelres::Hex(0xFFFFFF)};
      // Vertically centred on the ink of digits and capitals, as a "middle" alignment does.
      corvelres::DrawLine(cr, fonts, style, value, c.x + c.width / 2.0, c.y + c.height / 2.0 + 5.1,
                          corvelres::Align::Centre);
      cairo_restore(cr);
    }
  }
  cairo_destroy(cr);
  if (!corvelart::WritePng(editor, out, error))
  {
    std::cerr << "corvel-artwork-preview: " << error << '\n';
    status = 1;
  }
  cairo_surface_destroy(editor);
  return status;
}
