/*
 * Splits an impulse into growing sections and gives each its own ConvolutionEngine stage. Walk
 * computes the sections and hands each to a callback: SetImpulse uses it to create stages, and
 * UpdateImpulse uses it to reload existing ones in the same order. The first Add after SetImpulse
 * or Reset feeds middle stages leading silence and delays each stage by its section start. Avail
 * sums what every stage can give into the queues, which GetOutput and Advance read, unless
 * mPassThrough leaves the sum in the single stage.
 */
#include "dsp/PartitionedConvolutionEngine.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr std::int32_t kSampleBytes = static_cast<std::int32_t>(sizeof(double));
// This is the largest size the transform accepts; Walk never plans a stage above it.
constexpr std::int64_t kLargestTransform = 524288;
} // namespace

PartitionedConvolutionEngine::~PartitionedConvolutionEngine()
{
  while (!mStages.empty())
    mStages.pop_back(); // last stage first
}

// The partition walk: calls step(index, fftSize, offset, length, direct, start) once per stage.
template <typename StageStep>
void PartitionedConvolutionEngine::Walk(const ImpulseBuffer& impulse, std::int32_t maxFftSize,
                                        std::int32_t knownBlockSize, std::int32_t maxLength,
                                        std::int32_t offset, std::int32_t latencyAllowed, StageStep step)
{
  const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(maxFftSize));
  // maxFft is twice the magnitude, capped at 524288: maxFftSize 4096 or -4096 gives 8192, while 0
  // or anything above 262144 gives 524288.
  const std::int64_t maxFft =
      (magnitude == 0 || magnitude > kLargestTransform / 2) ? kLargestTransform : 2 * magnitude;

  std::int64_t first = 64;
  // A power-of-two block size above 128 sets the first transform to half of it (512 gives 256);
  // otherwise it stays at 64.
  if (knownBlockSize > 128 && (knownBlockSize & (knownBlockSize - 1)) == 0) first = knownBlockSize / 2;
  // A larger allowed latency picks the smallest power of two from 16 up that exceeds it: 100 gives
  // 128, whose half, 64, stays within it.
  if (2 * static_cast<std::int64_t>(latencyAllowed) > first)
  {
    first = 16;
    while (first <= latencyAllowed && first < kLargestTransform)
      first *= 2;
  }

  // The samples to distribute are the impulse after offset, shortened to maxLength when that is
  // positive.
  std::int64_t rest = static_cast<std::int64_t>(impulse.mChannelData[0].size()) - offset;
  if (maxLength > 0) rest = std::min<std::int64_t>(rest, maxLength);

  std::int64_t covered = 0, size = first, chunk = first;
  for (int index = 0;; ++index)
  {
    const bool direct = latencyAllowed == 0 && covered == 0;
    // A section takes the whole remainder when the remainder is at most three times its chunk, or
    // two for a direct stage.
    if (chunk * (direct ? 2 : 3) >= rest) chunk = rest;
    // Once the transform reaches maxFft, that stage takes everything left, so the walk ends there.
    if (size >= maxFft)
    {
      chunk = rest;
      size = maxFft;
    }
    step(index, static_cast<std::int32_t>(size), static_cast<std::int32_t>(offset + covered),
         static_cast<std::int32_t>(chunk), direct, static_cast<std::int32_t>(covered));
    rest -= chunk;
    covered += chunk;
    if (rest <= 0) break;
    // Trace with first 64, 1000 samples and a large maxFft: (size 64, start 0, length 64), (128,
    // 64, 192), then size 512 at start 256 takes the last 744 since 3 × 768 ≥ 744.
    size = 2 * covered;
    chunk = 3 * covered;
  }
}

std::int32_t PartitionedConvolutionEngine::SetImpulse(const ImpulseBuffer& impulse, std::int32_t maxFftSize,
                                                      std::int32_t knownBlockSize, std::int32_t maxLength,
                                                      std::int32_t offset, std::int32_t latencyAllowed,
                                                      bool keepChannels)
{
  // The next Add must insert the stages' leading silence and offsets, since every stage here
  // starts empty.
  mFeedSilence = true;
  mPassThrough = false;
  while (!mStages.empty())
    mStages.pop_back();
  Walk(impulse, maxFftSize, knownBlockSize, maxLength, offset, latencyAllowed,
       [&](int, std::int32_t size, std::int32_t start, std::int32_t length, bool direct, std::int32_t covered)
       {
         auto stage = std::make_unique<ConvolutionEngine>();
         stage->SetImpulse(impulse, size, start, length, direct, keepChannels, true);
         stage->mStageOffset = covered;
         stage->mLeadSilence = 0;
         mStages.push_back(std::move(stage));
       });
  return GetLatency();
}

std::int32_t PartitionedConvolutionEngine::UpdateImpulse(const ImpulseBuffer& impulse,
                                                         std::int32_t maxFftSize, std::int32_t knownBlockSize,
                                                         std::int32_t maxLength, std::int32_t offset,
                                                         std::int32_t latencyAllowed, bool keepChannels)
{
  // mFeedSilence is left as is, so the stream continues; each existing stage only takes its
  // section of the new impulse.
  Walk(impulse, maxFftSize, knownBlockSize, maxLength, offset, latencyAllowed,
       [&](int index, std::int32_t size, std::int32_t start, std::int32_t length, bool direct,
           std::int32_t covered)
       {
         if (index >= static_cast<int>(mStages.size()))
           return; // no stage for this section: the caller broke the contract; keep what exists
         ConvolutionEngine& stage = *mStages[static_cast<std::size_t>(index)];
         stage.SetImpulse(impulse, size, start, length, direct, keepChannels, true);
         stage.mStageOffset = covered;
         stage.mLeadSilence = 0;
       });
  return GetLatency();
}

std::int32_t PartitionedConvolutionEngine::GetLatency() const noexcept
{
  return mStages.empty() ? 0 : mStages.front()->mFftSize / 2;
}

void PartitionedConvolutionEngine::Add(const double* const* buffers, std::int32_t frames,
                                       std::int32_t channels) noexcept
{
  AddToStages(buffers, frames, channels, false);
}

void PartitionedConvolutionEngine::AddInPlace(const double* const* buffers, std::int32_t frames,
                                              std::int32_t channels) noexcept
{
  AddToStages(buffers, frames, channels, true);
}

void PartitionedConvolutionEngine::AddToStages(const double* const* buffers, std::int32_t frames,
                                               std::int32_t channels, bool inPlace) noexcept
{
  mChannels = channels;
  // The flag is consumed here: only the first Add after SetImpulse or Reset feeds silence and
  // offsets.
  const bool feedSilence = mFeedSilence;
  mFeedSilence = false;
  const std::size_t count = mStages.size();
  for (std::size_t k = 0; k < count; ++k)
  {
    ConvolutionEngine& stage = *mStages[k];
    if (!feedSilence)
    {
      inPlace ? stage.AddInPlace(buffers, frames, channels) : stage.Add(buffers, frames, channels);
      continue;
    }
    // Leading silence shifts the block boundaries of the middle stages, so that their transforms fall
    // into other calls than those of their neighbours; Avail discards it again.
    stage.mLeadSilence = (k > 0 && k + 1 < count) ? stage.mFftSize / 8 : 0;
    // With stage sizes 64, 128 and 512, only the 128 stage is a middle one and gets 16 zeros; the
    // first and last get none.
    if (stage.mLeadSilence > 0) stage.Add(nullptr, stage.mLeadSilence, channels);
    inPlace ? stage.AddInPlace(buffers, frames, channels) : stage.Add(buffers, frames, channels);
    // The section's contribution starts at its place in the impulse.
    stage.PadOutput(stage.mStageOffset, channels);
  }
}

std::int32_t PartitionedConvolutionEngine::Avail(std::int32_t wanted, bool noSharedInput) noexcept
{
  if (mStages.empty()) return 0;
  // After ClearChannels mChannels is negative, so nothing is summed below, though the stages still
  // advance by ready.
  const int channels = std::min(mChannels, 2);

  // A single stage's output is the sum: it is read where the stage holds it, unless earlier sums still
  // wait in the engine's own queues (they come first).
  mPassThrough = mStages.size() == 1 && mStages.front()->mLeadSilence == 0 && channels >= 1 &&
                 mStages.front()->mProcChannels >= channels && mOutput[0].AvailableBytes() == 0 &&
                 mOutput[1].AvailableBytes() == 0;
  if (mPassThrough)
  {
    ConvolutionEngine& stage = *mStages.front();
    return std::min(wanted, stage.Avail(wanted, noSharedInput));
  }

  // Each stage is asked for its leading silence on top of wanted, and that silence is subtracted:
  // with lead 16 and wanted 64, it asks for 80 and counts at most 64.
  std::int32_t ready = wanted;
  for (const auto& stage : mStages)
    ready = std::min(ready, stage->Avail(wanted + stage->mLeadSilence, noSharedInput) - stage->mLeadSilence);

  if (ready > 0)
  {
    // The first stage's samples are written into the reserved region, every further stage's added.
    double* sum[2] = {nullptr, nullptr};
    for (int c = 0; c < channels; ++c)
      sum[c] = mOutput[c].ExtendSamples(ready);
    bool first = true;
    for (const auto& stage : mStages)
    {
      if (stage->mLeadSilence > 0)
      {
        // The leading silence fed at the first Add is dropped here once, before the stage's output
        // is read.
        stage->Advance(stage->mLeadSilence);
        stage->mLeadSilence = 0;
      }
      double* const* parts = stage->GetOutput();
      for (int c = 0; c < channels; ++c)
      {
        if (!sum[c]) continue;
        // A channel the stage does not process counts as silence: the first stage writes zeros for
        // it, and later stages add nothing.
        const double* part = c < stage->mProcChannels ? parts[c] : nullptr;
        if (first)
        {
          if (part)
            std::copy(part, part + ready, sum[c]);
          else
            std::fill(sum[c], sum[c] + ready, 0.0);
        }
        else if (part)
        {
          for (std::int32_t n = 0; n < ready; ++n)
            sum[c][n] += part[n];
        }
      }
      first = false;
      // Each stage drops what was summed, so the next Avail reads only new output.
      stage->Advance(ready);
    }
  }
  // The queue may still hold sums from earlier calls that were not advanced past.
  return std::min(wanted, mOutput[0].AvailableSamples());
}

bool PartitionedConvolutionEngine::ConvolveStagedBlockInto(double* block, bool loud, double* const* outputs,
                                                           std::int32_t channels) noexcept
{
  // A single stage starts at the impulse's start with no leading silence, so the first block after
  // SetImpulse or Reset needs nothing fed before it.
  if (mStages.size() != 1 || mStages.front()->mLeadSilence != 0 || mStages.front()->mStageOffset != 0 ||
      mOutput[0].AvailableBytes() != 0 || mOutput[1].AvailableBytes() != 0)
    return false;
  if (!mStages.front()->ConvolveStagedBlockInto(block, loud, outputs, channels)) return false;
  mChannels = channels;
  mFeedSilence = false;
  mPassThrough = false;
  return true;
}

double* const* PartitionedConvolutionEngine::GetOutput() noexcept
{
  // With pass-through the pointers come from the stage; otherwise they come from the front of each
  // queue.
  double* const* stageOutput = mPassThrough ? mStages.front()->GetOutput() : nullptr;
  for (int c = 0; c < std::min(mChannels, 2); ++c)
    mOutputPtrs[c] = stageOutput ? stageOutput[c] : mOutput[c].FrontSamples();
  return mOutputPtrs;
}

void PartitionedConvolutionEngine::Advance(std::int32_t samples) noexcept
{
  if (mChannels <= 0) return;
  if (mPassThrough)
  {
    mStages.front()->Advance(samples);
    return;
  }
  for (int c = 0; c < std::min(mChannels, 2); ++c)
    mOutput[c].Consume(samples * kSampleBytes);
}

void PartitionedConvolutionEngine::Reset() noexcept
{
  for (const auto& stage : mStages)
    stage->Reset();
  mOutput[0].Empty();
  mOutput[1].Empty();
  // Like a fresh SetImpulse, this makes the next Add feed the leading silence and offsets again.
  mFeedSilence = true;
  mPassThrough = false;
}
