/*
 * Sends each FFT and complex-product call to one kernel table, picked once per process: AVX-512
 * when the processor has it along with AVX2 and FMA, else AVX2, else the generic kernels. Each
 * transform wrapper turns n into log2(n) and calls that table's kernel for the size. Sizes that
 * are not supported do nothing.
 */
#include "dsp/FftTransform.h"

#include "dsp/FftKernels.h"

// Defined in FftKernelsAvx2.cpp and FftKernelsAvx512.cpp; callers must check the processor first
// (FftAvx2Kernels and FftAvx512Kernels do).
const FftKernelSet& FftAvx2KernelTable();
const FftKernelSet& FftAvx512KernelTable();

namespace
{
// log2(n) when n is a supported size (a power of two from 2 to 524288), else 0.
int SupportedLog2(int n)
{
  // n & (n - 1) is zero only for powers of two: 12 & 11 = 8 is rejected, 16 & 15 = 0 is accepted.
  if (n < 2 || n > kFftMaxSize || (n & (n - 1)) != 0) return 0;
  // For a power of two, the count of trailing zeros is its log2: 1024 gives 10.
  return __builtin_ctz(static_cast<unsigned>(n));
}

bool ProductsApply(int n)
{
  // Odd counts, 0 and negative counts make the product wrappers do nothing.
  return n >= 2 && (n & 1) == 0;
}
} // namespace

const FftKernelSet* FftAvx2Kernels()
{
  // __builtin_cpu_supports also checks that the operating system saves the AVX registers.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return &FftAvx2KernelTable();
  return nullptr;
}

const FftKernelSet* FftAvx512Kernels()
{
  __builtin_cpu_init();
  // The AVX-512 table is used only when the AVX2 and FMA checks also pass.
  if (FftAvx2Kernels() && __builtin_cpu_supports("avx512f")) return &FftAvx512KernelTable();
  return nullptr;
}

const FftKernelSet& FftActiveKernels()
{
  // A function-local static, so the processor is checked once, on the first call, and C++ makes
  // that first setup thread-safe.
  static const FftKernelSet& active =
      FftAvx512Kernels() ? *FftAvx512Kernels() : (FftAvx2Kernels() ? *FftAvx2Kernels() : FftGenericKernels());
  return active;
}

void FftTransform(double* buffer, int n, int inverse) noexcept
{
  const int log2n = SupportedLog2(n);
  // 0 marks a size with no kernel, because the smallest supported size, 2, already gives 1.
  if (log2n == 0) return;
  const FftKernelSet& kernels = FftActiveKernels();
  (inverse ? kernels.mInverse : kernels.mForward)[log2n](buffer);
}

void FftForwardPadded(double* buffer, int n) noexcept
{
  const int log2n = SupportedLog2(n);
  if (log2n == 0) return;
  FftActiveKernels().mForwardPadded[log2n](buffer);
}

void FftForwardPaddedRealOddBins(double* buffer, const double* block, double scale, int n) noexcept
{
  const int log2n = SupportedLog2(n);
  if (log2n == 0) return;
  FftActiveKernels().mForwardPaddedRealOddBins[log2n](buffer, block, scale);
}

void FftInverseProductOverlapAdd(double* work, const double* a, const double* b, int n, double* out,
                                 double* overlap, double* out1, double* overlap1) noexcept
{
  const int log2n = SupportedLog2(n);
  if (log2n == 0) return;
  FftActiveKernels().mInverseProductOverlapAdd[log2n](work, a, b, out, overlap, out1, overlap1);
}

void FftConvolvePadded(double* x, const double* h, int n, double* out, double* overlap, double* out1,
                       double* overlap1) noexcept
{
  const int log2n = SupportedLog2(n);
  if (log2n == 0) return;
  FftActiveKernels().mConvolvePadded[log2n](x, h, out, overlap, out1, overlap1);
}

void FftComplexMul(double* a, const double* b, int n) noexcept
{
  if (ProductsApply(n)) FftActiveKernels().mMul(a, b, n);
}

void FftComplexMulTo(double* dest, const double* a, const double* b, int n) noexcept
{
  if (ProductsApply(n)) FftActiveKernels().mMulTo(dest, a, b, n);
}

void FftComplexMulAdd(double* dest, const double* a, const double* b, int n) noexcept
{
  if (ProductsApply(n)) FftActiveKernels().mMulAdd(dest, a, b, n);
}

void FftComplexMulSum(double* dest, const double* const* a, const double* const* b, int count, int n) noexcept
{
  if (ProductsApply(n)) FftActiveKernels().mMulSum(dest, a, b, count, n);
}
