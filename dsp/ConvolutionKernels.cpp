#include "dsp/ConvolutionKernels.h"

// Defined in ConvolutionKernelsAvx2.cpp; callers must check the processor first.
const ConvolutionKernelSet& ConvolutionAvx2KernelTable();

const ConvolutionKernelSet* ConvolutionAvx2Kernels()
{
  // __builtin_cpu_supports also checks that the operating system saves the AVX registers.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return &ConvolutionAvx2KernelTable();
  return nullptr;
}

const ConvolutionKernelSet& ConvolutionActiveKernels()
{
  static const ConvolutionKernelSet& active =
      ConvolutionAvx2Kernels() ? *ConvolutionAvx2Kernels() : ConvolutionGenericKernels();
  return active;
}
