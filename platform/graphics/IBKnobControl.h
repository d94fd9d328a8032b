#pragma once
// The film-strip knob: a knob that shows the frame of its strip by value.
#include "platform/graphics/IBitmapBase.h"
#include "platform/graphics/IKnobControlBase.h"

class IBKnobControl : public IKnobControlBase, public IBitmapBase
{
public:
  // One-frame bounds at (x, y).
  IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter,
                int direction = kVertical, double gearing = kDefaultGearing);
  IBKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = kNoParameter,
                int direction = kVertical, double gearing = kDefaultGearing);

  // Reloads the strip for the editor's new pixel scale.
  void OnRescale() override;
  void Draw(IGraphics& g) override;
};
