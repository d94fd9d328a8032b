/*
 * Implements the film-strip knob's gestures and its value text. A press records the starting value
 * in mDragValue and hides the cursor. Each drag step adds the geared delta to that unsnapped
 * running value and shows the snapped form, so step snapping does not swallow small moves. The
 * wheel, the double-click prompt and control-click-to-default act on the same value. Draw lays the
 * text box from GetTextBox over the bitmap when hover or always-text allows it.
 */
#include "editor/IBKnobMultiControlOV.h"

#include "editor/ValueText.h"
#include "platform/graphics/IGraphics.h"

#include <algorithm>

using namespace ValueGestures;

IBKnobMultiControlOV::IBKnobMultiControlOV(int32_t x, int32_t y, int32_t paramIdx, const IBitmap& bitmap,
                                           const IText& textStyle, double gearing, float textOffset,
                                           const IColor& textBoxColor, int32_t digits, int32_t direction,
                                           bool promptDisabled, bool hoverText, bool showUnit,
                                           int32_t textPosition, bool alwaysText, bool fillTextBox, int32_t)
    : IBKnobControl(static_cast<float>(x), static_cast<float>(y), bitmap, paramIdx, direction, gearing),
      mShowUnit(showUnit), mHoverText(hoverText), mAlwaysText(alwaysText), mFillTextBox(fillTextBox),
      mTextBoxColor(textBoxColor), mTextPosition(textPosition),
      mTextTemplate(digits > 0 ? std::string(static_cast<size_t>(digits), '0') : std::string()),
      mTextOffset(textOffset)
{
  SetText(textStyle);
  SetDisablePrompt(promptDisabled);
  // Text entry is limited to digits characters.
  SetTextEntryLength(digits);
  mHideCursorOnDrag = true;
}

void IBKnobMultiControlOV::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDown = true;
  mDragValue = GetValue(0);
  if (GetUI()) GetUI()->HideMouseCursor(true, true);
  if (mod.C) SetValueToDefault(GetValIdxForPos(x, y));
}

void IBKnobMultiControlOV::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  if (GetUI()) GetUI()->HideMouseCursor(false, true);
}

void IBKnobMultiControlOV::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  // Control held: the press reset the value, and the drag leaves it there.
  if (mod.C) return;
  // Any direction other than horizontal or reversed drags vertically.
  EDragAxis axis = EDragAxis::kVertical;
  if (mDirection == kDragHorizontal)
    axis = EDragAxis::kHorizontal;
  else if (mDirection == kDragVerticalReversed)
    axis = EDragAxis::kVerticalReversed;
  const double d = DragDelta(axis, GetKnobDragBounds(), dX, dY);
  // Dividing by the gearing makes a larger gearing move slower. The clamp keeps the running value
  // in 0..1, so a drag back from an end responds at once.
  mDragValue = std::clamp(mDragValue + d / DragGearing(mGearing, mod), 0.0, 1.0);
  // Only the shown value is snapped; mDragValue keeps the fraction, so a slow drag still reaches
  // the next step.
  SetValue(SnapDragValue(GetParam(0), mDragValue), 0);
  SetDirty(true);
}

void IBKnobMultiControlOV::OnMouseDblClick(float x, float y, const IMouseMod&)
{
  if (GetDisablePrompt() || !GetUI()) return;
  IRECT box = GetTextBox();
  // Right-aligned text is shifted by textOffset, and the entry box widens the same way so that it
  // sits over the text.
  if (GetText().mAlign == EAlign::Far) box.R += mTextOffset;
  GetUI()->PromptUserInput(*this, box, GetValIdxForPos(x, y));
}

void IBKnobMultiControlOV::OnMouseWheel(float, float, const IMouseMod& mod, float d)
{
  SetValue(WheelValue(GetParam(0), GetValue(0), d, mod, EWheelRounding::kStep), 0);
  SetDirty(true);
}

void IBKnobMultiControlOV::OnMouseOver(float, float, const IMouseMod&)
{
  mMouseOver = true;
  SetDirty(false);
}

void IBKnobMultiControlOV::OnMouseOut()
{
  mMouseOver = false;
  SetDirty(false);
}

IRECT IBKnobMultiControlOV::GetTextBox() const
{
  IRECT measured;
  // With no context or an empty template, measured keeps its default and the box has no size.
  if (GetUI() && !mTextTemplate.empty()) GetUI()->MeasureText(GetText(), mTextTemplate.c_str(), measured);
  const float w = measured.W();
  const float h = measured.H();
  // Example: for bounds 60 wide starting at 0 and a template measured 24 wide, the box runs from
  // 18 to 42.
  IRECT box(mRECT.MW() - 0.5f * w, measured.T, mRECT.MW() + 0.5f * w, measured.B);
  switch (mTextPosition)
  {
  case kTextTop:
    box.T = mRECT.T;
    box.B = mRECT.T + h;
    break;
  case kTextMiddle:
    box.T = mRECT.MH() - 0.5f * h;
    box.B = mRECT.MH() + 0.5f * h;
    break;
  case kTextBottom:
    box.T = mRECT.B - h;
    box.B = mRECT.B;
    break;
  default: // the measured top and bottom stay
    break;
  }
  return box;
}

std::string IBKnobMultiControlOV::GetValueText() const
{
  return ComposeValueText(GetParam(0), mShowUnit);
}

void IBKnobMultiControlOV::Draw(IGraphics& g)
{
  DrawBitmap(g);
  // The text shows when hovered with hover text on, or always when always-text is set. A control
  // without a parameter draws only the bitmap.
  if (!((mMouseOver && mHoverText) || mAlwaysText) || !GetParam(0)) return;
  IRECT box = GetTextBox();
  // The fill uses the box before the offset, so the background does not stretch with right-aligned
  // text.
  if (mFillTextBox) g.FillRect(mTextBoxColor, box);
  if (GetText().mAlign == EAlign::Far) box.R += mTextOffset;
  g.DrawText(ValueTextStyleFor(GetText(), IsDisabled()), GetValueText().c_str(), box);
}

void IBKnobMultiControlOV::SetValueFromUserInput(double value, int valIdx)
{
  IControl::SetValueFromUserInput(value, valIdx);
}
