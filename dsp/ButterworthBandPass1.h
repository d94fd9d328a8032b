#pragma once

#include "platform/filters/Filter.h"
#include "platform/filters/PoleFilterBase.h"

namespace Dsp::Butterworth::Design
{

// Butterworth band-pass of order 1 to kMaxOrder whose -3 dB edges lie geometrically around the
// centre (see LogBandPassTransform). Parameter array: 0 sample rate (Hz), 1 order, 2 centre
// frequency (Hz), 3 width ratio (1 = two octaves; larger is narrower).
class BandPass1 : public PoleFilterBase
{
public:
  static constexpr Kind kKind = Kind::kBandPass;
  static constexpr const char* kName = "Butterworth Band Pass";
  static constexpr int kNumParams = 4;
  static ParamInfo GetParamInfo(int index);

  void SetupBandPass1(int order, double sampleRate, double centreFrequency, double width) noexcept;
  void SetParams(const Params& p) noexcept { SetupBandPass1(OrderFromParam(p[1]), p[0], p[2], p[3]); }
};

} // namespace Dsp::Butterworth::Design
