/*
 * Gives each Butterworth design its parameter descriptions and its set-up. Setup builds the analog
 * prototype into mAnalog and maps it by the bilinear transform into mDigital at cutoff over sample
 * rate. It then hands mDigital to mCascade, which copies the stages and scales them, so this order
 * must hold. Low and high variants share a prototype and differ only in the transform.
 */
#include "platform/filters/Butterworth.h"

#include "platform/filters/AnalogPrototypes.h"
#include "platform/filters/BilinearTransforms.h"

namespace Dsp::Butterworth::Design
{

namespace
{

// The order of these arrays matches the indices SetParams reads: p[0], p[1], p[2] and, for
// shelves, p[3].
constexpr ParamID kPassParams[] = {ParamID::kSampleRate, ParamID::kOrder, ParamID::kFrequency};
constexpr ParamID kShelfParams[] = {ParamID::kSampleRate, ParamID::kOrder, ParamID::kFrequency,
                                    ParamID::kGain};

template <std::size_t N> ParamInfo DescribeIndex(const ParamID (&ids)[N], int index)
{
  // An index out of range, such as 3 on a pass design or -1, describes kInvalid instead of reading
  // past the array.
  const bool valid = index >= 0 && static_cast<std::size_t>(index) < N;
  return ParamInfo::Describe(valid ? ids[index] : ParamID::kInvalid);
}

} // namespace

ParamInfo LowPass::GetParamInfo(int index)
{
  return DescribeIndex(kPassParams, index);
}
ParamInfo HighPass::GetParamInfo(int index)
{
  return DescribeIndex(kPassParams, index);
}
ParamInfo LowShelf::GetParamInfo(int index)
{
  return DescribeIndex(kShelfParams, index);
}
ParamInfo HighShelf::GetParamInfo(int index)
{
  return DescribeIndex(kShelfParams, index);
}

void LowPass::Setup(int order, double sampleRate, double cutoffFrequency) noexcept
{
  DesignAnalogLowPass(mAnalog, order);
  // 1000 Hz at 48000 Hz gives about 0.0208 cycles per sample, the unit the transform takes.
  LowPassTransform(cutoffFrequency / sampleRate, mDigital, mAnalog);
  mCascade.SetLayout(mDigital);
}

void HighPass::Setup(int order, double sampleRate, double cutoffFrequency) noexcept
{
  DesignAnalogLowPass(mAnalog, order);
  HighPassTransform(cutoffFrequency / sampleRate, mDigital, mAnalog);
  mCascade.SetLayout(mDigital);
}

void LowShelf::Setup(int order, double sampleRate, double cutoffFrequency, double gainDb) noexcept
{
  DesignAnalogLowShelf(mAnalog, order, gainDb);
  LowPassTransform(cutoffFrequency / sampleRate, mDigital, mAnalog);
  mCascade.SetLayout(mDigital);
}

void HighShelf::Setup(int order, double sampleRate, double cutoffFrequency, double gainDb) noexcept
{
  DesignAnalogLowShelf(mAnalog, order, gainDb);
  // The low-shelf prototype under the s → 1/s mapping moves the shelf gain from DC to Nyquist.
  HighPassTransform(cutoffFrequency / sampleRate, mDigital, mAnalog);
  mCascade.SetLayout(mDigital);
}

} // namespace Dsp::Butterworth::Design
