// AVX2 convolution passes: four doubles per register, so a step interleaves or splits two complex
// pairs. Compiled for AVX2 through the target pragma below; ConvolutionAvx2Kernels hands these out only
// after checking the processor. Everything compiled for AVX2 lives in the anonymous namespace and uses
// intrinsics only, so no inline function shared with other files is emitted here with AVX2 instructions.
// The arithmetic is that of the generic set, lane by lane, so both give the same numbers.

#include "dsp/ConvolutionKernels.h"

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

inline V Abs(V v)
{
  return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
}

// Keeps each lane when it is finite and its magnitude at least 2^-54, else +0.
inline V Flush(V v)
{
  const V magnitude = Abs(v);
  const V keep = _mm256_and_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(0x1p-54), _CMP_GE_OQ),
                               _mm256_cmp_pd(magnitude, _mm256_set1_pd(1.7976931348623157e308), _CMP_LE_OQ));
  return _mm256_and_pd(v, keep);
}

// [x0 x1 x2 x3] and [y0 y1 y2 y3] to [x0 y0 x1 y1] and [x2 y2 x3 y3].
inline void StoreInterleaved(double* p, V x, V y)
{
  const V low = _mm256_unpacklo_pd(x, y);  // x0 y0 x2 y2
  const V high = _mm256_unpackhi_pd(x, y); // x1 y1 x3 y3
  _mm256_storeu_pd(p, _mm256_permute2f128_pd(low, high, 0x20));
  _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(low, high, 0x31));
}

// The reverse: four complex values at p to their real and imaginary parts, each in order.
inline void LoadSplit(const double* p, V& re, V& im)
{
  const V a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(p + 4); // r0 i0 r1 i1, r2 i2 r3 i3
  re = _mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), 0xD8); // r0 r2 r1 r3 -> r0 r1 r2 r3
  im = _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), 0xD8);
}

template <bool HasRe, bool HasIm>
int InterleaveLoop(double* slot, const double* re, const double* im, std::int32_t count, double silence)
{
  const V limit = _mm256_set1_pd(silence);
  V loudRe = _mm256_setzero_pd(), loudIm = _mm256_setzero_pd();
  std::int32_t k = 0;
  for (; k + 4 <= count; k += 4)
  {
    const V x = HasRe ? Flush(_mm256_loadu_pd(re + k)) : _mm256_setzero_pd();
    const V y = HasIm ? Flush(_mm256_loadu_pd(im + k)) : _mm256_setzero_pd();
    if (HasRe) loudRe = _mm256_or_pd(loudRe, _mm256_cmp_pd(Abs(x), limit, _CMP_GT_OQ));
    if (HasIm) loudIm = _mm256_or_pd(loudIm, _mm256_cmp_pd(Abs(y), limit, _CMP_GT_OQ));
    StoreInterleaved(slot + 2 * k, x, y);
  }
  int loud = (_mm256_movemask_pd(loudRe) != 0 ? kLoudReal : 0) |
             (_mm256_movemask_pd(loudIm) != 0 ? kLoudImaginary : 0);
  for (; k < count; ++k)
  {
    const double x = HasRe ? ConvolutionFlush(re[k]) : 0.0;
    const double y = HasIm ? ConvolutionFlush(im[k]) : 0.0;
    slot[2 * k] = x;
    slot[2 * k + 1] = y;
    if (x > silence || -x > silence) loud |= kLoudReal;
    if (y > silence || -y > silence) loud |= kLoudImaginary;
  }
  return loud;
}

int Interleave(double* slot, const double* re, const double* im, std::int32_t count, double silence)
{
  if (re)
    return im ? InterleaveLoop<true, true>(slot, re, im, count, silence)
              : InterleaveLoop<true, false>(slot, re, im, count, silence);
  return im ? InterleaveLoop<false, true>(slot, re, im, count, silence)
            : InterleaveLoop<false, false>(slot, re, im, count, silence);
}

template <bool HasIm>
void ScaleInterleaveLoop(double* part, const double* re, const double* im, std::int64_t count, double scale,
                         double& peakRe, double& peakIm)
{
  // max_pd returns its second operand when either is NaN: a NaN sample leaves the peak as it was.
  V peak0 = _mm256_setzero_pd(), peak1 = _mm256_setzero_pd();
  const V scale4 = _mm256_set1_pd(scale);
  std::int64_t k = 0;
  for (; k + 4 <= count; k += 4)
  {
    const V x = _mm256_loadu_pd(re + k);
    const V y = HasIm ? _mm256_loadu_pd(im + k) : _mm256_setzero_pd();
    peak0 = _mm256_max_pd(Abs(x), peak0);
    if (HasIm) peak1 = _mm256_max_pd(Abs(y), peak1);
    StoreInterleaved(part + 2 * k, Flush(_mm256_mul_pd(scale4, x)),
                     HasIm ? Flush(_mm256_mul_pd(scale4, y)) : _mm256_setzero_pd());
  }
  alignas(32) double lanes0[4], lanes1[4];
  _mm256_store_pd(lanes0, peak0);
  _mm256_store_pd(lanes1, peak1);
  double a = 0.0, b = 0.0;
  for (int lane = 0; lane < 4; ++lane)
  {
    a = lanes0[lane] > a ? lanes0[lane] : a;
    b = lanes1[lane] > b ? lanes1[lane] : b;
  }
  for (; k < count; ++k)
  {
    const double x = re[k];
    const double y = HasIm ? im[k] : 0.0;
    const double ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    a = a < ax ? ax : a;
    b = b < ay ? ay : b;
    part[2 * k] = ConvolutionFlush(scale * x);
    part[2 * k + 1] = HasIm ? ConvolutionFlush(scale * y) : 0.0;
  }
  peakRe = a;
  peakIm = b;
}

void ScaleInterleave(double* part, const double* re, const double* im, std::int64_t count, double scale,
                     double& peakRe, double& peakIm)
{
  if (im)
    ScaleInterleaveLoop<true>(part, re, im, count, scale, peakRe, peakIm);
  else
    ScaleInterleaveLoop<false>(part, re, im, count, scale, peakRe, peakIm);
}

void AddFlushed(double* out, const double* in, std::int32_t count)
{
  std::int32_t k = 0;
  for (; k + 4 <= count; k += 4)
    _mm256_storeu_pd(out + k, _mm256_add_pd(_mm256_loadu_pd(out + k), Flush(_mm256_loadu_pd(in + k))));
  for (; k < count; ++k)
    out[k] += ConvolutionFlush(in[k]);
}

// Both parts of a block result in one pass over it when both are wanted.
void OverlapAdd(double* out, double* overlap, double* out1, double* overlap1, const double* w, std::int32_t p)
{
  std::int32_t n = 0;
  for (; n + 4 <= p; n += 4)
  {
    V headRe, headIm, tailRe, tailIm;
    LoadSplit(w + 2 * n, headRe, headIm);
    LoadSplit(w + 2 * (p + n), tailRe, tailIm);
    if (out) _mm256_storeu_pd(out + n, _mm256_add_pd(headRe, _mm256_loadu_pd(overlap + n)));
    _mm256_storeu_pd(overlap + n, tailRe);
    if (overlap1)
    {
      if (out1) _mm256_storeu_pd(out1 + n, _mm256_add_pd(headIm, _mm256_loadu_pd(overlap1 + n)));
      _mm256_storeu_pd(overlap1 + n, tailIm);
    }
  }
  for (; n < p; ++n)
  {
    if (out) out[n] = w[2 * n] + overlap[n];
    overlap[n] = w[2 * (p + n)];
    if (overlap1)
    {
      if (out1) out1[n] = w[2 * n + 1] + overlap1[n];
      overlap1[n] = w[2 * (p + n) + 1];
    }
  }
}

constinit const ConvolutionKernelSet kAvx2Set = {"avx2", &Interleave, &ScaleInterleave, &AddFlushed,
                                                 &OverlapAdd};
} // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const ConvolutionKernelSet& ConvolutionAvx2KernelTable()
{
  return kAvx2Set;
}
