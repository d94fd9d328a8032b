// The signal path of CorvelV2 around its tilt engines, and its latency.
#include "core/CorvelV2.h"
#include "core/HostIdentification.h"
#include "core/OutputStage.h"
#include "dsp/TiltBankPair.h"

#include <algorithm>
#include <cmath>

namespace
{
// Shelf gain of the "ZD" banks per dB per octave of slope, and their Q.
constexpr double kBankGainPerSlopeDb = 2.5;
constexpr double kBankQ = 0.7;
// ln(10) / 20: exp(dB x this) is the linear gain.
constexpr double kDbToLinearExponent = 0.11512925464970228;
// Below this gain the output is silent.
constexpr double kSilentGainDb = -144.0;

// Coefficient that closes a gap tenfold every `seconds`.
double TenfoldCoefficient(double seconds, double sampleRate)
{
  return std::pow(10.0, -1.0 / (seconds * sampleRate));
}

// Hosts that take a latency change at once, from the parameter-change handler.
bool ReportsLatencyOnParameterChange(int hostId, EAPI api)
{
  switch (hostId)
  {
  case kHostFL:
  case kHostLogic:
  case kHostGarageBand:
  case kHostStudioOne:
  case kHostWaveform:
  case kHostSadie:
    return true;
  case kHostAbletonLive:
    return api == kAPIVST2;
  default:
    return false;
  }
}

// The channel mode on the processed pair, alike for every filter mode: "Left" and "Right" process
// one side and let the other through dry; "Mid" and "Side" processed the encoded pair, which is
// decoded back to left and right here. Decoding needs the pair; a single channel is its own mid and
// keeps its wet signal.
// The wet pair after the channel mode, over a block: "Left" and "Right" pass the other channel's dry
// signal as its wet one, and a two-channel block in "Mid" or "Side" decodes the processed Mid/Side
// pair back to left and right. Points wl and wr at the engine's own buffers where nothing changes,
// else at the scratch pair s0 and s1.
void ApplyChannelMode(int32_t channelMode, bool twoChannel, const double* w0, const double* w1,
                      const double* d0, const double* d1, double* s0, double* s1, int nFrames,
                      const double*& wl, const double*& wr) noexcept
{
  wl = w0;
  wr = w1;
  switch (channelMode)
  {
  case kChanLeft:
    wr = d1;
    break;
  case kChanRight:
    wl = d0;
    break;
  case kChanMid:
  case kChanSide:
    if (twoChannel)
    {
      for (int i = 0; i < nFrames; ++i)
      {
        const double mid = w0[i];
        const double side = w1[i];
        s0[i] = mid + side;
        s1[i] = mid - side;
      }
      wl = s0;
      wr = s1;
    }
    break;
  default:
    break;
  }
}

// "Unit Gain" in the FFT modes: the wet pair divided by the engine's unit-gain factor, into the
// scratch pair (which may already hold the pair).
void DivideByUnitGain(double unitGain, double* s0, double* s1, int nFrames, const double*& wl,
                      const double*& wr) noexcept
{
  for (int i = 0; i < nFrames; ++i)
  {
    const double left = wl[i];
    const double right = wr[i];
    s0[i] = left / unitGain;
    s1[i] = right / unitGain;
  }
  wl = s0;
  wr = s1;
}

} // namespace

void CorvelV2::InitDSP()
{
  const double fs = mLastSampleRate;
  mClipEnvelope.store(0.0, std::memory_order_relaxed);
  mClipAttackCoef = TenfoldCoefficient(0.001, fs);
  mClipReleaseCoef = TenfoldCoefficient(0.5, fs);
  mSamplesPerRefresh = static_cast<int32_t>(0.1 * fs);
  mRefreshCounter = 0;
  mMixSmoothed = 0.0;
  mMixCoef = TenfoldCoefficient(0.05, fs);
  mSlopeMinDb = -6.0;
  mSlopeMaxDb = 6.0;
  mSlopeDb = 0.0;
  mRefreshPeriodMs = 100.0;
  ForceFilterBankRedesign();
  ConfigureFilterBanks();
  mTiltEngine = std::make_unique<FftTiltEngine>();
  mTiltEngine->Setup(mQuality, mFilterMode.load(std::memory_order_relaxed), fs);
  WriteEngineFields();
  for (DryDelayLine& line : mDryDelayLines)
    line.Allocate();
  AllocateBlockBuffers();
  AlignDryDelays(CalcLatency());
}

void CorvelV2::OnReset()
{
  bool reportDue = false;
  {
    std::lock_guard<std::mutex> lock(mProcessMutex);
    const double sampleRate = GetSampleRate();
    // A NaN compares unequal, so it counts as a change.
    if (!(sampleRate == mLastSampleRate) || GetBlockSize() != mLastBlockSize)
    {
      mLastSampleRate = sampleRate;
      mLastBlockSize = GetBlockSize();
      reportDue = ResetDSP();
    }
  }
  // Reported outside the lock: the host may call back into the plug-in.
  if (reportDue) ReportLatency(*this, mPendingLatency.load(std::memory_order_relaxed));
}

bool CorvelV2::ResetDSP()
{
  const double fs = mLastSampleRate;
  mSamplesPerRefresh = static_cast<int32_t>(mRefreshPeriodMs * 0.001 * fs);
  mRefreshCounter = 0;
  mMixCoef = TenfoldCoefficient(0.05, fs);
  mClipAttackCoef = TenfoldCoefficient(0.001, fs);
  mClipReleaseCoef = TenfoldCoefficient(0.5, fs);
  ForceFilterBankRedesign();
  ConfigureFilterBanks();
  mTiltEngine->Setup(mQuality, mFilterMode.load(std::memory_order_relaxed), fs);
  WriteEngineFields();
  AllocateBlockBuffers();
  const int32_t latency = CalcLatency();
  AlignDryDelays(latency);
  mPendingLatency.store(latency, std::memory_order_relaxed);
  return latency != GetLatency();
}

void CorvelV2::ForceFilterBankRedesign()
{
  for (TiltFilterBank& bank : mFilterBanks)
  {
    bank.mBankType = 0;
    bank.mOrder = 0;
    bank.mCompensationActive = false;
    bank.Reset();
  }
}

void CorvelV2::ConfigureTilt()
{
  ConfigureFilterBanks();
  WriteEngineFields();
}

void CorvelV2::ConfigureFilterBanks()
{
  for (TiltFilterBank& bank : mFilterBanks)
    bank.Configure(kBankTilt, 0, false, false, mCenterFreq, kBankGainPerSlopeDb * mSlopeDb, kBankQ,
                   mLastSampleRate);
}

void CorvelV2::WriteEngineFields()
{
  mTiltEngine->mSlope = mSlopeDb;
  mTiltEngine->mCenterFrequency = mCenterFreq;
  mTiltEngine->mLimitSpectrum = mLimitSpectrum != 0;
  if (mChannelMode >= kChanStereo && mChannelMode <= kChanSide)
    mTiltEngine->mChannelSelect = kChannelSelectByMode[mChannelMode];
}

void CorvelV2::AllocateBlockBuffers()
{
  const size_t frames = static_cast<size_t>(std::max({mLastBlockSize, GetBlockSize(), 1}));
  for (std::vector<double>& buffer : mEncodeBuffers)
    buffer.assign(frames, 0.0);
  mSpareEngineOutput.assign(frames, 0.0);
  for (std::vector<double>& buffer : mDryBuffers)
    buffer.assign(frames, 0.0);
  for (std::vector<double>& buffer : mWetBuffers)
    buffer.assign(frames, 0.0);
}

int32_t CorvelV2::CalcLatency() const
{
  const int32_t filterMode = mFilterMode.load(std::memory_order_relaxed);
  if (filterMode != kFilterModeLP && filterMode != kFilterModeNP) return 0;
  // The convolver's block, plus half a block for the centred impulse of the linear-phase design.
  return mTiltEngine->mConvolver.GetLatency() + (mTiltEngine->mLinearPhase ? mTiltEngine->mBlockSize / 2 : 0);
}

void CorvelV2::AlignDryDelays(int32_t latency)
{
  for (DryDelayLine& line : mDryDelayLines)
    if (line.mDelay != latency) line.mDelay = std::min(line.mCapacity, latency);
}

void CorvelV2::RefreshLatency()
{
  int32_t latency = 0;
  {
    std::lock_guard<std::mutex> lock(mProcessMutex);
    latency = CalcLatency();
  }
  mPendingLatency.store(latency, std::memory_order_relaxed);
  if (ReportsLatencyOnParameterChange(GetHostId(), GetAPI()) && latency != GetLatency())
    ReportLatency(*this, latency);
}

void CorvelV2::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  const int32_t pending = mPendingLatency.load(std::memory_order_relaxed);
  if (GetHostId() == kHostProTools && pending != GetLatency()) ReportLatency(*this, pending);

  std::lock_guard<std::mutex> lock(mProcessMutex);
  const int nIn = NInChansConnected();
  const int nOut = NOutChansConnected();
  // The encode buffers hold one maximum block; a longer block (which the plug-in base never hands
  // over) would be processed in pieces.
  const int maxPiece = static_cast<int>(mEncodeBuffers[0].size());
  if (nFrames == 0) ProcessKernel(inputs, outputs, 0, nIn, nOut);
  for (int offset = 0; offset < nFrames;)
  {
    const int n = std::min(maxPiece, nFrames - offset);
    double* in[2] = {inputs[0] + offset, inputs[nIn == 2 ? 1 : 0] + offset};
    double* out[2] = {outputs[0] + offset, outputs[nOut == 2 ? 1 : 0] + offset};
    ProcessKernel(in, out, n, nIn, nOut);
    offset += n;
  }

  mRefreshCounter += nFrames;
  if (mRefreshCounter >= mSamplesPerRefresh)
  {
    // A refresh period of 0 samples (rates below 10 Hz) refreshes with every block.
    mRefreshCounter = mSamplesPerRefresh > 0 ? mRefreshCounter % mSamplesPerRefresh : 0;
    mClipLedUpdate.store(true, std::memory_order_relaxed);
  }
}

void CorvelV2::RunFilterBanks(const double* in0, const double* in1, double* wet0, double* wet1, int nFrames,
                              bool midSide) noexcept
{
  // Both banks run on every sample whatever the channel mode, on the Mid/Side pair when it applies.
  if (midSide)
  {
    for (int i = 0; i < nFrames; ++i)
    {
      const double a = in0[i];
      const double b = in1[i];
      wet0[i] = (a + b) * 0.5;
      wet1[i] = (a - b) * 0.5;
    }
    in0 = wet0;
    in1 = wet1;
  }
  TiltFilterBank& bank0 = mFilterBanks[0];
  TiltFilterBank& bank1 = mFilterBanks[1];
  if (IsPlainTiltBank(bank0) && IsPlainTiltBank(bank1))
  {
    ProcessTiltBankPair(bank0, bank1, in0, in1, wet0, wet1, nFrames);
    return;
  }
  for (int i = 0; i < nFrames; ++i)
  {
    const double y0 = bank0.ProcessSample(in0[i]);
    wet1[i] = bank1.ProcessSample(in1[i]);
    wet0[i] = y0;
  }
}

void CorvelV2::ProcessKernel(double** inputs, double** outputs, int nFrames, int nIn, int nOut) noexcept
{
  const double* in0 = inputs[0];
  const double* in1 = nIn == 2 ? inputs[1] : in0;
  double* out0 = outputs[0];
  double* out1 = nOut == 2 ? outputs[1] : out0;
  const bool twoChannel = nIn != 1 && nOut != 1;
  const bool midSide = twoChannel && (mChannelMode == kChanMid || mChannelMode == kChanSide);
  const double gainDb = mGainDb.load(std::memory_order_relaxed);

  OutputStage stage{};
  stage.monitorMode = mMonitorMode.load(std::memory_order_relaxed);
  stage.mixTarget = mBypass.load(std::memory_order_relaxed) == 1
                        ? 0.0
                        : mMixPercent.load(std::memory_order_relaxed) / 100.0;
  stage.mixCoef = mMixCoef;
  stage.mixSmoothed = mMixSmoothed;
  stage.gain = gainDb > kSilentGainDb ? std::exp(gainDb * kDbToLinearExponent) : 0.0;
  stage.clipAttackCoef = mClipAttackCoef;
  stage.clipReleaseCoef = mClipReleaseCoef;
  stage.clipEnvelope = mClipEnvelope.load(std::memory_order_relaxed);
  stage.clipProtection = mClipProtection.load(std::memory_order_relaxed) != 0;

  const int32_t filterMode = mFilterMode.load(std::memory_order_relaxed);
  if (filterMode == kFilterModeLP || filterMode == kFilterModeNP)
  {
    const double* engineIn[2] = {in0, in1};
    if (midSide)
    {
      double* mid = mEncodeBuffers[0].data();
      double* side = mEncodeBuffers[1].data();
      for (int i = 0; i < nFrames; ++i)
      {
        mid[i] = (in0[i] + in1[i]) * 0.5;
        side[i] = (in0[i] - in1[i]) * 0.5;
      }
      engineIn[0] = mid;
      engineIn[1] = side;
    }
    // Only a two-channel block writes out1; otherwise the engine's second channel goes to the spare
    // buffer, so that it neither overwrites the first channel's wet signal (out1 is out0) nor
    // leaves unmixed samples in an output the kernel does not write.
    double* engineOut[2] = {out0, twoChannel ? out1 : mSpareEngineOutput.data()};
    const int engineChannels = std::max(nIn, nOut);
    mTiltEngine->ProcessBuffers(engineIn, engineOut, static_cast<uint32_t>(nFrames), engineChannels);
    // A single channel is its own pair.
    const double* wetRight = engineChannels == 2 ? engineOut[1] : out0;
    // The dry pair, delayed by the engine's latency.
    const double* dry[2] = {in0, in1};
    for (int c = 0; c < 2; ++c)
      if (mDryDelayLines[c].mDelay != 0)
      {
        mDryDelayLines[c].ProcessBlock(c == 0 ? in0 : in1, mDryBuffers[c].data(), nFrames);
        dry[c] = mDryBuffers[c].data();
      }
    const double* wl = nullptr;
    const double* wr = nullptr;
    double* s0 = mWetBuffers[0].data();
    double* s1 = mWetBuffers[1].data();
    ApplyChannelMode(mChannelMode, twoChannel, out0, wetRight, dry[0], dry[1], s0, s1, nFrames, wl, wr);
    if (mUnitGain.load(std::memory_order_relaxed) != 0)
      DivideByUnitGain(mTiltEngine->mUnitGainFactor, s0, s1, nFrames, wl, wr);
    RunOutputStage(stage, nFrames, wl, wr, dry[0], dry[1], out0, out1, twoChannel);
  }
  else if (filterMode == kFilterModeZD)
  {
    // The banks first, over the whole block into the encode buffers; the dry pair is the input.
    double* wet0 = mEncodeBuffers[0].data();
    double* wet1 = mEncodeBuffers[1].data();
    RunFilterBanks(in0, in1, wet0, wet1, nFrames, midSide);
    const double* wl = nullptr;
    const double* wr = nullptr;
    ApplyChannelMode(mChannelMode, twoChannel, wet0, wet1, in0, in1, mWetBuffers[0].data(),
                     mWetBuffers[1].data(), nFrames, wl, wr);
    RunOutputStage(stage, nFrames, wl, wr, in0, in1, out0, out1, twoChannel);
  }
  else
    return; // no other mode touches the outputs

  mMixSmoothed = stage.mixSmoothed;
  mClipEnvelope.store(stage.clipEnvelope, std::memory_order_relaxed);
}
