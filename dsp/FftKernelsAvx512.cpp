// AVX2 + FMA transform routines whose passes use AVX-512 (FftKernelsAvxBody.h). This file is compiled for
// AVX-512 through the target pragma below; FftAvx512Kernels only hands these routines out after checking
// the processor.

#include "dsp/FftKernels.h"
#include "dsp/FftTransform.h"

#include <cstddef>
#include <utility>

// GCC 12's AVX-512 intrinsics start many results from an undefined register, which its own checks,
// once the intrinsics are inlined here, report as a read of an uninitialised value.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma,avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma,avx512f")
#endif

#define CORVEL_FFT_SET_NAME "avx512"
#define CORVEL_FFT_WIDE_PASSES 1
#include "dsp/FftKernelsAvxBody.h"

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const FftKernelSet& FftAvx512KernelTable()
{
  return kAvxSet;
}
