#pragma once
// A value selector: a film strip whose frame shows the parameter's current entry; a click opens the
// parameter's value menu at the control (the in-window popup menu, current entry checked), and the
// chosen entry goes to the plug-in and the host. Optionally the wheel steps through the entries and
// the control shows hover frames instead of frames by value.
#include "platform/graphics/IBitmapBase.h"
#include "platform/graphics/IControl.h"

#include <cstdint>

class IBPopupMenuOV : public IControl, public IBitmapBase
{
public:
  // One frame of the bitmap at (x, y), bound to paramIdx. wheelEnabled: the wheel steps the entry.
  // hidden: draws nothing (clicks still open the menu). hoverFrames: frame 2 while hovered, else 1.
  IBPopupMenuOV(int32_t x, int32_t y, int32_t paramIdx, const IBitmap& bitmap, bool wheelEnabled,
                IActionFunction actionFunc, bool hidden, bool hoverFrames);

  // Opens the value menu. A double click arrives here as a second press and opens it again.
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  // With the wheel on: one entry per whole step of delta, up to the previous entry, down to the next.
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnRescale() override;
  void Draw(IGraphics& g) override;
  void SetDisabled(bool disable) override;

private:
  bool mWheelEnabled;
  // The selector's own "draw nothing" (unlike IControl::Hide, it still takes clicks).
  bool mHidden;
  bool mHoverFrames;
  bool mMouseOver = false;
};
