// The linear-phase design's gathers four positions at a time. Compiled for AVX2 through the target pragma
// below (no FMA: products and sums are rounded one by one, as in the portable set); LinearPhaseFillAvx2
// hands these out only after checking the processor.

#include "dsp/LinearPhaseFill.h"

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace
{
using V = __m256d;

// values[index[0 ... 3]]. (The gather with a mask and a start value: the one without reads an undefined
// start value, which GCC 12 takes for a use of an uninitialised one.)
inline V Gather(const double* values, __m128i index)
{
  const V all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), values, index, all, 8);
}

// [a0 a1 a2 a3] and [b0 b1 b2 b3] stored as a0 b0 a1 b1 a2 b2 a3 b3.
inline void StoreInterleaved(double* p, V a, V b)
{
  const V low = _mm256_unpacklo_pd(a, b), high = _mm256_unpackhi_pd(a, b); // a0 b0 a2 b2, a1 b1 a3 b3
  _mm256_storeu_pd(p, _mm256_permute2f128_pd(low, high, 0x20));
  _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(low, high, 0x31));
}

void HalfSpectrum(double* z, const double* gains, const std::int32_t* binAt, const double* twiddles,
                  std::int32_t count, double scale)
{
  const V scale4 = _mm256_set1_pd(scale);
  const __m128i last = _mm_set1_epi32(count);
  std::int32_t q = 0;
  for (; q + 4 <= count; q += 4)
  {
    const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(binAt + q));
    const V g = Gather(gains, k), mirror = Gather(gains, _mm_sub_epi32(last, k));
    const V sum = _mm256_add_pd(g, mirror), difference = _mm256_sub_pd(g, mirror);
    // The twiddles as cosines and sines of the four positions.
    const V t0 = _mm256_loadu_pd(twiddles + 2 * q), t1 = _mm256_loadu_pd(twiddles + 2 * q + 4);
    const V low = _mm256_permute2f128_pd(t0, t1, 0x20), high = _mm256_permute2f128_pd(t0, t1, 0x31);
    const V c = _mm256_unpacklo_pd(low, high), s = _mm256_unpackhi_pd(low, high);
    const V re = _mm256_mul_pd(_mm256_sub_pd(sum, _mm256_mul_pd(s, difference)), scale4);
    const V im = _mm256_mul_pd(_mm256_mul_pd(c, difference), scale4);
    StoreInterleaved(z + 2 * q, re, im);
  }
  for (; q < count; ++q)
  {
    const std::int32_t k = binAt[q];
    const double sum = gains[k] + gains[count - k], difference = gains[k] - gains[count - k];
    z[2 * q] = (sum - twiddles[2 * q + 1] * difference) * scale;
    z[2 * q + 1] = twiddles[2 * q] * difference * scale;
  }
}

void RealGather(double* spectrum, const double* values, const std::int32_t* binAt, std::int32_t count)
{
  std::int32_t q = 0;
  for (; q + 4 <= count; q += 4)
  {
    const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(binAt + q));
    StoreInterleaved(spectrum + 2 * q, Gather(values, k), _mm256_setzero_pd());
  }
  for (; q < count; ++q)
  {
    spectrum[2 * q] = values[binAt[q]];
    spectrum[2 * q + 1] = 0.0;
  }
}

constinit const LinearPhaseFillSet kAvx2Set = {"avx2", &HalfSpectrum, &RealGather};
} // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const LinearPhaseFillSet& LinearPhaseFillAvx2Table()
{
  return kAvx2Set;
}
