#include "platform/graphics/IBitmap.h"

namespace
{
// One frame region of src (x, y, w, h device pixels) scaled into the cell of dst at (dx, dy). The
// frame is first copied on its own, so that the filter's padding repeats the frame's own edge and
// never reaches into the neighbouring frame.
void ScaleFrameInto(cairo_surface_t* src, int x, int y, int w, int h, cairo_surface_t* dst, int dx, int dy,
                    int dw, int dh)
{
  cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(frame);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, src, -x, -y);
  cairo_paint(cr);
  cairo_destroy(cr);

  cr = cairo_create(dst);
  cairo_rectangle(cr, dx, dy, dw, dh);
  cairo_clip(cr);
  cairo_translate(cr, dx, dy);
  cairo_scale(cr, static_cast<double>(dw) / w, static_cast<double>(dh) / h);
  cairo_set_source_surface(cr, frame, 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  // Cairo's good filter averages every source pixel when shrinking and interpolates when growing.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(frame);
}
} // namespace

APIBitmap::APIBitmap(cairo_surface_t* surface, int cellW, int cellH, int strideX, int strideY, float scale)
    : mSurface(surface), mCellW(cellW), mCellH(cellH), mStrideX(strideX), mStrideY(strideY), mScale(scale)
{
}

APIBitmap::APIBitmap(cairo_surface_t* source, int srcFrameW, int srcFrameH, int srcStrideX, int srcStrideY,
                     int nFrames, int cellW, int cellH, bool framesAreHorizontal, float scale)
    : mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, framesAreHorizontal ? cellW * nFrames : cellW,
                                          framesAreHorizontal ? cellH : cellH * nFrames)),
      mCellW(cellW), mCellH(cellH), mStrideX(framesAreHorizontal ? cellW : 0),
      mStrideY(framesAreHorizontal ? 0 : cellH), mScale(scale), mSource(cairo_surface_reference(source)),
      mSrcFrameW(srcFrameW), mSrcFrameH(srcFrameH), mSrcStrideX(srcStrideX), mSrcStrideY(srcStrideY),
      mPrepared(static_cast<size_t>(nFrames), false)
{
}

APIBitmap::~APIBitmap()
{
  if (mSurface) cairo_surface_destroy(mSurface);
  if (mSource) cairo_surface_destroy(mSource);
}

void APIBitmap::PrepareFrame(int frame) const
{
  if (!mSource || frame < 0 || frame >= static_cast<int>(mPrepared.size()) || mPrepared[frame]) return;
  mPrepared[frame] = true;
  ScaleFrameInto(mSource, frame * mSrcStrideX, frame * mSrcStrideY, mSrcFrameW, mSrcFrameH, mSurface,
                 CellX(frame), CellY(frame), mCellW, mCellH);
  cairo_surface_mark_dirty(mSurface);
}
