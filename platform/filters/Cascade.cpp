/*
 * Builds the cascade from a digital layout and evaluates it. Stages are copied pair by pair, then
 * the overall gain is set on the first stage alone.
 */
#include "platform/filters/Cascade.h"

#include <numbers>

namespace Dsp
{

void Cascade::SetLayout(const Layout& layout) noexcept
{
  mNumStages = layout.GetNumPairs();
  for (int i = 0; i < mNumStages; ++i)
    mStages[i].SetPoleZeroPair(layout[i]);
  if (mNumStages == 0) return;
  // Radians per sample to cycles per sample: pi becomes 0.5.
  const double normalFrequency = layout.GetNormalW() / (2.0 * std::numbers::pi);
  // A normal gain of 1 against a raw magnitude of 4 gives 0.25. The response is a product, so
  // scaling one stage scales the whole.
  const double scale = layout.GetNormalGain() / std::abs(Response(normalFrequency));
  mStages[0].ApplyScale(scale);
}

complex_t Cascade::Response(double normalizedFrequency) const noexcept
{
  // With no stages the response is 1.
  complex_t response = 1.0;
  for (int i = 0; i < mNumStages; ++i)
    response *= mStages[i].Response(normalizedFrequency);
  return response;
}

std::vector<PoleZeroPair> Cascade::GetPoleZeros() const
{
  std::vector<PoleZeroPair> pairs;
  pairs.reserve(mNumStages);
  for (int i = 0; i < mNumStages; ++i)
    pairs.push_back(mStages[i].GetPoleZeroPair());
  return pairs;
}

} // namespace Dsp
