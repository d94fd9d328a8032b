// AVX2 + FMA transform routines (FftKernelsAvxBody.h). This file is compiled for AVX2 through the
// target pragma below; FftAvx2Kernels only hands these routines out after checking the processor, so the
// product still runs on every x86-64.

#include "dsp/FftKernels.h"
#include "dsp/FftTransform.h"

#include <cstddef>
#include <immintrin.h>
#include <utility>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

#define CORVEL_FFT_SET_NAME "avx2"
#define CORVEL_FFT_WIDE_PASSES 0
#include "dsp/FftKernelsAvxBody.h"

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const FftKernelSet& FftAvx2KernelTable()
{
  return kAvxSet;
}
