#pragma once
// An invisible follower of one parameter: it is bound to the parameter so that the editor's value
// pushes reach it, but it draws nothing and, with empty bounds, can never be hit by the mouse.
#include "platform/graphics/IControl.h"

#include <cstdint>

class IVParameterControlHiddenOV : public IControl
{
public:
  IVParameterControlHiddenOV(const IRECT& bounds, int32_t paramIdx);

  void Draw(IGraphics& g) override;
};
