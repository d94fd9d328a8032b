/*
 * Writes the report records in a fixed order: the editor's size, each image in Images order, each
 * control in Controls order, then each panel text. Texts are measured with InkBox on a 1x1 scratch
 * surface. That surface uses the same raster font options as RenderImage, so the boxes match the
 * glyphs drawn on the background.
 */
#include "resources/artwork/LayoutReport.h"

#include "resources/artwork/EditorLayout.h"
#include "resources/artwork/PanelTexts.h"

#include <algorithm>
#include <cairo.h>

namespace corvelart
{

namespace
{

const char* KindName(ControlKind kind)
{
  switch (kind)
  {
  case ControlKind::Background:
    return "background";
  case ControlKind::Visible:
    return "visible";
  case ControlKind::Hidden:
    return "hidden";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

} // namespace

void WriteLayoutReport(std::ostream& out, const corvelres::FontSet& fonts)
{
  out << "editor\t" << kEditorWidth << '\t' << kEditorHeight << '\n';
  for (const ImageSpec& image : Images())
    out << "image\t" << image.stem << '\t' << image.frames << '\t' << image.width << '\t' << image.height
        << '\n';
  for (const ControlSpec& c : Controls())
    out << "control\t" << c.name << '\t' << KindName(c.kind) << '\t' << (c.stem.empty() ? "-" : c.stem)
        << '\t' << c.x << '\t' << c.y << '\t' << c.width << '\t' << c.height << '\n';

  // Measured as the background draws them, at one pixel per unit.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  corvelres::UseRasterFontOptions(cr);
  for (const PanelText& text : PanelTexts())
  {
    // A text of several lines is one label: the box round all its lines.
    double left = 0, top = 0, right = 0, bottom = 0;
    double baseline = text.baseline;
    std::string oneLine;
    for (const std::string& line : TextLines(text))
    {
      const corvelres::Box box = corvelres::InkBox(cr, fonts, text.style, line, text.x, baseline, text.align);
      // The joined text is still empty only before the first line, so the first box starts the
      // union.
      const bool first = oneLine.empty();
      left = first ? box.x : std::min(left, box.x);
      top = first ? box.y : std::min(top, box.y);
      right = first ? box.Right() : std::max(right, box.Right());
      bottom = first ? box.Bottom() : std::max(bottom, box.Bottom());
      oneLine += (first ? "" : " ") + line;
      // Each following line is one LineSpacing lower, for example round(9.5 * 1.15) = 11 units for
      // kLabel.
      baseline += LineSpacing(text);
    }
    // Width and height come from the union of every line's box, and the lines are joined by
    // spaces.
    out << "label\t" << (text.owner.empty() ? "-" : text.owner) << '\t' << left << '\t' << top << '\t'
        << right - left << '\t' << bottom - top << '\t' << oneLine << '\n';
  }
  cairo_destroy(cr);
  // The context is destroyed before its surface.
  cairo_surface_destroy(scratch);
}

} // namespace corvelart
