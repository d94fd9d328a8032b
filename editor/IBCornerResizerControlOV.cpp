/*
 * Implements the corner resize handle. The constructor fixes a mode from which action ids were
 * given. A press or double click then sets the graphics context to size or scale mode to suit that
 * mode. After a rescale, the control reports back by raising an action id through the delegate's
 * OnParamChange. OnResize keeps the handle pinned to the editor's bottom-right corner, and Draw
 * picks the lit frame while hovered or while a resize runs.
 */
#include "editor/IBCornerResizerControlOV.h"

#include "platform/graphics/IEditorDelegate.h"
#include "platform/graphics/IGraphics.h"

IBCornerResizerControlOV::IBCornerResizerControlOV(const IBitmap& bitmap, int32_t sizeChangedId,
                                                   int32_t sizeResetId, int32_t scaleChangedId,
                                                   int32_t scaleResetId, const IRECT& graphicsBounds,
                                                   float drawOffsetX, float drawOffsetY)
    : ICornerResizerControl(graphicsBounds, static_cast<float>(bitmap.W())), IBitmapBase(bitmap),
      mSizeChangedId(sizeChangedId), mSizeResetId(sizeResetId), mScaleChangedId(scaleChangedId),
      mScaleResetId(scaleResetId),
      mResizerMode(ModeForIds(sizeChangedId, sizeResetId, scaleChangedId, scaleResetId)),
      mDrawOffsetX(drawOffsetX), mDrawOffsetY(drawOffsetY)
{
}

IBCornerResizerControlOV::EResizerMode IBCornerResizerControlOV::ModeForIds(int32_t sizeChangedId,
                                                                            int32_t sizeResetId,
                                                                            int32_t scaleChangedId,
                                                                            int32_t scaleResetId)
{
  // A pair counts only when both of its ids are set or both are -1, and a half-set pair makes the
  // handle inactive. Example: ids (3, 4, -1, 5) give size true, scale false and noScale false, so
  // the result is kResizerInactive.
  const bool size = sizeChangedId != -1 && sizeResetId != -1;
  const bool scale = scaleChangedId != -1 && scaleResetId != -1;
  const bool noSize = sizeChangedId == -1 && sizeResetId == -1;
  const bool noScale = scaleChangedId == -1 && scaleResetId == -1;
  if (size && scale) return kResizerBoth;
  if (size && noScale) return kResizerSizeOnly;
  if (noSize && scale) return kResizerScaleOnly;
  return kResizerInactive;
}

void IBCornerResizerControlOV::RaiseAction(int32_t actionId)
{
  // An id of -1 and a missing delegate are both dropped silently.
  if (actionId != -1 && GetDelegate()) GetDelegate()->OnParamChange(actionId, kParamSourceUI, -1);
}

void IBCornerResizerControlOV::OnMouseDown(float, float, const IMouseMod& mod)
{
  IGraphics* ui = GetUI();
  if (!ui) return;
  switch (mResizerMode)
  {
  case kResizerScaleOnly:
    ui->SetResizerMode(EUIResizerMode::Scale);
    break;
  case kResizerSizeOnly:
    ui->SetResizerMode(EUIResizerMode::Size);
    break;
  case kResizerBoth:
    // With both pairs, holding control picks scale and anything else picks size; the double-click
    // handler applies the same rule.
    ui->SetResizerMode(mod.C ? EUIResizerMode::Scale : EUIResizerMode::Size);
    break;
  case kResizerInactive:
    break;
  }
  // Resizing starts even in kResizerInactive, and the graphics' resizer mode is then left as it
  // was.
  ui->SetResizingInProgress(true);
}

void IBCornerResizerControlOV::OnMouseDblClick(float, float, const IMouseMod& mod)
{
  IGraphics* ui = GetUI();
  if (!ui) return;
  // In kResizerInactive both flags are false, so a double click does nothing.
  const bool scale = mResizerMode == kResizerScaleOnly || (mResizerMode == kResizerBoth && mod.C);
  const bool size = mResizerMode == kResizerSizeOnly || (mResizerMode == kResizerBoth && !mod.C);
  if (scale)
  {
    ui->SetResizerMode(EUIResizerMode::Scale);
    RaiseAction(mScaleResetId);
  }
  else if (size)
  {
    ui->SetResizerMode(EUIResizerMode::Size);
    RaiseAction(mSizeResetId);
  }
}

void IBCornerResizerControlOV::OnRescale()
{
  IGraphics* ui = GetUI();
  if (!ui) return;
  // The bitmap is reloaded at the new scale before the action is raised.
  IBitmapBase::OnRescale(*ui);
  if (mResizerMode == kResizerInactive) return;
  // The graphics mode set at the last press or double click decides which changed id fires. A
  // changed id of -1 raises nothing even when the mode is active.
  RaiseAction(ui->GetResizerMode() == EUIResizerMode::Size ? mSizeChangedId : mScaleChangedId);
}

void IBCornerResizerControlOV::OnResize()
{
  if (!GetUI()) return;
  const float w = static_cast<float>(GetUI()->Width());
  const float h = static_cast<float>(GetUI()->Height());
  // The handle is a square whose side is the bitmap's width. Example: a 600x400 editor with a
  // 16-pixel-wide bitmap gives (584, 384, 600, 400).
  const float s = static_cast<float>(mBitmap.W());
  SetTargetAndDrawRECTs(IRECT(w - s, h - s, w, h));
}

void IBCornerResizerControlOV::Draw(IGraphics& g)
{
  const bool lit = GetMouseIsOver() || g.GetResizingInProgress();
  // Frames are numbered from 1 here, and 2 is the lit one. The offsets move only the drawing; the
  // hit area stays mRECT.
  g.DrawBitmapFrame(mBitmap, mRECT.GetTranslated(mDrawOffsetX, mDrawOffsetY), lit ? 2 : 1, GetBlend());
}
