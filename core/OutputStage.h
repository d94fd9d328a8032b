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

// The output stage over a block; wetDry(i, wl, wr, dl, dr) gives sample i's wet and dry pair and is
// called once per sample, in order. While the stage is steady, only the envelope's one multiply
// carries from one sample to the next, so the samples hardly wait for each other; the first clipping
// sample ends that.
template <typename WetDry>
[[gnu::always_inline]] inline void RunOutputStage(OutputStage& stage, int nFrames, double* out0, double* out1,
                                                  bool twoChannel, WetDry wetDry) noexcept
{
  int i = 0;
  if (stage.Steady())
  {
    for (; i < nFrames; ++i)
    {
      double wl, wr, dl, dr, oL, oR;
      wetDry(i, wl, wr, dl, dr);
      if (!stage.RunSteady(wl, wr, dl, dr, oL, oR))
      {
        stage.Run(wl, wr, dl, dr, oL, oR);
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
    double wl, wr, dl, dr, oL, oR;
    wetDry(i, wl, wr, dl, dr);
    stage.Run(wl, wr, dl, dr, oL, oR);
    out0[i] = oL;
    if (twoChannel) out1[i] = oR;
  }
}
