#pragma once

#include <string>

namespace Dsp
{

// The parameters a design can take. The value names the meaning; a design's parameter array
// places them at its own indices.
enum class ParamID
{
  kInvalid = -1,
  kSampleRate,
  kOrder,
  kFrequency,
  kBandwidth,
  kGain,
};

// How a value maps to the 0..1 control range of a user interface.
enum class ParamScale
{
  kLinear,
  kLog,
  kInteger,
};

// The description of one parameter: identifiers, range, default and conversions.
class ParamInfo
{
public:
  // The description of a parameter. Asking for kInvalid is a programming error: it throws
  // std::logic_error("invalid usage of ParamInfo").
  static ParamInfo Describe(ParamID id);

  ParamID GetId() const noexcept { return mId; }
  const char* GetSlug() const noexcept { return mSlug; }
  const char* GetName() const noexcept { return mName; }
  double GetMin() const noexcept { return mMin; }
  double GetMax() const noexcept { return mMax; }
  double GetDefaultValue() const noexcept { return mDefault; }

  double ToControlValue(double nativeValue) const noexcept;
  double ToNativeValue(double controlValue) const noexcept;
  std::string ToString(double nativeValue) const;

private:
  ParamInfo(ParamID id, const char* slug, const char* name, double min, double max, double def,
            ParamScale scale) noexcept
      : mId(id), mSlug(slug), mName(name), mMin(min), mMax(max), mDefault(def), mScale(scale)
  {
  }

  ParamID mId;
  const char* mSlug;
  const char* mName;
  double mMin;
  double mMax;
  double mDefault;
  ParamScale mScale;
};

} // namespace Dsp
