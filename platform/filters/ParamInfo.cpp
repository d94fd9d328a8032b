/*
 * Builds the fixed description of each parameter kind and converts values between native units,
 * the 0..1 control range and display text, following the scale each description carries.
 */
#include "platform/filters/ParamInfo.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Dsp
{

ParamInfo ParamInfo::Describe(ParamID id)
{
  switch (id)
  {
  case ParamID::kSampleRate:
    return ParamInfo(id, "Fs", "Sample Rate", 8000.0, 192000.0, 44100.0, ParamScale::kLinear);
  case ParamID::kOrder:
    return ParamInfo(id, "Order", "Order", 1.0, 16.0, 2.0, ParamScale::kInteger);
  case ParamID::kFrequency:
    return ParamInfo(id, "Fc", "Center Frequency", 10.0, 22040.0, 2000.0, ParamScale::kLog);
  case ParamID::kBandwidth:
    return ParamInfo(id, "BW", "Bandwidth (Hz)", 1.0, 22040.0, 200.0, ParamScale::kLog);
  case ParamID::kGain:
    return ParamInfo(id, "Gain", "Gain", -24.0, 24.0, -6.0, ParamScale::kLinear);
  case ParamID::kInvalid:
    break;
  }
  // kInvalid, and any value outside the listed cases, falls out of the switch to here.
  throw std::logic_error("invalid usage of ParamInfo");
}

double ParamInfo::ToControlValue(double nativeValue) const noexcept
{
  // A log scale maps by ratio: on the frequency range 10..22040, a native 2000 gives
  // log(200)/log(2204), about 0.69.
  if (mScale == ParamScale::kLog) return std::log(nativeValue / mMin) / std::log(mMax / mMin);
  // Integer and linear scales share this linear mapping.
  return (nativeValue - mMin) / (mMax - mMin);
}

double ParamInfo::ToNativeValue(double controlValue) const noexcept
{
  switch (mScale)
  {
  case ParamScale::kLog:
    return mMin * std::pow(mMax / mMin, controlValue);
  case ParamScale::kInteger:
    // Integer values round to the nearest whole number: control 0.5 on the order range 1..16 gives
    // 8.5, which std::round turns into 9.
    return std::round(mMin + controlValue * (mMax - mMin));
  case ParamScale::kLinear:
    break;
  }
  return mMin + controlValue * (mMax - mMin);
}

std::string ParamInfo::ToString(double nativeValue) const
{
  char text[64];
  // Integer values print without decimals, all others with three.
  if (mScale == ParamScale::kInteger)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(nativeValue)));
  else
    std::snprintf(text, sizeof text, "%.3f", nativeValue);
  return text;
}

} // namespace Dsp
