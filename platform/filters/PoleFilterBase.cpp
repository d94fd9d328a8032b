/*
 * Clamps an order parameter to 1..kMaxOrder; NaN fails the first test and gives 1.
 */
#include "platform/filters/PoleFilterBase.h"

namespace Dsp
{

int PoleFilterBase::OrderFromParam(double value) noexcept
{
  if (!(value >= 1.0)) return 1;
  if (value >= kMaxOrder) return kMaxOrder;
  return static_cast<int>(value);
}

} // namespace Dsp
