#include "dsp/FftTiltEngine.h"

#include "dsp/FftTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr double kLn2 = 0.6931471805599453;
constexpr int kChannels = 2;

// The convolver's set-up for the engine's impulses of N taps: a known block size of 4N and a latency
// of 1 allowed give one stage of transform size 2N, partition N and latency N.
constexpr std::int32_t KnownBlockSize(std::int32_t n)
{
  return 4 * n;
}
constexpr std::int32_t kLatencyAllowed = 1;

// For k < n: the delay line's sample leaves for output[k] and input[k] takes its place. The line
// belongs to the engine and overlaps neither the input nor the output.
void ExchangeWithLine(double* __restrict line, const double* input, double* output, std::uint32_t n) noexcept
{
  for (std::uint32_t k = 0; k < n; ++k)
  {
    const double y = line[k];
    line[k] = input[k];
    output[k] = y;
  }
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
  for (int c = 0; c < kChannels; ++c)
  {
    mDelayLines[c].assign(n, 0.0);
    mTransformBuffers[c].resize(2 * n);
    mGainSpectra[c].resize(2 * n);
    mLogSpectra[c].resize(2 * n);
    mImpulses[c].assign(n, 0.0);
  }
  mCepstrumWork.resize(2 * n);
  mFoldWindow.resize(n);
  mMagnitudes.resize(n);
  // log2 of every bin index of the gain law, a constant of N: computed here once, as the gain law
  // would compute it in every block.
  mBinLog2.resize(n / 2 + 1);
  for (std::size_t k = 0; k <= n / 2; ++k)
    mBinLog2[k] = k == 0 ? 0.0 : std::log(static_cast<double>(k)) / kLn2;

  mSlope = 0.0;
  mLinearPhase = filterMode == 0;

  // Starting impulse: a unit impulse, in the middle of the block for linear phase.
  const std::size_t unitAt = mLinearPhase ? n / 2 : 0;
  for (int c = 0; c < kChannels; ++c)
    mImpulses[c][unitAt] = 1.0;
  mImpulseBuffer.SetNumChannels(2);
  if (mImpulseBuffer.SetLength(blockSize) != blockSize) throw std::bad_alloc();
  for (int c = 0; c < kChannels; ++c)
    std::copy(mImpulses[c].begin(), mImpulses[c].end(), mImpulseBuffer.mChannelData[c].begin());
  mConvolver.SetImpulse(mImpulseBuffer, 0, KnownBlockSize(blockSize), 0, 0, kLatencyAllowed, true);

  // One silent block through the convolver brings its queues and work area to their working size here,
  // on the set-up thread, rather than in the first audio block; Reset then restarts the stream from
  // silence exactly as a fresh convolver would.
  const double* silence[kChannels] = {mDelayLines[0].data(), mDelayLines[1].data()};
  mConvolver.Add(silence, blockSize, kChannels);
  mConvolver.Avail(blockSize, true);
  mConvolver.Advance(blockSize);
  mConvolver.Reset();

  mEnabled = true;
}

void FftTiltEngine::FreeBuffers() noexcept
{
  mEnabled = false;
  for (int c = 0; c < kChannels; ++c)
  {
    FftDoubleArray().swap(mDelayLines[c]);
    FftDoubleArray().swap(mTransformBuffers[c]);
    FftDoubleArray().swap(mGainSpectra[c]);
    FftDoubleArray().swap(mLogSpectra[c]);
    FftDoubleArray().swap(mImpulses[c]);
  }
  FftDoubleArray().swap(mCepstrumWork);
  FftDoubleArray().swap(mFoldWindow);
  FftDoubleArray().swap(mMagnitudes);
  FftDoubleArray().swap(mBinLog2);
}

void FftTiltEngine::ProcessBuffers(const double* const* inputs, double* const* outputs, std::uint32_t frames,
                                   int channels) noexcept
{
  if (!mEnabled || (channels != 1 && channels != 2) || static_cast<std::int32_t>(frames) <= 0) return;
  double* lines[kChannels] = {mDelayLines[0].data(), mDelayLines[1].data()};
  const std::int32_t n = mBlockSize;
  std::uint32_t i = 0;
  while (i < frames)
  {
    if (mWritePos >= n)
    {
      ProcessFrame(lines, lines, n);
      mWritePos = 0;
    }
    // Every input sample leaves the delay line exactly N samples after it entered.
    const std::uint32_t run = std::min<std::uint32_t>(frames - i, static_cast<std::uint32_t>(n - mWritePos));
    // Channel by channel, which reads every input sample before the output sample at the same
    // position is written, so an output may be its own input.
    ExchangeWithLine(lines[0] + mWritePos, inputs[0] + i, outputs[0] + i, run);
    if (channels == 2)
      ExchangeWithLine(lines[1] + mWritePos, inputs[1] + i, outputs[1] + i, run);
    else
      std::fill_n(lines[1] + mWritePos, run, 0.0);
    mWritePos += static_cast<std::int32_t>(run);
    i += run;
  }
}

void FftTiltEngine::ProcessFrame(double* const* inputs, double* const* outputs, std::int32_t frames) noexcept
{
  const std::int32_t bigN = mBlockSize, half = bigN / 2;

  // The pivot bin: the bin of the centre frequency, at least bin 1.
  const double binWidth = mSampleRate * 0.5 / half;
  double pivot = std::trunc(mCenterFrequency / binWidth);
  if (!(pivot >= 1.0)) // also catches NaN
    pivot = 1.0;
  const double pivotLog2 = std::log(pivot) / kLn2;

  // Gain law, limit, channel select, both spectra real and even; the unit-gain factor.
  double gainSum = 0.0;
  const double* binLog2 = mBinLog2.data();
  for (std::int32_t k = 0; k <= half; ++k)
  {
    const double g = std::exp2((binLog2[k] - pivotLog2) * mSlope / 6.0);
    const double f = (g < 1.0 || !mLimitSpectrum) ? g : 1.0;
    const double a = (mChannelSelect == 0 || mChannelSelect == 1) ? f : 1.0;
    const double b = (mChannelSelect == 0 || mChannelSelect == 2) ? f : 1.0;
    gainSum += (a + b) / 2.0;
    const double gains[kChannels] = {a, b};
    for (int c = 0; c < kChannels; ++c)
    {
      double* spectrum = mGainSpectra[c].data();
      spectrum[2 * k] = gains[c];
      spectrum[2 * k + 1] = 0.0;
      if (k > 0 && k < half)
      {
        spectrum[2 * (bigN - k)] = gains[c];
        spectrum[2 * (bigN - k) + 1] = 0.0;
      }
    }
  }
  mUnitGainFactor = gainSum / (half + 1);

  // Both channels usually get the same gains (both filtered, or neither): the second channel's
  // design then gives exactly the first's numbers, so it is copied instead of computed again.
  const std::size_t spectrumBytes = 2 * static_cast<std::size_t>(bigN) * sizeof(double);
  const bool sameGains = std::memcmp(mGainSpectra[0].data(), mGainSpectra[1].data(), spectrumBytes) == 0;
  const int designed = sameGains ? 1 : kChannels;

  // "NP": same magnitudes, minimum phase.
  if (!mLinearPhase)
  {
    for (int c = 0; c < designed; ++c)
    {
      double* gain = mGainSpectra[c].data();
      double* logSpectrum = mLogSpectra[c].data();
      double* magnitudes = mMagnitudes.data();
      for (std::int32_t k = 0; k < bigN; ++k)
      {
        magnitudes[k] = std::hypot(gain[2 * k], gain[2 * k + 1]);
        logSpectrum[2 * k] = std::log(magnitudes[k]);
        logSpectrum[2 * k + 1] = 0.0;
      }
      MakeMinimumPhase(logSpectrum, bigN, mFoldWindow.data());
      for (std::int32_t k = 0; k < bigN; ++k)
      {
        const double phase = logSpectrum[2 * k + 1];
        const double magnitude = magnitudes[k];
        gain[2 * k] = magnitude * std::cos(phase);
        gain[2 * k + 1] = -magnitude * std::sin(phase);
      }
    }
    if (sameGains)
    {
      std::copy(mLogSpectra[0].begin(), mLogSpectra[0].end(), mLogSpectra[1].begin());
      std::copy(mGainSpectra[0].begin(), mGainSpectra[0].end(), mGainSpectra[1].begin());
    }
  }

  // To the time domain; "LP" rotates by N/2 so the zero-phase impulse becomes causal. The rotation
  // writes each tap straight to its place, without a temporary array.
  const std::int32_t* order = FftPermuteTable(bigN);
  const double scale = 1.0 / bigN;
  const std::int32_t rotation = mLinearPhase ? half : 0;
  for (int c = 0; c < designed; ++c)
  {
    const double* gain = mGainSpectra[c].data();
    double* transform = mTransformBuffers[c].data();
    for (std::int32_t k = 0; k < bigN; ++k)
    {
      transform[2 * order[k]] = gain[2 * k] * scale;
      transform[2 * order[k] + 1] = gain[2 * k + 1] * scale;
    }
    FftTransform(transform, bigN, 1);
    // Sample j goes to (j + rotation) mod N.
    double* impulse = mImpulses[c].data();
    for (std::int32_t j = 0; j < bigN - rotation; ++j)
      impulse[j + rotation] = transform[2 * j];
    for (std::int32_t j = bigN - rotation; j < bigN; ++j)
      impulse[j + rotation - bigN] = transform[2 * j];
  }
  if (sameGains)
  {
    std::copy(mTransformBuffers[0].begin(), mTransformBuffers[0].end(), mTransformBuffers[1].begin());
    std::copy(mImpulses[0].begin(), mImpulses[0].end(), mImpulses[1].begin());
  }

  // Swap the impulses under the running convolution.
  for (int c = 0; c < kChannels; ++c)
    std::copy(mImpulses[c].begin(), mImpulses[c].end(), mImpulseBuffer.mChannelData[c].begin());
  mConvolver.UpdateImpulse(mImpulseBuffer, 0, KnownBlockSize(bigN), 0, 0, kLatencyAllowed, true);

  // Convolve the block (both channels, separately even when equal); keep the block length when
  // fewer samples come back.
  mConvolver.Add(inputs, frames, kChannels);
  const std::int32_t ready = std::min(mConvolver.Avail(frames, true), frames);
  double* const* convolved = mConvolver.GetOutput();
  for (int c = 0; c < kChannels; ++c)
  {
    std::fill(outputs[c], outputs[c] + (frames - ready), 0.0);
    if (convolved[c])
      std::copy(convolved[c], convolved[c] + ready, outputs[c] + (frames - ready));
    else
      std::fill(outputs[c] + (frames - ready), outputs[c] + frames, 0.0);
  }
  mConvolver.Advance(ready);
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
