// The panel behind the controls: the header with the product name, the tray of the first row, the
// knobs' scales, and every label. Labels are printed here, not in the controls' images, so they are
// sharp and never move.
#include "resources/artwork/Drawings.h"
#include "resources/artwork/EditorLayout.h"
#include "resources/artwork/PanelTexts.h"
#include "resources/common/Palette.h"

#include <algorithm>
#include <cmath>

namespace corvelart
{

namespace palette = corvelres::palette;
using corvelres::Hex;
using corvelres::Mix;
using corvelres::SetSource;
using corvelres::WithAlpha;

namespace
{

constexpr double kHeaderHeight = 38;

void DrawPanel(const Canvas& c)
{
  cairo_t* cr = c.cr;
  cairo_rectangle(cr, 0, 0, c.width, c.height);
  FillVertical(cr, 0, c.height, Mix(palette::kPanel, palette::kRaised, 0.25),
               Mix(palette::kPanel, palette::kDeep, 0.4));
  cairo_new_path(cr);

  // A soft pool of light behind the large knob.
  const ControlSpec& slope = Control("Slope");
  const KnobGeometry& g = KnobFor(slope.stem);
  const double cx = slope.x + g.cx;
  const double cy = slope.y + g.cy;
  cairo_pattern_t* pool = cairo_pattern_create_radial(cx, cy, 0, cx, cy, 170);
  corvelres::AddStop(pool, 0, Hex(0xFFFFFF, 0.035));
  corvelres::AddStop(pool, 1, Hex(0xFFFFFF, 0.0));
  cairo_set_source(cr, pool);
  cairo_paint(cr);
  cairo_pattern_destroy(pool);
}

void DrawHeader(const Canvas& c)
{
  cairo_t* cr = c.cr;
  cairo_rectangle(cr, 0, 0, c.width, kHeaderHeight);
  FillVertical(cr, 0, kHeaderHeight, Mix(palette::kDeep, palette::kPanel, 0.5), palette::kDeep);
  cairo_new_path(cr);
  cairo_set_line_width(cr, 1.0);
  cairo_move_to(cr, 0, kHeaderHeight + 0.5);
  cairo_line_to(cr, c.width, kHeaderHeight + 0.5);
  SetSource(cr, Hex(0x000000, 0.5));
  cairo_stroke(cr);
  cairo_move_to(cr, 0, kHeaderHeight + 1.5);
  cairo_line_to(cr, c.width, kHeaderHeight + 1.5);
  SetSource(cr, Hex(0xFFFFFF, 0.04));
  cairo_stroke(cr);
}

// A shallow round well under each knob's value ring: shaded inside along its top, a faint light on
// its lower lip, so the knob sits in the panel rather than on it.
void DrawKnobWells(const Canvas& c)
{
  cairo_t* cr = c.cr;
  for (const KnobScale& scale : KnobScales())
  {
    const ControlSpec& control = Control(scale.control);
    const KnobGeometry& g = KnobFor(scale.stem);
    const double cx = control.x + g.cx;
    const double cy = control.y + g.cy;
    const double r = g.ringRadius + g.ringWidth / 2 + (g.capRadius > 30 ? 5 : 2.5);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetSource(cr, WithAlpha(palette::kDeep, 0.55));
    cairo_fill(cr);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    corvelres::AddStop(rim, 0, Hex(0x000000, 0.45));
    corvelres::AddStop(rim, 0.5, Hex(0x000000, 0.0));
    corvelres::AddStop(rim, 1, Hex(0xFFFFFF, 0.07));
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1.0);
    cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
  }
}

void DrawKnobScales(const Canvas& c)
{
  cairo_t* cr = c.cr;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const KnobScale& scale : KnobScales())
  {
    const ControlSpec& control = Control(scale.control);
    const KnobGeometry& g = KnobFor(scale.stem);
    const double cx = control.x + g.cx;
    const double cy = control.y + g.cy;
    const bool large = g.capRadius > 30;
    for (const ScaleTick& tick : scale.ticks)
    {
      const double a = KnobAngleToCairo(-g.sweep + 2 * g.sweep * tick.position);
      const double outer = tick.major ? g.tickOuter : g.tickMinorOuter;
      cairo_move_to(cr, cx + std::cos(a) * g.tickInner, cy + std::sin(a) * g.tickInner);
      cairo_line_to(cr, cx + std::cos(a) * outer, cy + std::sin(a) * outer);
      cairo_set_line_width(cr, tick.major ? (large ? 1.6 : 1.2) : 1.0);
      SetSource(cr, tick.major ? palette::kTextSecondary : palette::kTextDisabled);
      cairo_stroke(cr);
    }
  }
}

// One line, the characters from accentFrom on in the accent colour (the "V2" of the product name).
void DrawPanelLine(const Canvas& c, const PanelText& text, const std::string& line, double baseline)
{
  if (text.accentFrom >= line.size())
  {
    corvelres::DrawLine(c.cr, *c.fonts, text.style, line, text.x, baseline, text.align);
    return;
  }
  const std::vector<cairo_glyph_t> glyphs =
      corvelres::LayOutLine(c.cr, *c.fonts, text.style, line, text.x, baseline, text.align);
  const int split = static_cast<int>(std::min(text.accentFrom, glyphs.size()));
  SetSource(c.cr, text.style.colour);
  cairo_show_glyphs(c.cr, glyphs.data(), split);
  SetSource(c.cr, palette::kAccent);
  cairo_show_glyphs(c.cr, glyphs.data() + split, static_cast<int>(glyphs.size()) - split);
}

void DrawTexts(const Canvas& c)
{
  for (const PanelText& text : PanelTexts())
  {
    double baseline = text.baseline;
    for (const std::string& line : TextLines(text))
    {
      DrawPanelLine(c, text, line, baseline);
      baseline += LineSpacing(text);
    }
  }
}

} // namespace

void DrawBackground(const Canvas& c)
{
  DrawPanel(c);
  DrawHeader(c);
  DrawKnobWells(c);
  DrawKnobScales(c);
  DrawTexts(c);
}

} // namespace corvelart
