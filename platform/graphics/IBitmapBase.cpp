/*
 * Maps a control's normalised value to a 1-based frame of its strip and draws that frame centred
 * in the control's bounds. Drawing does nothing until AttachIControl has set the control.
 */
#include "platform/graphics/IBitmapBase.h"

#include "platform/graphics/IControl.h"
#include "platform/graphics/IGraphics.h"

#include <algorithm>

int IBitmapBase::FrameForValue(double value) const
{
  const int n = mBitmap.N();
  if (n < 2) return 1;
  // With 5 frames: value 0 gives 0.5 and frame 1; value 0.6 gives 2.9 and frame 3; value 1 gives
  // 4.5 and frame 5.
  const double position = 0.5 + value * (n - 1);
  // Values outside 0..1 (or not a number) land on the first or last frame.
  if (!(position >= 1.0)) return 1;
  // The min keeps very large positions inside int range before the cast.
  return std::clamp(1 + static_cast<int>(std::min(position, static_cast<double>(n))), 1, n);
}

void IBitmapBase::DrawBitmap(IGraphics& g)
{
  if (!mControl) return;
  DrawCentredFrame(g, FrameForValue(mControl->GetValue()));
}

void IBitmapBase::DrawCentredFrame(IGraphics& g, int frame)
{
  if (!mControl) return;
  const IRECT rect = mControl->GetRECT().GetCentredInside(static_cast<float>(mBitmap.FW()),
                                                          static_cast<float>(mBitmap.FH()));
  g.DrawBitmapFrame(mBitmap, rect, frame, mControl->GetBlend());
}

void IBitmapBase::OnRescale(IGraphics& g)
{
  // Replaces the copy with the strip prepared for the context's scale.
  mBitmap = g.GetScaledBitmap(mBitmap);
}
