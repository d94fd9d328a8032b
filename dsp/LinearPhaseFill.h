#pragma once
// The two gathers of the linear-phase design, from the gains of bins 0 ... N/2 into spectra laid out in
// the FFT's order. Four positions at a time where the processor has AVX2, else one; both give the same
// numbers.

#include <cstdint>

struct LinearPhaseFillSet
{
  const char* mName;

  // For position q < count (= N/2), with k = binAt[q] and (c, s) = twiddles[2q], [2q + 1]:
  // z[2q] = (G[k] + G[count - k] - s (G[k] - G[count - k])) scale, z[2q + 1] = c (G[k] - G[count - k]) scale.
  void (*mHalfSpectrum)(double* z, const double* gains, const std::int32_t* binAt, const double* twiddles,
                        std::int32_t count, double scale);

  // spectrum[2q] = values[binAt[q]], spectrum[2q + 1] = 0, for q < count.
  void (*mRealGather)(double* spectrum, const double* values, const std::int32_t* binAt, std::int32_t count);
};

const LinearPhaseFillSet& LinearPhaseFillGeneric();
// Null without AVX2.
const LinearPhaseFillSet* LinearPhaseFillAvx2();
const LinearPhaseFillSet& LinearPhaseFillActive();
