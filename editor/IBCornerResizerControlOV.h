#pragma once
// The corner resize handle drawn from a two-frame bitmap (normal, hover). Which of the editor's size
// and scale it changes follows from the action ids it was given: a handle with only the scale ids
// rescales, one with only the size ids resizes, one with all four does either (control held: scale).
// The handle raises the "changed" id whenever the editor's scale or size changed and the "reset" id
// on a double click; the plug-in's handler does the work. The framework's part of the gesture (the
// drag itself, the cursor, the end at the release) is the graphics context's.
#include "platform/graphics/IBitmapBase.h"
#include "platform/graphics/ICornerResizerControl.h"

#include <cstdint>

class IBCornerResizerControlOV : public ICornerResizerControl, public IBitmapBase
{
public:
  // Fixed at construction from the four ids.
  enum EResizerMode : int32_t
  {
    kResizerInactive = -1,
    kResizerBoth = 0,
    kResizerSizeOnly = 1,
    kResizerScaleOnly = 2,
  };

  // graphicsBounds: the editor's bounds (0, 0, width, height); the handle is a square of the bitmap's
  // width. Ids of -1 mean none. The draw offsets shift the bitmap from the handle's bounds.
  IBCornerResizerControlOV(const IBitmap& bitmap, int32_t sizeChangedId, int32_t sizeResetId,
                           int32_t scaleChangedId, int32_t scaleResetId, const IRECT& graphicsBounds,
                           float drawOffsetX, float drawOffsetY);

  static EResizerMode ModeForIds(int32_t sizeChangedId, int32_t sizeResetId, int32_t scaleChangedId,
                                 int32_t scaleResetId);
  EResizerMode GetResizerMode() const { return mResizerMode; }

  // Sets the graphics' resize mode for the gesture and starts it (in every mode).
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  // Puts the graphics in the mode and raises the matching reset id; resizes nothing itself.
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  // Raises the changed id of the graphics' current resize mode (and keeps the bitmap sharp).
  void OnRescale() override;
  // A square of the bitmap's width in the editor's bottom-right corner, at every scale.
  void OnResize() override;
  // Frame 2 while hovered or while a resize is under way, else frame 1.
  void Draw(IGraphics& g) override;

private:
  void RaiseAction(int32_t actionId);

  int32_t mSizeChangedId;
  int32_t mSizeResetId;
  int32_t mScaleChangedId;
  int32_t mScaleResetId;
  EResizerMode mResizerMode;
  float mDrawOffsetX;
  float mDrawOffsetY;
};
