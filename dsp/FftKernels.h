#pragma once
// The per-size transform routines and bin-by-bin products behind dsp/FftTransform.h, in one set per
// instruction set. FftTransform picks the fastest set the processor supports; tests run every set.

#include "dsp/FftTables.h"

struct FftKernelSet
{
  using Transform = void (*)(double* buffer);
  using Multiply = void (*)(double* a, const double* b, int n);
  using MultiplyTo = void (*)(double* dest, const double* a, const double* b, int n);
  using MultiplySum = void (*)(double* dest, const double* const* a, const double* const* b, int count,
                               int n);

  const char* mName;
  // Indexed by log2(n), 1 ... 19; entry 0 is unused.
  Transform mForward[kFftMaxLog2 + 1];
  Transform mInverse[kFftMaxLog2 + 1];
  // Forward transforms of n values whose upper n/2 are zero: that half is neither read nor needed.
  Transform mForwardPadded[kFftMaxLog2 + 1];
  // The odd bins of the forward transform of a zero-padded block of real values
  // (FftForwardPaddedRealOddBins).
  using RealOddBins = void (*)(double* buffer, const double* block, double scale);
  RealOddBins mForwardPaddedRealOddBins[kFftMaxLog2 + 1];
  // The inverse transform of the bin-by-bin product of two spectra into work (which may be either), then
  // overlap-added as a convolution block: for k < n/2, out[k] = Re work[k] +
  // overlap[k] (out may be null), overlap[k] = Re work[n/2 + k]; likewise the imaginary parts with out1
  // and overlap1 when overlap1 is given. work may hold other values afterwards.
  using ProductOverlapAdd = void (*)(double* work, const double* a, const double* b, double* out,
                                     double* overlap, double* out1, double* overlap1);
  ProductOverlapAdd mInverseProductOverlapAdd[kFftMaxLog2 + 1];
  // A zero-padded block through a filter spectrum, overlap-added (FftConvolvePadded).
  using ConvolveOverlapAdd = void (*)(double* x, const double* h, double* out, double* overlap, double* out1,
                                      double* overlap1);
  ConvolveOverlapAdd mConvolvePadded[kFftMaxLog2 + 1];
  Multiply mMul;
  MultiplyTo mMulTo;
  MultiplyTo mMulAdd;
  MultiplySum mMulSum;
};

// Portable set (the x86-64 baseline, SSE2).
const FftKernelSet& FftGenericKernels();

// Set for processors with AVX2 and FMA; null when the processor or the operating system lacks them.
const FftKernelSet* FftAvx2Kernels();

// The AVX2 set with passes in AVX-512 registers, for processors that also have AVX-512 (F); null when
// the processor or the operating system lacks it.
const FftKernelSet* FftAvx512Kernels();

// The set FftTransform uses: the AVX-512 set when available, else the AVX2 one, else the generic one.
const FftKernelSet& FftActiveKernels();
