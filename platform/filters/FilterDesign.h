#pragma once

#include "platform/filters/Cascade.h"
#include "platform/filters/DirectFormII.h"
#include "platform/filters/Filter.h"

#include <array>

namespace Dsp
{

// A design wrapped as a Filter with `Channels` channels of signal state of type StateType (one per
// cascade stage). DesignClass provides:
//   static constexpr Kind kKind; static constexpr const char* kName; static constexpr int kNumParams;
//   static ParamInfo GetParamInfo(int index);     (throws std::logic_error beyond kNumParams)
//   void SetParams(const Params&) noexcept;       (redesigns from the parameter array)
//   const Cascade& GetCascade() const noexcept;
// The cascade has no stages, and the filter passes its input, until the first SetParams.
template <class DesignClass, int Channels, class StateType = DirectFormII>
class FilterDesign final : public Filter
{
  static_assert(Channels > 0);

public:
  Kind GetKind() const noexcept override { return DesignClass::kKind; }
  const char* GetName() const noexcept override { return DesignClass::kName; }
  int GetNumParams() const noexcept override { return DesignClass::kNumParams; }
  ParamInfo GetParamInfo(int index) const override { return DesignClass::GetParamInfo(index); }
  std::vector<PoleZeroPair> GetPoleZeros() const override { return mDesign.GetCascade().GetPoleZeros(); }
  complex_t Response(double normalizedFrequency) const noexcept override
  {
    return mDesign.GetCascade().Response(normalizedFrequency);
  }
  int GetNumChannels() const noexcept override { return Channels; }

  void Reset() noexcept override
  {
    for (auto& channel : mStates)
      for (auto& state : channel)
        state.Reset();
  }

  void Process(int numSamples, float* const* arrayOfChannels) noexcept override
  {
    ProcessChannels(numSamples, arrayOfChannels);
  }
  void Process(int numSamples, double* const* arrayOfChannels) noexcept override
  {
    ProcessChannels(numSamples, arrayOfChannels);
  }

  const DesignClass& GetDesign() const noexcept { return mDesign; }

protected:
  void DoSetParams(const Params& parameters) noexcept override { mDesign.SetParams(parameters); }

private:
  template <typename Sample> void ProcessChannels(int numSamples, Sample* const* arrayOfChannels) noexcept
  {
    const Cascade& cascade = mDesign.GetCascade();
    const int stages = cascade.GetNumStages();
    for (int c = 0; c < Channels; ++c)
    {
      Sample* samples = arrayOfChannels[c];
      if (samples == nullptr) continue;
      auto& states = mStates[c];
      for (int i = 0; i < numSamples; ++i)
      {
        double x = samples[i];
        for (int s = 0; s < stages; ++s)
          x = states[s].Process1(x, cascade[s]);
        samples[i] = static_cast<Sample>(x);
      }
    }
  }

  DesignClass mDesign;
  std::array<std::array<StateType, kMaxStages>, Channels> mStates{};
};

} // namespace Dsp
