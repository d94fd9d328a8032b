/*
 * Designs the band stop from an analog low-pass prototype, which LogBandStopTransform maps so the
 * prototype's stop band covers the band; the cascade then loads the layout.
 */
#include "dsp/ButterworthBandStop1.h"

#include "dsp/BandTransforms.h"
#include "platform/filters/AnalogPrototypes.h"

namespace Dsp::Butterworth::Design
{

ParamInfo BandStop1::GetParamInfo(int index)
{
  static constexpr ParamID kIds[] = {ParamID::kSampleRate, ParamID::kOrder, ParamID::kFrequency,
                                     ParamID::kBandwidth};
  // Indices outside 0 to 3 describe kInvalid.
  return ParamInfo::Describe(index >= 0 && index < kNumParams ? kIds[index] : ParamID::kInvalid);
}

void BandStop1::SetupBandStop1(int order, double sampleRate, double centreFrequency, double width) noexcept
{
  DesignAnalogLowPass(mAnalog, order);
  LogBandStopTransform(sampleRate, centreFrequency, width, mDigital, mAnalog);
  mCascade.SetLayout(mDigital);
}

} // namespace Dsp::Butterworth::Design
