#pragma once
// The arithmetic shared by the value field and the film-strip knob: how far a drag moves the
// normalised value, how a drag snaps to a stepped parameter's steps, and where a wheel step lands.
// Pure functions of their arguments, so the gearing and snapping rules can be checked on their own.
#include "platform/graphics/IInputEvents.h"
#include "platform/graphics/IRECT.h"

class IParam;

namespace ValueGestures
{

enum class EDragAxis
{
  kVertical,         // moving up raises the value
  kHorizontal,       // moving right raises the value
  kVerticalReversed, // moving down raises the value
};

// How a wheel step on a stepped parameter is put back on the parameter's grid.
enum class EWheelRounding
{
  kThousandths, // the value field: the plain value rounded to 1/1000
  kStep,        // the knob: the plain value on the nearest multiple of the step, counted from 0
};

// The normalised change of one drag movement (dX, dY in editor units) over the drag bounds, before
// the gearing; 0 when the bounds have no extent along the axis.
double DragDelta(EDragAxis axis, const IRECT& dragBounds, float dX, float dY);

// The gearing of a drag: the control's, ten times finer with shift held.
double DragGearing(double gearing, const IMouseMod& mod);

// The value a drag shows for the accumulated drag value: for a stepped parameter with a step and a
// range, the plain value cut towards zero to a whole step (fmod keeps the sign); otherwise the drag
// value itself. The caller keeps the unsnapped drag value, so slow drags still cross steps.
double SnapDragValue(const IParam* param, double dragValue);

// The normalised value after one wheel event of delta at the normalised value: delta x 1 % of the
// range (10 % with control, 0.1 % with shift); a stepped parameter moves by exactly one step per
// event whatever the delta, clamped to its range. The result may leave 0..1 (the caller's SetDirty
// limits it).
double WheelValue(const IParam* param, double normalized, float delta, const IMouseMod& mod,
                  EWheelRounding rounding);

} // namespace ValueGestures
