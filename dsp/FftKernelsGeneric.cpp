// Portable transform routines: the split-radix recursion unrolled per size by templates, in plain
// double arithmetic that the compiler maps onto the x86-64 baseline (SSE2).

#include "dsp/FftKernels.h"
#include "dsp/FftTransform.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace
{
struct Cx
{
  double re;
  double im;
};

inline Cx Load(const double* p)
{
  return {p[0], p[1]};
}

inline void Store(double* p, Cx v)
{
  p[0] = v.re;
  p[1] = v.im;
}

inline Cx Add(Cx a, Cx b)
{
  return {a.re + b.re, a.im + b.im};
}

inline Cx Sub(Cx a, Cx b)
{
  return {a.re - b.re, a.im - b.im};
}

// a * w and a * conj(w)
inline Cx Mul(Cx a, Cx w)
{
  return {a.re * w.re - a.im * w.im, a.re * w.im + a.im * w.re};
}

inline Cx MulConj(Cx a, Cx w)
{
  return {a.re * w.re + a.im * w.im, a.im * w.re - a.re * w.im};
}

// u + i v and u - i v
inline Cx AddI(Cx u, Cx v)
{
  return {u.re - v.im, u.im + v.re};
}

inline Cx SubI(Cx u, Cx v)
{
  return {u.re + v.im, u.im - v.re};
}

// cos(pi/4), as the 16-point table holds it.
inline double Sqrt1_2()
{
  return FftTwiddleTable(16)[2];
}

// e^(+2 pi i j / N) for 0 <= j < N/4, read from the size-N table (quarter or eighth circle).
template <int N> inline Cx Twiddle(int j)
{
  if (j == 0) return {1.0, 0.0};
  if constexpr (N == 8)
    return {Sqrt1_2(), Sqrt1_2()};
  else
  {
    const double* table = FftTwiddleTable(N);
    if constexpr (N <= kFftLargestQuarterTable)
      return Load(table + 2 * (j - 1));
    else
    {
      constexpr int eighth = N / 8;
      if (j < eighth) return Load(table + 2 * (j - 1));
      if (j == eighth) return {Sqrt1_2(), Sqrt1_2()};
      const double* e = table + 2 * (N / 4 - j - 1);
      return {e[1], e[0]};
    }
  }
}

template <int N> void ForwardPass(double* x)
{
  constexpr int q = N / 4;
  for (int j = 0; j < q; ++j)
  {
    double* p0 = x + 2 * j;
    double* p1 = p0 + 2 * q;
    double* p2 = p1 + 2 * q;
    double* p3 = p2 + 2 * q;
    const Cx a = Load(p0), b = Load(p1), c = Load(p2), d = Load(p3);
    const Cx u = Sub(a, c), v = Sub(b, d);
    const Cx w = Twiddle<N>(j);
    Store(p0, Add(a, c));
    Store(p1, Add(b, d));
    Store(p2, Mul(AddI(u, v), w));
    Store(p3, MulConj(SubI(u, v), w));
  }
}

template <int N> void InversePass(double* x)
{
  constexpr int q = N / 4;
  for (int j = 0; j < q; ++j)
  {
    double* p0 = x + 2 * j;
    double* p1 = p0 + 2 * q;
    double* p2 = p1 + 2 * q;
    double* p3 = p2 + 2 * q;
    const Cx w = Twiddle<N>(j);
    const Cx p = Load(p0), s = Load(p1);
    const Cx qv = MulConj(Load(p2), w), r = Mul(Load(p3), w);
    const Cx sum = Add(qv, r), diff = Sub(qv, r);
    Store(p0, Add(p, sum));
    Store(p2, Sub(p, sum));
    Store(p1, SubI(s, diff));
    Store(p3, AddI(s, diff));
  }
}

inline void Butterfly2(double* x)
{
  const Cx a = Load(x), b = Load(x + 2);
  Store(x, Add(a, b));
  Store(x + 2, Sub(a, b));
}

template <int N> void Forward(double* x)
{
  if constexpr (N == 2)
    Butterfly2(x);
  else if constexpr (N == 4)
  {
    const Cx a = Load(x), b = Load(x + 2), c = Load(x + 4), d = Load(x + 6);
    const Cx u = Sub(a, c), v = Sub(b, d);
    const Cx s0 = Add(a, c), s1 = Add(b, d);
    Store(x, Add(s0, s1));
    Store(x + 2, Sub(s0, s1));
    Store(x + 4, AddI(u, v));
    Store(x + 6, SubI(u, v));
  }
  else
  {
    ForwardPass<N>(x);
    Forward<N / 2>(x);
    Forward<N / 4>(x + N);
    Forward<N / 4>(x + 3 * N / 2);
  }
}

// The forward transform of N values whose upper half is zero: the first pass has c = d = 0, so the
// first half passes unchanged and the two upper quarters take only the twiddled a + i b and a - i b.
template <int N> void ForwardPadded(double* x)
{
  if constexpr (N <= 4)
  {
    std::fill(x + N, x + 2 * N, 0.0);
    Forward<N>(x);
  }
  else
  {
    constexpr int q = N / 4;
    for (int j = 0; j < q; ++j)
    {
      double* p0 = x + 2 * j;
      const Cx a = Load(p0), b = Load(p0 + 2 * q);
      const Cx w = Twiddle<N>(j);
      Store(p0 + 4 * q, Mul(AddI(a, b), w));
      Store(p0 + 6 * q, MulConj(SubI(a, b), w));
    }
    Forward<N / 2>(x);
    Forward<N / 4>(x + N);
    Forward<N / 4>(x + 3 * N / 2);
  }
}

// dst[P(M, k)] = conj(src[P(M, -k)]) for every bin k of a size-M transform's order P: the even bins
// mirror within the first half, the bins 4m - 1 and 4m + 1 into each other's quarter.
template <int M> void MirrorConjugate(double* dst, const double* src)
{
  if constexpr (M == 2)
  {
    // Bins 0 and 1, their own mirrors.
    for (int r = 0; r < 2; ++r)
    {
      dst[2 * r] = src[2 * r];
      dst[2 * r + 1] = -src[2 * r + 1];
    }
  }
  else if constexpr (M == 4)
  {
    const int from[4] = {0, 1, 3, 2};
    for (int r = 0; r < 4; ++r)
    {
      dst[2 * r] = src[2 * from[r]];
      dst[2 * r + 1] = -src[2 * from[r] + 1];
    }
  }
  else
  {
    MirrorConjugate<M / 2>(dst, src);
    MirrorConjugate<M / 4>(dst + M, src + 3 * M / 2);
    MirrorConjugate<M / 4>(dst + 3 * M / 2, src + M);
  }
}

// The odd bins of the transform of a zero-padded block of real values: the third quarter by the first
// pass and a quarter-size transform, the fourth as its mirrored conjugates.
template <int N> void ForwardPaddedRealOddBins(double* x, const double* block, double scale)
{
  if constexpr (N < 64)
  {
    double copy[2 * N];
    for (int k = 0; k < N / 2; ++k)
    {
      copy[2 * k] = block[k] * scale;
      copy[2 * k + 1] = 0.0;
    }
    ForwardPadded<N>(copy);
    std::copy(copy + N, copy + 2 * N, x + N);
  }
  else
  {
    constexpr int q = N / 4;
    for (int j = 0; j < q; ++j)
      Store(x + N + 2 * j, Mul(Cx{block[j] * scale, block[q + j] * scale}, Twiddle<N>(j)));
    Forward<q>(x + N);
    MirrorConjugate<q>(x + 3 * N / 2, x + N);
  }
}

template <int N> void Inverse(double* x)
{
  if constexpr (N == 2)
    Butterfly2(x);
  else if constexpr (N == 4)
  {
    const Cx y0 = Load(x), y1 = Load(x + 2), y2 = Load(x + 4), y3 = Load(x + 6);
    const Cx p = Add(y0, y1), s = Sub(y0, y1);
    const Cx sum = Add(y2, y3), diff = Sub(y2, y3);
    Store(x, Add(p, sum));
    Store(x + 4, Sub(p, sum));
    Store(x + 2, SubI(s, diff));
    Store(x + 6, AddI(s, diff));
  }
  else
  {
    Inverse<N / 2>(x);
    Inverse<N / 4>(x + N);
    Inverse<N / 4>(x + 3 * N / 2);
    InversePass<N>(x);
  }
}

void Mul(double* a, const double* b, int n)
{
  for (int k = 0; k < n; ++k)
  {
    const double re = a[2 * k] * b[2 * k] - a[2 * k + 1] * b[2 * k + 1];
    const double im = a[2 * k] * b[2 * k + 1] + b[2 * k] * a[2 * k + 1];
    a[2 * k] = re;
    a[2 * k + 1] = im;
  }
}

void MulTo(double* dest, const double* a, const double* b, int n)
{
  for (int k = 0; k < n; ++k)
  {
    const double re = a[2 * k] * b[2 * k] - a[2 * k + 1] * b[2 * k + 1];
    const double im = a[2 * k] * b[2 * k + 1] + b[2 * k] * a[2 * k + 1];
    dest[2 * k] = re;
    dest[2 * k + 1] = im;
  }
}

void MulAdd(double* dest, const double* a, const double* b, int n)
{
  for (int k = 0; k < n; ++k)
  {
    dest[2 * k] += a[2 * k] * b[2 * k] - a[2 * k + 1] * b[2 * k + 1];
    dest[2 * k + 1] += a[2 * k] * b[2 * k + 1] + b[2 * k] * a[2 * k + 1];
  }
}

void MulSum(double* dest, const double* const* a, const double* const* b, int count, int n)
{
  if (count <= 0)
  {
    std::fill(dest, dest + 2 * n, 0.0);
    return;
  }
  MulTo(dest, a[0], b[0], n);
  for (int i = 1; i < count; ++i)
    MulAdd(dest, a[i], b[i], n);
}

template <int N> void InverseProduct(double* dest, const double* a, const double* b)
{
  MulTo(dest, a, b, N);
  Inverse<N>(dest);
}

template <int N>
void InverseProductOverlapAdd(double* work, const double* a, const double* b, double* out, double* overlap,
                              double* out1, double* overlap1)
{
  InverseProduct<N>(work, a, b);
  for (int n = 0; n < N / 2; ++n)
  {
    if (out) out[n] = work[2 * n] + overlap[n];
    overlap[n] = work[2 * (N / 2 + n)];
    if (!overlap1) continue;
    if (out1) out1[n] = work[2 * n + 1] + overlap1[n];
    overlap1[n] = work[2 * (N / 2 + n) + 1];
  }
}

template <int N>
void ConvolvePadded(double* x, const double* h, double* out, double* overlap, double* out1, double* overlap1)
{
  ForwardPadded<N>(x);
  InverseProductOverlapAdd<N>(x, x, h, out, overlap, out1, overlap1);
}

template <int... Log2> constexpr FftKernelSet MakeSet(std::integer_sequence<int, Log2...>)
{
  return FftKernelSet{"generic",
                      {nullptr, &Forward<(1 << (Log2 + 1))>...},
                      {nullptr, &Inverse<(1 << (Log2 + 1))>...},
                      {nullptr, &ForwardPadded<(1 << (Log2 + 1))>...},
                      {nullptr, &ForwardPaddedRealOddBins<(1 << (Log2 + 1))>...},
                      {nullptr, &InverseProductOverlapAdd<(1 << (Log2 + 1))>...},
                      {nullptr, &ConvolvePadded<(1 << (Log2 + 1))>...},
                      &Mul,
                      &MulTo,
                      &MulAdd,
                      &MulSum};
}

constinit const FftKernelSet kGenericSet = MakeSet(std::make_integer_sequence<int, kFftMaxLog2>{});
} // namespace

const FftKernelSet& FftGenericKernels()
{
  return kGenericSet;
}
