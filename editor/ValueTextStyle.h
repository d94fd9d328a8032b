#pragma once
// The text style of the value field and the three knobs: DejaVu Sans (the "Verdana Normal" font ID)
// 14, white, centred in its box; a typed entry in black on white.
#include "platform/graphics/IText.h"

inline const IText kValueTextStyle(14.f, COLOR_WHITE, "Verdana Normal", EAlign::Center, EVAlign::Middle, 0.f,
                                   COLOR_WHITE, COLOR_BLACK);
