/*
 * Steps a ParamSmoother: the target is mapped into the smoothing domain, filtered there by the
 * one-pole recurrence, and the new state is mapped back to a parameter value.
 */
#include "dsp/TiltFilterBankSmoother.h"

#include <cmath>

namespace
{

// ln(10) / 20 and its inverse 20 / ln(10): dB to linear amplitude and back.
constexpr double kDbToLinear = 0.1151292546497;
constexpr double kLinearToDb = 8.685889638065037;

double ToDomain(int32_t domain, double value) noexcept
{
  switch (domain)
  {
  case kSmoothLog10:
    return std::log10(value);
  case kSmoothDecibel:
    return std::exp(value * kDbToLinear);
  default:
    return value;
  }
}

double FromDomain(int32_t domain, double value) noexcept
{
  switch (domain)
  {
  case kSmoothLog10:
    return std::pow(10.0, value);
  case kSmoothDecibel:
    // The absolute value keeps a negative state from giving NaN, and the starting state of 0 gives
    // minus infinity dB.
    return std::log(std::abs(value)) * kLinearToDb;
  default:
    return value;
  }
}

} // namespace

double ParamSmoother::Step(double target) noexcept
{
  const double domainTarget = ToDomain(mDomain, target);
  mState = mA * mState + mB * domainTarget;
  // A NaN difference fails the comparison, so moving then stays set.
  mMoving = !(mTolerance > std::abs(mState - domainTarget));
  return FromDomain(mDomain, mState);
}
