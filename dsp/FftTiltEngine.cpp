#include "dsp/FftTiltEngine.h"

#include "dsp/ConvolutionKernels.h"
#include "dsp/FftTransform.h"
#include "dsp/LinearPhaseFill.h"
#include "dsp/TiltGainLaw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr double kLn2 = 0.6931471805599453;
constexpr double kPi = 3.141592653589793;
// Impulses whose samples all stay within this are silence to the convolver.
constexpr double kImpulseSilence = 1e-15;
constexpr int kChannels = 2;

// The convolver's set-up for the engine's impulses of N taps: a known block size of 4N and a latency
// of 1 allowed give one stage of transform size 2N, partition N and latency N.
constexpr std::int32_t KnownBlockSize(std::int32_t n)
{
  return 4 * n;
}
constexpr std::int32_t kLatencyAllowed = 1;

// One part (0 real, 1 imaginary) of n interleaved complex values moves out to part[] (leaving silence
// in the block), or from part[] into the block, flushed as the block's values are. Returns the block's
// loud parts after the move.
template <int Part>
int MovePart(double* __restrict block, double* __restrict part, std::int32_t n, bool out, int loud) noexcept
{
  constexpr int partLoud = Part == 0 ? kLoudReal : kLoudImaginary;
  if (out)
  {
    for (std::int32_t k = 0; k < n; ++k)
    {
      part[k] = block[2 * k + Part];
      block[2 * k + Part] = 0.0;
    }
    return loud & ~partLoud;
  }
  bool partIsLoud = false;
  for (std::int32_t k = 0; k < n; ++k)
  {
    const double value = ConvolutionFlush(part[k]);
    block[2 * k + Part] = value;
    partIsLoud = partIsLoud || std::abs(value) > kConvolutionInputSilence;
  }
  return partIsLoud ? loud | partLoud : loud & ~partLoud;
}
} // namespace

FftTiltEngine::~FftTiltEngine()
{
  FreeBuffers();
}

void FftTiltEngine::Setup(int qualityIndex, int filterMode, double sampleRate)
{
  const std::int32_t n = static_cast<unsigned>(qualityIndex) <= 4u ? kQualityBlockSizes[qualityIndex] : 512;
  AllocateBuffers(n, filterMode, sampleRate);
}

void FftTiltEngine::AllocateBuffers(int blockSize, int filterMode, double sampleRate)
{
  // Enabled only once every array exists, so a failed allocation leaves an engine that does nothing.
  mEnabled = false;
  mSampleRate = sampleRate;
  mWritePos = 0;
  mBlockSize = blockSize;
  FreeBuffers();
  FftInit();

  const std::size_t n = static_cast<std::size_t>(blockSize);
  // Blocks collect interleaved, as the convolver transforms them, in buffers of its transform's size.
  mCollecting.assign(4 * n, 0.0);
  mCollected.assign(4 * n, 0.0);
  mCollectingLoud = mCollectedLoud = 0;
  for (int c = 0; c < kChannels; ++c)
  {
    mPassedCollecting[c].assign(n, 0.0);
    mPassedCollected[c].assign(n, 0.0);
    mCollectingPassed[c] = mCollectedPassed[c] = false;
    mPassTails[c].assign(n / 2, 0.0);
    mBlocks[c].assign(n, 0.0);
    mFallbackLines[c].assign(n, 0.0);
  }
  mBinGains.resize(n / 2 + 1);
  mEvenBins.resize(n / 2 + 1);
  mTransformBuffer.resize(2 * n);
  mLogSpectrum.resize(2 * n);
  mCepstrumWork.resize(2 * n);
  mFoldWindow.resize(n);
  // log2 of every bin index of the gain law, a constant of N: computed here once, as the gain law
  // would compute it in every design.
  mBinLog2.resize(n / 2 + 1);
  for (std::size_t k = 0; k <= n / 2; ++k)
    mBinLog2[k] = k == 0 ? 0.0 : std::log(static_cast<double>(k)) / kLn2;
  // Which bin the FFT's order puts at each position, folded onto 0 ... N/2 (the spectra are even), so
  // that a design fills its spectra in order; the same for the half-size transform of the linear-phase
  // design, with the twiddle e^(2 pi i k / N) of each bin k < N/2.
  mFoldedBinAt.resize(n);
  const std::int32_t* order = FftPermuteTable(blockSize);
  for (std::int32_t k = 0; k < blockSize; ++k)
    mFoldedBinAt[static_cast<std::size_t>(order[k])] = std::min(k, blockSize - k);
  const std::int32_t half = blockSize / 2;
  mHalfBinAt.resize(n / 2);
  mHalfTwiddles.resize(n);
  const std::int32_t* halfOrder = FftPermuteTable(half);
  for (std::int32_t k = 0; k < half; ++k)
  {
    const std::size_t position = static_cast<std::size_t>(halfOrder[k]);
    mHalfBinAt[position] = k;
    const double angle = 2.0 * kPi * k / blockSize;
    mHalfTwiddles[2 * position] = std::cos(angle);
    mHalfTwiddles[2 * position + 1] = std::sin(angle);
  }

  mSlope = 0.0;
  mLinearPhase = filterMode == 0;
  mDesignValid = false;
  mPassed[0] = mPassed[1] = false;
  mPassTailDue[0] = mPassTailDue[1] = false;
  // Before the first block the output is silence.
  mBlockOutput[0] = mBlocks[0].data();
  mBlockOutput[1] = mBlocks[1].data();

  // Starting impulse: a unit impulse, in the middle of the block for linear phase.
  mImpulseBuffer.SetNumChannels(1);
  if (mImpulseBuffer.SetLength(blockSize) != blockSize) throw std::bad_alloc();
  std::vector<double>& impulse = mImpulseBuffer.mChannelData[0];
  std::fill(impulse.begin(), impulse.end(), 0.0);
  impulse[mLinearPhase ? n / 2 : 0] = 1.0;
  mConvolver.SetImpulse(mImpulseBuffer, 0, KnownBlockSize(blockSize), 0, 0, kLatencyAllowed, true);

  // One silent block through the convolver brings its queues and work area to their working size here,
  // on the set-up thread, rather than in the first audio block; Reset then restarts the stream from
  // silence exactly as a fresh convolver would.
  const double* silence[kChannels] = {mBlocks[0].data(), mBlocks[1].data()};
  mConvolver.Add(silence, blockSize, kChannels);
  mConvolver.Avail(blockSize, true);
  mConvolver.Advance(blockSize);
  mConvolver.Reset();

  mEnabled = true;
}

void FftTiltEngine::FreeBuffers() noexcept
{
  mEnabled = false;
  mBlockOutput[0] = mBlockOutput[1] = nullptr;
  FftDoubleArray().swap(mCollecting);
  FftDoubleArray().swap(mCollected);
  for (int c = 0; c < kChannels; ++c)
  {
    FftDoubleArray().swap(mPassedCollecting[c]);
    FftDoubleArray().swap(mPassedCollected[c]);
    FftDoubleArray().swap(mPassTails[c]);
    FftDoubleArray().swap(mBlocks[c]);
    FftDoubleArray().swap(mFallbackLines[c]);
  }
  FftDoubleArray().swap(mBinGains);
  FftDoubleArray().swap(mEvenBins);
  FftDoubleArray().swap(mTransformBuffer);
  FftDoubleArray().swap(mLogSpectrum);
  FftDoubleArray().swap(mCepstrumWork);
  FftDoubleArray().swap(mFoldWindow);
  FftDoubleArray().swap(mBinLog2);
  std::vector<std::int32_t>().swap(mFoldedBinAt);
  std::vector<std::int32_t>().swap(mHalfBinAt);
  FftDoubleArray().swap(mHalfTwiddles);
}

void FftTiltEngine::ProcessBuffers(const double* const* inputs, double* const* outputs, std::uint32_t frames,
                                   int channels) noexcept
{
  if (!mEnabled || (channels != 1 && channels != 2) || static_cast<std::int32_t>(frames) <= 0) return;
  const std::int32_t n = mBlockSize;
  std::uint32_t i = 0;
  while (i < frames)
  {
    if (mWritePos >= n)
    {
      // The block is complete: it is convolved now, while the next one collects.
      StartNextBlock();
      if (frames - i >= static_cast<std::uint32_t>(n))
      {
        // The next block comes whole in this call: its input is taken first (an output may be its own
        // input), then the complete block's output goes straight to the outputs.
        Collect(inputs, channels, i, n);
        double* destination[kChannels] = {outputs[0] + i, channels == 2 ? outputs[1] + i : nullptr};
        // Two channels given one output: the second channel's samples end there, as when they are
        // copied one after the other.
        if (destination[1] == destination[0]) destination[0] = nullptr;
        ProcessFrame(destination);
        mWritePos = n;
        i += static_cast<std::uint32_t>(n);
        continue;
      }
      ProcessFrame(nullptr);
    }
    // Every input sample leaves exactly N samples after it entered. The input is taken before the
    // output is written, so an output may be its own input.
    const std::uint32_t run = std::min<std::uint32_t>(frames - i, static_cast<std::uint32_t>(n - mWritePos));
    Collect(inputs, channels, i, static_cast<std::int32_t>(run));
    std::copy_n(mBlockOutput[0] + mWritePos, run, outputs[0] + i);
    if (channels == 2) std::copy_n(mBlockOutput[1] + mWritePos, run, outputs[1] + i);
    mWritePos += static_cast<std::int32_t>(run);
    i += run;
  }
}

void FftTiltEngine::StartNextBlock() noexcept
{
  mCollecting.swap(mCollected);
  mCollectedLoud = mCollectingLoud;
  mCollectingLoud = 0;
  for (int c = 0; c < kChannels; ++c)
  {
    mPassedCollecting[c].swap(mPassedCollected[c]);
    mCollectedPassed[c] = mCollectingPassed[c];
    // A channel the last design left unfiltered most likely stays so: it collects apart, and enters
    // the convolution as silence without a pass of its own.
    mCollectingPassed[c] = mPassed[c];
  }
  mWritePos = 0;
}

void FftTiltEngine::Collect(const double* const* inputs, int channels, std::uint32_t at,
                            std::int32_t count) noexcept
{
  const double* input[kChannels] = {inputs[0] + at, channels == 2 ? inputs[1] + at : nullptr};
  const double* part[kChannels] = {nullptr, nullptr};
  for (int c = 0; c < kChannels; ++c)
  {
    if (!mCollectingPassed[c])
    {
      part[c] = input[c];
      continue;
    }
    double* passed = mPassedCollecting[c].data() + mWritePos;
    if (input[c])
      std::copy_n(input[c], count, passed);
    else
      std::fill_n(passed, count, 0.0);
  }
  mCollectingLoud |= ConvolutionActiveKernels().mInterleave(mCollecting.data() + 2 * mWritePos, part[0],
                                                            part[1], count, kConvolutionInputSilence);
}

bool FftTiltEngine::DesignIsCurrent() const noexcept
{
  // A NaN setting never compares equal: such a design is made again in every block, as it always was.
  return mDesignValid && mSlope == mDesignedSlope && mCenterFrequency == mDesignedCenterFrequency &&
         mLimitSpectrum == mDesignedLimitSpectrum && mChannelSelect == mDesignedChannelSelect;
}

void FftTiltEngine::ProcessFrame(double* const* destination) noexcept
{
  const std::int32_t n = mBlockSize;
  if (!DesignIsCurrent()) Design();

  // The block collected interleaved and flushed: channel 0 in the real parts, channel 1 in the
  // imaginary ones, and a channel that was unfiltered when the block began apart, as silence in the
  // block. Where the design changed that, the channel moves in or out of the block now.
  double* block = mCollected.data();
  int loud = mCollectedLoud;
  if (mPassed[0] != mCollectedPassed[0])
    loud = MovePart<0>(block, mPassedCollected[0].data(), n, mPassed[0], loud);
  if (mPassed[1] != mCollectedPassed[1])
    loud = MovePart<1>(block, mPassedCollected[1].data(), n, mPassed[1], loud);

  // Convolve the block, both channels in one transform, into the outputs or the engine's own blocks.
  double* wet[kChannels];
  for (int c = 0; c < kChannels; ++c)
    wet[c] = destination && destination[c] ? destination[c] : mBlocks[c].data();
  if (!mConvolver.ConvolveStagedBlockInto(block, loud != 0, wet, kChannels)) ConvolveQueued(block, wet);

  for (int c = 0; c < kChannels; ++c)
  {
    AddPassedInput(c, mPassedCollected[c].data(), wet[c]);
    mBlockOutput[c] = wet[c];
  }
}

void FftTiltEngine::ConvolveQueued(const double* block, double* const* wet) noexcept
{
  // The convolver's general way, for a convolver that does not take staged blocks (the engine's own
  // set-up always gives it one that does): the block as two channels through its queues. When fewer
  // samples than a block come back (only when its queues could not grow), the block keeps its length,
  // silence first.
  const std::int32_t n = mBlockSize;
  for (int c = 0; c < kChannels; ++c)
    for (std::int32_t k = 0; k < n; ++k)
      mFallbackLines[c][static_cast<std::size_t>(k)] = block[2 * k + c];
  const double* lines[kChannels] = {mFallbackLines[0].data(), mFallbackLines[1].data()};
  mConvolver.AddInPlace(lines, n, kChannels);
  const std::int32_t ready = std::max(std::min(mConvolver.Avail(n, true), n), 0);
  double* const* convolved = mConvolver.GetOutput();
  for (int c = 0; c < kChannels; ++c)
  {
    const std::int32_t available = ready > 0 && convolved[c] ? ready : 0;
    std::fill(wet[c], wet[c] + (n - available), 0.0);
    if (available > 0) std::copy(convolved[c], convolved[c] + available, wet[c] + (n - available));
  }
  mConvolver.Advance(ready);
}

void FftTiltEngine::AddPassedInput(int c, const double* input, double* output) noexcept
{
  // An unfiltered channel is the input delayed by the impulse's centre: N/2 for linear phase, the
  // first part of which falls into the next block, and 0 for minimum phase. Its samples are flushed
  // as the convolver flushes what it convolves, so that a sample that is not finite is silence on
  // either way.
  const std::int32_t n = mBlockSize, delay = mLinearPhase ? n / 2 : 0;
  const ConvolutionKernelSet& kernels = ConvolutionActiveKernels();
  double* tail = mPassTails[c].data();
  if (mPassTailDue[c] && output) kernels.mAddFlushed(output, tail, delay);
  mPassTailDue[c] = false;
  if (!mPassed[c]) return;
  if (output) kernels.mAddFlushed(output + delay, input, n - delay);
  if (delay > 0)
  {
    // Kept as it came; flushed when it is added.
    std::copy(input + (n - delay), input + n, tail);
    mPassTailDue[c] = true;
  }
}

void FftTiltEngine::Design() noexcept
{
  const std::int32_t bigN = mBlockSize, half = bigN / 2;
  mDesignValid = true;
  mDesignedSlope = mSlope;
  mDesignedCenterFrequency = mCenterFrequency;
  mDesignedLimitSpectrum = mLimitSpectrum;
  mDesignedChannelSelect = mChannelSelect;

  // The pivot bin: the bin of the centre frequency, at least bin 1.
  const double binWidth = mSampleRate * 0.5 / half;
  double pivot = std::trunc(mCenterFrequency / binWidth);
  if (!(pivot >= 1.0)) // also catches NaN
    pivot = 1.0;
  const double pivotLog2 = std::log(pivot) / kLn2;

  // Gain law and limit; bin 0 gets the gain of bin 1 through its log2 of 0.
  const TiltGainLawResult law =
      TiltGainLaw(mBinGains.data(), mBinLog2.data(), half + 1, pivotLog2, mSlope, mLimitSpectrum);

  // Channel select; a channel with a gain of 1 in every bin passes unfiltered.
  const bool filters0 = mChannelSelect == 0 || mChannelSelect == 1;
  const bool filters1 = mChannelSelect == 0 || mChannelSelect == 2;
  mPassed[0] = !filters0 || law.flat;
  mPassed[1] = !filters1 || law.flat;

  // The unit-gain factor: the mean over bins 0 ... N/2 of both channels' gains, an unfiltered channel
  // counting with 1 in every bin.
  const double bins = half + 1;
  const int filtered = (filters0 ? 1 : 0) + (filters1 ? 1 : 0);
  mUnitGainFactor = filtered == 2 ? law.sum / bins : (filtered == 1 ? (law.sum + bins) / 2.0 / bins : 1.0);

  // Nothing to convolve when neither channel is filtered.
  if (mPassed[0] && mPassed[1]) return;
  double* impulse = mImpulseBuffer.mChannelData[0].data();
  if (mLinearPhase)
  {
    DesignLinearPhase(impulse);
    // The convolver's spectrum of the impulse, most of it known from the gains (see below), unless the
    // impulse holds samples that are not finite (the convolver flushes them) or is silence to it: those
    // take its own way. Gains that are not negative peak at the centre of their zero-phase impulse
    // (no sum of them with weights of at most 1 exceeds their plain sum), and their finite sum bounds
    // every sample, so neither needs a look at the whole impulse.
    if (std::isfinite(law.sum) && std::abs(impulse[bigN / 2]) > kImpulseSilence &&
        mConvolver.RewriteSinglePartition(2 * bigN,
                                          [this](double* partition)
                                          {
                                            TransformLinearPhase(partition);
                                            return true;
                                          }))
      return;
  }
  else
    DesignMinimumPhase(impulse);
  mConvolver.UpdateImpulse(mImpulseBuffer, 0, KnownBlockSize(bigN), 0, 0, kLatencyAllowed, true);
}

void FftTiltEngine::DesignLinearPhase(double* impulse) noexcept
{
  // The gains G, a real and even spectrum, to the time domain: h = the inverse transform of G / N, real
  // and even. Its even and odd samples come as the real and imaginary parts of one transform of size
  // N/2, of Z(k) = (G(k) + G(k + N/2) + i e^(2 pi i k / N) (G(k) - G(k + N/2))) / N, k < N/2, where
  // G(k + N/2) = G(N/2 - k). The zero-phase impulse is then rotated by N/2 to become causal, symmetric
  // around sample N/2.
  const std::int32_t bigN = mBlockSize, half = bigN / 2;
  const double scale = 1.0 / bigN;
  double* z = mTransformBuffer.data();
  LinearPhaseFillActive().mHalfSpectrum(z, mBinGains.data(), mHalfBinAt.data(), mHalfTwiddles.data(), half,
                                        scale);
  FftTransform(z, half, 1);
  // z now holds h[0], h[1], ... in order; sample j goes to (j + N/2) mod N.
  std::copy(z + half, z + bigN, impulse);
  std::copy(z, z + half, impulse + half);
}

void FftTiltEngine::TransformLinearPhase(double* partition) noexcept
{
  // The convolver's spectrum of the impulse: the transform, at size S = 2N, of the impulse scaled by
  // 1/S and padded with zeros. Its even bins are the transform at size N, which undoes the design: bin
  // 2m is G(m) (-1)^m / S, the sign from the rotation by N/2. Only the odd bins need transforms (the
  // impulse is real, so one of size N/2 serves for all of them).
  const std::int32_t bigN = mBlockSize, half = bigN / 2, size = 2 * bigN;
  const double scale = 1.0 / size;
  FftForwardPaddedRealOddBins(partition, mImpulseBuffer.mChannelData[0].data(), scale, size);
  // A bin and its mirror N - m have the same parity, so the folded bin gives the sign.
  const double* gains = mBinGains.data();
  double* evenBins = mEvenBins.data();
  for (std::int32_t m = 0; m <= half; m += 2)
    evenBins[m] = gains[m] * scale;
  for (std::int32_t m = 1; m <= half; m += 2)
    evenBins[m] = -gains[m] * scale;
  LinearPhaseFillActive().mRealGather(partition, evenBins, mFoldedBinAt.data(), bigN);
}

void FftTiltEngine::DesignMinimumPhase(double* impulse) noexcept
{
  // Same magnitudes, minimum phase: the log magnitudes folded through the cepstrum give ln|G| - i theta;
  // the spectrum |G| (cos theta - i sin theta), scaled by 1/N in the FFT's order, goes to the time domain.
  const std::int32_t bigN = mBlockSize, half = bigN / 2;
  const double* gains = mBinGains.data();
  double* logSpectrum = mLogSpectrum.data();
  for (std::int32_t k = 0; k < bigN; ++k)
  {
    logSpectrum[2 * k] = std::log(std::abs(gains[k <= half ? k : bigN - k]));
    logSpectrum[2 * k + 1] = 0.0;
  }
  MakeMinimumPhase(logSpectrum, bigN, mFoldWindow.data());
  const std::int32_t* order = FftPermuteTable(bigN);
  const double scale = 1.0 / bigN;
  double* transform = mTransformBuffer.data();
  for (std::int32_t k = 0; k < bigN; ++k)
  {
    const double phase = logSpectrum[2 * k + 1];
    const double magnitude = std::abs(gains[k <= half ? k : bigN - k]);
    transform[2 * order[k]] = magnitude * std::cos(phase) * scale;
    transform[2 * order[k] + 1] = -magnitude * std::sin(phase) * scale;
  }
  FftTransform(transform, bigN, 1);
  for (std::int32_t j = 0; j < bigN; ++j)
    impulse[j] = transform[2 * j];
}

void FftTiltEngine::MakeMinimumPhase(double* x, int n, double* window) noexcept
{
  double* work = mCepstrumWork.data();
  const std::int32_t* order = FftPermuteTable(n);

  // 1-2. N times the real cepstrum, in natural order.
  std::copy(x, x + 2 * n, work);
  FftTransform(work, n, 0);
  for (int k = 0; k < n; ++k)
  {
    x[2 * k] = work[2 * order[k]];
    x[2 * k + 1] = work[2 * order[k] + 1];
  }

  // 3-4. Fold the anticausal half onto the causal half.
  std::fill(window, window + n, 0.0);
  window[0] = 1.0;
  window[n / 2] = 1.0;
  if (n >= 4) std::fill(window + 1, window + n / 2, 2.0);
  for (int k = 0; k < n; ++k)
  {
    x[2 * k] *= window[k];
    x[2 * k + 1] *= window[k];
  }

  // 5-6. Back to the frequency domain: ln|G| - i theta.
  std::copy(x, x + 2 * n, work);
  const double scale = 1.0 / n;
  for (int k = 0; k < n; ++k)
  {
    x[2 * order[k]] = work[2 * k] * scale;
    x[2 * order[k] + 1] = work[2 * k + 1] * scale;
  }
  FftTransform(x, n, 1);
}
