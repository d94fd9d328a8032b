#pragma once
// Images of the editor: film strips of N frames, stacked vertically or side by side, prepared for
// one pixel scale (draw scale x screen scale) so that drawing a frame is a 1:1 copy of pixels.
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

// The pixels of one strip at one pixel scale: N cells of CellW() x CellH() device pixels. Frame k
// (0-based) starts at CellX(k), CellY(k) in the surface. Shared by every copy of the IBitmap that
// refers to it; the surfaces are released with the last copy.
//
// A strip drawn for exactly its scale is used as it is. Any other strip is scaled from its source
// frame by frame, each frame when it is first drawn (PrepareFrame): a knob of many frames costs
// the scaling of the frames it shows, not of the whole strip, after every change of scale.
class APIBitmap
{
public:
  // Pixels ready to draw.
  APIBitmap(cairo_surface_t* surface, int cellW, int cellH, int strideX, int strideY, float scale);
  // Frames scaled on demand from source (one frame is srcFrameW x srcFrameH at srcStrideX,
  // srcStrideY), into cells of cellW x cellH.
  APIBitmap(cairo_surface_t* source, int srcFrameW, int srcFrameH, int srcStrideX, int srcStrideY,
            int nFrames, int cellW, int cellH, bool framesAreHorizontal, float scale);
  ~APIBitmap();
  APIBitmap(const APIBitmap&) = delete;
  APIBitmap& operator=(const APIBitmap&) = delete;

  // Makes frame k's pixels ready (main thread; the scaling happens once per frame).
  void PrepareFrame(int frame) const;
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
  // Frames still to be scaled from the source (empty when the pixels were ready from the start).
  cairo_surface_t* mSource = nullptr;
  int mSrcFrameW = 0;
  int mSrcFrameH = 0;
  int mSrcStrideX = 0;
  int mSrcStrideY = 0;
  mutable std::vector<bool> mPrepared;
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
