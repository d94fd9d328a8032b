// The body of the two AVX kernel sets, included by FftKernelsAvx2.cpp and FftKernelsAvx512.cpp only,
// each under its own target pragma and with CORVEL_FFT_SET_NAME and CORVEL_FFT_WIDE_PASSES defined: a
// 256-bit register holds two complex values, so the passes handle two values of j per step, and
// transforms of up to 16 points run entirely in registers; with wide passes, the passes of transforms
// from 64 points take four values of j per step in 512-bit registers.
//
// Everything here lives in an anonymous namespace and uses intrinsics only, so no inline function
// shared with other files is emitted with the target's instructions.

namespace
{
using V = __m256d;

[[gnu::always_inline]] inline V Ld(const double* p)
{
  return _mm256_loadu_pd(p);
}

[[gnu::always_inline]] inline void St(double* p, V v)
{
  _mm256_storeu_pd(p, v);
}

[[gnu::always_inline]] inline V SwapReIm(V v)
{
  return _mm256_permute_pd(v, 0b0101);
}

// Real and imaginary parts of two twiddles, each duplicated across its complex value.
struct Tw
{
  V re;
  V im;
};

[[gnu::always_inline]] inline Tw Split(V w)
{
  return {_mm256_movedup_pd(w), _mm256_permute_pd(w, 0b1111)};
}

[[gnu::always_inline]] inline V Mul(V x, Tw w)
{
  return _mm256_fmaddsub_pd(x, w.re, _mm256_mul_pd(SwapReIm(x), w.im));
}

[[gnu::always_inline]] inline V MulConj(V x, Tw w)
{
  return _mm256_fmsubadd_pd(x, w.re, _mm256_mul_pd(SwapReIm(x), w.im));
}

// u + i v and u - i v
[[gnu::always_inline]] inline V AddI(V u, V v)
{
  return _mm256_addsub_pd(u, SwapReIm(v));
}

[[gnu::always_inline]] inline V SubI(V u, V v)
{
  return _mm256_fmsubadd_pd(u, _mm256_set1_pd(1.0), SwapReIm(v));
}

// [a, b] -> [a + b, a - b] within one register.
[[gnu::always_inline]] inline V Butterfly2(V x)
{
  const V swapped = _mm256_permute2f128_pd(x, x, 0x01);
  return _mm256_fmadd_pd(x, _mm256_setr_pd(1.0, 1.0, -1.0, -1.0), swapped);
}

// Multiplies the second complex value of a register by +i (sign on its real part) or -i (sign on its
// imaginary part); the first value passes unchanged.
[[gnu::always_inline]] inline V TimesISecond(V x)
{
  const V flipped = _mm256_xor_pd(SwapReIm(x), _mm256_setr_pd(0.0, 0.0, -0.0, 0.0));
  return _mm256_blend_pd(x, flipped, 0b1100);
}

[[gnu::always_inline]] inline V TimesMinusISecond(V x)
{
  const V flipped = _mm256_xor_pd(SwapReIm(x), _mm256_setr_pd(0.0, 0.0, 0.0, -0.0));
  return _mm256_blend_pd(x, flipped, 0b1100);
}

[[gnu::always_inline]] inline double Sqrt1_2()
{
  return gFftTwiddles[2 * FftTwiddleOffset(16) + 2];
}

// One split-radix step for j and j + 1: a, b, c, d at p, p + q2, p + 2 q2, p + 3 q2 (q2 in doubles).
[[gnu::always_inline]] inline void ForwardStep(double* p, std::ptrdiff_t q2, Tw w)
{
  const V a = Ld(p), b = Ld(p + q2), c = Ld(p + 2 * q2), d = Ld(p + 3 * q2);
  const V u = _mm256_sub_pd(a, c), v = _mm256_sub_pd(b, d);
  St(p, _mm256_add_pd(a, c));
  St(p + q2, _mm256_add_pd(b, d));
  St(p + 2 * q2, Mul(AddI(u, v), w));
  St(p + 3 * q2, MulConj(SubI(u, v), w));
}

[[gnu::always_inline]] inline void InverseStep(double* p, std::ptrdiff_t q2, Tw w)
{
  const V s0 = Ld(p), s1 = Ld(p + q2);
  const V q = MulConj(Ld(p + 2 * q2), w), r = Mul(Ld(p + 3 * q2), w);
  const V sum = _mm256_add_pd(q, r), diff = _mm256_sub_pd(q, r);
  St(p, _mm256_add_pd(s0, sum));
  St(p + 2 * q2, _mm256_sub_pd(s0, sum));
  St(p + q2, SubI(s1, diff));
  St(p + 3 * q2, AddI(s1, diff));
}

// InverseStep's four results for j and j + 1, left in registers: the values at p, p + q2, p + 2 q2 and
// p + 3 q2.
[[gnu::always_inline]] inline void InverseStepValues(const double* p, std::ptrdiff_t q2, Tw w, V& v0, V& v1,
                                                     V& v2, V& v3)
{
  const V s0 = Ld(p), s1 = Ld(p + q2);
  const V q = MulConj(Ld(p + 2 * q2), w), r = Mul(Ld(p + 3 * q2), w);
  const V sum = _mm256_add_pd(q, r), diff = _mm256_sub_pd(q, r);
  v0 = _mm256_add_pd(s0, sum);
  v2 = _mm256_sub_pd(s0, sum);
  v1 = SubI(s1, diff);
  v3 = AddI(s1, diff);
}

// Calls step(j, twiddles of j and j + 1) for j = 0, 2, 4, ... N/4 - 2, reading the size-N table: a
// quarter circle up to 512, above that an eighth circle whose second half is walked backwards with
// sine and cosine swapped.
template <int N, typename Step> [[gnu::always_inline]] inline void ForEachTwiddlePair(Step step)
{
  constexpr int q = N / 4;
  const double* t = gFftTwiddles + 2 * FftTwiddleOffset(N);
  step(0, Split(_mm256_setr_pd(1.0, 0.0, t[0], t[1])));
  if constexpr (N <= kFftLargestQuarterTable)
  {
    for (int j = 2; j < q; j += 2)
      step(j, Split(Ld(t + 2 * (j - 1))));
  }
  else
  {
    constexpr int e = N / 8;
    for (int j = 2; j < e; j += 2)
      step(j, Split(Ld(t + 2 * (j - 1))));
    const double c = Sqrt1_2();
    step(e, Split(_mm256_setr_pd(c, c, t[2 * (e - 2) + 1], t[2 * (e - 2)])));
    for (int j = e + 2; j < q; j += 2)
    {
      // Entries q - j - 2 and q - j - 1, used swapped by j + 1 and j.
      const V raw = Ld(t + 2 * (q - j - 2));
      step(j, Tw{_mm256_permute4x64_pd(raw, 0x5F), _mm256_permute4x64_pd(raw, 0x0A)});
    }
  }
}

// The twiddles of j and j + 1 (j even) as ForEachTwiddlePair hands them to its steps.
template <int N> [[gnu::always_inline]] inline Tw TwiddlePairAt(int j)
{
  const double* t = gFftTwiddles + 2 * FftTwiddleOffset(N);
  if (j == 0) return Split(_mm256_setr_pd(1.0, 0.0, t[0], t[1]));
  if constexpr (N <= kFftLargestQuarterTable)
    return Split(Ld(t + 2 * (j - 1)));
  else
  {
    constexpr int q = N / 4, e = N / 8;
    if (j < e) return Split(Ld(t + 2 * (j - 1)));
    if (j == e)
    {
      const double c = Sqrt1_2();
      return Split(_mm256_setr_pd(c, c, t[2 * (e - 2) + 1], t[2 * (e - 2)]));
    }
    const V raw = Ld(t + 2 * (q - j - 2));
    return Tw{_mm256_permute4x64_pd(raw, 0x5F), _mm256_permute4x64_pd(raw, 0x0A)};
  }
}

#if CORVEL_FFT_WIDE_PASSES
// Four complex values per 512-bit register: the passes of transforms from 64 points handle four values
// of j per step.
using W = __m512d;

struct Tw4
{
  W re;
  W im;
};

[[gnu::always_inline]] inline W Ld4(const double* p)
{
  return _mm512_loadu_pd(p);
}

[[gnu::always_inline]] inline void St4(double* p, W v)
{
  _mm512_storeu_pd(p, v);
}

[[gnu::always_inline]] inline W SwapReIm4(W v)
{
  return _mm512_shuffle_pd(v, v, 0x55);
}

[[gnu::always_inline]] inline Tw4 Split4(W w)
{
  return {_mm512_unpacklo_pd(w, w), _mm512_unpackhi_pd(w, w)};
}

[[gnu::always_inline]] inline W Mul4(W x, Tw4 w)
{
  return _mm512_fmaddsub_pd(x, w.re, _mm512_mul_pd(SwapReIm4(x), w.im));
}

[[gnu::always_inline]] inline W MulConj4(W x, Tw4 w)
{
  return _mm512_fmsubadd_pd(x, w.re, _mm512_mul_pd(SwapReIm4(x), w.im));
}

// u + i v and u - i v
[[gnu::always_inline]] inline W AddI4(W u, W v)
{
  return _mm512_fmaddsub_pd(_mm512_set1_pd(1.0), u, SwapReIm4(v));
}

[[gnu::always_inline]] inline W SubI4(W u, W v)
{
  return _mm512_fmsubadd_pd(_mm512_set1_pd(1.0), u, SwapReIm4(v));
}

// The twiddles of j ... j + 3 (j a multiple of 4) as ForEachTwiddlePair hands them out in pairs.
template <int N> [[gnu::always_inline]] inline Tw4 TwiddleQuadAt(int j)
{
  if constexpr (N <= kFftLargestQuarterTable)
  {
    if (j > 0) return Split4(Ld4(gFftTwiddles + 2 * FftTwiddleOffset(N) + 2 * (j - 1)));
  }
  else
  {
    constexpr int q = N / 4, e = N / 8;
    const double* t = gFftTwiddles + 2 * FftTwiddleOffset(N);
    if (j > 0 && j + 3 < e) return Split4(Ld4(t + 2 * (j - 1)));
    if (j > e)
    {
      // Entries q - j - 4 ... q - j - 1, used by j + 3 ... j with sine and cosine swapped: all eight
      // doubles reversed.
      const __m512i reversed = _mm512_setr_epi64(7, 6, 5, 4, 3, 2, 1, 0);
      return Split4(_mm512_permutex2var_pd(Ld4(t + 2 * (q - j - 4)), reversed, _mm512_setzero_pd()));
    }
  }
  // Where the table's regions meet, and j = 0: two pairs.
  const Tw low = TwiddlePairAt<N>(j), high = TwiddlePairAt<N>(j + 2);
  return {_mm512_insertf64x4(_mm512_castpd256_pd512(low.re), high.re, 1),
          _mm512_insertf64x4(_mm512_castpd256_pd512(low.im), high.im, 1)};
}

template <int N> void ForwardPassWide(double* x)
{
  constexpr std::ptrdiff_t q2 = N / 2;
  for (int j = 0; j < N / 4; j += 4)
  {
    double* p = x + 2 * j;
    const Tw4 w = TwiddleQuadAt<N>(j);
    const W a = Ld4(p), b = Ld4(p + q2), c = Ld4(p + 2 * q2), d = Ld4(p + 3 * q2);
    const W u = _mm512_sub_pd(a, c), v = _mm512_sub_pd(b, d);
    St4(p, _mm512_add_pd(a, c));
    St4(p + q2, _mm512_add_pd(b, d));
    St4(p + 2 * q2, Mul4(AddI4(u, v), w));
    St4(p + 3 * q2, MulConj4(SubI4(u, v), w));
  }
}

template <int N> void InversePassWide(double* x)
{
  constexpr std::ptrdiff_t q2 = N / 2;
  for (int j = 0; j < N / 4; j += 4)
  {
    double* p = x + 2 * j;
    const Tw4 w = TwiddleQuadAt<N>(j);
    const W s0 = Ld4(p), s1 = Ld4(p + q2);
    const W q = MulConj4(Ld4(p + 2 * q2), w), r = Mul4(Ld4(p + 3 * q2), w);
    const W sum = _mm512_add_pd(q, r), diff = _mm512_sub_pd(q, r);
    St4(p, _mm512_add_pd(s0, sum));
    St4(p + 2 * q2, _mm512_sub_pd(s0, sum));
    St4(p + q2, SubI4(s1, diff));
    St4(p + 3 * q2, AddI4(s1, diff));
  }
}
#endif

template <int N> void ForwardPass(double* x)
{
#if CORVEL_FFT_WIDE_PASSES
  if constexpr (N >= 64)
  {
    ForwardPassWide<N>(x);
    return;
  }
#endif
  constexpr std::ptrdiff_t q2 = N / 2;
  ForEachTwiddlePair<N>([x](int j, Tw w) { ForwardStep(x + 2 * j, q2, w); });
}

// The first pass of a forward transform whose upper half is zero (c = d = 0): the first half stays.
template <int N> void ForwardPaddedPass(double* x)
{
  constexpr std::ptrdiff_t q2 = N / 2;
  ForEachTwiddlePair<N>(
      [x](int j, Tw w)
      {
        double* p = x + 2 * j;
        const V a = Ld(p), b = Ld(p + q2);
        St(p + 2 * q2, Mul(AddI(a, b), w));
        St(p + 3 * q2, MulConj(SubI(a, b), w));
      });
}

template <int N> void InversePass(double* x)
{
#if CORVEL_FFT_WIDE_PASSES
  if constexpr (N >= 64)
  {
    InversePassWide<N>(x);
    return;
  }
#endif
  constexpr std::ptrdiff_t q2 = N / 2;
  ForEachTwiddlePair<N>([x](int j, Tw w) { InverseStep(x + 2 * j, q2, w); });
}

// Register kernels. Registers hold consecutive pairs of complex values: r0 = x0, x1; r1 = x2, x3; ...

[[gnu::always_inline]] inline void Forward4(V& r0, V& r1)
{
  const V s = _mm256_add_pd(r0, r1), d = _mm256_sub_pd(r0, r1); // d = [u, v]
  r0 = Butterfly2(s);
  r1 = Butterfly2(TimesISecond(d)); // [u + i v, u - i v]
}

[[gnu::always_inline]] inline void Inverse4(V& r0, V& r1)
{
  const V ps = Butterfly2(r0); // [p, s]
  const V td = Butterfly2(r1); // [Q + R, Q - R]
  const V m = TimesMinusISecond(td);
  r0 = _mm256_add_pd(ps, m);
  r1 = _mm256_sub_pd(ps, m);
}

[[gnu::always_inline]] inline Tw Twiddles8()
{
  const double c = Sqrt1_2();
  return Split(_mm256_setr_pd(1.0, 0.0, c, c));
}

[[gnu::always_inline]] inline void ForwardRegisterPass(V& a, V& b, V& c, V& d, Tw w)
{
  const V u = _mm256_sub_pd(a, c), v = _mm256_sub_pd(b, d);
  a = _mm256_add_pd(a, c);
  b = _mm256_add_pd(b, d);
  c = Mul(AddI(u, v), w);
  d = MulConj(SubI(u, v), w);
}

[[gnu::always_inline]] inline void InverseRegisterPass(V& a, V& b, V& c, V& d, Tw w)
{
  const V q = MulConj(c, w), r = Mul(d, w);
  const V sum = _mm256_add_pd(q, r), diff = _mm256_sub_pd(q, r);
  const V s0 = a, s1 = b;
  a = _mm256_add_pd(s0, sum);
  c = _mm256_sub_pd(s0, sum);
  b = SubI(s1, diff);
  d = AddI(s1, diff);
}

[[gnu::always_inline]] inline void Forward8(V& r0, V& r1, V& r2, V& r3)
{
  ForwardRegisterPass(r0, r1, r2, r3, Twiddles8());
  Forward4(r0, r1);
  r2 = Butterfly2(r2);
  r3 = Butterfly2(r3);
}

[[gnu::always_inline]] inline void Inverse8(V& r0, V& r1, V& r2, V& r3)
{
  Inverse4(r0, r1);
  r2 = Butterfly2(r2);
  r3 = Butterfly2(r3);
  InverseRegisterPass(r0, r1, r2, r3, Twiddles8());
}

[[gnu::always_inline]] inline Tw Twiddles16Low()
{
  const double* t = gFftTwiddles + 2 * FftTwiddleOffset(16);
  return Split(_mm256_setr_pd(1.0, 0.0, t[0], t[1]));
}

[[gnu::always_inline]] inline Tw Twiddles16High()
{
  return Split(Ld(gFftTwiddles + 2 * FftTwiddleOffset(16) + 2));
}

// The 16-point transforms on eight registers of two complex values each, as Forward8 and Inverse8.
[[gnu::always_inline]] inline void Forward16(V& r0, V& r1, V& r2, V& r3, V& r4, V& r5, V& r6, V& r7)
{
  ForwardRegisterPass(r0, r2, r4, r6, Twiddles16Low());
  ForwardRegisterPass(r1, r3, r5, r7, Twiddles16High());
  Forward8(r0, r1, r2, r3);
  Forward4(r4, r5);
  Forward4(r6, r7);
}

[[gnu::always_inline]] inline void Inverse16(V& r0, V& r1, V& r2, V& r3, V& r4, V& r5, V& r6, V& r7)
{
  Inverse8(r0, r1, r2, r3);
  Inverse4(r4, r5);
  Inverse4(r6, r7);
  InverseRegisterPass(r0, r2, r4, r6, Twiddles16Low());
  InverseRegisterPass(r1, r3, r5, r7, Twiddles16High());
}

[[gnu::always_inline]] inline void Store16(double* x, V r0, V r1, V r2, V r3, V r4, V r5, V r6, V r7)
{
  St(x, r0);
  St(x + 4, r1);
  St(x + 8, r2);
  St(x + 12, r3);
  St(x + 16, r4);
  St(x + 20, r5);
  St(x + 24, r6);
  St(x + 28, r7);
}

template <int N> void Forward(double* x)
{
  if constexpr (N == 2)
  {
    const __m128d a = _mm_loadu_pd(x), b = _mm_loadu_pd(x + 2);
    _mm_storeu_pd(x, _mm_add_pd(a, b));
    _mm_storeu_pd(x + 2, _mm_sub_pd(a, b));
  }
  else if constexpr (N == 4)
  {
    V r0 = Ld(x), r1 = Ld(x + 4);
    Forward4(r0, r1);
    St(x, r0);
    St(x + 4, r1);
  }
  else if constexpr (N == 8)
  {
    V r0 = Ld(x), r1 = Ld(x + 4), r2 = Ld(x + 8), r3 = Ld(x + 12);
    Forward8(r0, r1, r2, r3);
    St(x, r0);
    St(x + 4, r1);
    St(x + 8, r2);
    St(x + 12, r3);
  }
  else if constexpr (N == 16)
  {
    V r0 = Ld(x), r1 = Ld(x + 4), r2 = Ld(x + 8), r3 = Ld(x + 12);
    V r4 = Ld(x + 16), r5 = Ld(x + 20), r6 = Ld(x + 24), r7 = Ld(x + 28);
    Forward16(r0, r1, r2, r3, r4, r5, r6, r7);
    Store16(x, r0, r1, r2, r3, r4, r5, r6, r7);
  }
  else
  {
    ForwardPass<N>(x);
    Forward<N / 2>(x);
    Forward<N / 4>(x + N);
    Forward<N / 4>(x + 3 * N / 2);
  }
}

template <int N> void ForwardPadded(double* x)
{
  if constexpr (N <= 16)
  {
    // Register kernels: zeroing the upper half costs nothing next to them.
    for (int k = N; k < 2 * N; k += 2)
      _mm_storeu_pd(x + k, _mm_setzero_pd());
    Forward<N>(x);
  }
  else
  {
    ForwardPaddedPass<N>(x);
    Forward<N / 2>(x);
    Forward<N / 4>(x + N);
    Forward<N / 4>(x + 3 * N / 2);
  }
}

// The inverse transform of x in place, or, with Product, of the bin-by-bin product of a and b written
// to x (a and b may be x): the products are formed as the register kernels at the bottom of the
// recursion load their values, so they are never stored on their own.
template <bool Product>
[[gnu::always_inline]] inline V LoadIn(const double* x, const double* a, const double* b, std::ptrdiff_t at)
{
  if constexpr (Product)
  {
    const V y = Ld(b + at);
    return Mul(Ld(a + at), Split(y));
  }
  else
  {
    (void)a;
    (void)b;
    return Ld(x + at);
  }
}

template <int N, bool Product> void InverseFrom(double* x, const double* a, const double* b)
{
  if constexpr (N == 2)
    St(x, Butterfly2(LoadIn<Product>(x, a, b, 0)));
  else if constexpr (N == 4)
  {
    V r0 = LoadIn<Product>(x, a, b, 0), r1 = LoadIn<Product>(x, a, b, 4);
    Inverse4(r0, r1);
    St(x, r0);
    St(x + 4, r1);
  }
  else if constexpr (N == 8)
  {
    V r0 = LoadIn<Product>(x, a, b, 0), r1 = LoadIn<Product>(x, a, b, 4);
    V r2 = LoadIn<Product>(x, a, b, 8), r3 = LoadIn<Product>(x, a, b, 12);
    Inverse8(r0, r1, r2, r3);
    St(x, r0);
    St(x + 4, r1);
    St(x + 8, r2);
    St(x + 12, r3);
  }
  else if constexpr (N == 16)
  {
    V r0 = LoadIn<Product>(x, a, b, 0), r1 = LoadIn<Product>(x, a, b, 4);
    V r2 = LoadIn<Product>(x, a, b, 8), r3 = LoadIn<Product>(x, a, b, 12);
    V r4 = LoadIn<Product>(x, a, b, 16), r5 = LoadIn<Product>(x, a, b, 20);
    V r6 = LoadIn<Product>(x, a, b, 24), r7 = LoadIn<Product>(x, a, b, 28);
    Inverse16(r0, r1, r2, r3, r4, r5, r6, r7);
    Store16(x, r0, r1, r2, r3, r4, r5, r6, r7);
  }
  else
  {
    InverseFrom<N / 2, Product>(x, a, b);
    InverseFrom<N / 4, Product>(x + N, a + N, b + N);
    InverseFrom<N / 4, Product>(x + 3 * N / 2, a + 3 * N / 2, b + 3 * N / 2);
    InversePass<N>(x);
  }
}

template <int N> void Inverse(double* x)
{
  InverseFrom<N, false>(x, x, x);
}

// dst[P(M, k)] = conj(src[P(M, -k)]) for every bin k of a size-M transform's order P. The order's own
// recursion gives the positions: the even bins (first half) mirror within the half, and the bins 4m - 1
// (third quarter) and 4m + 1 (fourth) mirror into each other, each in the quarter-size order.
template <int M> void MirrorConjugate(double* dst, const double* src)
{
  if constexpr (M == 2)
    St(dst, _mm256_xor_pd(Ld(src), _mm256_setr_pd(0.0, -0.0, 0.0, -0.0))); // bins 0 and 1, their own mirrors
  else if constexpr (M == 4)
  {
    // Positions 0 and 1 hold bins 0 and 2 (their own mirrors), 2 and 3 bins 3 and 1.
    const V conjugate = _mm256_setr_pd(0.0, -0.0, 0.0, -0.0);
    St(dst, _mm256_xor_pd(Ld(src), conjugate));
    St(dst + 4, _mm256_xor_pd(_mm256_permute2f128_pd(Ld(src + 4), Ld(src + 4), 0x01), conjugate));
  }
  else
  {
    MirrorConjugate<M / 2>(dst, src);
    MirrorConjugate<M / 4>(dst + M, src + 3 * M / 2);
    MirrorConjugate<M / 4>(dst + 3 * M / 2, src + M);
  }
}

// The odd bins of the transform of a zero-padded block of real values (FftForwardPaddedRealOddBins): the
// third quarter (bins 4k - 1) by the first pass, read straight from the real values, and a quarter-size
// transform; the fourth (bins 4k + 1) as the mirrored conjugates of the third, which real input makes
// them.
template <int N> void ForwardPaddedRealOddBins(double* x, const double* block, double scale)
{
  if constexpr (N < 64)
  {
    // Too small for a permutation table: the whole transform on a copy, its upper half kept.
    alignas(32) double copy[2 * N];
    for (int k = 0; k < N / 2; ++k)
    {
      copy[2 * k] = block[k] * scale;
      copy[2 * k + 1] = 0.0;
    }
    ForwardPadded<N>(copy);
    for (int k = N; k < 2 * N; ++k)
      x[k] = copy[k];
  }
  else
  {
    constexpr int quarter = N / 4;
    const __m128d scale2 = _mm_set1_pd(scale);
    ForEachTwiddlePair<N>(
        [=](int j, Tw w)
        {
          // Values j and j + 1 of each half of the block as a + i b.
          const __m128d a = _mm_mul_pd(_mm_loadu_pd(block + j), scale2);
          const __m128d b = _mm_mul_pd(_mm_loadu_pd(block + quarter + j), scale2);
          const V ab = _mm256_set_m128d(_mm_unpackhi_pd(a, b), _mm_unpacklo_pd(a, b));
          St(x + N + 2 * j, Mul(ab, w));
        });
    Forward<quarter>(x + N);
    MirrorConjugate<quarter>(x + 3 * N / 2, x + N);
  }
}

// Two registers of two complex values each, v0 = [x0 x1] and v1 = [x2 x3], as the real parts
// [r0 r1 r2 r3] and the imaginary parts [i0 i1 i2 i3].
[[gnu::always_inline]] inline void SplitParts(V v0, V v1, V& re, V& im)
{
  const V low = _mm256_permute2f128_pd(v0, v1, 0x20);  // r0 i0 r2 i2
  const V high = _mm256_permute2f128_pd(v0, v1, 0x31); // r1 i1 r3 i3
  re = _mm256_unpacklo_pd(low, high);
  im = _mm256_unpackhi_pd(low, high);
}

// out[n] = head[n] + overlap[n] (not written without out), then overlap[n] = tail[n], for four n.
[[gnu::always_inline]] inline void OverlapAddFour(double* out, double* overlap, V head, V tail)
{
  if (out) St(out, _mm256_add_pd(head, Ld(overlap)));
  St(overlap, tail);
}

// The last pass of an inverse transform of N >= 32 values, overlap-added: its first half, the real parts
// plus overlap, goes to out, the imaginary parts plus overlap1 to out1, and its second half replaces the
// overlaps; four values of each quarter at a time (two steps of the pass).
template <int N>
void InverseOverlapAddPass(const double* work, double* out, double* overlap, double* out1, double* overlap1)
{
  constexpr std::ptrdiff_t q2 = N / 2; // a quarter, in doubles
  constexpr int quarter = N / 4;
  for (int j = 0; j < quarter; j += 4)
  {
    // The pass's step for j and j + 1, then for j + 2 and j + 3: values j ... j + 3 of each quarter.
    // The first two quarters complete the block, the last two are its tail.
    V a0, a1, a2, a3, b0, b1, b2, b3;
    InverseStepValues(work + 2 * j, q2, TwiddlePairAt<N>(j), a0, a1, a2, a3);
    InverseStepValues(work + 2 * (j + 2), q2, TwiddlePairAt<N>(j + 2), b0, b1, b2, b3);
    V re0, im0, re1, im1, re2, im2, re3, im3;
    SplitParts(a0, b0, re0, im0);
    SplitParts(a1, b1, re1, im1);
    SplitParts(a2, b2, re2, im2);
    SplitParts(a3, b3, re3, im3);
    OverlapAddFour(out ? out + j : nullptr, overlap + j, re0, re2);
    OverlapAddFour(out ? out + quarter + j : nullptr, overlap + quarter + j, re1, re3);
    if (overlap1)
    {
      OverlapAddFour(out1 ? out1 + j : nullptr, overlap1 + j, im0, im2);
      OverlapAddFour(out1 ? out1 + quarter + j : nullptr, overlap1 + quarter + j, im1, im3);
    }
  }
}

// The inverse transform of the product a x b of N values, overlap-added (InverseOverlapAddPass).
template <int N>
void InverseProductOverlapAdd(double* work, const double* a, const double* b, double* out, double* overlap,
                              double* out1, double* overlap1)
{
  if constexpr (N < 32)
  {
    // Sizes without a pass of their own: the transform, then the overlap-add.
    InverseFrom<N, true>(work, a, b);
    for (int n = 0; n < N / 2; ++n)
    {
      if (out) out[n] = work[2 * n] + overlap[n];
      overlap[n] = work[2 * (N / 2 + n)];
      if (!overlap1) continue;
      if (out1) out1[n] = work[2 * n + 1] + overlap1[n];
      overlap1[n] = work[2 * (N / 2 + n) + 1];
    }
    return;
  }
  InverseFrom<N / 2, true>(work, a, b);
  InverseFrom<N / 4, true>(work + N, a + N, b + N);
  InverseFrom<N / 4, true>(work + 3 * N / 2, a + 3 * N / 2, b + 3 * N / 2);
  InverseOverlapAddPass<N>(work, out, overlap, out1, overlap1);
}

// Forward transform, product with the spectrum h and inverse transform of N <= 16 values, in registers.
template <int N> void ConvolveLeaf(double* x, const double* h)
{
  if constexpr (N == 2)
  {
    const V r = Mul(Butterfly2(Ld(x)), Split(Ld(h)));
    St(x, Butterfly2(r));
  }
  else if constexpr (N == 4)
  {
    V r0 = Ld(x), r1 = Ld(x + 4);
    Forward4(r0, r1);
    r0 = Mul(r0, Split(Ld(h)));
    r1 = Mul(r1, Split(Ld(h + 4)));
    Inverse4(r0, r1);
    St(x, r0);
    St(x + 4, r1);
  }
  else if constexpr (N == 8)
  {
    V r0 = Ld(x), r1 = Ld(x + 4), r2 = Ld(x + 8), r3 = Ld(x + 12);
    Forward8(r0, r1, r2, r3);
    r0 = Mul(r0, Split(Ld(h)));
    r1 = Mul(r1, Split(Ld(h + 4)));
    r2 = Mul(r2, Split(Ld(h + 8)));
    r3 = Mul(r3, Split(Ld(h + 12)));
    Inverse8(r0, r1, r2, r3);
    St(x, r0);
    St(x + 4, r1);
    St(x + 8, r2);
    St(x + 12, r3);
  }
  else
  {
    static_assert(N == 16);
    V r0 = Ld(x), r1 = Ld(x + 4), r2 = Ld(x + 8), r3 = Ld(x + 12);
    V r4 = Ld(x + 16), r5 = Ld(x + 20), r6 = Ld(x + 24), r7 = Ld(x + 28);
    Forward16(r0, r1, r2, r3, r4, r5, r6, r7);
    r0 = Mul(r0, Split(Ld(h)));
    r1 = Mul(r1, Split(Ld(h + 4)));
    r2 = Mul(r2, Split(Ld(h + 8)));
    r3 = Mul(r3, Split(Ld(h + 12)));
    r4 = Mul(r4, Split(Ld(h + 16)));
    r5 = Mul(r5, Split(Ld(h + 20)));
    r6 = Mul(r6, Split(Ld(h + 24)));
    r7 = Mul(r7, Split(Ld(h + 28)));
    Inverse16(r0, r1, r2, r3, r4, r5, r6, r7);
    Store16(x, r0, r1, r2, r3, r4, r5, r6, r7);
  }
}

// Forward transform, product with h and inverse transform of N values in place. The forward recursion
// and the inverse one visit the same parts in the same order, so each part runs forward, through the
// product and back while it is still in the cache, and the spectrum is never stored whole.
template <int N> void ConvolveFrom(double* x, const double* h)
{
  if constexpr (N <= 16)
    ConvolveLeaf<N>(x, h);
  else
  {
    ForwardPass<N>(x);
    ConvolveFrom<N / 2>(x, h);
    ConvolveFrom<N / 4>(x + N, h + N);
    ConvolveFrom<N / 4>(x + 3 * N / 2, h + 3 * N / 2);
    InversePass<N>(x);
  }
}

// A zero-padded block through the filter of spectrum h, overlap-added (FftConvolvePadded).
template <int N>
void ConvolvePadded(double* x, const double* h, double* out, double* overlap, double* out1, double* overlap1)
{
  if constexpr (N < 32)
  {
    ForwardPadded<N>(x);
    InverseProductOverlapAdd<N>(x, x, h, out, overlap, out1, overlap1);
  }
  else
  {
    ForwardPaddedPass<N>(x);
    ConvolveFrom<N / 2>(x, h);
    ConvolveFrom<N / 4>(x + N, h + N);
    ConvolveFrom<N / 4>(x + 3 * N / 2, h + 3 * N / 2);
    InverseOverlapAddPass<N>(x, out, overlap, out1, overlap1);
  }
}

// Bin-by-bin products, two complex values per register (n is even).
[[gnu::always_inline]] inline V Product(V a, V b)
{
  return Mul(a, Split(b));
}

void MulAvx2(double* a, const double* b, int n)
{
  for (int k = 0; k < 2 * n; k += 4)
    St(a + k, Product(Ld(a + k), Ld(b + k)));
}

void MulToAvx2(double* dest, const double* a, const double* b, int n)
{
  for (int k = 0; k < 2 * n; k += 4)
    St(dest + k, Product(Ld(a + k), Ld(b + k)));
}

void MulAddAvx2(double* dest, const double* a, const double* b, int n)
{
  for (int k = 0; k < 2 * n; k += 4)
    St(dest + k, _mm256_add_pd(Ld(dest + k), Product(Ld(a + k), Ld(b + k))));
}

// Sums the products of all pairs per group of bins while the sums stay in registers. Per pair only the
// second factor is split into its duplicated real and imaginary parts; the swap that completes the
// complex product happens once per group, after the last pair.
void MulSumAvx2(double* dest, const double* const* a, const double* const* b, int count, int n)
{
  const int doubles = 2 * n;
  int k = 0;
  for (; k + 8 <= doubles; k += 8)
  {
    V re0 = _mm256_setzero_pd(), im0 = _mm256_setzero_pd();
    V re1 = _mm256_setzero_pd(), im1 = _mm256_setzero_pd();
    for (int i = 0; i < count; ++i)
    {
      const V x0 = Ld(a[i] + k), x1 = Ld(a[i] + k + 4);
      const V y0 = Ld(b[i] + k), y1 = Ld(b[i] + k + 4);
      re0 = _mm256_fmadd_pd(x0, _mm256_movedup_pd(y0), re0);
      im0 = _mm256_fmadd_pd(x0, _mm256_permute_pd(y0, 0b1111), im0);
      re1 = _mm256_fmadd_pd(x1, _mm256_movedup_pd(y1), re1);
      im1 = _mm256_fmadd_pd(x1, _mm256_permute_pd(y1, 0b1111), im1);
    }
    // (xr yr - xi yi, xi yr + xr yi) from the sums of x yr and x yi.
    St(dest + k, _mm256_addsub_pd(re0, SwapReIm(im0)));
    St(dest + k + 4, _mm256_addsub_pd(re1, SwapReIm(im1)));
  }
  for (; k < doubles; k += 4)
  {
    V re = _mm256_setzero_pd(), im = _mm256_setzero_pd();
    for (int i = 0; i < count; ++i)
    {
      const V x = Ld(a[i] + k), y = Ld(b[i] + k);
      re = _mm256_fmadd_pd(x, _mm256_movedup_pd(y), re);
      im = _mm256_fmadd_pd(x, _mm256_permute_pd(y, 0b1111), im);
    }
    St(dest + k, _mm256_addsub_pd(re, SwapReIm(im)));
  }
}

template <int... Log2> constexpr FftKernelSet MakeSet(std::integer_sequence<int, Log2...>)
{
  return FftKernelSet{CORVEL_FFT_SET_NAME,
                      {nullptr, &Forward<(1 << (Log2 + 1))>...},
                      {nullptr, &Inverse<(1 << (Log2 + 1))>...},
                      {nullptr, &ForwardPadded<(1 << (Log2 + 1))>...},
                      {nullptr, &ForwardPaddedRealOddBins<(1 << (Log2 + 1))>...},
                      {nullptr, &InverseProductOverlapAdd<(1 << (Log2 + 1))>...},
                      {nullptr, &ConvolvePadded<(1 << (Log2 + 1))>...},
                      &MulAvx2,
                      &MulToAvx2,
                      &MulAddAvx2,
                      &MulSumAvx2};
}

constinit const FftKernelSet kAvxSet = MakeSet(std::make_integer_sequence<int, kFftMaxLog2>{});
} // namespace
