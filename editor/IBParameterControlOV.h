#pragma once
// The value field: a bitmap with the parameter's value text drawn over it ("1000 Hz"). Dragging
// changes the value (gearing, shift for fine, steps snapped), the wheel steps it, control-click
// resets it to the default, and a double click opens the in-window text entry for typing a value
// ("2k" is 2000).
#include "editor/ValueGestures.h"
#include "platform/graphics/IBitmapBase.h"
#include "platform/graphics/IKnobControlBase.h"

#include <cstdint>
#include <string>

class IBParameterControlOV : public IKnobControlBase, public IBitmapBase
{
public:
  // One frame of the bitmap at (x, y), bound to paramIdx, drawing its text in textStyle. direction
  // 0 drags vertically, any other value horizontally. The two ignored arguments are accepted and
  // not used.
  IBParameterControlOV(int32_t x, int32_t y, int32_t paramIdx, const IBitmap& bitmap, const IText& textStyle,
                       double gearing, int32_t ignored1, int32_t direction, bool promptDisabled,
                       bool showUnit, int32_t ignored2);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnRescale() override;
  void Draw(IGraphics& g) override;
  void SetValueFromUserInput(double value, int valIdx = 0) override;
  void SetDisabled(bool disable) override;

  // The text drawn: the display text of the current value, with the unit label when shown.
  std::string GetValueText() const;
  double GetDragValue() const { return mDragValue; }

  // The space kept free on either side of the value text, in editor units ("1000 Hz" has about
  // this much in the field of the artwork).
  static constexpr float kTextMargin = 5.f;

private:
  double mDragValue = 0.0;
  bool mShowUnit;
};
