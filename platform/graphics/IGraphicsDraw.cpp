// IGraphics: drawing primitives and the redraw of dirty regions.
#include "platform/graphics/IControl.h"
#include "platform/graphics/ICornerResizerControl.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IMessageBoxControl.h"
#include "platform/graphics/IPopupMenu.h"
#include "platform/graphics/IPopupMenuControl.h"
#include "platform/graphics/ITextEntryControl.h"
#include "platform/graphics/ITooltipControl.h"
#include "platform/graphics/OverlayStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
// Channels of 0..255 become Cairo's 0..1, and the blend weight scales alpha only: A = 255 with
// opacity 0.5 gives alpha 0.5.
void SetSourceColor(cairo_t* cr, const IColor& color, float opacity)
{
  cairo_set_source_rgba(cr, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0 * opacity);
}

// Text options that keep glyphs sharp at any scale: greyscale antialiasing, light hinting in device
// space, and unhinted advances so a line is equally wide (in editor units) at every scale.
void ApplyTextOptions(cairo_t* cr)
{
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// Where a string lands in its box, in the context's current user units; vertical values come from
// the font, not from the string's own glyphs.
struct TextPlacement
{
  double x; // left end of the advance
  double baseline;
  double width;
  double ascent;
  double descent;
};

// Horizontal place uses the string's advance, vertical place uses the font's ascent and descent,
// so different strings in one box share a baseline. Example: Middle in T = 0, B = 20 with ascent
// 10, descent 2 gives baseline 10 + 4 = 14, with the font box from 4 to 16.
TextPlacement PlaceText(cairo_t* cr, const IText& text, const char* str, const IRECT& rect)
{
  cairo_text_extents_t extents;
  cairo_text_extents(cr, str, &extents);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  TextPlacement p{};
  p.width = extents.x_advance;
  p.ascent = font.ascent;
  p.descent = font.descent;
  // p is value-initialised, so an alignment outside these cases leaves x or baseline at 0.
  switch (text.mAlign)
  {
  case EAlign::Near:
    p.x = rect.L;
    break;
  case EAlign::Center:
    p.x = rect.MW() - 0.5 * p.width;
    break;
  case EAlign::Far:
    p.x = rect.R - p.width;
    break;
  }
  switch (text.mVAlign)
  {
  case EVAlign::Top:
    p.baseline = rect.T + font.ascent;
    break;
  case EVAlign::Middle:
    p.baseline = rect.MH() + 0.5 * (font.ascent - font.descent);
    break;
  case EVAlign::Bottom:
    p.baseline = rect.B - font.descent;
    break;
  }
  return p;
}
} // namespace

// Falls back from the requested font to kDefaultFontID, then to any loaded face, and only with
// none loaded to Cairo's toy sans-serif face. It returns whether a loaded face was used; a size of
// zero or less takes kDefaultTextSize.
bool IGraphics::SelectFont(cairo_t* cr, const IText& text) const
{
  auto face = mFonts.find(text.mFont);
  if (face == mFonts.end()) face = mFonts.find(kDefaultFontID);
  if (face == mFonts.end()) face = mFonts.begin();
  const bool loaded = face != mFonts.end();
  if (loaded)
    cairo_set_font_face(cr, face->second);
  else
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, text.mSize > 0.f ? text.mSize : kDefaultTextSize);
  ApplyTextOptions(cr);
  return loaded;
}

void IGraphics::DrawText(const IText& text, const char* str, const IRECT& rect, const IBlend* blend)
{
  // mDrawCr is set only inside Draw, so text drawn at any other time is dropped, as are null and
  // empty strings.
  if (!mDrawCr || !str || !*str) return;
  cairo_t* cr = mDrawCr;
  // Save and restore keep this call's font, rotation and colour from reaching the next drawing
  // step.
  cairo_save(cr);
  SelectFont(cr, text);
  const TextPlacement p = PlaceText(cr, text, str, rect);
  if (text.mAngle != 0.f)
  {
    // Turned about the text's anchor point in its box.
    const double ax = p.x + 0.5 * p.width;
    // The anchor is the middle of the advance and the middle of the font box; for Middle alignment
    // ay equals rect.MH(). The angle is in degrees.
    const double ay = p.baseline - 0.5 * (p.ascent - p.descent);
    cairo_translate(cr, ax, ay);
    cairo_rotate(cr, text.mAngle * M_PI / 180.0);
    cairo_translate(cr, -ax, -ay);
  }
  SetSourceColor(cr, text.mFGColor, BlendWeight(blend));
  cairo_move_to(cr, p.x, p.baseline);
  cairo_show_text(cr, str);
  cairo_restore(cr);
}

// bounds is read as the box to align in, then replaced by the text's own box. It uses mMeasureCr,
// so it works outside Draw. Example: Near/Top in a box with L = 10, T = 5 gives x 10, top 5,
// bottom 5 + ascent + descent.
float IGraphics::MeasureText(const IText& text, const char* str, IRECT& bounds) const
{
  if (!str || !*str)
  {
    bounds = IRECT();
    return 0.f;
  }
  cairo_t* cr = mMeasureCr;
  cairo_save(cr);
  SelectFont(cr, text);
  const TextPlacement p = PlaceText(cr, text, str, bounds);
  cairo_restore(cr);
  const float top = static_cast<float>(p.baseline - p.ascent);
  bounds = IRECT(static_cast<float>(p.x), top, static_cast<float>(p.x + p.width),
                 top + static_cast<float>(p.ascent + p.descent));
  return static_cast<float>(p.width);
}

// cairo_fill consumes the path, so the rectangle does not carry over into the next call.
void IGraphics::FillRect(const IColor& color, const IRECT& rect, const IBlend* blend)
{
  if (!mDrawCr) return;
  cairo_rectangle(mDrawCr, rect.L, rect.T, rect.W(), rect.H());
  SetSourceColor(mDrawCr, color, BlendWeight(blend));
  cairo_fill(mDrawCr);
}

void IGraphics::DrawBitmapFrame(const IBitmap& bitmap, const IRECT& rect, int frame, const IBlend* blend)
{
  const APIBitmap* api = bitmap.GetAPIBitmap();
  if (!mDrawCr || !api) return;
  // Frames are 1-based and clamped: 0 draws the first frame, and 5 of 3 draws the last. bitmap.N()
  // must be at least 1 for the clamp.
  const int k = std::clamp(frame, 1, bitmap.N()) - 1;
  api->PrepareFrame(k);
  const double s = GetTotalScale();
  cairo_t* cr = mDrawCr;
  cairo_save(cr);
  // Device space: the frame lands on whole pixels, so prepared pixels are copied 1:1.
  cairo_identity_matrix(cr);
  // Each edge is rounded on its own, so neighbouring rects share edges. Example: L = 10.3, R =
  // 20.3 at s = 1.5 gives x = 15 and w = 30 − 15 = 15.
  const double x = std::round(rect.L * s);
  const double y = std::round(rect.T * s);
  const double w = std::round(rect.R * s) - x;
  const double h = std::round(rect.B * s) - y;
  if (api->Scale() == static_cast<float>(s))
  {
    // The clip is limited to one cell, so neighbouring cells of the surface never show. The source
    // offset puts cell k's origin at (x, y).
    cairo_rectangle(cr, x, y, std::min<double>(w, api->CellW()), std::min<double>(h, api->CellH()));
    cairo_clip(cr);
    cairo_set_source_surface(cr, api->Surface(), x - api->CellX(k), y - api->CellY(k));
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  }
  else
  {
    // Prepared for another scale (a control that has not reloaded yet): scaled on the fly.
    const double f = s / api->Scale();
    cairo_rectangle(cr, x, y, std::min(w, api->CellW() * f), std::min(h, api->CellH() * f));
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, f, f);
    cairo_set_source_surface(cr, api->Surface(), -api->CellX(k), -api->CellY(k));
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  }
  cairo_paint_with_alpha(cr, BlendWeight(blend));
  cairo_restore(cr);
}

// ----- Redrawing -----

void IGraphics::AddDirtyRect(const IRECT& rect)
{
  // Clipped to the editor; kept until the next Draw clears it.
  mExtraDirty.Add(rect.Intersect(GetBounds()));
}

// rects is replaced, not appended to. It holds the extra rects plus the rect of each dirty control
// that ForEachControl visits.
bool IGraphics::IsDirty(IRECTList& rects)
{
  rects = mExtraDirty;
  ForEachControl(
      [&](IControl& control)
      {
        if (control.IsDirty()) rects.Add(control.GetRECT().Intersect(GetBounds()));
      });
  return !rects.Empty();
}

// Floor and ceil take in every partly covered pixel, clamped to the buffer. Example: L = 10.2, R =
// 20.1 at s = 2 gives x = 20, right = 41, w = 21.
void IGraphics::ToPixelRect(const IRECT& rect, int& x, int& y, int& w, int& h) const
{
  const double s = GetTotalScale();
  x = std::max(0, static_cast<int>(std::floor(rect.L * s)));
  y = std::max(0, static_cast<int>(std::floor(rect.T * s)));
  const int r = std::min(PixelWidth(), static_cast<int>(std::ceil(rect.R * s)));
  const int b = std::min(PixelHeight(), static_cast<int>(std::ceil(rect.B * s)));
  w = std::max(0, r - x);
  h = std::max(0, b - y);
}

// The clip argument is unused. Save and restore stop one control's context changes from reaching
// the next control.
void IGraphics::DrawControl(IControl& control, const IRECT&)
{
  cairo_save(mDrawCr);
  control.Draw(*this);
  cairo_restore(mDrawCr);
}

void IGraphics::Draw(const IRECTList& rects)
{
  // Clean first: a control that marks itself dirty while drawing is drawn again next time.
  ForEachControl([](IControl& control) { control.SetClean(); });
  mExtraDirty.Clear();
  // Without a context the controls still end up clean, and nothing is painted.
  if (!HasDrawingContext()) return;

  mDrawCr = cairo_create(mBackBuffer);
  const double s = GetTotalScale();
  for (const IRECT& rect : rects)
  {
    int px = 0, py = 0, pw = 0, ph = 0;
    ToPixelRect(rect, px, py, pw, ph);
    if (pw <= 0 || ph <= 0) continue;
    cairo_save(mDrawCr);
    cairo_identity_matrix(mDrawCr);
    cairo_rectangle(mDrawCr, px, py, pw, ph);
    cairo_clip(mDrawCr);
    cairo_scale(mDrawCr, s, s);
    // The clip in editor units is the pixel-rounded rect, slightly larger than the dirty rect.
    // Example: pixels 20..41 at s = 2 give 10..20.5.
    const IRECT clip(static_cast<float>(px / s), static_cast<float>(py / s),
                     static_cast<float>((px + pw) / s), static_cast<float>((py + ph) / s));

    // Whatever no control covers shows the panel colour.
    FillRect(OverlayStyle::kPanel, clip);
    // List order means later controls paint over earlier ones. The resizer and the overlays come
    // after, with the message box on top.
    for (const auto& control : mControls)
      if (!control->IsHidden() && control->GetRECT().Intersects(clip)) DrawControl(*control, clip);
    if (mCornerResizer && !mCornerResizer->IsHidden() && mCornerResizer->GetRECT().Intersects(clip))
      DrawControl(*mCornerResizer, clip);
    if (mPopupMenuControl && mPopupMenuControl->GetExpanded()) DrawControl(*mPopupMenuControl, clip);
    if (mTextEntryControl && mTextEntryControl->IsEditing()) DrawControl(*mTextEntryControl, clip);
    // The tooltip and message box are used without a null check, so they must exist whenever Draw
    // runs.
    if (mTooltipControl->IsShowing()) DrawControl(*mTooltipControl, clip);
    if (mMessageBoxControl->IsShowing()) DrawControl(*mMessageBoxControl, clip);
    cairo_restore(mDrawCr);
  }
  // Nulling mDrawCr makes drawing calls outside Draw return early. The flush finishes Cairo's
  // pending work on the buffer before its pixels are read.
  cairo_destroy(mDrawCr);
  mDrawCr = nullptr;
  cairo_surface_flush(mBackBuffer);
}

// When nothing is dirty it returns false and leaves *drawn untouched. Otherwise *drawn gets the
// rects in editor units.
bool IGraphics::DrawDirty(IRECTList* drawn)
{
  IRECTList rects;
  if (!IsDirty(rects)) return false;
  Draw(rects);
  if (drawn) *drawn = rects;
  return true;
}
