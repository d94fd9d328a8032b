// The clip indicator: ten segments in a dark well; as the clip envelope rises more of them light,
// and their colour runs from amber to full red.
#include "resources/artwork/Drawings.h"
#include "resources/common/Palette.h"

#include <cmath>

namespace corvelart
{

namespace palette = corvelres::palette;
using corvelres::Hex;
using corvelres::Mix;
using corvelres::SetSource;
using corvelres::WithAlpha;

// level, from 0 to 1, sets both how many segments light and their shared colour.
void DrawClipMeter(const Canvas& c, double level)
{
  cairo_t* cr = c.cr;
  RoundedRectPath(cr, 0, 0, c.width, c.height, 2);
  SetSource(cr, palette::kDeep);
  cairo_fill(cr);
  RoundedRectPath(cr, 0.5, 0.5, c.width - 1, c.height - 1, 1.5);
  cairo_set_line_width(cr, 1.0);
  SetSource(cr, Mix(palette::kDeep, palette::kBorder, 0.5));
  cairo_stroke(cr);

  constexpr int kSegments = 10;
  constexpr double kInset = 2;
  constexpr double kGap = 2;
  // A 60-unit frame gives (60 - 4 - 18) / 10 = 3.8 units per segment.
  const double segment = (c.width - 2 * kInset - (kSegments - 1) * kGap) / kSegments;
  // Rounds to nearest, with halves rounded up. A level of 0.25 gives 2.5, which lights 3 segments.
  const int lit = static_cast<int>(std::lround(level * kSegments));
  // Every lit segment takes the same colour, mixed by level, so it is amber at 0 and full red at
  // 1.
  const Colour colour = Mix(palette::kAmber, palette::kRed, level);
  for (int i = 0; i < kSegments; ++i)
  {
    const double x = kInset + i * (segment + kGap);
    auto rect = [&](cairo_t* m)
    {
      cairo_new_path(m);
      cairo_rectangle(m, x, kInset, segment, c.height - 2 * kInset);
      cairo_fill(m);
    };
    if (i < lit)
    {
      // Each lit segment glows before its face is filled, with the top lighter than the bottom.
      Glow(c, rect, 2.0, WithAlpha(colour, 0.6));
      cairo_rectangle(cr, x, kInset, segment, c.height - 2 * kInset);
      FillVertical(cr, kInset, c.height - kInset, Mix(colour, Hex(0xFFFFFF), 0.25), colour);
      cairo_new_path(cr);
    }
    else
    {
      cairo_rectangle(cr, x, kInset, segment, c.height - 2 * kInset);
      SetSource(cr, Mix(palette::kDeep, palette::kBorder, 0.35));
      cairo_fill(cr);
    }
  }
}

} // namespace corvelart
