#pragma once
// Small spectral helpers beside the product's FFT: the sinc function, a classic radix-2 complex FFT and
// the real FFT built on it (both on plain interleaved (real, imaginary) arrays in natural order,
// independent of FftTransform's scrambled order), and conversions between rectangular and polar pairs.
// Stateless; safe on any thread.

// sin(x)/x, exactly 1 when |x| < 1e-14.
double Sinc(double x);

// In place on n complex values (2n doubles), n a power of two. sign +1: X_k = sum_j x_j e^(+2 pi i j k / n),
// unscaled; sign -1: the e^(-...) transform scaled by 1/n, so +1 followed by -1 returns the input.
void ComplexFftOneBased(double* data, int n, int sign);

// data holds n real samples plus two doubles (n + 2), n a power of two, at least 4. sign +1 replaces the
// samples by bins 0 ... n/2 of sum_j x_j e^(+2 pi i j k / n), bin k at data[2k], data[2k + 1] (bins 0 and
// n/2 have imaginary part 0). sign -1 takes that layout back to the n samples, scale included, and sets
// data[n] and data[n + 1] to 0.
void RealFftOneBased(double* data, int n, int sign);

// For each of the count/2 pairs (count doubles, even): (re, im) at src[srcStart + 2m] becomes
// (magnitude, phase) at dst[dstStart + 2m]. src and dst may be the same array, also overlapping.
void RectToPolar(const double* src, int srcStart, double* dst, int dstStart, int count);

// The reverse: (magnitude, phase) becomes (magnitude cos phase, magnitude sin phase).
void PolarToRect(const double* src, int srcStart, double* dst, int dstStart, int count);
