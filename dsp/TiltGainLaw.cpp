/*
 * Picks one implementation of the gain law on the first call, either the AVX2 kernel or the
 * portable loop, and forwards every later call to it. Both fill the gains, sum them and report
 * whether all of them are exactly 1.
 */
#include "dsp/TiltGainLaw.h"

#include <cmath>

// Defined in TiltGainLawAvx2.cpp; callers must check the processor first.
TiltGainLawResult TiltGainLawAvx2Kernel(double* gains, const double* binLog2, std::int32_t count,
                                        double pivotLog2, double slope, bool limit);

namespace
{
TiltGainLawResult Generic(double* gains, const double* binLog2, std::int32_t count, double pivotLog2,
                          double slope, bool limit)
{
  TiltGainLawResult result{0.0, true};
  for (std::int32_t k = 0; k < count; ++k)
  {
    const double g = std::exp2((binLog2[k] - pivotLog2) * slope / 6.0);
    // With the limit, a gain of 1 or more becomes 1, and so does NaN because the comparison fails;
    // for example, slope 6 one octave above the pivot gives 2, which is limited to 1.
    gains[k] = (g < 1.0 || !limit) ? g : 1.0;
    result.sum += gains[k];
    result.flat = result.flat && gains[k] == 1.0;
  }
  return result;
}
} // namespace

TiltGainLawFunction TiltGainLawGeneric()
{
  return &Generic;
}

TiltGainLawFunction TiltGainLawAvx2()
{
  // __builtin_cpu_supports also checks that the operating system saves the AVX registers.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return &TiltGainLawAvx2Kernel;
  return nullptr;
}

TiltGainLawResult TiltGainLaw(double* gains, const double* binLog2, std::int32_t count, double pivotLog2,
                              double slope, bool limit) noexcept
{
  // As a function-local static, the processor is checked once, with thread-safe initialisation,
  // and the choice is kept for the life of the process.
  static const TiltGainLawFunction active = TiltGainLawAvx2() ? TiltGainLawAvx2() : TiltGainLawGeneric();
  return active(gains, binLog2, count, pivotLog2, slope, limit);
}
