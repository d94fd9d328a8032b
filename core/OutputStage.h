#pragma once
// The last stages of the plug-in's signal path, after wet and dry are known: monitor selection, the
// smoothed mix, gain, clip detection and clip protection. Audio thread; allocates nothing.

#include "core/CorvelV2Params.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Clip detection threshold and the clip protection's limit.
inline constexpr double kClipLevel = 0.99;

// Monitor selection, alike for the wet and the dry pair.
inline void SelectMonitor(int32_t monitorMode, double& x, double& y) noexcept
{
  switch (monitorMode)
  {
  case kChanLeft:
    y = 0.0;
    break;
  case kChanRight:
    x = 0.0;
    break;
  case kChanMid:
    x = y = (x + y) * 0.5;
    break;
  case kChanSide:
    x = (x - y) * 0.5;
    y = -x;
    break;
  default:
    break;
  }
}

// What every sample goes through once wet and dry are known: monitor selection, the smoothed mix,
// gain, clip detection and clip protection. Read once per block, kept in locals while it runs.
struct OutputStage
{
  int32_t monitorMode;
  double mixTarget;
  double mixCoef;
  double mixSmoothed;
  double gain;
  double clipAttackCoef;
  double clipReleaseCoef;
  double clipEnvelope;
  bool clipProtection;

  static bool SameBits(double a, double b) noexcept { return std::memcmp(&a, &b, sizeof a) == 0; }

  double NextMix() const noexcept { return (mixSmoothed - mixTarget) * mixCoef + mixTarget; }

  double NextEnvelope(double clipping) const noexcept
  {
    const double k = clipping > clipEnvelope ? clipAttackCoef : clipReleaseCoef;
    return (clipEnvelope - clipping) * k + clipping;
  }

  // True when the mix has settled (a step gives back the very same value, bit for bit) and the clip
  // envelope is not negative with a positive, finite release coefficient. Until a sample clips, the
  // mix then keeps its value and each envelope step, (e - 0) k + 0, is exactly e k: no value but the
  // envelope carries from one sample to the next.
  bool Steady() const noexcept
  {
    const bool envelopeDecays = (clipEnvelope > 0.0 || SameBits(clipEnvelope, 0.0)) &&
                                clipReleaseCoef > 0.0 &&
                                clipReleaseCoef <= std::numeric_limits<double>::max();
    return SameBits(NextMix(), mixSmoothed) && envelopeDecays;
  }

  [[gnu::always_inline]] void Mix(double wl, double wr, double dl, double dr, double& oL,
                                  double& oR) const noexcept
  {
    SelectMonitor(monitorMode, wl, wr);
    SelectMonitor(monitorMode, dl, dr);
    oL = ((1.0 - mixSmoothed) * dl + mixSmoothed * wl) * gain;
    oR = ((1.0 - mixSmoothed) * dr + mixSmoothed * wr) * gain;
  }

  // Both tests always run (no short cut): on loud material clipping comes and goes at random, and a
  // branch per test would be mispredicted as often.
  static bool Clips(double oL, double oR) noexcept
  {
    return (std::fabs(oL) > kClipLevel) | (std::fabs(oR) > kClipLevel);
  }

  // std::clamp(v, -kClipLevel, kClipLevel), NaN passing unchanged as there, written in the two forms
  // that compile to one maximum and one minimum instruction instead of branches.
  static double Clamp(double v) noexcept
  {
    const double raised = -kClipLevel > v ? -kClipLevel : v;
    return kClipLevel < raised ? kClipLevel : raised;
  }

  [[gnu::always_inline]] void Run(double wl, double wr, double dl, double dr, double& outL,
                                  double& outR) noexcept
  {
    mixSmoothed = NextMix();
    double oL = 0.0;
    double oR = 0.0;
    Mix(wl, wr, dl, dr, oL, oR);
    clipEnvelope = NextEnvelope(static_cast<double>(Clips(oL, oR)));
    if (clipProtection)
    {
      oL = Clamp(oL);
      oR = Clamp(oR);
    }
    outL = oL;
    outR = oR;
  }

  // Run while Steady() holds and the sample does not clip: the mix keeps its value, the envelope
  // decays and clip protection has nothing to clamp. False, with nothing changed, when the sample
  // clips.
  [[gnu::always_inline]] bool RunSteady(double wl, double wr, double dl, double dr, double& outL,
                                        double& outR) noexcept
  {
    Mix(wl, wr, dl, dr, outL, outR);
    if (Clips(outL, outR)) return false;
    clipEnvelope *= clipReleaseCoef;
    return true;
  }
};

// Monitor selection for a mode known when compiling: the same arithmetic as SelectMonitor, without
// a branch per sample.
template <int32_t Mode> [[gnu::always_inline]] inline void SelectMonitorFixed(double& x, double& y) noexcept
{
  if constexpr (Mode == kChanLeft)
    y = 0.0;
  else if constexpr (Mode == kChanRight)
    x = 0.0;
  else if constexpr (Mode == kChanMid)
    x = y = (x + y) * 0.5;
  else if constexpr (Mode == kChanSide)
  {
    x = (x - y) * 0.5;
    y = -x;
  }
}

// The steady stage over whole chunks of frames: the mix and gain of a chunk are computed side by
// side (the compiler vectorises them), and only when no frame of the chunk clips are they stored and
// the envelope stepped once per frame, as RunSteady does. Returns the first frame not done: the
// block's end, or the start of the first chunk that clips (or a partial chunk at the end), which the
// caller runs frame by frame. Each frame is read before it is written, so the outputs may be the
// wet buffers themselves.
template <int32_t Mode>
inline int RunSteadyChunks(OutputStage& stage, int nFrames, const double* wl, const double* wr, const double* dl,
                           const double* dr, double* out0, double* out1, bool twoChannel) noexcept
{
  constexpr int kChunk = 8;
  const double mix = stage.mixSmoothed;
  const double dryWeight = 1.0 - mix;
  const double gain = stage.gain;
  const double release = stage.clipReleaseCoef;
  int i = 0;
  for (; i + kChunk <= nFrames; i += kChunk)
  {
    double oL[kChunk];
    double oR[kChunk];
    bool clips = false;
    for (int j = 0; j < kChunk; ++j)
    {
      double a = wl[i + j];
      double b = wr[i + j];
      double c = dl[i + j];
      double d = dr[i + j];
      SelectMonitorFixed<Mode>(a, b);
      SelectMonitorFixed<Mode>(c, d);
      oL[j] = (dryWeight * c + mix * a) * gain;
      oR[j] = (dryWeight * d + mix * b) * gain;
      clips |= OutputStage::Clips(oL[j], oR[j]);
    }
    if (clips) break;
    for (int j = 0; j < kChunk; ++j)
      out0[i + j] = oL[j];
    if (twoChannel)
      for (int j = 0; j < kChunk; ++j)
        out1[i + j] = oR[j];
    double envelope = stage.clipEnvelope;
    for (int j = 0; j < kChunk; ++j)
      envelope *= release;
    stage.clipEnvelope = envelope;
  }
  return i;
}

// The output stage over a block of wet (wl, wr) and dry (dl, dr) samples. While the stage is steady,
// whole chunks run side by side; from the first clipping frame on every frame takes the full step.
// The samples and the stage's state are those of one full step per frame, bit for bit. The outputs
// may be the wet buffers themselves (each frame is read before it is written); out1 is written only
// for a two-channel block.
inline void RunOutputStage(OutputStage& stage, int nFrames, const double* wl, const double* wr, const double* dl,
                           const double* dr, double* out0, double* out1, bool twoChannel) noexcept
{
  // A local copy keeps the stage in registers: the stores to the outputs could otherwise alias its
  // members, and every frame would reload and store them.
  OutputStage local = stage;
  int i = 0;
  if (local.Steady())
  {
    switch (local.monitorMode)
    {
    case kChanLeft:
      i = RunSteadyChunks<kChanLeft>(local, nFrames, wl, wr, dl, dr, out0, out1, twoChannel);
      break;
    case kChanRight:
      i = RunSteadyChunks<kChanRight>(local, nFrames, wl, wr, dl, dr, out0, out1, twoChannel);
      break;
    case kChanMid:
      i = RunSteadyChunks<kChanMid>(local, nFrames, wl, wr, dl, dr, out0, out1, twoChannel);
      break;
    case kChanSide:
      i = RunSteadyChunks<kChanSide>(local, nFrames, wl, wr, dl, dr, out0, out1, twoChannel);
      break;
    default:
      i = RunSteadyChunks<kChanStereo>(local, nFrames, wl, wr, dl, dr, out0, out1, twoChannel);
      break;
    }
    for (; i < nFrames; ++i)
    {
      double oL, oR;
      if (!local.RunSteady(wl[i], wr[i], dl[i], dr[i], oL, oR))
      {
        local.Run(wl[i], wr[i], dl[i], dr[i], oL, oR);
        out0[i] = oL;
        if (twoChannel) out1[i] = oR;
        ++i;
        break;
      }
      out0[i] = oL;
      if (twoChannel) out1[i] = oR;
    }
  }
  for (; i < nFrames; ++i)
  {
    double oL, oR;
    local.Run(wl[i], wr[i], dl[i], dr[i], oL, oR);
    out0[i] = oL;
    if (twoChannel) out1[i] = oR;
  }
  stage = local;
}
