#pragma once

#include "platform/filters/PoleZero.h"

#include <array>

namespace Dsp
{

// Highest filter order of every design in this library.
inline constexpr int kMaxOrder = 16;
// A band transform doubles the poles of its prototype.
inline constexpr int kMaxLayoutPoles = 2 * kMaxOrder;
inline constexpr int kMaxStages = kMaxLayoutPoles / 2;

// The poles and zeros of a filter, analog or digital, grouped into the pairs that become cascade
// stages, plus the frequency (radians per sample for digital layouts; 0 or pi for analog
// prototypes, naming the end of the band where the gain is fixed) at which the finished cascade
// is scaled to the normal gain.
class Layout
{
public:
  void Reset() noexcept;

  int GetNumPoles() const noexcept { return mNumPoles; }
  int GetNumPairs() const noexcept { return (mNumPoles + 1) / 2; }
  const PoleZeroPair& operator[](int pairIndex) const noexcept { return mPairs[pairIndex]; }

  // One real pole and zero; only as the last entry of a layout (the odd pole).
  void Add(const complex_t& pole, const complex_t& zero) noexcept;
  // The pole and zero with their conjugates, as one second-order pair.
  void AddPoleZeroConjugatePairs(const complex_t& pole, const complex_t& zero) noexcept;
  // Two poles and two zeros as one second-order pair.
  void Add(const ComplexPair& poles, const ComplexPair& zeros) noexcept;

  double GetNormalW() const noexcept { return mNormalW; }
  double GetNormalGain() const noexcept { return mNormalGain; }
  void SetNormal(double w, double gain) noexcept
  {
    mNormalW = w;
    mNormalGain = gain;
  }

private:
  // A full layout ignores further poles: designs clamp their order, so this only guards memory.
  bool HasRoomFor(int poles) const noexcept
  {
    return mNumPoles % 2 == 0 && mNumPoles + poles <= kMaxLayoutPoles;
  }

  std::array<PoleZeroPair, kMaxLayoutPoles / 2> mPairs{};
  int mNumPoles = 0;
  double mNormalW = 0.0;
  double mNormalGain = 1.0;
};

} // namespace Dsp
