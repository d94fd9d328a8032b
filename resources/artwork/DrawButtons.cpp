// Switches, selectors, the value field and the small buttons: raised boxes with a hairline edge,
// lit in the accent colour when on.
#include "resources/artwork/Drawings.h"
#include "resources/common/Palette.h"
#include "resources/common/Text.h"

#include <cmath>

namespace corvelart
{

namespace palette = corvelres::palette;
using corvelres::Align;
using corvelres::FontId;
using corvelres::Hex;
using corvelres::Mix;
using corvelres::SetSource;
using corvelres::TextStyle;
using corvelres::WithAlpha;

namespace
{

// The corner radius, in editor units, of every box here. The inner hairlines use half a unit less.
constexpr double kCorner = 3.0;

struct Rect
{
  double x, y, w, h;
};

// A raised box: a soft shadow beneath, a face lit from above, a hairline edge; tint mixes the
// accent into face and edge (lit switches).
void RaisedBox(const Canvas& c, const Rect& b, const Colour& faceTop, const Colour& faceBottom, double tint)
{
  cairo_t* cr = c.cr;
  // The shadow is drawn before the face so the face covers all of it except a 2-unit blur spread 1
  // unit downwards.
  SoftShadow(
      c,
      [&](cairo_t* m)
      {
        RoundedRectPath(m, b.x, b.y, b.w, b.h, kCorner);
        cairo_fill(m);
      },
      2.0, 0, 1.0, Hex(0x000000, 0.5));
  RoundedRectPath(cr, b.x, b.y, b.w, b.h, kCorner);
  FillVertical(cr, b.y, b.y + b.h, Mix(faceTop, palette::kAccent, tint),
               Mix(faceBottom, palette::kAccent, tint));
  // FillVertical keeps its path, so it is cleared before the edge path is built.
  cairo_new_path(cr);
  // The edge is inset by half a unit so a 1-unit line covers whole pixel rows and stays inside the
  // box.
  RoundedRectPath(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1, kCorner - 0.5);
  cairo_set_line_width(cr, 1.0);
  // The edge takes four times the face's tint. A lit switch's 0.07 puts 0.28 of the accent on the
  // edge.
  SetSource(cr, Mix(palette::kBorder, palette::kAccent, tint * 4));
  cairo_stroke(cr);
  // A faint highlight along the top edge.
  cairo_move_to(cr, b.x + kCorner, b.y + 1.5);
  cairo_line_to(cr, b.x + b.w - kCorner, b.y + 1.5);
  SetSource(cr, Hex(0xFFFFFF, 0.06));
  cairo_stroke(cr);
}

// When on, the LED is a glow plus a radial gradient whose bright point sits up and left of centre.
// When off, it is a dark disc with a dark outline and a small highlight.
void Led(const Canvas& c, double cx, double cy, double r, bool on)
{
  cairo_t* cr = c.cr;
  auto disc = [&](cairo_t* m)
  {
    cairo_new_path(m);
    cairo_arc(m, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(m);
  };
  if (on)
  {
    // The glow reaches 2.2 times the LED's radius. An LED of radius 4 gets a glow of about 8.8
    // units.
    Glow(c, disc, r * 2.2, WithAlpha(palette::kAccent, 0.9));
    cairo_pattern_t* light = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r);
    corvelres::AddStop(light, 0, Mix(palette::kAccent, Hex(0xFFFFFF), 0.7));
    corvelres::AddStop(light, 0.6, palette::kAccent);
    corvelres::AddStop(light, 1, Mix(palette::kAccent, palette::kAccentDim, 0.4));
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
  }
  else
  {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetSource(cr, Mix(palette::kAccentDim, palette::kDeep, 0.35));
    // The fill is preserved so the same circle is then stroked as the dark outline.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.0);
    SetSource(cr, Hex(0x000000, 0.45));
    cairo_stroke(cr);
    cairo_arc(cr, cx - r * 0.3, cy - r * 0.35, r * 0.35, 0, 2 * M_PI);
    SetSource(cr, Hex(0xFFFFFF, 0.10));
    cairo_fill(cr);
  }
}

// Leaves one unit above and below inside the frame, because SoftShadow keeps the shadow inside it.
// A 24-unit frame gives a box at y 1 that is 22 tall.
Rect RowBox(const Canvas& c, double left, double width)
{
  return {left, 1, width, c.height - 2};
}

} // namespace

// The layout depends on the box's height. Above 30 units the LED sits over the text; otherwise
// they sit side by side.
void DrawLedSwitch(const Canvas& c, double boxLeft, double boxWidth, bool on)
{
  const Rect box = RowBox(c, boxLeft, boxWidth);
  RaisedBox(c, box, palette::kRaisedHover, palette::kRaised, on ? 0.07 : 0.0);
  const TextStyle style = {FontId::Roboto, 11, 0.8, on ? palette::kTextPrimary : palette::kTextSecondary};
  const char* state = on ? "ON" : "OFF";
  // A 40-unit frame gives a box 38 tall. The LED centre is then at y 13.5 and the text baseline at
  // y 31.
  if (box.h > 30)
  {
    const double cx = box.x + box.w / 2;
    Led(c, cx, box.y + 12.5, 4, on);
    corvelres::DrawLine(c.cr, *c.fonts, style, state, cx, box.y + box.h - 8, Align::Centre);
    return;
  }
  const double ledX = box.x + 11;
  const double cy = box.y + box.h / 2;
  Led(c, ledX, cy, 3.5, on);
  // The text is centred between 6 units right of the LED and 4 units inside the right edge. With
  // box 3, 60 the limits are 20 and 59, so the centre is 39.5.
  const double textLeft = ledX + 6;
  const double textRight = box.x + box.w - 4;
  corvelres::DrawLine(c.cr, *c.fonts, style, state, (textLeft + textRight) / 2, cy + 4, Align::Centre);
}

void DrawSelector(const Canvas& c, const char* option)
{
  const Rect box = RowBox(c, 3, 60);
  RaisedBox(c, box, palette::kRaisedHover, palette::kRaised, 0.0);
  cairo_t* cr = c.cr;
  const double cy = box.y + box.h / 2;
  // The option centred in the room left of the arrow; 11 units keep "Medium" clear of both.
  const TextStyle style = {FontId::Roboto, 11, 0.1, palette::kTextPrimary};
  const double textLeft = box.x + 3;
  // Stopping 12 units before the right edge leaves room for the arrow, which spans ±3 units around
  // w-7.5. With box 3, 60 the text is centred on 28.5.
  const double textRight = box.x + box.w - 12;
  corvelres::DrawLine(cr, *c.fonts, style, option, (textLeft + textRight) / 2, cy + 4, Align::Centre);
  // A small arrow: this box opens a menu.
  const double ax = box.x + box.w - 7.5;
  cairo_move_to(cr, ax - 3, cy - 1.5);
  cairo_line_to(cr, ax + 3, cy - 1.5);
  cairo_line_to(cr, ax, cy + 2);
  cairo_close_path(cr);
  SetSource(cr, palette::kAccent);
  cairo_fill(cr);
}

// The value field is sunken, not raised: it has a dark fill and no shadow.
void DrawValueField(const Canvas& c)
{
  cairo_t* cr = c.cr;
  const Rect b = RowBox(c, 0, c.width);
  RoundedRectPath(cr, b.x, b.y, b.w, b.h, kCorner);
  SetSource(cr, palette::kDeep);
  cairo_fill(cr);
  // Inset: shade along the top inside, a hairline edge, a faint light on the lower lip.
  RoundedRectPath(cr, b.x, b.y, b.w, b.h, kCorner);
  // The clip makes the top shade follow the rounded corners. It is reset so the edge stroke that
  // follows is not cut.
  cairo_clip(cr);
  cairo_rectangle(cr, b.x, b.y, b.w, 5);
  FillVertical(cr, b.y, b.y + 5, Hex(0x000000, 0.45), Hex(0x000000, 0.0));
  cairo_new_path(cr);
  cairo_reset_clip(cr);
  RoundedRectPath(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1, kCorner - 0.5);
  cairo_set_line_width(cr, 1.0);
  SetSource(cr, Mix(palette::kDeep, palette::kBorder, 0.55));
  cairo_stroke(cr);
  // The lower lip lies in the one unit below the box that RowBox leaves free.
  cairo_move_to(cr, b.x + kCorner, b.y + b.h + 0.5);
  cairo_line_to(cr, b.x + b.w - kCorner, b.y + b.h + 0.5);
  SetSource(cr, Hex(0xFFFFFF, 0.05));
  cairo_stroke(cr);
}

// mode indexes kModes and picks the lit dot, so it must be 0, 1 or 2.
void DrawFilterModeButton(const Canvas& c, double boxLeft, double boxWidth, int mode)
{
  static const char* const kModes[] = {"LP", "NP", "ZD"};
  const Rect box = {boxLeft, 1, boxWidth, c.height - 2};
  RaisedBox(c, box, palette::kRaisedHover, palette::kRaised, 0.0);
  cairo_t* cr = c.cr;
  const double cy = box.y + box.h / 2;
  const TextStyle style = {FontId::DejaVuBold, 11, 0.6, palette::kAccent};
  // The label sits 7 units left of centre so the dots fit on its right.
  corvelres::DrawLine(cr, *c.fonts, style, kModes[mode], box.x + box.w / 2 - 7, cy + 4, Align::Centre);
  // Three dots: which of the three modes, and that a click moves on to the next.
  for (int i = 0; i < 3; ++i)
  {
    // The dots are 6 units apart. With box 12, 60 they fall at x 54, 60 and 66.
    cairo_arc(cr, box.x + box.w - 18 + i * 6, cy, 1.8, 0, 2 * M_PI);
    SetSource(cr, i == mode ? palette::kAccent : palette::kTextDisabled);
    cairo_fill(cr);
  }
}

void DrawMenuButton(const Canvas& c, bool hover)
{
  const Rect box = {0, 0, c.width, c.height - 1};
  // On hover both gradient stops move one shade lighter.
  RaisedBox(c, box, hover ? Mix(palette::kRaisedHover, palette::kBorder, 0.5) : palette::kRaisedHover,
            hover ? palette::kRaisedHover : palette::kRaised, 0.0);
  cairo_t* cr = c.cr;
  SetSource(cr, hover ? palette::kTextPrimary : palette::kTextSecondary);
  // Bars of whole units, sharp at every scale.
  for (int i = 0; i < 3; ++i)
    cairo_rectangle(cr, 7, 7 + i * 4, 10, 2);
  // One fill paints all three bars.
  cairo_fill(cr);
}

void DrawUpdateIcon(const Canvas& c, bool lit)
{
  cairo_t* cr = c.cr;
  const double cx = c.width / 2;
  const double cy = c.height / 2;
  // A 16-unit frame gives r 7.5. The lit disc then has radius 7, and the 1-unit outline reaches
  // out to 7.5.
  const double r = c.width / 2 - 0.5;
  auto disc = [&](cairo_t* m)
  {
    cairo_new_path(m);
    cairo_arc(m, cx, cy, r - 1, 0, 2 * M_PI);
    cairo_fill(m);
  };
  if (lit)
  {
    Glow(c, disc, 2.0, WithAlpha(palette::kAccent, 0.8));
    cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * M_PI);
    SetSource(cr, palette::kAccent);
    cairo_fill(cr);
  }
  else
  {
    cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.0);
    SetSource(cr, palette::kTextDisabled);
    cairo_stroke(cr);
  }
  // An arrow pointing down: a newer version to fetch.
  SetSource(cr, lit ? palette::kDeep : palette::kTextDisabled);
  cairo_set_line_width(cr, 1.4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, cx, cy - 3);
  cairo_line_to(cr, cx, cy + 2.5);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - 2.5, cy);
  cairo_line_to(cr, cx, cy + 2.5);
  cairo_line_to(cr, cx + 2.5, cy);
  cairo_stroke(cr);
}

void DrawResizeHandle(const Canvas& c, bool hover)
{
  cairo_t* cr = c.cr;
  SetSource(cr, hover ? palette::kTextPrimary : palette::kTextDisabled);
  // Six dots in a triangle towards the corner.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col <= row; ++col)
    {
      const double x = c.width - 4 - col * 4;
      // Row n holds n+1 dots on a diagonal, 4 units apart. Row 2 gives (w-4, h-12), (w-8, h-8) and
      // (w-12, h-4), so there are six dots in all.
      const double y = c.height - 4 - (row - col) * 4;
      cairo_arc(cr, x, y, 1.1, 0, 2 * M_PI);
      cairo_fill(cr);
    }
}

} // namespace corvelart
