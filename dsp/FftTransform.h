#pragma once
// The product's complex FFT: an in-place conjugate-pair split-radix transform on arrays of
// (real, imaginary) double pairs, for every power of two from 2 to 524288.
//
// Output order: the forward transform leaves frequency bin k at position FftPermuteIndex(n, k) instead
// of k; the inverse transform expects exactly that order and returns time samples in natural order.
// Code that only multiplies spectra bin by bin never needs to reorder anything.
//
// Neither direction scales: an inverse after a forward transform of the same size yields n times the
// input. Thread safety: FftInit is safe to call from any number of threads at once; everything else only
// reads the tables and may run concurrently on distinct buffers. Nothing here allocates or computes a
// sine or cosine after FftInit.

#include <cstdint>

// Fills the process-wide twiddle and permutation tables (about 6.3 MB) the first time it is called;
// later calls return at once. Every user calls it before its first transform.
void FftInit();

// In place: buffer holds n complex values (2n doubles). inverse == 0: forward transform
// X_k = sum_j x_j e^(-2 pi i j k / n), X_k stored at position FftPermuteIndex(n, k).
// inverse != 0: the reverse, x_j = sum_k X_k e^(+2 pi i j k / n) in natural order.
// n must be a power of two from 2 to 524288; for any other n the buffer is left unchanged.
void FftTransform(double* buffer, int n, int inverse) noexcept;

// The forward transform of n complex values of which the upper n/2 are zero, as a zero-padded block
// is: buffer[n ... 2n - 1] (the doubles of that half) need not be written beforehand and are not
// read; the result equals FftTransform(buffer, n, 0) on the padded block. Same sizes as FftTransform.
void FftForwardPadded(double* buffer, int n) noexcept;

// The odd bins of the forward transform of n values: the n/2 real values scale x block[0 ... n/2 - 1],
// then n/2 zeros. They go to buffer's positions n/2 ... n - 1, where FftTransform leaves them; its
// lower half is not touched. The even bins are the transform of the block at size n/2, which a caller
// that knows them writes itself. Real input makes the bins 4k + 1 the conjugates of the bins -(4k + 1),
// found among the bins 4k - 1: one transform of size n/4 serves for both. Same sizes as FftTransform.
void FftForwardPaddedRealOddBins(double* buffer, const double* block, double scale, int n) noexcept;

// The convolution's last step in one pass: the inverse transform of a[k] * b[k] (n values), whose first
// half completes a block and whose second half is the next block's overlap. For k < n/2:
// out[k] = Re x[k] + overlap[k], then overlap[k] = Re x[n/2 + k], x being that transform; likewise
// out1 and overlap1 from the imaginary parts when overlap1 is not null. out and out1 may be null (the
// overlap is still kept). work holds 2n doubles of scratch and may be a or b. Same sizes as
// FftTransform; for others nothing happens.
void FftInverseProductOverlapAdd(double* work, const double* a, const double* b, int n, double* out,
                                 double* overlap, double* out1, double* overlap1) noexcept;

// One block of a convolution in one pass over it: x holds a zero-padded block of n values in its lower
// half (the upper half is not read), h the filter's spectrum in the forward transform's order. The
// inverse transform of (the forward transform of x) x h is overlap-added as FftInverseProductOverlapAdd
// does. x is work space: it holds neither the block nor its spectrum afterwards. Same sizes as
// FftTransform; for others nothing happens.
void FftConvolvePadded(double* x, const double* h, int n, double* out, double* overlap, double* out1,
                       double* overlap1) noexcept;

// Position at which the forward transform of size n leaves bin k; n a power of two from 16 to 524288,
// 0 <= k < n. Requires FftInit.
int FftPermuteIndex(int n, int k);

// The n entries of the size-n permutation (same limits as FftPermuteIndex).
const std::int32_t* FftPermuteTable(int n);

// Bin-by-bin complex products over n complex values; they act only when n is even and at least 2.
// a[k] = a[k] * b[k]
void FftComplexMul(double* a, const double* b, int n) noexcept;
// dest[k] = a[k] * b[k]
void FftComplexMulTo(double* dest, const double* a, const double* b, int n) noexcept;
// dest[k] += a[k] * b[k]
void FftComplexMulAdd(double* dest, const double* a, const double* b, int n) noexcept;

// dest[k] = sum over i < count of a[i][k] * b[i][k] (0 when count is 0), over n complex values (n even,
// at least 2; otherwise nothing happens). One pass over dest, however many products: the convolution's
// multiply-accumulate.
void FftComplexMulSum(double* dest, const double* const* a, const double* const* b, int count,
                      int n) noexcept;
