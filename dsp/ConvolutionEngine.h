#pragma once
// Convolves one or two channels with an impulse of one or two channels, in one of two modes chosen when
// the impulse is set:
//  - FFT mode: uniformly partitioned overlap-add convolution. The impulse is cut into partitions of
//    P = S/2 samples, each transformed once at size S; input is taken in blocks of P samples, the spectra
//    of the last B blocks are kept in a ring, and each output block is the inverse transform of the sum of
//    (block spectrum v blocks ago) x (partition v spectrum). Silent partitions and silent input blocks are
//    skipped. Two input channels share one transform when the impulse has one channel (paired mode, x0 in
//    the real and x1 in the imaginary part), and one input serves both impulse channels when both inputs
//    are equal (shared mode). Spectra stay in the FFT's scrambled order; the 1/S scale sits in the
//    impulse spectra.
//  - Direct mode: time-domain convolution without delay, for short sections.
//
// Calling order: SetImpulse, then per block Add, Avail, GetOutput and Advance by at most what Avail
// returned. Not thread-safe; one thread at a time. A steady stream allocates nothing: storage is sized
// when the impulse is set, when a processing layout starts and while the queues first grow.

#include "dsp/BlockQueue.h"
#include "dsp/FftAlignedAllocator.h"
#include "dsp/ImpulseBuffer.h"
#include "dsp/SampleQueue.h"

#include <cstdint>
#include <vector>

class ConvolutionEngine
{
public:
  ConvolutionEngine();
  ConvolutionEngine(const ConvolutionEngine&) = delete;
  ConvolutionEngine& operator=(const ConvolutionEngine&) = delete;

  // Installs the impulse section [offset, offset + maxLength) of each channel (maxLength 0: to the end).
  // fftSize > 0 is used as S (a power of two, at least 4); fftSize <= 0 lets the engine choose the
  // smallest S from 32 that covers twice the section, capped at -2 fftSize when fftSize <= -16.
  // bruteForce selects direct mode; keepChannels keeps two identical impulse channels apart; clear
  // (direct mode only) empties the running stream. In FFT mode the running stream is kept, so an impulse
  // of unchanged S and partition count can be swapped between blocks. Returns P, or 0 in direct mode.
  std::int32_t SetImpulse(const ImpulseBuffer& impulse, std::int32_t fftSize, std::int32_t offset,
                          std::int32_t maxLength, bool bruteForce, bool keepChannels, bool clear);

  // For an engine in FFT mode of transform size fftSize holding one impulse channel of one partition:
  // write(partition) writes that partition's spectrum as SetImpulse would make it (the section scaled by
  // 1/S, zero-padded and transformed: S complex values in the FFT's order) and returns whether the
  // section has signal. For a caller that finds the spectrum more cheaply than by transforming the
  // section; the running stream is kept, as with SetImpulse. Returns false without calling write for
  // any other engine.
  template <typename Write> bool RewriteSinglePartition(std::int32_t fftSize, Write&& write)
  {
    if (mFftSize <= 0 || mFftSize != fftSize || mImpulseChannels != 1 || PartitionCount() != 1 ||
        mImpulseFlags[0].size() != 1)
      return false;
    mImpulseFlags[0][0] = write(mImpulseSpectra[0].data()) ? kSignal : kSilent;
    return true;
  }

  // Queues (FFT mode) or convolves (direct mode) frames samples of channels (1 or 2) channels. buffers,
  // or any pointer in it, may be null: read as zeros. A changed channel count starts a new layout.
  void Add(const double* const* buffers, std::int32_t frames, std::int32_t channels) noexcept;

  // As Add, but whole blocks are read where the caller keeps them instead of being queued: buffers
  // must stay unchanged until the next Avail, which queues whatever it leaves unread. Falls back to
  // Add when the samples are not a whole number of blocks or input is already queued.
  void AddInPlace(const double* const* buffers, std::int32_t frames, std::int32_t channels) noexcept;

  // For an engine in FFT mode of one partition, with nothing queued and the layout of channels (two
  // channels in one transform: one impulse channel): convolves one block that the caller has interleaved
  // and flushed as Add and Avail would, block[2k] = channel 0's sample k and block[2k + 1] = channel 1's
  // (or 0) for k < P, loud telling whether any of them lies outside +-kConvolutionInputSilence. The
  // output goes straight into outputs (an absent output is not written), as Avail, reading the output and
  // Advance would give it. block holds 2 S doubles and is work space afterwards. Returns false,
  // changing nothing, for any other engine.
  bool ConvolveStagedBlockInto(double* block, bool loud, double* const* outputs,
                               std::int32_t channels) noexcept;

  // Processes complete input blocks until every channel holds at least wanted output samples or no
  // block is left; noSharedInput forbids shared mode. Returns the output samples available on every
  // channel (may exceed wanted). FFT mode before the first Add returns wanted.
  std::int32_t Avail(std::int32_t wanted, bool noSharedInput) noexcept;

  // Per channel of the layout, the first unread output sample (contiguous from there), or null.
  double* const* GetOutput() noexcept;

  // Consumes samples from every channel's output (clamped to what is there).
  void Advance(std::int32_t samples) noexcept;

  // Appends zeros to the output of each channel below both channels and the layout's channel count.
  void PadOutput(std::int32_t samples, std::int32_t channels) noexcept;

  // Restarts the stream from silence; keeps the impulse and the layout.
  void Reset() noexcept;

  // Makes the next Add start a new processing layout.
  void RequestReinit() noexcept;

  // Inspection.
  std::int32_t FftSize() const noexcept { return mFftSize; }
  std::int32_t ImpulseLength() const noexcept { return mImpulseLength; }
  std::int32_t ImpulseChannels() const noexcept { return mImpulseChannels; }
  std::int32_t ProcChannels() const noexcept { return mProcChannels; }
  std::int32_t PartitionCount() const noexcept;
  const std::vector<std::uint8_t>& ImpulseFlags(int channel) const noexcept { return mImpulseFlags[channel]; }
  const FftDoubleArray& ImpulseSpectra(int channel) const noexcept { return mImpulseSpectra[channel]; }
  const std::vector<std::uint8_t>& InputFlags(int channel) const noexcept { return mInputFlags[channel]; }
  std::int32_t StageOffset() const noexcept { return mStageOffset; }

private:
  friend class PartitionedConvolutionEngine;

  void InitLayout(std::int32_t channels) noexcept;
  std::int32_t ProcessBlocks(std::int32_t wanted, bool noSharedInput) noexcept;
  void AddDirect(const double* const* buffers, std::int32_t frames, std::int32_t channels) noexcept;
  void ProcessChannel(int channel, bool paired, std::int32_t wanted, bool noSharedInput) noexcept;
  std::int32_t MinAvailable() const noexcept;
  void AdvanceRing(int channel) noexcept;
  bool RingMatchesNextChannel(int channel, std::int32_t newestSlot) const noexcept;
  std::int32_t InputBytes(int channel) const noexcept;
  const double* FrontBlock(int channel, double* staging, std::int32_t bytes) const noexcept;
  void ConsumeBlock(int channel, std::int32_t bytes) noexcept;
  void QueueBorrowed() noexcept;

  // Flags of partitions and input blocks.
  static constexpr std::uint8_t kSilent = 0;
  static constexpr std::uint8_t kSharedOnly = 1; // partition: only the channel in the imaginary part;
                                                 // input block: shared with the next channel
  static constexpr std::uint8_t kSignal = 2;

  FftDoubleArray mImpulseSpectra[2];          // FFT: B partitions of S complex; direct: reversed section
  std::vector<std::uint8_t> mImpulseFlags[2]; // per partition
  std::int32_t mImpulseChannels = 1;
  std::int32_t mFftSize = 0; // 0: direct mode
  std::int32_t mImpulseLength = 0;
  std::int32_t mProcChannels = -1; // -1: no layout yet
  SampleQueue mOutput[2];
  SampleQueue mDirectHistory[2];
  BlockQueue mInput[2];
  std::int32_t mHistoryPos[2] = {0, 0};
  FftDoubleArray mInputSpectra[2];          // ring of B slots of S complex
  std::vector<std::uint8_t> mInputFlags[2]; // per slot
  FftDoubleArray mOverlap[2];               // P samples
  FftDoubleArray mWork;                     // 4 S doubles
  // The (input spectrum, partition spectrum) pairs of one block's products, B entries each.
  std::vector<const double*> mProductInputs;
  std::vector<const double*> mProductPartitions;
  // Input handed to AddInPlace: per channel its first sample (null: silence) and the bytes of it read
  // so far; the same count of bytes for every channel. It follows whatever the queues hold.
  const double* mBorrowed[2] = {nullptr, nullptr};
  std::int32_t mBorrowedBytes = 0;
  std::int32_t mBorrowedUsed[2] = {0, 0};
  FftDoubleArray mSilence; // P zeros: the block of a channel handed over as absent
  double* mOutputPtrs[2] = {nullptr, nullptr};
  // Set by the partitioned engine: this stage's first impulse sample, counted from the partitioned
  // engine's offset (its output is delayed by that much), and leading silence still to be discarded.
  std::int32_t mStageOffset = 0;
  std::int32_t mLeadSilence = 0;
};
