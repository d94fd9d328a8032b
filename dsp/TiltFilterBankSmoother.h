#pragma once

#include <cstdint>

// The domain in which a ParamSmoother moves its value.
enum SmoothingDomain : int32_t
{
  kSmoothLinear = 0,  // the value itself
  kSmoothLog10 = 1,   // the base-10 logarithm (frequencies)
  kSmoothDecibel = 2, // a dB value as linear amplitude
};

// One-pole smoother of one filter-bank parameter: state = a x state + b x target, in the
// smoothing domain. The state starts at 0 in the domain and is never reset.
struct ParamSmoother
{
  double mA = 0.0;
  double mB = 1.0;
  double mState = 0.0;
  bool mMoving = false;
  double mTolerance = 0.0; // in the smoothing domain
  int32_t mDomain = kSmoothLinear;

  // One step towards `target`; returns the smoothed value. Moving stays set while the state is
  // not within the tolerance of the target.
  double Step(double target) noexcept;
};
