#include "dsp/TiltBankPair.h"

namespace
{
// Two doubles as a portable GCC vector (SSE2 on the x86-64 baseline); each operation rounds every
// lane exactly as the scalar operation does.
typedef double Double2 __attribute__((vector_size(16)));

constexpr int kTiltSections = 4;

// One section of both banks: coefficients and history, the first bank in lane 0. The current input
// and output (mX0, mY0) equal the newest history values once a sample has run, so only the history
// travels through the loop.
struct SectionPair
{
  Double2 b0, b1, b2, a1, a2;
  Double2 x1, x2, y1, y2;
};

SectionPair Load(const BiquadSection& s, const BiquadSection& t) noexcept
{
  SectionPair p;
  p.b0 = Double2{s.mB0, t.mB0};
  p.b1 = Double2{s.mB1, t.mB1};
  p.b2 = Double2{s.mB2, t.mB2};
  p.a1 = Double2{s.mA1, t.mA1};
  p.a2 = Double2{s.mA2, t.mA2};
  p.x1 = Double2{s.mX1, t.mX1};
  p.x2 = Double2{s.mX2, t.mX2};
  p.y1 = Double2{s.mY1, t.mY1};
  p.y2 = Double2{s.mY2, t.mY2};
  return p;
}

void Store(const SectionPair& p, BiquadSection& s, BiquadSection& t) noexcept
{
  s.mX0 = s.mX1 = p.x1[0];
  t.mX0 = t.mX1 = p.x1[1];
  s.mX2 = p.x2[0], t.mX2 = p.x2[1];
  s.mY0 = s.mY1 = p.y1[0];
  t.mY0 = t.mY1 = p.y1[1];
  s.mY2 = p.y2[0], t.mY2 = p.y2[1];
}

// ProcessBiquadDirect on both lanes.
[[gnu::always_inline]] inline Double2 Step(SectionPair& s, Double2 input) noexcept
{
  const Double2 offset = {kBiquadDenormalOffset, kBiquadDenormalOffset};
  const Double2 x = input + offset;
  const Double2 y = (s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 - s.a2 * s.y2 + offset) - s.a1 * s.y1;
  s.x2 = s.x1;
  s.x1 = x;
  s.y2 = s.y1;
  s.y1 = y;
  return y;
}
} // namespace

bool IsPlainTiltBank(const TiltFilterBank& bank) noexcept
{
  return !bank.mSmoothingOn && bank.mDesignMode == 0 && bank.mBankType == kBankTilt;
}

void ProcessTiltBankPair(TiltFilterBank& first, TiltFilterBank& second, const double* in0, const double* in1,
                         double* out0, double* out1, int frames) noexcept
{
  if (frames <= 0) return;
  SectionPair sections[kTiltSections];
  for (int k = 0; k < kTiltSections; ++k)
    sections[k] = Load(first.mSections[k], second.mSections[k]);
  const Double2 gain = {first.mOutputGain, second.mOutputGain};
  for (int i = 0; i < frames; ++i)
  {
    Double2 x = {in0[i], in1[i]};
    for (SectionPair& section : sections)
      x = Step(section, x);
    x *= gain;
    out0[i] = x[0];
    out1[i] = x[1];
  }
  for (int k = 0; k < kTiltSections; ++k)
    Store(sections[k], first.mSections[k], second.mSections[k]);
}
