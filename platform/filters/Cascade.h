#pragma once

#include "platform/filters/CascadeStage.h"
#include "platform/filters/Layout.h"

#include <array>
#include <vector>

namespace Dsp
{

// A cascade of up to kMaxStages second-order stages, set up from a digital layout. Before the
// first set-up it has no stages and passes the signal unchanged.
class Cascade
{
public:
  int GetNumStages() const noexcept { return mNumStages; }
  const CascadeStage& operator[](int stage) const noexcept { return mStages[stage]; }

  // One stage per pole/zero pair, then the whole cascade scaled so that its magnitude at the
  // layout's normal frequency equals the layout's normal gain.
  void SetLayout(const Layout& layout) noexcept;

  // The product of the stage responses at a normalised frequency (cycles per sample).
  complex_t Response(double normalizedFrequency) const noexcept;
  std::vector<PoleZeroPair> GetPoleZeros() const;

private:
  std::array<CascadeStage, kMaxStages> mStages{};
  int mNumStages = 0;
};

} // namespace Dsp
