/*
 * Fills pole/zero pair slots, two poles per slot; after a single real pole the odd count makes
 * HasRoomFor refuse every further Add.
 */
#include "platform/filters/Layout.h"

namespace Dsp
{

void Layout::Reset() noexcept
{
  mNumPoles = 0;
  mNormalW = 0.0;
  mNormalGain = 1.0;
}

void Layout::Add(const complex_t& pole, const complex_t& zero) noexcept
{
  if (!HasRoomFor(1)) return;
  // With 4 poles stored, the pole lands in slot 2 and the count becomes 5.
  mPairs[mNumPoles / 2] = PoleZeroPair(pole, zero);
  mNumPoles += 1;
}

void Layout::AddPoleZeroConjugatePairs(const complex_t& pole, const complex_t& zero) noexcept
{
  Add(ComplexPair(pole, std::conj(pole)), ComplexPair(zero, std::conj(zero)));
}

void Layout::Add(const ComplexPair& poles, const ComplexPair& zeros) noexcept
{
  if (!HasRoomFor(2)) return;
  mPairs[mNumPoles / 2] = PoleZeroPair(poles, zeros);
  mNumPoles += 2;
}

} // namespace Dsp
