#pragma once
// The "LP" (linear-phase) and "NP" (minimum-phase) tilt of the plug-in, computed block by block in the
// frequency domain.
//
// Input collects in two delay lines of N samples (N from "Quality", 256 ... 4096). When a block is full,
// the engine designs an N-tap impulse per channel from the current settings (a per-bin gain law around the
// pivot bin, optionally made minimum phase by folding its cepstrum, then an inverse FFT), hands both
// impulses to its partitioned convolver, convolves the block and writes the result back into the delay
// lines, from which the next N samples are read out. The design runs in every block, so a changed setting
// takes effect at the next block boundary without a reset.
//
// Latency: mConvolver.GetLatency() + (mLinearPhase ? N/2 : 0), that is N in "NP" and 3N/2 in "LP".
//
// Threads: the owner calls ProcessBuffers on the audio thread and Setup and the writes of the design
// fields (mSlope, mCenterFrequency, mLimitSpectrum, mChannelSelect) under the same lock as processing; the
// engine takes no lock. ProcessBuffers allocates nothing.

#include "dsp/FftAlignedAllocator.h"
#include "dsp/ImpulseBuffer.h"
#include "dsp/PartitionedConvolutionEngine.h"

#include <cstdint>

// Block size N per "Quality" value ("Low", "Eco", "Medium", "High", "Max").
inline constexpr std::int32_t kQualityBlockSizes[5] = {256, 512, 1024, 2048, 4096};

// mChannelSelect per "Channel Mode" value ("Stereo", "Left", "Right", "Mid", "Side"): tilt both engine
// channels, only the first, or only the second.
inline constexpr std::int32_t kChannelSelectByMode[5] = {0, 1, 2, 1, 2};

class FftTiltEngine
{
public:
  FftTiltEngine() = default;
  ~FftTiltEngine();
  FftTiltEngine(const FftTiltEngine&) = delete;
  FftTiltEngine& operator=(const FftTiltEngine&) = delete;

  // Rebuilds the engine for the "Quality" index (0 ... 4; any other value gives N = 512), the "Filter Mode"
  // (0 "LP" is linear phase, every other value minimum phase) and the sample rate in Hz. The delay lines
  // start silent, so the next N output samples are 0. Resets mSlope to 0: the owner writes the design
  // fields again afterwards. Allocates; throws std::bad_alloc when memory runs out.
  void Setup(int qualityIndex, int filterMode, double sampleRate);
  void AllocateBuffers(int blockSize, int filterMode, double sampleRate);

  // Releases every array; processing does nothing until the next Setup.
  void FreeBuffers() noexcept;

  // Processes frames samples of channels channels (1 or 2; otherwise, or with frames 0, the outputs are
  // left untouched). inputs and outputs may be the same buffers. Only outputs[0] is written in mono.
  void ProcessBuffers(const double* const* inputs, double* const* outputs, std::uint32_t frames,
                      int channels) noexcept;

  // Designs the filter of the current block and convolves the block (frames = N, both channels).
  void ProcessFrame(double* const* inputs, double* const* outputs, std::int32_t frames) noexcept;

  // In place: turns the real, even logarithmic magnitude spectrum x (n complex values, natural order) into
  // ln|G| - i theta, theta the minimum phase of the magnitudes; window receives the cepstral fold window.
  void MakeMinimumPhase(double* spectrum, int n, double* window) noexcept;

  std::int32_t mWritePos = 0;          // position in the current block, 0 ... N
  FftDoubleArray mDelayLines[2];       // N samples per channel
  FftDoubleArray mTransformBuffers[2]; // N complex: scrambled spectra -> impulses
  FftDoubleArray mGainSpectra[2];      // N complex: per-bin gains, natural order
  FftDoubleArray mLogSpectra[2];       // N complex: "NP" log magnitude spectra
  FftDoubleArray mCepstrumWork;        // N complex
  FftDoubleArray mFoldWindow;          // N
  FftDoubleArray mMagnitudes;          // N: "NP" scratch, |gain| of each bin
  FftDoubleArray mBinLog2;             // N/2 + 1: log2 of each bin index of the gain law (0 for bin 0)
  double mSlope = 0.0;                 // dB per octave, -6 ... +6
  double mCenterFrequency = 1000.0;    // pivot, Hz
  bool mLimitSpectrum = false;         // gains above 1 are clamped to 1
  std::int32_t mChannelSelect = 0;     // 0 both, 1 channel 0 only, 2 channel 1 only, else neither
  FftDoubleArray mImpulses[2];         // N taps per channel, designed for the current block
  double mSampleRate = 44100.0;        // Hz
  ImpulseBuffer mImpulseBuffer;        // the two impulses handed to the convolver
  PartitionedConvolutionEngine mConvolver;
  bool mLinearPhase = true;     // "LP"
  std::int32_t mBlockSize = 0;  // N
  double mUnitGainFactor = 1.0; // mean per-bin gain of the last designed block
  bool mEnabled = false;        // false until Setup
};
