#pragma once

#include "platform/filters/ParamInfo.h"
#include "platform/filters/PoleZero.h"

#include <array>
#include <vector>

namespace Dsp
{

// The parameter array of every filter. Each design documents which index means what.
inline constexpr int kMaxParameters = 8;

struct Params
{
  std::array<double, kMaxParameters> value{};

  double& operator[](int index) noexcept { return value[index]; }
  double operator[](int index) const noexcept { return value[index]; }
};

enum class Kind
{
  kLowPass,
  kHighPass,
  kBandPass,
  kBandStop,
  kLowShelf,
  kHighShelf,
  kBandShelf,
  kOther,
};

// A filter with its own signal state, driven through a parameter array. The design operations are
// for set-up; Reset and Process are real-time safe (no allocation, no locks). Not thread-safe:
// set-up and processing of one filter must not overlap.
class Filter
{
public:
  virtual ~Filter() = default;

  virtual Kind GetKind() const noexcept = 0;
  virtual const char* GetName() const noexcept = 0;
  virtual int GetNumParams() const noexcept = 0;
  // The description of parameter `index`; an index beyond the design's parameters throws
  // std::logic_error (a programming error, see ParamInfo::Describe).
  virtual ParamInfo GetParamInfo(int index) const = 0;
  virtual std::vector<PoleZeroPair> GetPoleZeros() const = 0;
  // The response at a normalised frequency (cycles per sample, 0 .. 0.5).
  virtual complex_t Response(double normalizedFrequency) const noexcept = 0;
  virtual int GetNumChannels() const noexcept = 0;
  // Clears the signal state; the design stays.
  virtual void Reset() noexcept = 0;
  // Filters numSamples samples of each channel in place.
  virtual void Process(int numSamples, float* const* arrayOfChannels) noexcept = 0;
  virtual void Process(int numSamples, double* const* arrayOfChannels) noexcept = 0;

  // Stores the array and redesigns from it. Real-time safe (no allocation).
  void SetParams(const Params& parameters) noexcept
  {
    mParams = parameters;
    DoSetParams(parameters);
  }
  const Params& GetParams() const noexcept { return mParams; }

protected:
  virtual void DoSetParams(const Params& parameters) noexcept = 0;

private:
  Params mParams;
};

} // namespace Dsp
