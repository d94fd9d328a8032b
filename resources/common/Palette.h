#pragma once
// The editor's palette. The in-window menus, text entry and message box of the graphics layer keep
// their own copy of the same values, so that artwork and overlays look like one product.
#include "resources/common/Colour.h"

namespace corvelres::palette
{

constexpr Colour kPanel = Hex(0x1C2026);         // main panel background
constexpr Colour kDeep = Hex(0x14171B);          // wells and insets
constexpr Colour kRaised = Hex(0x272C34);        // buttons, boxes
constexpr Colour kRaisedHover = Hex(0x313843);   // the same under the pointer
constexpr Colour kBorder = Hex(0x3A424E);        // hairlines
constexpr Colour kTextPrimary = Hex(0xE8ECF1);   // values, the product name
constexpr Colour kTextSecondary = Hex(0x9AA4B2); // labels, the maker's name
constexpr Colour kTextDisabled = Hex(0x5C6573);  // scales' minor figures, unlit texts
constexpr Colour kAccent = Hex(0x3FC1F0);        // values, lit states
constexpr Colour kAccentDim = Hex(0x1E4E63);     // unlit LEDs, value arcs' track
constexpr Colour kAmber = Hex(0xFFB020);         // clip indicator, middle
constexpr Colour kRed = Hex(0xFF3B30);           // clip indicator, full

} // namespace corvelres::palette
