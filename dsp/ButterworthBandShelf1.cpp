/*
 * Designs the band shelf in three steps: an analog low-shelf prototype, LogBandPassTransform onto
 * the band, then SetNormal on the result. The digital layout is rescaled to unity away from the
 * band before the cascade loads it. SetNormal must follow the transform because the transform
 * rewrites mDigital.
 */
#include "dsp/ButterworthBandShelf1.h"

#include "dsp/BandTransforms.h"
#include "platform/filters/AnalogPrototypes.h"

#include <numbers>

namespace Dsp::Butterworth::Design
{

ParamInfo BandShelf1::GetParamInfo(int index)
{
  static constexpr ParamID kIds[] = {ParamID::kSampleRate, ParamID::kOrder, ParamID::kFrequency,
                                     ParamID::kBandwidth, ParamID::kGain};
  // Indices outside 0 to 4 describe kInvalid instead of reading past the table.
  return ParamInfo::Describe(index >= 0 && index < kNumParams ? kIds[index] : ParamID::kInvalid);
}

void BandShelf1::SetupBandShelf1(int order, double sampleRate, double centreFrequency, double width,
                                 double gainDb) noexcept
{
  DesignAnalogLowShelf(mAnalog, order, gainDb);
  LogBandPassTransform(sampleRate, centreFrequency, width, mDigital, mAnalog);
  // Unity lies on both sides of the band; scale at the side farther from the centre.
  mDigital.SetNormal(centreFrequency / sampleRate < 0.25 ? std::numbers::pi : 0.0, 1.0);
  mCascade.SetLayout(mDigital);
}

} // namespace Dsp::Butterworth::Design
