#pragma once
// Convolves up to two channels with a long impulse at a latency the caller bounds. The impulse is split
// into consecutive sections of growing length, each convolved by its own ConvolutionEngine stage: the
// first, short section sets the latency (none when it is convolved directly); every later section starts
// where the previous ones end, uses a transform twice as long as the samples before it, covers up to three
// times those samples and is delayed by its start, so the sum of the stage outputs is the convolution with
// the whole impulse while long sections run through large, cheap transforms.
//
// Calling order: SetImpulse; then per block optionally UpdateImpulse, Add, Avail, GetOutput and Advance by
// at most what Avail returned. Not thread-safe; one thread at a time. Steady streaming allocates nothing.

#include "dsp/ConvolutionEngine.h"
#include "dsp/ImpulseBuffer.h"
#include "dsp/SampleQueue.h"

#include <cstdint>
#include <memory>
#include <vector>

class PartitionedConvolutionEngine
{
public:
  PartitionedConvolutionEngine() = default;
  ~PartitionedConvolutionEngine();
  PartitionedConvolutionEngine(const PartitionedConvolutionEngine&) = delete;
  PartitionedConvolutionEngine& operator=(const PartitionedConvolutionEngine&) = delete;

  // Builds new stages for the impulse. maxFftSize: its magnitude bounds the largest transform (0 =
  // 524288); knownBlockSize: the caller's block size when known, else 0; maxLength: the longest part of the
  // impulse used (<= 0: all); offset: samples skipped at the start; latencyAllowed: samples of latency the
  // caller accepts (0: none); keepChannels: passed to the stages. Returns GetLatency().
  std::int32_t SetImpulse(const ImpulseBuffer& impulse, std::int32_t maxFftSize, std::int32_t knownBlockSize,
                          std::int32_t maxLength, std::int32_t offset, std::int32_t latencyAllowed,
                          bool keepChannels);

  // Swaps the impulse under the running stream without rebuilding the stages. The arguments and the
  // impulse length must give the same stages as the preceding SetImpulse; steps beyond the existing
  // stages are ignored. The change takes effect from the next block on. Returns GetLatency().
  std::int32_t UpdateImpulse(const ImpulseBuffer& impulse, std::int32_t maxFftSize,
                             std::int32_t knownBlockSize, std::int32_t maxLength, std::int32_t offset,
                             std::int32_t latencyAllowed, bool keepChannels);

  // ConvolutionEngine::RewriteSinglePartition on the only stage; false (write not called) unless there is
  // exactly one.
  template <typename Write> bool RewriteSinglePartition(std::int32_t fftSize, Write&& write)
  {
    return mStages.size() == 1 &&
           mStages.front()->RewriteSinglePartition(fftSize, static_cast<Write&&>(write));
  }

  // Latency in samples: half the first stage's transform size, 0 for a direct first stage or no stages.
  std::int32_t GetLatency() const noexcept;

  // As ConvolutionEngine::Add; channels is 1 or 2.
  void Add(const double* const* buffers, std::int32_t frames, std::int32_t channels) noexcept;

  // As Add, but the stages read whole blocks where the caller keeps them (ConvolutionEngine::AddInPlace):
  // buffers must stay unchanged until the next Avail.
  void AddInPlace(const double* const* buffers, std::int32_t frames, std::int32_t channels) noexcept;

  // ConvolutionEngine::ConvolveStagedBlockInto on the only stage, when nothing waits in this engine's
  // queues; false, changing nothing, otherwise.
  bool ConvolveStagedBlockInto(double* block, bool loud, double* const* outputs,
                               std::int32_t channels) noexcept;

  // Sums the stages' new output and returns the samples available, at most wanted.
  std::int32_t Avail(std::int32_t wanted, bool noSharedInput) noexcept;

  // Per channel of the last Add, the first unread output sample (contiguous from there), or null.
  double* const* GetOutput() noexcept;

  void Advance(std::int32_t samples) noexcept;

  // Restarts the stream from silence with the current impulse.
  void Reset() noexcept;

  // No channel is read or advanced until the next Add.
  void ClearChannels() noexcept { mChannels = -1; }

  // Inspection.
  int StageCount() const noexcept { return static_cast<int>(mStages.size()); }
  const ConvolutionEngine& Stage(int index) const noexcept
  {
    return *mStages[static_cast<std::size_t>(index)];
  }

private:
  void AddToStages(const double* const* buffers, std::int32_t frames, std::int32_t channels,
                   bool inPlace) noexcept;

  template <typename StageStep>
  static void Walk(const ImpulseBuffer& impulse, std::int32_t maxFftSize, std::int32_t knownBlockSize,
                   std::int32_t maxLength, std::int32_t offset, std::int32_t latencyAllowed, StageStep step);

  std::vector<std::unique_ptr<ConvolutionEngine>> mStages; // the start of the impulse first
  SampleQueue mOutput[2];
  double* mOutputPtrs[2] = {nullptr, nullptr};
  std::int32_t mChannels = 2;
  bool mFeedSilence = true;  // the next Add feeds the stages' leading silence and offsets
  bool mPassThrough = false; // the last Avail left the sum in the single stage's own output
};
