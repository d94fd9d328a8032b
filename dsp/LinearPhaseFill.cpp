/*
 * Provides the portable gathers, one position per step, and the choice between them and the AVX2
 * set, made on the first call to LinearPhaseFillActive.
 */
#include "dsp/LinearPhaseFill.h"

// Defined in LinearPhaseFillAvx2.cpp; callers must check the processor first.
const LinearPhaseFillSet& LinearPhaseFillAvx2Table();

namespace
{
void HalfSpectrum(double* z, const double* gains, const std::int32_t* binAt, const double* twiddles,
                  std::int32_t count, double scale)
{
  for (std::int32_t q = 0; q < count; ++q)
  {
    const std::int32_t k = binAt[q];
    // Each k is paired with its mirror count - k: with count 8, k 3 uses gains[3] and gains[5],
    // and k 0 uses gains[8], so gains holds count + 1 values.
    const double sum = gains[k] + gains[count - k], difference = gains[k] - gains[count - k];
    z[2 * q] = (sum - twiddles[2 * q + 1] * difference) * scale;
    z[2 * q + 1] = twiddles[2 * q] * difference * scale;
  }
}

void RealGather(double* spectrum, const double* values, const std::int32_t* binAt, std::int32_t count)
{
  for (std::int32_t q = 0; q < count; ++q)
  {
    spectrum[2 * q] = values[binAt[q]];
    spectrum[2 * q + 1] = 0.0;
  }
}

constinit const LinearPhaseFillSet kGenericSet = {"generic", &HalfSpectrum, &RealGather};
} // namespace

const LinearPhaseFillSet& LinearPhaseFillGeneric()
{
  return kGenericSet;
}

const LinearPhaseFillSet* LinearPhaseFillAvx2()
{
  // __builtin_cpu_supports also checks that the operating system saves the AVX registers.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return &LinearPhaseFillAvx2Table();
  return nullptr;
}

const LinearPhaseFillSet& LinearPhaseFillActive()
{
  // As a function-local static, the processor check runs once, and later calls get the same set.
  static const LinearPhaseFillSet& active =
      LinearPhaseFillAvx2() ? *LinearPhaseFillAvx2() : LinearPhaseFillGeneric();
  return active;
}
