// corvel-artwork: draws the editor's images into a resource folder, or reports their layout.
//   corvel-artwork --fonts DIR --out DIR   writes every image at 1x, 2x and 3x
//   corvel-artwork --fonts DIR --layout    prints the layout report (LayoutReport.h)
// DIR for --fonts holds Roboto-Regular.ttf, DejaVuSans.ttf and DejaVuSans-Bold.ttf.
#include "resources/artwork/EditorLayout.h"
#include "resources/artwork/ImageRenderer.h"
#include "resources/artwork/LayoutReport.h"
#include "resources/common/FontSet.h"

#include <cstring>
#include <iostream>
#include <string>

namespace
{

int Usage()
{
  std::cerr << "usage: corvel-artwork --fonts DIR (--out DIR | --layout)\n";
  return 2;
}

} // namespace

int main(int argc, char** argv)
{
  std::string fontFolder;
  std::string outFolder;
  bool layout = false;
  for (int i = 1; i < argc; ++i)
  {
    if (std::strcmp(argv[i], "--fonts") == 0 && i + 1 < argc)
      fontFolder = argv[++i];
    else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
      outFolder = argv[++i];
    else if (std::strcmp(argv[i], "--layout") == 0)
      layout = true;
    else
      return Usage();
  }
  if (fontFolder.empty() || (outFolder.empty() == !layout)) return Usage();

  corvelres::FontSet fonts;
  std::string error;
  if (!fonts.Load(fontFolder, error))
  {
    std::cerr << "corvel-artwork: " << error << '\n';
    return 1;
  }
  if (layout)
  {
    corvelart::WriteLayoutReport(std::cout, fonts);
    return std::cout.good() ? 0 : 1;
  }
  for (const corvelart::ImageSpec& image : corvelart::Images())
    for (int scale = 1; scale <= 3; ++scale)
    {
      cairo_surface_t* surface = corvelart::RenderImage(image, fonts, scale);
      const bool written =
          corvelart::WritePng(surface, outFolder + "/" + corvelart::ImageFileName(image.stem, scale), error);
      cairo_surface_destroy(surface);
      if (!written)
      {
        std::cerr << "corvel-artwork: " << error << '\n';
        return 1;
      }
    }
  return 0;
}
