#include "dsp/FftTiltEngine.h"

#include "dsp/FftTransform.h"

#include <algorithm>
#include <cmath>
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
    double* line0 = lines[0] + mWritePos;
    double* line1 = lines[1] + mWritePos;
    if (channels == 2)
    {
      for (std::uint32_t k = 0; k < run; ++k)
      {
        const double y0 = line0[k];
        line0[k] = inputs[0][i + k];
        outputs[0][i + k] = y0;
        const double y1 = line1[k];
        line1[k] = inputs[1][i + k];
        outputs[1][i + k] = y1;
      }
    }
    else
    {
      for (std::uint32_t k = 0; k < run; ++k)
      {
        const double y0 = line0[k];
        line0[k] = inputs[0][i + k];
        line1[k] = 0.0;
        outputs[0][i + k] = y0;
      }
    }
    mWritePos += static_cast<std::int32_t>(run);
    i += run;
  }
}

void FftTiltEngine::ProcessFrame(double* const* inputs, double* const* outputs, std::int32_t frames) noexcept
{
  const std::int32_t bigN = mBlockSize, half = bigN / 2;

  // 1. Pivot bin.
  const double binWidth = mSampleRate * 0.5 / half;
  double pivot = std::trunc(mCenterFrequency / binWidth);
  if (!(pivot >= 1.0)) // also catches NaN
    pivot = 1.0;
  const double pivotLog2 = std::log(pivot) / kLn2;

  // 2-6. Gain law, limit, channel select, both spectra real and even; the unit-gain factor.
  double gainSum = 0.0;
  for (std::int32_t k = 0; k <= half; ++k)
  {
    const double binLog2 = k == 0 ? 0.0 : std::log(static_cast<double>(k)) / kLn2;
    const double g = std::exp2((binLog2 - pivotLog2) * mSlope / 6.0);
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

  // 7. "NP": same magnitudes, minimum phase.
  if (!mLinearPhase)
  {
    for (int c = 0; c < kChannels; ++c)
    {
      double* gain = mGainSpectra[c].data();
      double* logSpectrum = mLogSpectra[c].data();
      for (std::int32_t k = 0; k < bigN; ++k)
      {
        logSpectrum[2 * k] = std::log(std::hypot(gain[2 * k], gain[2 * k + 1]));
        logSpectrum[2 * k + 1] = 0.0;
      }
      MakeMinimumPhase(logSpectrum, bigN, mFoldWindow.data());
      for (std::int32_t k = 0; k < bigN; ++k)
      {
        const double phase = logSpectrum[2 * k + 1];
        const double magnitude = std::hypot(gain[2 * k], gain[2 * k + 1]);
        gain[2 * k] = magnitude * std::cos(phase);
        gain[2 * k + 1] = -magnitude * std::sin(phase);
      }
    }
  }

  // 8-10. To the time domain; "LP" rotates by N/2 so the zero-phase impulse becomes causal. The rotation
  // writes each tap straight to its place, without a temporary array.
  const std::int32_t* order = FftPermuteTable(bigN);
  const double scale = 1.0 / bigN;
  const std::int32_t rotation = mLinearPhase ? half : 0;
  for (int c = 0; c < kChannels; ++c)
  {
    const double* gain = mGainSpectra[c].data();
    double* transform = mTransformBuffers[c].data();
    for (std::int32_t k = 0; k < bigN; ++k)
    {
      transform[2 * order[k]] = gain[2 * k] * scale;
      transform[2 * order[k] + 1] = gain[2 * k + 1] * scale;
    }
    FftTransform(transform, bigN, 1);
    double* impulse = mImpulses[c].data();
    for (std::int32_t j = 0; j < bigN; ++j)
      impulse[(j + rotation) % bigN] = transform[2 * j];
  }

  // 11. Swap the impulses under the running convolution.
  for (int c = 0; c < kChannels; ++c)
    std::copy(mImpulses[c].begin(), mImpulses[c].end(), mImpulseBuffer.mChannelData[c].begin());
  mConvolver.UpdateImpulse(mImpulseBuffer, 0, KnownBlockSize(bigN), 0, 0, kLatencyAllowed, true);

  // 12-15. Convolve the block (both channels, separately even when equal); keep the block length when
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
