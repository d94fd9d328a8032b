#pragma once
// The convolution engine's passes between samples and spectra: a block of samples (with the flush of
// tiny and non-finite values) into complex values, an impulse partition scaled into them, and the
// overlap-add of a block result back into samples. One set per instruction set, picked like the FFT's;
// every set gives the same numbers bit for bit.

#include <cstdint>

// Which parts of an interleaved block are loud (ConvolutionKernelSet::mInterleave).
inline constexpr int kLoudReal = 1;
inline constexpr int kLoudImaginary = 2;

// Blocks whose values all stay within this are silence to the convolution: not transformed.
inline constexpr double kConvolutionInputSilence = 1e-12;

struct ConvolutionKernelSet
{
  const char* mName;

  // slot[2k] = flush(re[k]), or 0 without re, slot[2k + 1] = flush(im[k]), or 0 without im, for k < count.
  // Returns which
  // parts hold a stored value outside +-silence: kLoudReal, kLoudImaginary, both or neither (0).
  int (*mInterleave)(double* slot, const double* re, const double* im, std::int32_t count, double silence);

  // part[2k] = flush(scale re[k]), part[2k + 1] = flush(scale im[k]), or 0 without im, for k < count;
  // peakRe and peakIm receive the largest |re[k]| and |im[k]| before scaling (0 without im), as a
  // running std::max from 0 finds them (NaN is passed over).
  void (*mScaleInterleave)(double* part, const double* re, const double* im, std::int64_t count, double scale,
                           double& peakRe, double& peakIm);

  // out[k] += flush(in[k]) for k < count.
  void (*mAddFlushed)(double* out, const double* in, std::int32_t count);

  // Overlap-add of a block result w of 2p complex values, for n < p: out[n] = Re w[n] + overlap[n] (not
  // written without out), then overlap[n] = Re w[p + n]; likewise the imaginary parts into out1 and
  // overlap1 when overlap1 is given.
  void (*mOverlapAdd)(double* out, double* overlap, double* out1, double* overlap1, const double* w,
                      std::int32_t p);
};

// Keeps v when it is finite and |v| >= 2^-54 (a biased exponent of 969 ... 2046), else +0: keeps
// subnormal numbers out of the transforms and turns infinities and NaN into silence.
inline double ConvolutionFlush(double v) noexcept
{
  const double magnitude = v < 0 ? -v : v;
  return (magnitude >= 0x1p-54 && magnitude <= 1.7976931348623157e308) ? v : 0.0;
}

// Portable set (the x86-64 baseline, SSE2).
const ConvolutionKernelSet& ConvolutionGenericKernels();

// Set for processors with AVX2; null when the processor or the operating system lacks it.
const ConvolutionKernelSet* ConvolutionAvx2Kernels();

// The set the convolution engine uses: the AVX2 set when available, else the generic one.
const ConvolutionKernelSet& ConvolutionActiveKernels();
