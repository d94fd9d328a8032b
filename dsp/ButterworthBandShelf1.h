#pragma once

#include "platform/filters/Filter.h"
#include "platform/filters/PoleFilterBase.h"

namespace Dsp::Butterworth::Design
{

// Butterworth band shelf (a bell) of order 1 to kMaxOrder: the full gain at the centre, half of it
// (in dB) at the edges, which lie geometrically around the centre (see LogBandPassTransform), and
// unity far from the band. Parameter array: 0 sample rate (Hz), 1 order, 2 centre frequency (Hz),
// 3 width ratio (1 = two octaves; larger is narrower), 4 gain (dB).
class BandShelf1 : public PoleFilterBase
{
public:
  static constexpr Kind kKind = Kind::kBandShelf;
  static constexpr const char* kName = "Butterworth Band Shelf";
  static constexpr int kNumParams = 5;
  static ParamInfo GetParamInfo(int index);

  void SetupBandShelf1(int order, double sampleRate, double centreFrequency, double width,
                       double gainDb) noexcept;
  void SetParams(const Params& p) noexcept { SetupBandShelf1(OrderFromParam(p[1]), p[0], p[2], p[3], p[4]); }
};

} // namespace Dsp::Butterworth::Design
