/*
 * Implements the text parameter field: one bitmap frame as background with the value text fitted
 * inside. The value is edited by a vertical or horizontal drag, the wheel, control-click to reset
 * to the default, and a double-click text prompt over the whole field. A drag keeps an unsnapped
 * running value in mDragValue, started at the press, and shows its snapped form so that steps do
 * not swallow small moves.
 */
#include "editor/IBParameterControlOV.h"

#include "editor/OneFrameBounds.h"
#include "editor/ValueText.h"
#include "platform/graphics/IGraphics.h"

#include <algorithm>

using namespace ValueGestures;

IBParameterControlOV::IBParameterControlOV(int32_t x, int32_t y, int32_t paramIdx, const IBitmap& bitmap,
                                           const IText& textStyle, double gearing, int32_t, int32_t direction,
                                           bool promptDisabled, bool showUnit, int32_t)
    : IKnobControlBase(OneFrameBounds(x, y, bitmap), paramIdx, direction == 0 ? kVertical : kHorizontal,
                       gearing),
      IBitmapBase(bitmap), mShowUnit(showUnit)
{
  AttachIControl(this);
  SetText(textStyle);
  SetDisablePrompt(promptDisabled);
  mHideCursorOnDrag = true;
}

void IBParameterControlOV::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDown = true;
  mDragValue = GetValue(0);
  if (GetUI()) GetUI()->HideMouseCursor(true, true);
  // Control-click resets to the default at the press, and the drag handler then ignores
  // control-held moves.
  if (mod.C) SetValueToDefault(GetValIdxForPos(x, y));
}

void IBParameterControlOV::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  if (GetUI()) GetUI()->HideMouseCursor(false, true);
}

void IBParameterControlOV::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  // Control held: the press reset the value, and the drag leaves it there.
  if (mod.C) return;
  const EDragAxis axis = mDirection == kVertical ? EDragAxis::kVertical : EDragAxis::kHorizontal;
  const double d = DragDelta(axis, GetKnobDragBounds(), dX, dY);
  // Gearing divides the delta, so a larger value is slower. The clamp keeps the running value in
  // 0..1 so a drag back from an end responds at once.
  mDragValue = std::clamp(mDragValue + d / DragGearing(mGearing, mod), 0.0, 1.0);
  SetValue(SnapDragValue(GetParam(0), mDragValue), 0);
  SetDirty(true);
}

void IBParameterControlOV::OnMouseDblClick(float x, float y, const IMouseMod&)
{
  if (GetDisablePrompt() || !GetUI()) return;
  // The prompt covers the whole field, not a measured text box.
  GetUI()->PromptUserInput(*this, mRECT, GetValIdxForPos(x, y));
}

void IBParameterControlOV::OnMouseWheel(float, float, const IMouseMod& mod, float d)
{
  // The wheel result uses kThousandths rounding, where the knob uses kStep.
  SetValue(WheelValue(GetParam(0), GetValue(0), d, mod, EWheelRounding::kThousandths), 0);
  SetDirty(true);
}

void IBParameterControlOV::OnRescale()
{
  if (GetUI()) IBitmapBase::OnRescale(*GetUI());
}

std::string IBParameterControlOV::GetValueText() const
{
  return ComposeValueText(GetParam(0), mShowUnit);
}

void IBParameterControlOV::Draw(IGraphics& g)
{
  DrawBitmap(g);
  // Without a parameter only the background is drawn.
  if (!GetParam(0)) return;
  // Every value keeps the inner margin of the usual ones: a long value ("22000 Hz") is drawn a
  // little smaller instead of touching the field's edges.
  const std::string text = GetValueText();
  const IText style = ValueTextStyleFor(GetText(), IsDisabled());
  // The width allowed is the field less kTextMargin on each side; if kTextMargin were 3, a field
  // 60 wide would leave 54 for the text.
  g.DrawText(FitTextToWidth(g, style, text, mRECT.W() - 2.f * kTextMargin), text.c_str(), mRECT);
}

void IBParameterControlOV::SetValueFromUserInput(double value, int valIdx)
{
  IControl::SetValueFromUserInput(value, valIdx);
}

void IBParameterControlOV::SetDisabled(bool disable)
{
  IControl::SetDisabled(disable);
}
