/*
 * Implements the hidden follower: a bound constructor and an empty Draw.
 */
#include "editor/IVParameterControlHiddenOV.h"

IVParameterControlHiddenOV::IVParameterControlHiddenOV(const IRECT& bounds, int32_t paramIdx)
    : IControl(bounds, paramIdx)
{
}

void IVParameterControlHiddenOV::Draw(IGraphics&) {}
