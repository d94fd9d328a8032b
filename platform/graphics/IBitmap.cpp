#include "platform/graphics/IBitmap.h"

APIBitmap::APIBitmap(cairo_surface_t* surface, int cellW, int cellH, int strideX, int strideY, float scale)
    : mSurface(surface), mCellW(cellW), mCellH(cellH), mStrideX(strideX), mStrideY(strideY), mScale(scale)
{
}

APIBitmap::~APIBitmap()
{
  if (mSurface) cairo_surface_destroy(mSurface);
}
