#pragma once
// Images of the editor: film strips of N frames, stacked vertically or side by side, prepared for
// one pixel scale (draw scale x screen scale) so that drawing a frame is a 1:1 copy of pixels.
#include <cairo.h>

#include <memory>
#include <string>

// The pixels of one strip at one pixel scale: N cells of CellW() x CellH() device pixels. Frame k
// (0-based) starts at CellX(k), CellY(k) in the surface. Shared by every copy of the IBitmap that
// refers to it; the surface is released with the last copy.
class APIBitmap
{
public:
  APIBitmap(cairo_surface_t* surface, int cellW, int cellH, int strideX, int strideY, float scale);
  ~APIBitmap();
  APIBitmap(const APIBitmap&) = delete;
  APIBitmap& operator=(const APIBitmap&) = delete;

  cairo_surface_t* Surface() const { return mSurface; }
  int CellW() const { return mCellW; }
  int CellH() const { return mCellH; }
  int CellX(int frame) const { return frame * mStrideX; }
  int CellY(int frame) const { return frame * mStrideY; }
  float Scale() const { return mScale; }

private:
  cairo_surface_t* mSurface;
  int mCellW;
  int mCellH;
  int mStrideX;
  int mStrideY;
  float mScale;
};

// A film strip as controls hold it: by value, cheap to copy. Sizes are in editor units (the pixel
// size of the 1x image); frames count from 1 where the drawing operations take a frame number.
class IBitmap
{
public:
  IBitmap() = default;
  IBitmap(std::shared_ptr<const APIBitmap> api, int w, int h, int nFrames, bool framesAreHorizontal,
          std::string name, bool placeholder = false)
      : mAPIBitmap(std::move(api)), mW(w), mH(h), mN(nFrames < 1 ? 1 : nFrames),
        mFramesAreHorizontal(framesAreHorizontal), mName(std::move(name)), mPlaceholder(placeholder)
  {
  }

  bool IsValid() const { return mAPIBitmap != nullptr; }
  // The whole strip.
  int W() const { return mW; }
  int H() const { return mH; }
  int N() const { return mN; }
  bool GetFramesAreHorizontal() const { return mFramesAreHorizontal; }
  // One frame: the strip divided by the frame count along its frames (integer division).
  int FW() const { return mFramesAreHorizontal ? mW / mN : mW; }
  int FH() const { return mFramesAreHorizontal ? mH : mH / mN; }
  // The pixel scale the pixels were prepared for (0 for an invalid bitmap).
  float GetScale() const { return mAPIBitmap ? mAPIBitmap->Scale() : 0.f; }
  // The file name it was loaded by.
  const std::string& GetResourceName() const { return mName; }
  // A stand-in drawn for an image file that could not be read.
  bool IsPlaceholder() const { return mPlaceholder; }
  const APIBitmap* GetAPIBitmap() const { return mAPIBitmap.get(); }

private:
  std::shared_ptr<const APIBitmap> mAPIBitmap;
  int mW = 0;
  int mH = 0;
  int mN = 1;
  bool mFramesAreHorizontal = false;
  std::string mName;
  bool mPlaceholder = false;
};
