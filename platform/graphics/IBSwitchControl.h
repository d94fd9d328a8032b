#pragma once
// The bitmap switch: a film strip of N frames whose press steps the value to the next frame
// (0, 1/(N-1), ... 1, then back to 0); a one-frame strip toggles between 0 and 1. It draws the
// frame by value.
#include "platform/graphics/IBitmapBase.h"
#include "platform/graphics/IControl.h"

class IBSwitchControl : public IControl, public IBitmapBase
{
public:
  // One-frame bounds at (x, y).
  IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter);
  IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = kNoParameter);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnRescale() override;
  void Draw(IGraphics& g) override;
};
