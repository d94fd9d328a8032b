/*
 * ShowTooltip measures the text, places a padded box near the pointer inside the editor and
 * damages that area. HideTooltip clears the text and damages the old box. Draw paints only while
 * text is set, so an empty mTipText is the hidden state.
 */
#include "platform/graphics/ITooltipControl.h"

#include "platform/graphics/IGraphics.h"
#include "platform/graphics/OverlayStyle.h"

#include <algorithm>

namespace
{
constexpr float kTipTextSize = 13.f;
constexpr float kPadX = 7.f;
constexpr float kPadY = 4.f;
// Where the tip sits relative to the pointer: clear of a pointer arrow's tip.
constexpr float kOffsetX = 10.f;
constexpr float kOffsetY = 18.f;
constexpr float kShadowReach = 7.f;
} // namespace

ITooltipControl::ITooltipControl() : IControl(IRECT()) {}

IText ITooltipControl::TipText() const
{
  return IText(kTipTextSize, OverlayStyle::kTextPrimary, kDefaultFontID, EAlign::Near, EVAlign::Middle);
}

void ITooltipControl::ShowTooltip(const char* text, float pointerX, float pointerY)
{
  IGraphics* ui = GetUI();
  if (!ui || !text || !*text) return;
  // Hiding first damages the previous box, so an old tip is erased when a new one appears
  // elsewhere.
  HideTooltip();
  mTipText = text;
  IRECT measured;
  const float w = ui->MeasureText(TipText(), text, measured) + 2.f * kPadX;
  const float h = 1.3f * kTipTextSize + 2.f * kPadY;
  const IRECT editor = ui->GetBounds();
  float left = std::min(pointerX + kOffsetX, editor.R - w - 2.f);
  float top = pointerY + kOffsetY;
  // No room below the pointer: the tip goes above it.
  if (top + h > editor.B - 2.f) top = pointerY - kOffsetY - h + 6.f;
  // These clamps run last, so the top-left edges win when a tip is larger than the editor.
  left = std::max(left, editor.L + 2.f);
  top = std::max(top, editor.T + 2.f);
  SetTargetAndDrawRECTs(IRECT::MakeXYWH(left, top, w, h));
  ui->AddDirtyRect(mRECT.GetPadded(kShadowReach));
}

void ITooltipControl::HideTooltip()
{
  if (mTipText.empty()) return;
  mTipText.clear();
  if (GetUI()) GetUI()->AddDirtyRect(mRECT.GetPadded(kShadowReach));
}

void ITooltipControl::Draw(IGraphics& g)
{
  cairo_t* cr = g.GetDrawContext();
  if (!cr || mTipText.empty()) return;
  OverlayStyle::DrawPanel(cr, mRECT);
  // The text is padded only horizontally; EVAlign::Middle centres it vertically.
  g.DrawText(TipText(), mTipText.c_str(), mRECT.GetPadded(-kPadX, 0.f, -kPadX, 0.f));
}
