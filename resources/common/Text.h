#pragma once
// One line of text in one of our fonts: measured and drawn glyph by glyph, so that letter spacing
// (small capitals are set a little apart) is the same on screen, in the images and in the PDF.
#include "resources/common/Colour.h"
#include "resources/common/FontSet.h"

#include <cairo.h>
#include <string_view>
#include <vector>

namespace corvelres
{

struct TextStyle
{
  FontId font = FontId::Roboto;
  double size = 10.0;  // em size in user units
  double tracking = 0; // extra space after every glyph but the last, user units
  Colour colour;
};

enum class Align
{
  Left,
  Centre,
  Right,
};

// A rectangle in user units.
struct Box
{
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;

  double Right() const { return x + w; }
  double Bottom() const { return y + h; }
};

// The glyphs of a line, anchored at x (left, centre or right of the advance) on the baseline.
std::vector<cairo_glyph_t> LayOutLine(cairo_t* cr, const FontSet& fonts, const TextStyle& style,
                                      std::string_view text, double x, double baseline, Align align);

// Width of the line's advance, tracking included.
double TextAdvance(cairo_t* cr, const FontSet& fonts, const TextStyle& style, std::string_view text);

// The inked rectangle of the line as DrawLine would draw it.
Box InkBox(cairo_t* cr, const FontSet& fonts, const TextStyle& style, std::string_view text, double x,
           double baseline, Align align);

void DrawLine(cairo_t* cr, const FontSet& fonts, const TextStyle& style, std::string_view text, double x,
              double baseline, Align align);

// Font options for pixels (grey antialiasing, light vertical hinting, unhinted advances so that the
// 1x, 2x and 3x images share one layout) or for vector output (no hinting at all).
void UseRasterFontOptions(cairo_t* cr);
void UseVectorFontOptions(cairo_t* cr);

} // namespace corvelres
