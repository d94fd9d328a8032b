#pragma once
// A picture that shows the frame of its film strip by its value and ignores the mouse: the editor's
// background, and the clip indicator whose value the idle handler sets.
#include "platform/graphics/IBitmapBase.h"
#include "platform/graphics/IControl.h"

#include <cstdint>

class IBBitmapControlOV : public IControl, public IBitmapBase
{
public:
  // One frame of the bitmap at (x, y); bound to no parameter.
  IBBitmapControlOV(int32_t x, int32_t y, const IBitmap& bitmap);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  // The strip at the editor's new pixel scale, so the picture stays sharp.
  void OnRescale() override;
  void Draw(IGraphics& g) override;
};
