#pragma once
// The update icon: dim (frame 1) until a newer version was reported, lit (frame 2) after; the idle
// handler sets its value to 0 or 1. A click asks for an update check. Its tooltip says which of the
// two it shows.
#include "platform/graphics/IBitmapBase.h"
#include "platform/graphics/IControl.h"

#include <cstdint>

class IBUpdateControlOV : public IControl, public IBitmapBase
{
public:
  static constexpr const char* kTooltipCheck = "Click to check for updates";
  static constexpr const char* kTooltipAvailable = "Update available";

  // One frame of the bitmap at (x, y); actionId is raised by a click (-1: none).
  IBUpdateControlOV(int32_t x, int32_t y, const IBitmap& bitmap, int32_t actionId);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  // The second press of a double click does nothing: one click, one check.
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnRescale() override;
  // Frame and tooltip follow the value: lit and "Update available" above 0.
  void Draw(IGraphics& g) override;

private:
  int32_t mActionId;
};
