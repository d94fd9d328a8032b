#pragma once
// The film-strip knob: the frame follows the value; dragging (gearing, shift for fine, steps
// snapped), the wheel and control-click (default) change it. It can show the value text in a box at
// the top, middle or bottom of its bounds while hovered or always, and a double click can open the
// in-window text entry over that box.
#include "editor/ValueGestures.h"
#include "platform/graphics/IBKnobControl.h"

#include <cstdint>
#include <string>

class IBKnobMultiControlOV : public IBKnobControl
{
public:
  // Where the text box sits in the bounds.
  enum ETextPosition : int32_t
  {
    kTextTop = 0,
    kTextMiddle = 1,
    kTextBottom = 2,
  };
  // Drag directions: moving up raises the value, moving right, or moving down.
  static constexpr int32_t kDragVertical = 0;
  static constexpr int32_t kDragHorizontal = 1;
  static constexpr int32_t kDragVerticalReversed = 2;

  // One frame of the bitmap at (x, y), bound to paramIdx. The text box is as large as digits "0"s
  // in textStyle (no box for digits <= 0); textOffset moves its right edge for right-aligned text.
  // The last argument is accepted and not used.
  IBKnobMultiControlOV(int32_t x, int32_t y, int32_t paramIdx, const IBitmap& bitmap, const IText& textStyle,
                       double gearing, float textOffset, const IColor& textBoxColor, int32_t digits,
                       int32_t direction, bool promptDisabled, bool hoverText, bool showUnit,
                       int32_t textPosition, bool alwaysText, bool fillTextBox, int32_t ignored);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void Draw(IGraphics& g) override;
  void SetValueFromUserInput(double value, int valIdx = 0) override;

  // The value text's rectangle: centred horizontally, placed vertically by the text position.
  IRECT GetTextBox() const;
  std::string GetValueText() const;
  double GetDragValue() const { return mDragValue; }

private:
  double mDragValue = 0.0;
  bool mShowUnit;
  bool mMouseOver = false;
  bool mHoverText;
  bool mAlwaysText;
  bool mFillTextBox;
  IColor mTextBoxColor;
  int32_t mTextPosition;
  std::string mTextTemplate;
  float mTextOffset;
};
