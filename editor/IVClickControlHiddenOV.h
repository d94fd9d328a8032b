#pragma once
// An invisible click area that raises an action id on every press (the area over the title).
#include "platform/graphics/IControl.h"

#include <cstdint>

class IVClickControlHiddenOV : public IControl
{
public:
  // actionId: raised on every press; a negative id raises nothing.
  IVClickControlHiddenOV(const IRECT& bounds, int32_t actionId);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void Draw(IGraphics& g) override;

private:
  int32_t mActionId;
};
