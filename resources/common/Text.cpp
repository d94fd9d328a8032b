/*
 * Lays out single lines as Cairo glyphs from a FontSet face. LayOutLine converts text at x 0 and
 * then shifts the glyphs for alignment and tracking. TextAdvance, InkBox and DrawLine all go
 * through it, so measuring and drawing place glyphs alike. The font options are set per context:
 * slight hinting for raster images and none for vector output, with hinted metrics off in both.
 */
#include "resources/common/Text.h"

namespace corvelres
{

namespace
{

void SelectFont(cairo_t* cr, const FontSet& fonts, const TextStyle& style)
{
  // The face and size set here give the scaled font that LayOutLine reads back from the context.
  cairo_set_font_face(cr, fonts.Face(style.font));
  cairo_set_font_size(cr, style.size);
}

void SetFontOptions(cairo_t* cr, cairo_antialias_t antialias, cairo_hint_style_t hinting)
{
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, antialias);
  cairo_font_options_set_hint_style(options, hinting);
  // Hinted metrics are off, so advances are not rounded to whole device units.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

} // namespace

std::vector<cairo_glyph_t> LayOutLine(cairo_t* cr, const FontSet& fonts, const TextStyle& style,
                                      std::string_view text, double x, double baseline, Align align)
{
  SelectFont(cr, fonts, style);
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  std::vector<cairo_glyph_t> line;
  // On failure the line comes back empty, and callers treat it like empty text.
  if (cairo_scaled_font_text_to_glyphs(font, 0, baseline, text.data(), static_cast<int>(text.size()), &glyphs,
                                       &count, nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
    return line;
  // The glyphs are copied into the vector so that Cairo's array can be freed at once.
  line.assign(glyphs, glyphs + count);
  cairo_glyph_free(glyphs);

  double advance = 0;
  if (count > 0)
  {
    cairo_text_extents_t last;
    cairo_scaled_font_glyph_extents(font, &line.back(), 1, &last);
    // The width is the last glyph's origin plus its advance, plus tracking for each of the count -
    // 1 gaps: 3 glyphs at 0.3 add 0.6.
    advance = line.back().x + last.x_advance + style.tracking * (count - 1);
  }
  // For example, an advance of 40 centred at x 100 starts at 80; right-aligned it starts at 60.
  const double start = align == Align::Left ? x : align == Align::Centre ? x - advance / 2 : x - advance;
  for (int i = 0; i < count; ++i)
    line[i].x += start + style.tracking * i;
  return line;
}

double TextAdvance(cairo_t* cr, const FontSet& fonts, const TextStyle& style, std::string_view text)
{
  const std::vector<cairo_glyph_t> line = LayOutLine(cr, fonts, style, text, 0, 0, Align::Left);
  // An empty or failed line measures 0.
  if (line.empty()) return 0;
  cairo_text_extents_t last;
  cairo_glyph_extents(cr, &line.back(), 1, &last);
  return line.back().x + last.x_advance;
}

Box InkBox(cairo_t* cr, const FontSet& fonts, const TextStyle& style, std::string_view text, double x,
           double baseline, Align align)
{
  const std::vector<cairo_glyph_t> line = LayOutLine(cr, fonts, style, text, x, baseline, align);
  // An empty line gives a zero-size box at the anchor.
  if (line.empty()) return {x, baseline, 0, 0};
  cairo_text_extents_t ink;
  cairo_glyph_extents(cr, line.data(), static_cast<int>(line.size()), &ink);
  // Cairo measures the bearings from the first glyph's origin.
  return {line.front().x + ink.x_bearing, line.front().y + ink.y_bearing, ink.width, ink.height};
}

void DrawLine(cairo_t* cr, const FontSet& fonts, const TextStyle& style, std::string_view text, double x,
              double baseline, Align align)
{
  const std::vector<cairo_glyph_t> line = LayOutLine(cr, fonts, style, text, x, baseline, align);
  SetSource(cr, style.colour);
  // The colour comes from the style and is set just before showing the glyphs.
  cairo_show_glyphs(cr, line.data(), static_cast<int>(line.size()));
}

void UseRasterFontOptions(cairo_t* cr)
{
  // Slight hinting snaps glyphs to the pixel grid of the rendered PNGs.
  SetFontOptions(cr, CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_STYLE_SLIGHT);
}

void UseVectorFontOptions(cairo_t* cr)
{
  // No hinting, for output with no fixed pixel grid.
  SetFontOptions(cr, CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_STYLE_NONE);
}

} // namespace corvelres
