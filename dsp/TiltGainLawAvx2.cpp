// The gain law four bins at a time: 2^x as 2^n x 2^f, n the nearest integer to x and |f| <= 1/2, 2^f by
// its Taylor series e^(f ln 2) to the 13th power (the first term left out is below 2e-18), evaluated as
// 1 + f q(f) so that the rounding stays near half a unit. Lanes the series does not cover (|x| > 1000,
// NaN) go to the library's exp2. Compiled for AVX2 and FMA through the target pragma below; TiltGainLaw
// hands this out only after checking the processor.

#include "dsp/TiltGainLaw.h"

#include <cmath>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace
{
using V = __m256d;

// (ln 2)^i / i! for i = 1 ... 13.
constexpr double kC1 = 0.6931471805599453, kC2 = 0.2402265069591007, kC3 = 0.055504108664821576,
                 kC4 = 0.009618129107628477, kC5 = 0.0013333558146428441, kC6 = 0.00015403530393381606,
                 kC7 = 1.5252733804059838e-05, kC8 = 1.3215486790144305e-06, kC9 = 1.0178086009239696e-07,
                 kC10 = 7.054911620801121e-09, kC11 = 4.44553827187081e-10, kC12 = 2.5678435993488196e-11,
                 kC13 = 1.3691488853904124e-12;

inline V Fma(V a, V b, double c)
{
  return _mm256_fmadd_pd(a, b, _mm256_set1_pd(c));
}

inline V Exp2(V x)
{
  const V n = _mm256_round_pd(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const V f = _mm256_sub_pd(x, n);
  // q(f) = c1 + c2 f + ... + c13 f^12, by Horner's rule written out.
  V q = Fma(_mm256_set1_pd(kC13), f, kC12);
  q = Fma(q, f, kC11);
  q = Fma(q, f, kC10);
  q = Fma(q, f, kC9);
  q = Fma(q, f, kC8);
  q = Fma(q, f, kC7);
  q = Fma(q, f, kC6);
  q = Fma(q, f, kC5);
  q = Fma(q, f, kC4);
  q = Fma(q, f, kC3);
  q = Fma(q, f, kC2);
  q = Fma(q, f, kC1);
  const V p = _mm256_fmadd_pd(f, q, _mm256_set1_pd(1.0));
  // 2^n built in the exponent field; |n| <= 1000 keeps it a normal number.
  const __m256i n64 = _mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(n));
  const __m256i bits = _mm256_slli_epi64(_mm256_add_epi64(n64, _mm256_set1_epi64x(1023)), 52);
  return _mm256_mul_pd(p, _mm256_castsi256_pd(bits));
}
} // namespace

TiltGainLawResult TiltGainLawAvx2Kernel(double* gains, const double* binLog2, std::int32_t count,
                                        double pivotLog2, double slope, bool limit)
{
  const V pivot = _mm256_set1_pd(pivotLog2), tilt = _mm256_set1_pd(slope), six = _mm256_set1_pd(6.0);
  const V one = _mm256_set1_pd(1.0), reach = _mm256_set1_pd(1000.0);
  const V signBit = _mm256_set1_pd(-0.0);
  V sum = _mm256_setzero_pd(), notOne = _mm256_setzero_pd();
  std::int32_t k = 0;
  for (; k + 4 <= count; k += 4)
  {
    const V x = _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(binLog2 + k), pivot), tilt), six);
    V g;
    // Not within reach, NaN included.
    if (_mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(signBit, x), reach, _CMP_NLE_UQ)) == 0)
      g = Exp2(x);
    else
    {
      alignas(32) double lanes[4];
      _mm256_store_pd(lanes, x);
      for (double& lane : lanes)
        lane = std::exp2(lane);
      g = _mm256_load_pd(lanes);
    }
    // With the limit, everything that is not below 1 (NaN too) becomes 1.
    if (limit) g = _mm256_blendv_pd(g, one, _mm256_cmp_pd(g, one, _CMP_NLT_UQ));
    _mm256_storeu_pd(gains + k, g);
    sum = _mm256_add_pd(sum, g);
    notOne = _mm256_or_pd(notOne, _mm256_cmp_pd(g, one, _CMP_NEQ_UQ));
  }
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, sum);
  TiltGainLawResult result{(lanes[0] + lanes[1]) + (lanes[2] + lanes[3]), _mm256_movemask_pd(notOne) == 0};
  for (; k < count; ++k)
  {
    const double g = std::exp2((binLog2[k] - pivotLog2) * slope / 6.0);
    gains[k] = (g < 1.0 || !limit) ? g : 1.0;
    result.sum += gains[k];
    result.flat = result.flat && gains[k] == 1.0;
  }
  return result;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
