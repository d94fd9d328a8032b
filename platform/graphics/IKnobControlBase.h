#pragma once
// The base of knobs and other dragged controls: a drag changes the value by the pointer's movement
// over the drag bounds divided by the gearing (shift: ten times finer), the wheel steps it, and the
// cursor hides during the drag with the pointer locked where the press happened.
#include "platform/graphics/IControl.h"

class IKnobControlBase : public IControl
{
public:
  // Drag directions (mDirection).
  static constexpr int kVertical = 0;
  static constexpr int kHorizontal = 1;
  static constexpr double kDefaultGearing = 4.0;

  IKnobControlBase(const IRECT& bounds, int paramIdx = kNoParameter, int direction = kVertical,
                   double gearing = kDefaultGearing);

  // The rectangle whose height (vertical) or width (horizontal) one gearing's worth of drag covers
  // for the whole range: the control's mouse-target rectangle.
  virtual IRECT GetKnobDragBounds() const { return mTargetRECT; }

  // Press: the mouse-down flag is set and, with mHideCursorOnDrag, the cursor is hidden and locked.
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  // Release: the flag is cleared and the cursor shows again where it was hidden.
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  // Moving up (vertical) or right (horizontal) raises the value; a full sweep takes gearing x the
  // drag bounds' height (or width), ten times that with shift.
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  // One step per event: 1 % of the range, 0.1 % with shift, 10 % with control.
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;

  int GetDirection() const { return mDirection; }
  double GetGearing() const { return mGearing; }
  void SetGearing(double gearing) { mGearing = gearing; }

protected:
  int mDirection;
  double mGearing;
  bool mHideCursorOnDrag = true;
  bool mMouseDown = false;
};
