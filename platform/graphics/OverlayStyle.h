#pragma once
// The look of the framework's in-window overlays (popup menu, text entry, tooltip, message box):
// the editor's palette and a few drawing helpers that keep edges on whole device pixels, so the
// overlays stay crisp at every scale and look like the rest of the product.
#include "platform/graphics/IColor.h"
#include "platform/graphics/IRECT.h"

#include <cairo.h>

namespace OverlayStyle
{

inline constexpr IColor kPanel = IColor::FromRGB(0x1C2026);
inline constexpr IColor kDeep = IColor::FromRGB(0x14171B);
inline constexpr IColor kRaised = IColor::FromRGB(0x272C34);
inline constexpr IColor kRaisedHover = IColor::FromRGB(0x313843);
inline constexpr IColor kBorder = IColor::FromRGB(0x3A424E);
inline constexpr IColor kTextPrimary = IColor::FromRGB(0xE8ECF1);
inline constexpr IColor kTextSecondary = IColor::FromRGB(0x9AA4B2);
inline constexpr IColor kTextDisabled = IColor::FromRGB(0x5C6573);
inline constexpr IColor kAccent = IColor::FromRGB(0x3FC1F0);
inline constexpr IColor kAccentDim = IColor::FromRGB(0x1E4E63);
// The highlighted row: the accent at about a quarter of its strength.
inline constexpr IColor kSelection = IColor::FromRGB(0x3FC1F0, 64);

inline constexpr float kCornerRadius = 3.f; // editor units
inline constexpr float kBorderWidth = 1.f;  // editor units (at least one device pixel)

void SetColor(cairo_t* cr, const IColor& color, float opacity = 1.f);
// Adds a rounded rectangle to the current path.
void RoundedRectPath(cairo_t* cr, const IRECT& rect, float radius);
// rect snapped outward to whole device pixels at the context's current scale (editor units in,
// editor units out).
IRECT SnapToPixels(cairo_t* cr, const IRECT& rect);
// The width of a hairline in editor units: one editor unit rounded to whole device pixels, never
// less than one pixel.
float HairlineWidth(cairo_t* cr);
// A raised panel: soft shadow, fill, and a hairline border in borderColor.
void DrawPanel(cairo_t* cr, const IRECT& rect, const IColor& fill = kRaised,
               const IColor& borderColor = kBorder);
// A horizontal hairline from x0 to x1 at y (snapped to device pixels).
void DrawHairline(cairo_t* cr, float x0, float x1, float y, const IColor& color);
// A check mark inside box, in color.
void DrawCheckMark(cairo_t* cr, const IRECT& box, const IColor& color);
// A small right-pointing triangle inside box, in color.
void DrawSubmenuArrow(cairo_t* cr, const IRECT& box, const IColor& color);

} // namespace OverlayStyle
