#pragma once
// The bitmap half of a bitmap control: a copy of the control's film strip and the ways of drawing
// it with the control's value, bounds and blend. A control derives from IControl and IBitmapBase
// and points the bitmap base back at itself (AttachIControl) before it is attached.
#include "platform/graphics/IBitmap.h"
#include "platform/graphics/IRECT.h"

class IControl;
class IGraphics;

class IBitmapBase
{
public:
  explicit IBitmapBase(const IBitmap& bitmap) : mBitmap(bitmap) {}
  virtual ~IBitmapBase() = default;

  // The control whose value, bounds and blend the drawing uses.
  void AttachIControl(IControl* control) { mControl = control; }
  const IBitmap& GetBitmap() const { return mBitmap; }
  void SetBitmap(const IBitmap& bitmap) { mBitmap = bitmap; }

  // Frame by value: frame 1 + (int)(0.5 + value x (N - 1)) of slot 0's value, limited to 1..N (a
  // strip of fewer than two frames shows frame 1), drawn as a centred frame.
  void DrawBitmap(IGraphics& g);
  // Frame `frame` (1..N) in a one-frame rectangle centred in the control's bounds, with the
  // control's blend.
  void DrawCentredFrame(IGraphics& g, int frame);
  // The frame that DrawBitmap shows for a value.
  int FrameForValue(double value) const;
  // Reloads the strip for the editor's current pixel scale.
  void OnRescale(IGraphics& g);

protected:
  IBitmap mBitmap;
  IControl* mControl = nullptr;
};
