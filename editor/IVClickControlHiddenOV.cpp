/*
 * Implements the hidden click area. Each press forwards a non-negative mActionId to the delegate
 * as a UI parameter change, while a release or a draw does nothing.
 */
#include "editor/IVClickControlHiddenOV.h"

#include "platform/graphics/IEditorDelegate.h"

IVClickControlHiddenOV::IVClickControlHiddenOV(const IRECT& bounds, int32_t actionId)
    : IControl(bounds), mActionId(actionId)
{
}

void IVClickControlHiddenOV::OnMouseDown(float, float, const IMouseMod&)
{
  if (mActionId >= 0 && GetDelegate()) GetDelegate()->OnParamChange(mActionId, kParamSourceUI, -1);
}

void IVClickControlHiddenOV::OnMouseUp(float, float, const IMouseMod&) {}

void IVClickControlHiddenOV::Draw(IGraphics&) {}
