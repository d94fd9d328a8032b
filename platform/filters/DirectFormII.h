#pragma once

#include "platform/filters/CascadeStage.h"

namespace Dsp
{

// The signal state of one cascade stage in Direct Form II: the two delayed values of the
// intermediate signal w[n] = x[n] - a1 w[n-1] - a2 w[n-2].
class DirectFormII
{
public:
  void Reset() noexcept
  {
    mV1 = 0.0;
    mV2 = 0.0;
  }

  double Process1(double input, const CascadeStage& stage) noexcept
  {
    const double w = input - stage.mA1 * mV1 - stage.mA2 * mV2;
    const double output = stage.mB0 * w + stage.mB1 * mV1 + stage.mB2 * mV2;
    mV2 = mV1;
    mV1 = w;
    return output;
  }

private:
  double mV1 = 0.0;
  double mV2 = 0.0;
};

} // namespace Dsp
