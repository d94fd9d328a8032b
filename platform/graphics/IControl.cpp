/*
 * Stores a control's value slots and routes each change through SetDirty. A value from the plug-in
 * goes in through SetValueFromDelegate without being sent back. A menu choice or typed text goes
 * through SetValueFromUserInput inside one host gesture. Both end in SetDirty, which limits every
 * slot to 0..1; with action it also sends the slots to the delegate and peer controls and then
 * runs the action function. Parameters can only be found after SetAttached.
 */
#include "platform/graphics/IControl.h"

#include "core/IParam.h"
#include "platform/graphics/IEditorDelegate.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IPopupMenu.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IControl::IControl(const IRECT& bounds, int paramIdx, IActionFunction actionFunc)
    : mRECT(bounds), mTargetRECT(bounds), mVals(1), mActionFunc(std::move(actionFunc))
{
  // mVals(1) has already made the single slot, with value 0.
  mVals[0].paramIdx = paramIdx;
}

IControl::IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction actionFunc)
    : mRECT(bounds), mTargetRECT(bounds), mActionFunc(std::move(actionFunc))
{
  for (int paramIdx : params)
    mVals.push_back({0.0, paramIdx});
  // An empty list still gets one slot with no parameter, so slot 0 always exists.
  if (mVals.empty()) mVals.resize(1);
}

void IControl::SetAttached(IGraphics* graphics, IEditorDelegate* delegate, int tag, const char* group)
{
  mGraphics = graphics;
  mDelegate = delegate;
  mTag = tag;
  // A null group is stored as the empty string.
  mGroup = group ? group : "";
}

// ----- Default callbacks -----

void IControl::OnMouseDown(float, float, const IMouseMod&) {}
void IControl::OnMouseUp(float, float, const IMouseMod&) {}
void IControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}
void IControl::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  OnMouseDown(x, y, mod);
}
void IControl::OnMouseWheel(float, float, const IMouseMod&, float) {}
void IControl::OnMouseOver(float, float, const IMouseMod&) {}
void IControl::OnMouseOut() {}
bool IControl::OnKeyDown(float, float, const IKeyPress&)
{
  return false;
}
void IControl::OnAttached() {}
void IControl::OnRescale() {}
void IControl::OnResize() {}

void IControl::OnPopupMenuSelection(IPopupMenu* menu, int valIdx)
{
  const IParam* param = GetParam(valIdx);
  if (!menu || !param) return;
  const int chosen = menu->GetChosenItemIdx();
  // An index outside the parameter's display texts changes nothing.
  if (chosen < 0 || chosen >= param->NumDisplayTexts()) return;
  double value = 0.0;
  // The text's value is in parameter units; ToNormalized turns it into the slot's 0..1 range.
  param->GetDisplayTextAtIdx(chosen, &value);
  SetValueFromUserInput(param->ToNormalized(value), valIdx);
}

void IControl::OnTextEntryCompletion(const char* str, int valIdx)
{
  const IParam* param = GetParam(valIdx);
  if (!str || !param) return;
  SetValueFromUserInput(param->ToNormalized(param->StringToValue(str)), valIdx);
}

// ----- Values -----

double IControl::GetValue(int valIdx) const
{
  // An out-of-range slot reads as 0, and the setters below ignore it.
  return (valIdx >= 0 && valIdx < NVals()) ? mVals[valIdx].value : 0.0;
}

void IControl::SetValue(double value, int valIdx)
{
  if (valIdx >= 0 && valIdx < NVals()) mVals[valIdx].value = value;
}

int IControl::GetParamIdx(int valIdx) const
{
  return (valIdx >= 0 && valIdx < NVals()) ? mVals[valIdx].paramIdx : kNoParameter;
}

void IControl::SetParamIdx(int paramIdx, int valIdx)
{
  if (valIdx >= 0 && valIdx < NVals()) mVals[valIdx].paramIdx = paramIdx;
}

const IParam* IControl::GetParam(int valIdx) const
{
  const int paramIdx = GetParamIdx(valIdx);
  // Null until SetAttached has supplied a delegate.
  if (paramIdx < 0 || !mDelegate) return nullptr;
  return mDelegate->GetParam(paramIdx);
}

int IControl::GetValIdxForPos(float, float) const
{
  return NVals() == 1 ? 0 : kNoValIdx;
}

void IControl::SetDirty(bool triggerAction, int valIdx)
{
  // Every slot is limited, not only valIdx. For example 1.2 becomes 1, -0.3 becomes 0, and NaN
  // becomes 0.
  for (ValueSlot& slot : mVals)
    slot.value = std::isnan(slot.value) ? 0.0 : std::clamp(slot.value, 0.0, 1.0);
  mDirty = true;
  // Without action the change is only redrawn.
  if (!triggerAction) return;

  for (int v = 0; v < NVals(); ++v)
  {
    if (valIdx != kNoValIdx && v != valIdx) continue;
    const int paramIdx = mVals[v].paramIdx;
    // Slots whose parameter the delegate does not know are skipped.
    if (paramIdx < 0 || !mDelegate || !mDelegate->GetParam(paramIdx)) continue;
    mDelegate->SetParameterValueFromUI(paramIdx, mVals[v].value, true);
    if (mGraphics) mGraphics->UpdatePeerControls(this, paramIdx);
  }
  // The action function runs even when no slot was sent.
  if (mActionFunc) mActionFunc(this);
}

void IControl::SetValueFromDelegate(double value, int valIdx)
{
  // An unchanged value returns here, so it causes no redraw.
  if (valIdx < 0 || valIdx >= NVals() || mVals[valIdx].value == value) return;
  mVals[valIdx].value = value;
  // Without action, so the value is not sent back to the plug-in it came from.
  SetDirty(false);
}

void IControl::SetValueFromUserInput(double value, int valIdx)
{
  // A value equal to the stored one opens no gesture and sends nothing.
  if (valIdx < 0 || valIdx >= NVals() || mVals[valIdx].value == value) return;
  // A choice or a typed value is one gesture for the host.
  const int paramIdx = GetParam(valIdx) ? mVals[valIdx].paramIdx : kNoParameter;
  // Begin comes before the store and End after SetDirty, so the host sees the edit inside one
  // gesture.
  if (paramIdx != kNoParameter) mDelegate->BeginInformHostOfParamChangeFromUI(paramIdx);
  mVals[valIdx].value = value;
  SetDirty(true, valIdx);
  if (paramIdx != kNoParameter) mDelegate->EndInformHostOfParamChangeFromUI(paramIdx);
}

void IControl::SetValueToDefault(int valIdx)
{
  for (int v = 0; v < NVals(); ++v)
  {
    if (valIdx != kNoValIdx && v != valIdx) continue;
    const IParam* param = GetParam(v);
    // A slot without a parameter resets to 0.
    mVals[v].value = param ? param->GetDefaultNormalized() : 0.0;
  }
  // Sends only valIdx, or every slot for kNoValIdx.
  SetDirty(true, valIdx);
}

void IControl::PromptUserInput(int valIdx)
{
  // mDisablePrompt starts true, so the prompt opens only after SetDisablePrompt(false).
  if (mDisablePrompt || !mGraphics || !GetParam(valIdx)) return;
  mGraphics->PromptUserInput(*this, mRECT, valIdx);
}

// ----- State -----

void IControl::SetDisabled(bool disable)
{
  mDisabled = disable;
  mBlend.mWeight = disable ? 0.25f : 1.f;
  SetDirty(false);
}

void IControl::Hide(bool hide)
{
  // Setting the same state again neither redraws nor marks the control dirty.
  if (mHidden == hide) return;
  mHidden = hide;
  // The area it covered (or now covers) must be redrawn either way.
  if (mGraphics) mGraphics->AddDirtyRect(mRECT);
  SetDirty(false);
}

bool IControl::IsHit(float x, float y) const
{
  // Hit testing uses the target rectangle, which can differ from the drawing bounds.
  return mTargetRECT.Contains(x, y);
}
