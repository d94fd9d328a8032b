#pragma once
// The corner resize handle: a square in the editor's bottom-right corner whose drag resizes the
// editor. A press starts the graphics context's resize gesture (the context turns the drag into a
// new draw scale or a new size, by its resize mode, and ends the gesture at the release); a double
// click returns the editor to the size and scale it was opened with. The pointer shows the
// diagonal resize cursor while over the handle.
#include "platform/graphics/IControl.h"

class ICornerResizerControl : public IControl
{
public:
  // graphicsBounds: the editor's bounds when the handle is made; size: the square's side in editor
  // units.
  ICornerResizerControl(const IRECT& graphicsBounds, float size,
                        const IColor& color = IColor(255, 58, 66, 78),
                        const IColor& mouseOverColor = IColor(255, 154, 164, 178),
                        const IColor& dragColor = IColor(255, 63, 193, 240));

  // Starts the resize gesture (sets the graphics' resize-in-progress flag).
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  // Resizes the editor back to its initial size at draw scale 1.
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  // The diagonal resize cursor and the hover look.
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  // Keeps the handle in the bottom-right corner: (W - size, H - size, W, H).
  void OnResize() override;
  // Three diagonal grip lines, brighter while hovered and in the accent while dragging.
  void Draw(IGraphics& g) override;

  float GetSize() const { return mSize; }

protected:
  float mSize;
  IRECT mInitialGraphicsBounds;
  IColor mColor;
  IColor mMouseOverColor;
  IColor mDragColor;
};
