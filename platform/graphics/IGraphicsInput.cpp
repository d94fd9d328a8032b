// IGraphics: mouse and keyboard routing, hover, tooltips and the resize gesture.
#include "core/IParam.h"
#include "platform/graphics/DesktopOpener.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/ICornerResizerControl.h"
#include "platform/graphics/IEditorDelegate.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IMessageBoxControl.h"
#include "platform/graphics/IPopupMenu.h"
#include "platform/graphics/IPopupMenuControl.h"
#include "platform/graphics/ITextEntryControl.h"
#include "platform/graphics/ITooltipControl.h"

#include <algorithm>
#include <cmath>
#include <utility>

IControl* IGraphics::ControlUnder(float x, float y) const
{
  auto takesMouse = [x, y](const IControl* control)
  { return control && !control->IsHidden() && !control->IsDisabled() && control->IsHit(x, y); };
  if (takesMouse(mCornerResizer.get())) return mCornerResizer.get();
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
    if (takesMouse(it->get())) return it->get();
  return nullptr;
}

IControl* IGraphics::ModalOverlay() const
{
  if (mMessageBoxControl->IsShowing()) return mMessageBoxControl.get();
  if (mTextEntryControl && mTextEntryControl->IsEditing()) return mTextEntryControl.get();
  if (mPopupMenuControl && mPopupMenuControl->GetExpanded()) return mPopupMenuControl.get();
  return nullptr;
}

void IGraphics::SetHovered(IControl* control, float x, float y, const IMouseMod& mod)
{
  if (control == mHovered) return;
  IControl* previous = mHovered;
  mHovered = control;
  HideTooltip();
  if (!mMouseOverEnabled) return;
  if (previous && previous->GetMouseIsOver())
  {
    previous->SetMouseIsOver(false);
    previous->OnMouseOut();
  }
  if (control)
  {
    control->SetMouseIsOver(true);
    control->OnMouseOver(x, y, mod);
  }
}

void IGraphics::EnableMouseOver(bool enable)
{
  if (!enable && mHovered && mHovered->GetMouseIsOver())
  {
    mHovered->SetMouseIsOver(false);
    mHovered->OnMouseOut();
  }
  mMouseOverEnabled = enable;
}

void IGraphics::HideTooltip()
{
  mTooltipControl->HideTooltip();
  // Whatever hides the tooltip (a new control under the pointer, a press, a key, a menu, a
  // rescale) starts the delay over: a tooltip needs the pointer to rest undisturbed again.
  mHoverStartMs = NowMs();
}

void IGraphics::KeepPointerThroughRescale(float oldTotalScale)
{
  // The pointer has not moved on the screen: its position in the new units.
  const float ratio = oldTotalScale / GetTotalScale();
  mMouseX *= ratio;
  mMouseY *= ratio;
  HideTooltip();
}

void IGraphics::EnableTooltips(bool enable)
{
  mTooltipsEnabled = enable;
  if (!enable) HideTooltip();
}

void IGraphics::AssignParamNameToolTips()
{
  for (const auto& control : mControls)
    if (const IParam* param = control->GetParam()) control->SetTooltip(param->GetName());
}

void IGraphics::HideMouseCursor(bool hide, bool lock)
{
  mCursorHidden = hide;
  mCursorLocked = hide && lock;
}

// ----- Gestures -----

void IGraphics::BeginGesture(const IControl& control, std::vector<int>& params)
{
  for (int v = 0; v < control.NVals(); ++v)
  {
    const int paramIdx = control.GetParamIdx(v);
    if (paramIdx < 0 || !mDelegate.GetParam(paramIdx)) continue;
    mDelegate.BeginInformHostOfParamChangeFromUI(paramIdx);
    params.push_back(paramIdx);
  }
}

void IGraphics::EndGesture(std::vector<int>& params)
{
  // Taken first: ending a gesture may bring another event here.
  const std::vector<int> ending = std::exchange(params, {});
  for (int paramIdx : ending)
    mDelegate.EndInformHostOfParamChangeFromUI(paramIdx);
}

void IGraphics::CaptureMouse(IControl& control)
{
  // A press while another is held (a second button) takes the release over: the first press ends
  // here as on its release.
  ReleaseMouseCapture();
  mMouseCapture = &control;
  mHeldDragX = mHeldDragY = 0.f;
  BeginGesture(control, mPressGestureParams);
}

void IGraphics::ReleaseMouseCapture()
{
  EndPress(mMouseX, mMouseY, IMouseMod());
}

void IGraphics::EndPress(float x, float y, const IMouseMod& mod)
{
  if (mResizingInProgress) SetResizingInProgress(false);
  // The control hears of the end whatever brought it: a control that hid and locked the pointer
  // for its drag shows it again and lets it go, which nothing else would do.
  if (IControl* capture = std::exchange(mMouseCapture, nullptr)) capture->OnMouseUp(x, y, mod);
  EndGesture(mPressGestureParams);
}

bool IGraphics::IsUserInteractionUnderWay() const
{
  return mMouseCapture || IsPopupMenuShowing() || (mTextEntryControl && mTextEntryControl->IsEditing());
}

// ----- Mouse -----

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseX = x;
  mMouseY = y;
  HideTooltip();
  if (IControl* overlay = ModalOverlay())
  {
    if (overlay == mTextEntryControl.get() && !mTextEntryControl->GetEntryRect().Contains(x, y))
      mTextEntryControl->Cancel();
    else
      overlay->OnMouseDown(x, y, mod);
    return;
  }
  IControl* control = ControlUnder(x, y);
  if (!control) return;
  CaptureMouse(*control);
  control->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  mMouseX = x;
  mMouseY = y;
  HideTooltip();
  if (IControl* overlay = ModalOverlay())
  {
    // The second press of a double click outside an open menu closes the menu and still reaches
    // the control under it, so a double click on a menu's own control opens that menu again.
    if (overlay != mPopupMenuControl.get() || mPopupMenuControl->HitsMenu(x, y))
    {
      OnMouseDown(x, y, mod);
      return;
    }
    mPopupMenuControl->Dismiss();
    if (ModalOverlay()) return;
  }
  IControl* control = ControlUnder(x, y);
  if (!control) return;
  CaptureMouse(*control);
  if (control->GetMouseDblAsSingleClick())
    control->OnMouseDown(x, y, mod);
  else
    control->OnMouseDblClick(x, y, mod);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  mMouseX = x;
  mMouseY = y;
  EndPress(x, y, mod);
  if (!ModalOverlay()) SetHovered(ControlUnder(x, y), x, y, mod);
}

void IGraphics::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  mMouseX = x;
  mMouseY = y;
  if (mMessageBoxControl->IsShowing()) return;
  if (mResizingInProgress)
  {
    ContinueResizeGesture(x, y);
    return;
  }
  if (!mMouseCapture || (dX == 0.f && dY == 0.f)) return;
  if (mTextEntryControl && mTextEntryControl->IsEditing())
  {
    // Only the press itself can have opened the entry (a press elsewhere closes it first): the
    // second press of a double click. A tremor of that click leaves it open; a drag cancels it
    // and carries on with all its movement, so the entry never shows a value the drag has left.
    mHeldDragX += dX;
    mHeldDragY += dY;
    if (std::hypot(mHeldDragX, mHeldDragY) * GetTotalScale() <= static_cast<float>(kDoubleClickDistancePx))
      return;
    mTextEntryControl->Cancel();
    dX = std::exchange(mHeldDragX, 0.f);
    dY = std::exchange(mHeldDragY, 0.f);
  }
  mMouseCapture->OnMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnMouseMove(float x, float y, const IMouseMod& mod)
{
  mMouseX = x;
  mMouseY = y;
  if (mMessageBoxControl->IsShowing())
  {
    mMessageBoxControl->OnMouseMove(x, y);
    return;
  }
  if (mPopupMenuControl && mPopupMenuControl->GetExpanded())
  {
    mPopupMenuControl->OnMouseMove(x, y);
    return;
  }
  SetHovered(ControlUnder(x, y), x, y, mod);
}

void IGraphics::OnMouseOut()
{
  SetHovered(nullptr, mMouseX, mMouseY, IMouseMod());
  HideTooltip();
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float d)
{
  mMouseX = x;
  mMouseY = y;
  HideTooltip();
  if (ModalOverlay() || mMouseCapture) return;
  IControl* control = ControlUnder(x, y);
  if (!control) return;
  std::vector<int> gesture;
  BeginGesture(*control, gesture);
  control->OnMouseWheel(x, y, mod, d);
  EndGesture(gesture);
}

bool IGraphics::OnKeyDown(const IKeyPress& key)
{
  HideTooltip();
  if (IControl* overlay = ModalOverlay()) return overlay->OnKeyDown(mMouseX, mMouseY, key);
  if (IControl* control = ControlUnder(mMouseX, mMouseY)) return control->OnKeyDown(mMouseX, mMouseY, key);
  return false;
}

void IGraphics::OnKeyboardFocusLost()
{
  if (mTextEntryControl) mTextEntryControl->Cancel();
  if (mPopupMenuControl && mPopupMenuControl->GetExpanded()) mPopupMenuControl->Dismiss();
}

void IGraphics::ContinueResizeGesture(float x, float y)
{
  const float s = GetTotalScale();
  if (mResizerMode == EUIResizerMode::Scale)
  {
    // The corner follows the pointer: the scale grows with the pointer's distance from the origin.
    const float px = x * s;
    const float py = y * s;
    const float rx = mResizeStartPixelX >= 1.f ? px / mResizeStartPixelX : 1.f;
    const float ry = mResizeStartPixelY >= 1.f ? py / mResizeStartPixelY : 1.f;
    const float ratio = std::max(rx, ry);
    if (ratio > 0.f) Resize(mWidth, mHeight, mResizeStartScale * ratio, true);
  }
  else
  {
    // The corner follows the pointer at the same scale.
    Resize(static_cast<int>(std::lround(mResizeStartWidth + (x - mResizeStartPixelX / s))),
           static_cast<int>(std::lround(mResizeStartHeight + (y - mResizeStartPixelY / s))), mDrawScale,
           true);
  }
}

// ----- Timed work -----

void IGraphics::OnTimer()
{
  DesktopOpener::ReapFinished();
  // A box that waited for a press, a menu or a text entry to end.
  ShowNextMessageBox();
  if (mMouseCapture || ModalOverlay()) return;
  // The pointer can come to rest on another control without moving: a menu it moved over has
  // closed, or the editor was rescaled under it. The hover follows it there.
  if (mHovered) SetHovered(ControlUnder(mMouseX, mMouseY), mMouseX, mMouseY, IMouseMod());
  if (!mTooltipsEnabled || mTooltipControl->IsShowing() || !mHovered) return;
  const char* tip = mHovered->GetTooltip();
  if (!tip || !*tip || NowMs() - mHoverStartMs < kTooltipDelayMs) return;
  mTooltipControl->ShowTooltip(tip, mMouseX, mMouseY);
}
