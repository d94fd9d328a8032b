#include "dsp/ConvolutionEngine.h"

#include "dsp/ConvolutionKernels.h"
#include "dsp/FftTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr std::int32_t kSampleBytes = static_cast<std::int32_t>(sizeof(double));
// Largest transform the engine chooses by itself.
constexpr std::int64_t kMaxAutoFftSize = 524288;
// Impulse partitions whose samples all stay within this are never used.
constexpr double kImpulseSilence = 1e-15;
// Input blocks whose values all stay within this are not transformed; also the tolerance within which
// two channels count as carrying the same input.
constexpr double kInputSilence = kConvolutionInputSilence;

// Pointer to the last samples of a queue, just appended.
double* Tail(SampleQueue& queue, std::int32_t samples) noexcept
{
  return queue.FrontSamples() + (queue.AvailableSamples() - samples);
}

// The first bytes of a queue as samples: in place when they lie in one piece, else copied to staging.
const double* ReadBlock(const BlockQueue& queue, double* staging, std::int32_t bytes) noexcept
{
  if (const void* inPlace = queue.Peek(bytes)) return static_cast<const double*>(inPlace);
  queue.CopyOut(staging, bytes);
  return staging;
}

const double* Channel(const double* const* buffers, int c) noexcept
{
  return buffers ? buffers[c] : nullptr;
}

// sum over k of a[k] * b[k], in four running sums.
double Dot(const double* a, const double* b, std::int32_t count) noexcept
{
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  std::int32_t k = 0;
  for (; k + 4 <= count; k += 4)
  {
    s0 += a[k] * b[k];
    s1 += a[k + 1] * b[k + 1];
    s2 += a[k + 2] * b[k + 2];
    s3 += a[k + 3] * b[k + 3];
  }
  for (; k < count; ++k)
    s0 += a[k] * b[k];
  return (s0 + s1) + (s2 + s3);
}
} // namespace

ConvolutionEngine::ConvolutionEngine()
{
  FftInit();
}

std::int32_t ConvolutionEngine::PartitionCount() const noexcept
{
  if (mFftSize <= 0) return 0;
  const std::int32_t p = mFftSize / 2;
  return p > 0 ? static_cast<std::int32_t>((static_cast<std::int64_t>(mImpulseLength) + p - 1) / p) : 0;
}

std::int32_t ConvolutionEngine::SetImpulse(const ImpulseBuffer& impulse, std::int32_t fftSize,
                                           std::int32_t offset, std::int32_t maxLength, bool bruteForce,
                                           bool keepChannels, bool clear)
{
  const int channels = std::clamp<std::int32_t>(impulse.mNumChannels, 1, 2);
  // A negative offset would read in front of the impulse; it skips nothing.
  const std::int64_t start = std::max<std::int32_t>(offset, 0);

  // 1. Section length per channel.
  std::int64_t length[2] = {0, 0};
  std::int64_t longest = 0;
  for (int x = 0; x < channels; ++x)
  {
    length[x] = static_cast<std::int64_t>(impulse.mChannelData[x].size()) - start;
    if (maxLength != 0) length[x] = std::min<std::int64_t>(length[x], maxLength);
    longest = std::max(longest, length[x]);
  }
  mImpulseLength = static_cast<std::int32_t>(longest);

  // 2. Two identical channels become one, unless asked to keep them apart.
  mImpulseChannels = channels;
  const std::vector<double>& first = impulse.mChannelData[0];
  const std::vector<double>& second = impulse.mChannelData[1];
  if (channels == 2 && !keepChannels && second.size() == first.size() &&
      (first.empty() || std::memcmp(second.data(), first.data(), first.size() * sizeof(double)) == 0))
    mImpulseChannels = 1;

  // 3. Direct mode: the section in reverse order.
  if (bruteForce)
  {
    mFftSize = 0;
    for (int x = 0; x < mImpulseChannels; ++x)
    {
      FftDoubleArray& reversed = mImpulseSpectra[x];
      if (length[x] <= 0)
      {
        reversed.clear();
        continue;
      }
      const double* source = impulse.mChannelData[x].data() + start;
      reversed.resize(static_cast<std::size_t>(length[x]));
      for (std::int64_t k = 0; k < length[x]; ++k)
        reversed[static_cast<std::size_t>(k)] = source[length[x] - 1 - k];
    }
    if (clear)
    {
      mBorrowedBytes = mBorrowedUsed[0] = mBorrowedUsed[1] = 0;
      for (int s = 0; s < 2; ++s)
      {
        mInput[s].Clear();
        mDirectHistory[s].Empty();
        mOutput[s].Empty();
      }
    }
    return 0;
  }

  // 4. Transform size.
  std::int64_t size = fftSize;
  if (fftSize <= 0)
  {
    // Beyond the largest transform the FFT does nothing, so the cap never exceeds it.
    const std::int64_t cap = fftSize <= -16 ? -2 * static_cast<std::int64_t>(fftSize) : kMaxAutoFftSize;
    size = 32;
    while (size < 2 * longest && size < cap && size < kMaxAutoFftSize)
      size *= 2;
  }
  mFftSize = static_cast<std::int32_t>(size);
  const std::int32_t s = mFftSize, p = s / 2, partitions = PartitionCount();

  // 5. Partitions: scaled by 1/S, the paired channel in the imaginary part, transformed unless silent.
  const double scale = 1.0 / s;
  for (int x = 0; x < mImpulseChannels; ++x)
  {
    FftDoubleArray& spectra = mImpulseSpectra[x];
    spectra.resize(2 * static_cast<std::size_t>(partitions) * s);
    mImpulseFlags[x].resize(static_cast<std::size_t>(partitions));
    const std::vector<double>& own = impulse.mChannelData[x];
    const std::vector<double>* paired = x < mImpulseChannels - 1 ? &impulse.mChannelData[x + 1] : nullptr;
    std::int64_t remaining = length[x];
    std::int64_t position = start;
    for (std::int32_t v = 0; v < partitions; ++v)
    {
      const std::int64_t count = std::max<std::int64_t>(std::min<std::int64_t>(remaining, p), 0);
      double* part = spectra.data() + 2 * static_cast<std::size_t>(v) * s;
      double a = 0, b = 0;
      if (!paired || static_cast<std::size_t>(position + count) <= paired->size())
        ConvolutionActiveKernels().mScaleInterleave(
            part, own.data() + position, paired ? paired->data() + position : nullptr, count, scale, a, b);
      else
        for (std::int64_t k = 0; k < count; ++k)
        {
          // A shorter paired channel reads as zeros past its end.
          const std::size_t at = static_cast<std::size_t>(position + k);
          const double re = own[at];
          const double im = at < paired->size() ? (*paired)[at] : 0.0;
          a = std::max(a, std::abs(re));
          b = std::max(b, std::abs(im));
          part[2 * k] = ConvolutionFlush(scale * re);
          part[2 * k + 1] = ConvolutionFlush(scale * im);
        }
      // A partition holds at most P samples: the transform of the padded partition needs only the rest
      // of its lower half zeroed.
      std::fill(part + 2 * count, part + 2 * static_cast<std::size_t>(p), 0.0);
      if (a > kImpulseSilence || b > kImpulseSilence)
      {
        mImpulseFlags[x][static_cast<std::size_t>(v)] = a > kImpulseSilence ? kSignal : kSharedOnly;
        FftForwardPadded(part, s);
      }
      else
        mImpulseFlags[x][static_cast<std::size_t>(v)] = kSilent;
      remaining -= count;
      position += count;
    }
  }
  mWork.resize(4 * static_cast<std::size_t>(s));
  if (mSilence.size() < static_cast<std::size_t>(p)) mSilence.assign(static_cast<std::size_t>(p), 0.0);
  mProductInputs.resize(static_cast<std::size_t>(partitions));
  mProductPartitions.resize(static_cast<std::size_t>(partitions));
  return p;
}

void ConvolutionEngine::InitLayout(std::int32_t channels) noexcept
{
  mProcChannels = channels;
  mHistoryPos[0] = mHistoryPos[1] = 0;
  const std::int32_t s = mFftSize, p = s / 2, partitions = PartitionCount();
  const bool hasImpulse = partitions > 0 && mImpulseLength > 0;
  std::int64_t pending[2];
  for (int slot = 0; slot < 2; ++slot)
    pending[slot] = static_cast<std::int64_t>(mOutput[slot].AvailableBytes()) + mInput[slot].Available();

  for (int slot = 0; slot < 2; ++slot)
  {
    const bool inUse = slot < channels;
    if (inUse)
    {
      // Without an impulse, queued input passes through unchanged.
      const std::int32_t queued = mInput[slot].Available();
      if (queued > 0 && !hasImpulse && mOutput[slot].Append(nullptr, queued))
      {
        mInput[slot].CopyOut(mOutput[slot].Front() + (mOutput[slot].AvailableBytes() - queued), queued);
        mInput[slot].Clear();
      }
      // Both channels keep the same amount of data in flight.
      if (slot == 1 && pending[1] < pending[0])
        mOutput[1].Append(nullptr, static_cast<std::int32_t>(pending[0] - pending[1]));
    }
    else
    {
      mInput[slot].Clear();
      mOutput[slot].Empty();
    }
    try
    {
      mInputFlags[slot].assign(static_cast<std::size_t>(partitions), kSilent);
      if (inUse)
      {
        mInputSpectra[slot].assign(2 * static_cast<std::size_t>(partitions) * s, 0.0);
        mOverlap[slot].assign(static_cast<std::size_t>(p), 0.0);
      }
      else
      {
        mInputSpectra[slot].clear();
        mOverlap[slot].clear();
      }
    }
    catch (const std::bad_alloc&)
    {
      // Without its ring the channel is left out of processing: silence instead of a crash.
      mInputSpectra[slot].clear();
      mOverlap[slot].clear();
    }
  }
}

void ConvolutionEngine::AddInPlace(const double* const* buffers, std::int32_t frames,
                                   std::int32_t channels) noexcept
{
  if (channels < 1 || channels > 2 || mFftSize <= 0)
  {
    Add(buffers, frames, channels);
    return;
  }
  QueueBorrowed();
  if (channels != mProcChannels) InitLayout(channels);
  const std::int32_t p = mFftSize / 2;
  bool borrow = frames > 0 && frames % p == 0 && PartitionCount() > 0 && mImpulseLength > 0 &&
                mSilence.size() >= static_cast<std::size_t>(p);
  for (int c = 0; c < channels && borrow; ++c)
    borrow = !mInputSpectra[c].empty() && !mOverlap[c].empty() && mInput[c].Available() == 0;
  if (!borrow)
  {
    Add(buffers, frames, channels);
    return;
  }
  for (int c = 0; c < channels; ++c)
  {
    mBorrowed[c] = Channel(buffers, c);
    mBorrowedUsed[c] = 0;
  }
  mBorrowedBytes = frames * kSampleBytes;
}

void ConvolutionEngine::QueueBorrowed() noexcept
{
  if (mBorrowedBytes == 0) return;
  for (int c = 0; c < std::min(mProcChannels, 2); ++c)
  {
    const std::int32_t rest = mBorrowedBytes - mBorrowedUsed[c];
    if (rest > 0)
      mInput[c].Add(mBorrowed[c] ? mBorrowed[c] + mBorrowedUsed[c] / kSampleBytes : nullptr, rest);
  }
  mBorrowed[0] = mBorrowed[1] = nullptr;
  mBorrowedBytes = 0;
  mBorrowedUsed[0] = mBorrowedUsed[1] = 0;
}

bool ConvolutionEngine::ConvolveStagedBlockInto(double* block, bool loud, double* const* outputs,
                                                std::int32_t channels) noexcept
{
  const std::int32_t s = mFftSize, p = s / 2;
  if (s <= 0 || PartitionCount() != 1 || mImpulseLength <= 0 || channels != mProcChannels || channels < 1 ||
      channels > 2 || (channels == 2 && mImpulseChannels != 1) || mBorrowedBytes != 0)
    return false;
  for (int c = 0; c < channels; ++c)
    if (mInput[c].Available() != 0 || mOutput[c].AvailableBytes() != 0 || mInputSpectra[c].empty() ||
        mOverlap[c].empty())
      return false;
  // The block takes the ring's slot as one read from the queues would (a single partition: nothing
  // reads it later), its flag telling whether it was transformed.
  for (int c = 0; c < channels; ++c)
    AdvanceRing(c);
  if (mInputFlags[0].size() == 1) mInputFlags[0][0] = loud ? kSignal : kSilent;
  double* out1 = channels == 2 ? outputs[1] : nullptr;
  double* overlap1 = channels == 2 ? mOverlap[1].data() : nullptr;
  if (loud && (mImpulseFlags[0].size() != 1 || mImpulseFlags[0][0] >= kSignal))
  {
    FftConvolvePadded(block, mImpulseSpectra[0].data(), s, outputs[0], mOverlap[0].data(), out1, overlap1);
    return true;
  }
  // Nothing to transform: the block is the tail of the last one.
  for (int c = 0; c < channels; ++c)
  {
    double* overlap = mOverlap[c].data();
    if (outputs[c]) std::copy(overlap, overlap + p, outputs[c]);
    std::fill(overlap, overlap + p, 0.0);
  }
  return true;
}

std::int32_t ConvolutionEngine::InputBytes(int c) const noexcept
{
  return mInput[c].Available() + (mBorrowedBytes - mBorrowedUsed[c]);
}

const double* ConvolutionEngine::FrontBlock(int c, double* staging, std::int32_t bytes) const noexcept
{
  // Queued input comes first; borrowed input is taken only once the queue is empty, and always in whole
  // blocks.
  if (mInput[c].Available() > 0) return ReadBlock(mInput[c], staging, bytes);
  return mBorrowed[c] ? mBorrowed[c] + mBorrowedUsed[c] / kSampleBytes : mSilence.data();
}

void ConvolutionEngine::ConsumeBlock(int c, std::int32_t bytes) noexcept
{
  if (mInput[c].Available() > 0)
    mInput[c].Advance(bytes);
  else
    mBorrowedUsed[c] += bytes;
}

void ConvolutionEngine::Add(const double* const* buffers, std::int32_t frames, std::int32_t channels) noexcept
{
  if (channels < 1 || channels > 2) return;
  QueueBorrowed();
  frames = std::max<std::int32_t>(frames, 0);
  if (mFftSize <= 0)
  {
    AddDirect(buffers, frames, channels);
    return;
  }
  if (channels != mProcChannels) InitLayout(channels);
  const std::int32_t bytes = frames * kSampleBytes;
  if (PartitionCount() > 0 && mImpulseLength > 0)
  {
    for (int c = 0; c < channels; ++c)
      if (!mInputSpectra[c].empty() && !mOverlap[c].empty()) mInput[c].Add(Channel(buffers, c), bytes);
  }
  else
  {
    for (int c = 0; c < channels; ++c)
      mOutput[c].Append(Channel(buffers, c), bytes);
  }
}

void ConvolutionEngine::AddDirect(const double* const* buffers, std::int32_t frames,
                                  std::int32_t channels) noexcept
{
  mProcChannels = channels;
  const std::int32_t bytes = frames * kSampleBytes;
  for (int c = 0; c < channels; ++c)
  {
    const int i = c < mImpulseChannels ? c : c - mImpulseChannels;
    const FftDoubleArray& reversed = mImpulseSpectra[i];
    const std::int32_t taps = static_cast<std::int32_t>(reversed.size());
    const double* input = Channel(buffers, c);
    if (taps == 0)
    {
      mOutput[c].Append(input, bytes);
      continue;
    }
    SampleQueue& history = mDirectHistory[c];
    if (history.AvailableSamples() < taps)
      history.Append(nullptr, (taps - history.AvailableSamples()) * kSampleBytes);
    history.Append(input, bytes);
    if (!mOutput[c].Append(nullptr, bytes))
    {
      history.Consume(bytes);
      continue;
    }
    double* y = Tail(mOutput[c], frames);
    const std::int32_t held = history.AvailableSamples();
    const double* x = history.FrontSamples();
    if (held < taps + frames || !x)
      std::fill(y, y + frames, 0.0); // the history could not grow: silence rather than a read outside it
    else
      for (std::int32_t j = 0; j < frames; ++j)
        y[j] = Dot(reversed.data(), x + (held - frames + j - taps + 1), taps);
    history.Consume(bytes);
  }
}

void ConvolutionEngine::AdvanceRing(int channel) noexcept
{
  const std::int32_t partitions = PartitionCount();
  std::int32_t h = mHistoryPos[channel] + 1;
  if (h >= partitions) h = 0;
  mHistoryPos[channel] = h;
}

std::int32_t ConvolutionEngine::MinAvailable() const noexcept
{
  std::int32_t available = mOutput[0].AvailableSamples();
  for (int c = 1; c < std::min(mProcChannels, 2); ++c)
    available = std::min(available, mOutput[c].AvailableSamples());
  return available;
}

std::int32_t ConvolutionEngine::Avail(std::int32_t wanted, bool noSharedInput) noexcept
{
  const std::int32_t available = ProcessBlocks(wanted, noSharedInput);
  // Nothing the caller handed over in place is read after this call.
  QueueBorrowed();
  return available;
}

std::int32_t ConvolutionEngine::ProcessBlocks(std::int32_t wanted, bool noSharedInput) noexcept
{
  if (mFftSize <= 0) return mOutput[0].AvailableSamples();
  if (mProcChannels <= 0) return wanted;
  const std::size_t workSize = 4 * static_cast<std::size_t>(mFftSize);
  if (mWork.size() != workSize)
  {
    try
    {
      mWork.resize(workSize);
    }
    catch (const std::bad_alloc&)
    {
      return MinAvailable();
    }
  }
  for (int c = 0; c < std::min(mProcChannels, 2);)
  {
    if (mInputSpectra[c].empty() || mOverlap[c].empty())
    {
      ++c;
      continue;
    }
    const bool paired = mImpulseChannels == 1 && c + 1 < mProcChannels && !mInputSpectra[c + 1].empty() &&
                        !mOverlap[c + 1].empty() && InputBytes(c) == InputBytes(c + 1) &&
                        mOutput[c].AvailableBytes() == mOutput[c + 1].AvailableBytes();
    ProcessChannel(c, paired, wanted, noSharedInput);
    c += paired ? 2 : 1;
  }
  return MinAvailable();
}

void ConvolutionEngine::ProcessChannel(int c, bool paired, std::int32_t wanted, bool noSharedInput) noexcept
{
  const std::int32_t s = mFftSize, p = s / 2, partitions = PartitionCount();
  const std::size_t slotDoubles = 2 * static_cast<std::size_t>(s);
  const std::int32_t blockBytes = p * kSampleBytes;
  const int i = std::min(c, mImpulseChannels - 1);
  bool sharedAllowed = !noSharedInput && !paired;
  const bool silentList = partitions >= 1 && mInputFlags[c].size() == static_cast<std::size_t>(partitions);
  const bool useImpulseFlags = mImpulseFlags[i].size() == static_cast<std::size_t>(partitions);
  double* work = mWork.data();
  const ConvolutionKernelSet& kernels = ConvolutionActiveKernels();

  while (InputBytes(c) >= blockBytes)
  {
    if (mOutput[c].AvailableSamples() >= wanted) break;

    // The newest slot of the ring. Blocks are read where they are held; only a block that spans two of
    // the queue's pieces is staged in the work area first.
    AdvanceRing(c);
    const std::int32_t h = mHistoryPos[c];
    double* slot = mInputSpectra[c].data() + static_cast<std::size_t>(h) * slotDoubles;
    const double* block = FrontBlock(c, work, blockBytes);

    // Fill the slot: paired (x0 + i x1), or the real block with an optional shared-input check.
    bool shared = false;
    bool signal = false;
    if (paired)
    {
      AdvanceRing(c + 1);
      const double* next = FrontBlock(c + 1, work + slotDoubles, blockBytes);
      signal = kernels.mInterleave(slot, block, next, p, kInputSilence) != 0;
      ConsumeBlock(c + 1, blockBytes);
    }
    else
    {
      bool candidate = false;
      if (sharedAllowed && c + 1 < mProcChannels && i < mImpulseChannels - 1 &&
          InputBytes(c + 1) >= blockBytes)
      {
        const double* next = FrontBlock(c + 1, work + slotDoubles, blockBytes);
        candidate = true;
        for (std::int32_t k = 0; k < p && candidate; ++k)
          candidate = std::abs(next[k] - block[k]) <= kInputSilence;
        sharedAllowed = candidate; // a failed comparison ends the attempts for this call
      }
      signal = kernels.mInterleave(slot, block, nullptr, p, kInputSilence) != 0;
      if (candidate) shared = partitions == 1 || (silentList && RingMatchesNextChannel(c, h));
    }
    ConsumeBlock(c, blockBytes);

    const std::uint8_t blockFlag = !signal ? kSilent : (shared ? kSharedOnly : kSignal);
    if (silentList) mInputFlags[c][static_cast<std::size_t>(h)] = blockFlag;

    // With a single partition a block's spectrum is needed for this block only (no later block reads
    // the ring, no shared copy is made): transform, product and inverse transform run as one pass over
    // the slot, straight into the outputs.
    if (signal && partitions == 1 && !shared && (!useImpulseFlags || mImpulseFlags[i][0] >= kSignal))
    {
      const bool both = paired;
      FftConvolvePadded(slot, mImpulseSpectra[i].data(), s, mOutput[c].ExtendSamples(p), mOverlap[c].data(),
                        both ? mOutput[c + 1].ExtendSamples(p) : nullptr,
                        both ? mOverlap[c + 1].data() : nullptr);
      continue;
    }

    // The transform of the zero-padded block, which needs no padding written; silent blocks under a
    // silent list are not transformed (and never read), without one they count as they stand.
    if (signal)
      FftForwardPadded(slot, s);
    else if (!silentList)
      std::fill(slot + 2 * static_cast<std::size_t>(p), slot + slotDoubles, 0.0);

    // A shared block also completes the next channel's ring.
    std::uint8_t required = kSignal;
    if (shared)
    {
      ConsumeBlock(c + 1, blockBytes);
      AdvanceRing(c + 1);
      const std::int32_t h1 = mHistoryPos[c + 1];
      std::copy(slot, slot + slotDoubles,
                mInputSpectra[c + 1].data() + static_cast<std::size_t>(h1) * slotDoubles);
      // The next channel reads this slot as its own block later on, so its silent list must tell
      // whether the copy holds a transformed block.
      std::vector<std::uint8_t>& nextFlags = mInputFlags[c + 1];
      if (nextFlags.size() == static_cast<std::size_t>(partitions))
        nextFlags[static_cast<std::size_t>(h1)] = signal ? kSignal : kSilent;
      required = kSharedOnly;
    }

    // Sum of products over the partitions, then back to the time domain.
    int products = 0;
    const double* partitionsBase = mImpulseSpectra[i].data();
    for (std::int32_t v = 0; v < partitions; ++v)
    {
      if (useImpulseFlags && mImpulseFlags[i][static_cast<std::size_t>(v)] < required) continue;
      const std::int32_t g = ((h - v) % partitions + partitions) % partitions;
      if (silentList && mInputFlags[c][static_cast<std::size_t>(g)] == kSilent) continue;
      mProductInputs[static_cast<std::size_t>(products)] =
          mInputSpectra[c].data() + static_cast<std::size_t>(g) * slotDoubles;
      mProductPartitions[static_cast<std::size_t>(products)] =
          partitionsBase + static_cast<std::size_t>(v) * slotDoubles;
      ++products;
    }
    // Back to the time domain and overlap-add: the first half completes this block, the second half
    // waits for the next. A single product goes through the transform and into the outputs in one.
    const bool both = paired || shared;
    double* out = mOutput[c].ExtendSamples(p);
    double* out1 = both ? mOutput[c + 1].ExtendSamples(p) : nullptr;
    double* overlap1 = both ? mOverlap[c + 1].data() : nullptr;
    if (products == 1)
    {
      FftInverseProductOverlapAdd(work, mProductInputs[0], mProductPartitions[0], s, out, mOverlap[c].data(),
                                  out1, overlap1);
      continue;
    }
    if (products > 1)
    {
      FftComplexMulSum(work, mProductInputs.data(), mProductPartitions.data(), products, s);
      FftTransform(work, s, 1);
    }
    else
      std::fill(work, work + slotDoubles, 0.0);
    kernels.mOverlapAdd(out, mOverlap[c].data(), out1, overlap1, work, p);
  }
}

bool ConvolutionEngine::RingMatchesNextChannel(int c, std::int32_t h) const noexcept
{
  // One transform serves both channels only when every older block in channel c's ring equals the next
  // channel's block of the same time: a shared block, or a block silent on both channels. A block that
  // was silent on channel c alone would drop the next channel's tail from the sum.
  const std::int32_t partitions = PartitionCount();
  const std::vector<std::uint8_t>& own = mInputFlags[c];
  const std::vector<std::uint8_t>& next = mInputFlags[c + 1];
  if (next.size() != own.size()) return false;
  for (std::int32_t back = 1; back < partitions; ++back)
  {
    const std::size_t g = static_cast<std::size_t>((h - back + partitions) % partitions);
    if (own[g] == kSignal || (own[g] == kSilent && next[g] != kSilent)) return false;
  }
  return true;
}

double* const* ConvolutionEngine::GetOutput() noexcept
{
  for (int c = 0; c < std::min(mProcChannels, 2); ++c)
    mOutputPtrs[c] = mOutput[c].FrontSamples();
  return mOutputPtrs;
}

void ConvolutionEngine::Advance(std::int32_t samples) noexcept
{
  for (int c = 0; c < std::min(mProcChannels, 2); ++c)
    mOutput[c].Consume(samples * kSampleBytes);
}

void ConvolutionEngine::PadOutput(std::int32_t samples, std::int32_t channels) noexcept
{
  if (samples <= 0) return;
  for (int c = 0; c < std::min({channels, mProcChannels, 2}); ++c)
    mOutput[c].Append(nullptr, samples * kSampleBytes);
}

void ConvolutionEngine::Reset() noexcept
{
  mBorrowedBytes = mBorrowedUsed[0] = mBorrowedUsed[1] = 0;
  for (int slot = 0; slot < 2; ++slot)
  {
    mHistoryPos[slot] = 0;
    mInput[slot].Clear();
    mDirectHistory[slot].Empty();
    mOutput[slot].Empty();
    std::fill(mInputFlags[slot].begin(), mInputFlags[slot].end(), kSilent);
    std::fill(mInputSpectra[slot].begin(), mInputSpectra[slot].end(), 0.0);
    std::fill(mOverlap[slot].begin(), mOverlap[slot].end(), 0.0);
  }
}

void ConvolutionEngine::RequestReinit() noexcept
{
  mProcChannels = -1;
}
