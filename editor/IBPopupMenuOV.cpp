/*
 * Implements the value selector. Each press, and each half of a double click, calls
 * PromptUserInput for the bound parameter. The wheel moves the plain value by whole entries and
 * writes it back normalised. Hover events only flip mMouseOver and redraw, so Draw picks frame 2
 * or 1 when hover frames are on, or else the frame for the value.
 */
#include "editor/IBPopupMenuOV.h"

#include "core/IParam.h"
#include "editor/OneFrameBounds.h"
#include "platform/graphics/IGraphics.h"

#include <algorithm>

IBPopupMenuOV::IBPopupMenuOV(int32_t x, int32_t y, int32_t paramIdx, const IBitmap& bitmap, bool wheelEnabled,
                             IActionFunction actionFunc, bool hidden, bool hoverFrames)
    : IControl(OneFrameBounds(x, y, bitmap), paramIdx, std::move(actionFunc)), IBitmapBase(bitmap),
      mWheelEnabled(wheelEnabled), mHidden(hidden), mHoverFrames(hoverFrames)
{
  // Lets the IBitmapBase half reach this control.
  AttachIControl(this);
  SetDisablePrompt(false);
  // The second press of a double click arrives as another OnMouseDown.
  SetMouseDblAsSingleClick(true);
}

void IBPopupMenuOV::OnMouseDown(float, float, const IMouseMod&)
{
  PromptUserInput(0);
}

void IBPopupMenuOV::OnMouseWheel(float, float, const IMouseMod&, float d)
{
  if (!mWheelEnabled) return;
  const IParam* param = GetParam(0);
  // A zero range would divide by zero below.
  if (!param || param->GetRange() <= 0.0) return;
  // Enumerated parameters start at 0, so the plain value is the entry's index.
  const double entry = static_cast<double>(static_cast<int>(param->Value()) - static_cast<int>(d));
  SetValue(std::clamp(entry / param->GetRange(), 0.0, 1.0), 0);
  SetDirty(true);
}

void IBPopupMenuOV::OnMouseOver(float, float, const IMouseMod&)
{
  mMouseOver = true;
  // false redraws without running the action function.
  SetDirty(false);
}

void IBPopupMenuOV::OnMouseOut()
{
  mMouseOver = false;
  SetDirty(false);
}

void IBPopupMenuOV::OnRescale()
{
  if (GetUI()) IBitmapBase::OnRescale(*GetUI());
}

void IBPopupMenuOV::Draw(IGraphics& g)
{
  if (mHidden) return;
  if (mHoverFrames)
    DrawCentredFrame(g, mMouseOver ? 2 : 1);
  else
    DrawBitmap(g);
}

void IBPopupMenuOV::SetDisabled(bool disable)
{
  IControl::SetDisabled(disable);
}
