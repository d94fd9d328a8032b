#pragma once
// The bounds of a bitmap control built at the integer point (x, y): one frame of its strip.
#include "platform/graphics/IBitmap.h"
#include "platform/graphics/IRECT.h"

#include <cstdint>

inline IRECT OneFrameBounds(int32_t x, int32_t y, const IBitmap& bitmap)
{
  return IRECT::MakeXYWH(static_cast<float>(x), static_cast<float>(y), static_cast<float>(bitmap.FW()),
                         static_cast<float>(bitmap.FH()));
}
