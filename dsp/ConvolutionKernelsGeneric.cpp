// Portable convolution passes, two doubles at a time as GCC vectors that the compiler maps onto the
// x86-64 baseline (SSE2).

#include "dsp/ConvolutionKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace
{
// Two doubles, and the matching mask, as portable GCC vectors.
typedef double Double2 __attribute__((vector_size(16)));
// Comparisons between Double2 values yield Mask2 lanes that are all ones where true and zero where
// false, which is what the loud flags below collect.
typedef long long Mask2 __attribute__((vector_size(16)));

// These bounds match ConvolutionFlush and the AVX2 Flush, so each set zeroes exactly the same
// values.
constexpr double kSmallestKept = 0x1p-54;
constexpr double kLargestFinite = 1.7976931348623157e308;

// Going through memcpy lets p be unaligned and avoids aliasing a double array as a vector type.
inline Double2 Load2(const double* p) noexcept
{
  Double2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store2(double* p, Double2 v) noexcept
{
  std::memcpy(p, &v, sizeof v);
}

// Lanes I and J of the four lanes of a and b in turn (GCC and clang spell the built-in apart).
template <int I, int J> inline Double2 Shuffle2(Double2 a, Double2 b) noexcept
{
#if defined(__clang__)
  // Indices 0 and 1 name a's lanes and 2 and 3 name b's, so Shuffle2<0, 2>(x, y) yields x0 y0.
  return __builtin_shufflevector(a, b, I, J);
#else
  return __builtin_shuffle(a, b, Mask2{I, J});
#endif
}

inline Double2 Abs2(Double2 v) noexcept
{
  // Clearing the sign bit leaves NaN as NaN, so later ordered comparisons with it stay false.
  return (Double2)((Mask2)v & Mask2{0x7FFFFFFFFFFFFFFFLL, 0x7FFFFFFFFFFFFFFFLL});
}

inline Double2 Flush2(Double2 v) noexcept
{
  // Written with SSE2 operations: as a vector expression, GCC turns the mask into a select per lane
  // through general-purpose registers.
  const __m128d magnitude = (__m128d)Abs2(v);
  // Ordered compares are false for NaN, and the upper bound excludes infinity: for example, 2^-60,
  // +inf and NaN become +0, while 0.5 is kept.
  const __m128d keep = _mm_and_pd(_mm_cmpge_pd(magnitude, _mm_set1_pd(kSmallestKept)),
                                  _mm_cmple_pd(magnitude, _mm_set1_pd(kLargestFinite)));
  return (Double2)_mm_and_pd((__m128d)v, keep);
}

template <bool HasRe, bool HasIm>
int InterleaveLoop(double* slot, const double* re, const double* im, std::int32_t count,
                   double silence) noexcept
{
  // Whether any value is loud is the same question as whether the largest one is, without a chain of
  // maxima from one pair to the next.
  const Double2 limit = {silence, silence};
  // A lane turns all ones once a flushed value in it exceeds silence, and it stays set, so after
  // the loop any nonzero lane means loud.
  Mask2 loudRe = {0, 0}, loudIm = {0, 0};
  std::int32_t k = 0;
  // Pairs of values are handled here; with an odd count, the last value goes to the scalar tail.
  for (; k + 2 <= count; k += 2)
  {
    const Double2 x = HasRe ? Flush2(Load2(re + k)) : Double2{0.0, 0.0};
    const Double2 y = HasIm ? Flush2(Load2(im + k)) : Double2{0.0, 0.0};
    if (HasRe) loudRe |= Abs2(x) > limit;
    if (HasIm) loudIm |= Abs2(y) > limit;
    // The two shuffles write re k, im k, re k+1, im k+1, which is the interleaved order the AVX2
    // StoreInterleaved also produces.
    Store2(slot + 2 * k, Shuffle2<0, 2>(x, y));
    Store2(slot + 2 * k + 2, Shuffle2<1, 3>(x, y));
  }
  int loud = (loudRe[0] != 0 || loudRe[1] != 0 ? kLoudReal : 0) |
             (loudIm[0] != 0 || loudIm[1] != 0 ? kLoudImaginary : 0);
  for (; k < count; ++k)
  {
    slot[2 * k] = HasRe ? ConvolutionFlush(re[k]) : 0.0;
    slot[2 * k + 1] = HasIm ? ConvolutionFlush(im[k]) : 0.0;
    // The comparison is strict, so a value exactly equal to silence is not loud; without re and
    // im, the slots get zeros and the result is 0.
    if (std::abs(slot[2 * k]) > silence) loud |= kLoudReal;
    if (std::abs(slot[2 * k + 1]) > silence) loud |= kLoudImaginary;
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
                         double& peakRe, double& peakIm) noexcept
{
  // The peaks start at 0, so a zero count, or input that is all NaN, reports 0; without im, peak1
  // stays 0.
  Double2 peak0 = {0.0, 0.0};
  Double2 peak1 = {0.0, 0.0};
  const Double2 scale2 = {scale, scale};
  std::int64_t k = 0;
  for (; k + 2 <= count; k += 2)
  {
    const Double2 x = Load2(re + k);
    const Double2 y = HasIm ? Load2(im + k) : Double2{0.0, 0.0};
    // When |x| is NaN, the comparison is false and the old peak stays, so NaN is passed over;
    // peaks are taken before scaling.
    peak0 = peak0 < Abs2(x) ? Abs2(x) : peak0;
    peak1 = peak1 < Abs2(y) ? Abs2(y) : peak1;
    const Double2 sx = Flush2(scale2 * x);
    const Double2 sy = HasIm ? Flush2(scale2 * y) : Double2{0.0, 0.0};
    Store2(part + 2 * k, Shuffle2<0, 2>(sx, sy));
    Store2(part + 2 * k + 2, Shuffle2<1, 3>(sx, sy));
  }
  double a = std::max(peak0[0], peak0[1]);
  double b = std::max(peak1[0], peak1[1]);
  for (; k < count; ++k)
  {
    const double x = re[k];
    const double y = HasIm ? im[k] : 0.0;
    // std::max(a, NaN) returns a, because a < NaN is false, which matches the vector loop's
    // treatment of NaN.
    a = std::max(a, std::abs(x));
    b = std::max(b, std::abs(y));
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
  // Only the incoming values are flushed; the values already in out are added to unchanged.
  for (; k + 2 <= count; k += 2)
    Store2(out + k, Load2(out + k) + Flush2(Load2(in + k)));
  for (; k < count; ++k)
    out[k] += ConvolutionFlush(in[k]);
}

// One part (0 real, 1 imaginary) of a block result.
template <int Part>
void OverlapAddPart(double* out, double* overlap, const double* w, std::int32_t p) noexcept
{
  std::int32_t n = 0;
  for (; n + 2 <= p; n += 2)
  {
    // Lane Part of two consecutive complex values: with Part 0 that is w[2n] and w[2n+2], the real
    // parts.
    const Double2 head = Shuffle2<Part, Part + 2>(Load2(w + 2 * n), Load2(w + 2 * n + 2));
    const Double2 tail = Shuffle2<Part, Part + 2>(Load2(w + 2 * (p + n)), Load2(w + 2 * (p + n) + 2));
    // With out null, the head of the block is dropped, but the overlap is still replaced by the
    // tail.
    if (out) Store2(out + n, head + Load2(overlap + n));
    Store2(overlap + n, tail);
  }
  for (; n < p; ++n)
  {
    if (out) out[n] = w[2 * n + Part] + overlap[n];
    overlap[n] = w[2 * (p + n) + Part];
  }
}

void OverlapAdd(double* out, double* overlap, double* out1, double* overlap1, const double* w, std::int32_t p)
{
  // The real part is always overlap-added; the imaginary part only when overlap1 is given. For p =
  // 3, the vector loop covers n = 0 and 1, and the tail covers n = 2.
  OverlapAddPart<0>(out, overlap, w, p);
  if (overlap1) OverlapAddPart<1>(out1, overlap1, w, p);
}

// The order of the initializers must follow the field order of ConvolutionKernelSet.
constinit const ConvolutionKernelSet kGenericSet = {"generic", &Interleave, &ScaleInterleave, &AddFlushed,
                                                    &OverlapAdd};
} // namespace

// Returns a reference to a constant with static storage, so it stays valid for the whole run.
const ConvolutionKernelSet& ConvolutionGenericKernels()
{
  return kGenericSet;
}
