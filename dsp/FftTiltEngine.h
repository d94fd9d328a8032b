#pragma once
// The "LP" (linear-phase) and "NP" (minimum-phase) tilt of the plug-in, computed block by block in the
// frequency domain.
//
// Input collects in blocks of N samples per channel (N from "Quality", 256 ... 4096), both channels
// interleaved as the convolver transforms them. When a block is full, the engine convolves it with the
// current filter, and the block's output is read out while the next block's input collects (or, when
// a host block holds the whole next block, written straight into the host's outputs). The filter is an N-tap
// impulse designed from the current settings (a per-bin gain law around the pivot bin, optionally made
// minimum phase by folding its cepstrum, then an inverse FFT); it is designed again at the first block
// boundary after a setting changed, so a change takes effect at the next block without a reset.
//
// Both channels share the one design: the gain law is the same for every channel that "Channel Mode"
// filters, and a channel it leaves unfiltered has a gain of 1 in every bin, a pure delay by the impulse's
// centre. The convolver therefore holds a single impulse and convolves both channels in one complex
// transform; an unfiltered channel is fed to it as silence (so the tail of an earlier filtered block
// still plays out) and its delayed input is added to its output here.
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
#include <vector>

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
  // (0 "LP" is linear phase, every other value minimum phase) and the sample rate in Hz. The blocks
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

  // Convolves the last complete block, first designing the filter again when a design field changed
  // since the last design. The block's output goes to destination (N samples per channel; for a null
  // entry, or no destination, to mBlocks); mBlockOutput then points at it.
  void ProcessFrame(double* const* destination) noexcept;

  // In place: turns the real, even logarithmic magnitude spectrum x (n complex values, natural order) into
  // ln|G| - i theta, theta the minimum phase of the magnitudes; window receives the cepstral fold window.
  void MakeMinimumPhase(double* spectrum, int n, double* window) noexcept;

  std::int32_t mWritePos = 0; // position in the current block, 0 ... N
  // The input of the current block and of the last complete one, interleaved (channel 0 in the real
  // parts, channel 1 in the imaginary ones) and flushed as the convolver transforms it, in buffers of
  // its transform's size (4N doubles), and which of their parts are loud (kLoudReal, kLoudImaginary).
  FftDoubleArray mCollecting;
  FftDoubleArray mCollected;
  int mCollectingLoud = 0;
  int mCollectedLoud = 0;
  // N per channel: the samples of a channel collected apart (unfiltered when its block began), for the
  // current block and the last complete one, and which channels those are.
  FftDoubleArray mPassedCollecting[2];
  FftDoubleArray mPassedCollected[2];
  bool mCollectingPassed[2] = {false, false};
  bool mCollectedPassed[2] = {false, false};
  FftDoubleArray mBlocks[2];        // N per channel: a block's output when it goes to no output
  FftDoubleArray mFallbackLines[2]; // N per channel: ConvolveQueued's input
  // The output of the last convolved block, N samples per channel, read out while the next block
  // collects: the outputs it was written to, or mBlocks.
  const double* mBlockOutput[2] = {nullptr, nullptr};
  FftDoubleArray mBinGains;               // N/2 + 1: the gain law of each bin 0 ... N/2, after the limit
  FftDoubleArray mEvenBins;               // N/2 + 1: "LP", the convolver's even bins, G(m) (-1)^m / 2N
  FftDoubleArray mTransformBuffer;        // N complex: the design's spectrum in the FFT's order -> impulse
                                          // ("LP": N/2 complex, the impulse's even and odd samples)
  FftDoubleArray mLogSpectrum;            // N complex: "NP" log magnitude spectrum, then ln|G| - i theta
  FftDoubleArray mCepstrumWork;           // N complex
  FftDoubleArray mFoldWindow;             // N
  FftDoubleArray mBinLog2;                // N/2 + 1: log2 of each bin index of the gain law (0 for bin 0)
  std::vector<std::int32_t> mFoldedBinAt; // N: the bin at each position of the FFT's order, 0 ... N/2
  std::vector<std::int32_t> mHalfBinAt;   // N/2: the same at size N/2, not folded
  FftDoubleArray mHalfTwiddles;           // N/2 complex: e^(2 pi i k / N) of the bin at each position
  FftDoubleArray mPassTails[2];           // "LP", N/2 per channel: the part of an unfiltered block still due
  double mSlope = 0.0;                    // dB per octave, -6 ... +6
  double mCenterFrequency = 1000.0;       // pivot, Hz
  bool mLimitSpectrum = false;            // gains above 1 are clamped to 1
  std::int32_t mChannelSelect = 0;        // 0 both, 1 channel 0 only, 2 channel 1 only, else neither
  double mSampleRate = 44100.0;           // Hz
  // The impulse handed to the convolver: one channel of N taps, the design of every filtered channel.
  ImpulseBuffer mImpulseBuffer;
  PartitionedConvolutionEngine mConvolver;
  bool mLinearPhase = true;     // "LP"
  std::int32_t mBlockSize = 0;  // N
  double mUnitGainFactor = 1.0; // mean per-bin gain of the last design, over both channels
  bool mEnabled = false;        // false until Setup

  // The last design: the fields it was made from (invalid after Setup), and which channels it leaves
  // unfiltered (a gain of 1 in every bin).
  bool mDesignValid = false;
  double mDesignedSlope = 0.0;
  double mDesignedCenterFrequency = 0.0;
  bool mDesignedLimitSpectrum = false;
  std::int32_t mDesignedChannelSelect = 0;
  bool mPassed[2] = {false, false};
  bool mPassTailDue[2] = {false, false};

private:
  bool DesignIsCurrent() const noexcept;
  void Design() noexcept;
  void DesignLinearPhase(double* impulse) noexcept;
  void TransformLinearPhase(double* partition) noexcept;
  void DesignMinimumPhase(double* impulse) noexcept;
  void AddPassedInput(int channel, const double* input, double* output) noexcept;
  void ConvolveQueued(const double* block, double* const* wet) noexcept;
  void StartNextBlock() noexcept;
  void Collect(const double* const* inputs, int channels, std::uint32_t at, std::int32_t count) noexcept;
};
