#pragma once

#include <cstdint>

// The section types DesignBiquad knows. The values are stored in sections and chosen by the
// filter bank, so they never change.
enum BiquadType : uint32_t
{
  kBiquadPeak = 0,
  kBiquadHighPass = 1,
  kBiquadLowPass = 2,
  kBiquadHighShelf = 3,
  kBiquadLowShelf = 4,
  kBiquadBandPassSkirt = 5,
  kBiquadBandPass = 6,
  kBiquadNotch = 7,
  kBiquadAllPass = 8,
  kBiquadPeakNyquist = 9,
  kBiquadBandPassNyquist = 10,
  kBiquadNotchNyquist = 11,
  kBiquadLowPassOversampled = 12,
  kBiquadHighPass1 = 13,
  kBiquadLowPass1 = 14,
  kBiquadLowPass1Oversampled = 15,
  kBiquadIdentity = 16,
  kBiquadPeakMatched = 17,
  kBiquadHighPassMatched = 18,
  kBiquadLowPassMatched = 19,
  kBiquadBandPassMatched = 20,
  kBiquadGain = 21,
};

inline constexpr uint32_t kBiquadTypeCount = 22;

// Added to every section's input and output so that decaying signals never reach the slow
// subnormal range.
inline constexpr double kBiquadDenormalOffset = 1e-24;

// One second-order section in direct form I. A value-initialised section is all zero and outputs
// the constant kBiquadDenormalOffset until it is designed.
struct BiquadSection
{
  // Signal history: the current and two previous inputs and outputs.
  double mX1 = 0.0;
  double mX2 = 0.0;
  double mX0 = 0.0;
  double mY1 = 0.0;
  double mY2 = 0.0;
  double mY0 = 0.0;

  // Coefficients as designed, before division by the raw a0 (a = feedback, b = feed-forward).
  double mRawA0 = 0.0;
  double mRawA1 = 0.0;
  double mRawA2 = 0.0;
  double mRawB0 = 0.0;
  double mRawB1 = 0.0;
  double mRawB2 = 0.0;

  // The raw coefficients divided by the raw a0; the only ones the section step reads.
  double mA0 = 0.0;
  double mA1 = 0.0;
  double mA2 = 0.0;
  double mB0 = 0.0;
  double mB1 = 0.0;
  double mB2 = 0.0;

  // The BiquadType of the last design; selects the two oversampled steps.
  uint32_t mType = 0;
};

// Clears the signal history, keeping the design.
inline void ClearBiquadHistory(BiquadSection& section) noexcept
{
  section.mX0 = section.mX1 = section.mX2 = 0.0;
  section.mY0 = section.mY1 = section.mY2 = 0.0;
}

// Copies type and both coefficient sets, keeping the destination's history.
inline void CopyBiquadDesign(const BiquadSection& from, BiquadSection& to) noexcept
{
  to.mRawA0 = from.mRawA0;
  to.mRawA1 = from.mRawA1;
  to.mRawA2 = from.mRawA2;
  to.mRawB0 = from.mRawB0;
  to.mRawB1 = from.mRawB1;
  to.mRawB2 = from.mRawB2;
  to.mA0 = from.mA0;
  to.mA1 = from.mA1;
  to.mA2 = from.mA2;
  to.mB0 = from.mB0;
  to.mB1 = from.mB1;
  to.mB2 = from.mB2;
  to.mType = from.mType;
}

// The direct-form-I step of every type that runs at the sample rate (all but the two oversampled
// types): y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 + offset with x = input + offset. Summed so that
// the previous output y1 enters last, which keeps the sample-to-sample dependency to one multiply
// and one subtraction. For callers that know the section's type; others use ProcessBiquad.
inline double ProcessBiquadDirect(BiquadSection& s, double input) noexcept
{
  const double x = input + kBiquadDenormalOffset;
  const double y =
      (s.mB0 * x + s.mB1 * s.mX1 + s.mB2 * s.mX2 - s.mA2 * s.mY2 + kBiquadDenormalOffset) - s.mA1 * s.mY1;
  s.mX0 = x;
  s.mY0 = y;
  s.mX2 = s.mX1;
  s.mX1 = x;
  s.mY2 = s.mY1;
  s.mY1 = y;
  return y;
}

// One sample through the section (audio thread; no allocation). Direct form I with
// kBiquadDenormalOffset added to input and output. kBiquadLowPassOversampled runs two steps at
// twice the rate with a zero stuffed in between and returns twice the first output;
// kBiquadLowPass1Oversampled runs two steps on the held input and returns the second.
inline double ProcessBiquad(BiquadSection& s, double input) noexcept
{
  if (s.mType != kBiquadLowPassOversampled && s.mType != kBiquadLowPass1Oversampled) [[likely]]
    return ProcessBiquadDirect(s, input);

  const double x = input + kBiquadDenormalOffset;
  s.mX0 = x;
  const double y =
      (s.mB0 * x + s.mB1 * s.mX1 + s.mB2 * s.mX2 - s.mA2 * s.mY2 + kBiquadDenormalOffset) - s.mA1 * s.mY1;
  if (s.mType == kBiquadLowPassOversampled)
  {
    const double stuffed = kBiquadDenormalOffset;
    const double y2 =
        s.mB0 * stuffed + s.mB1 * x + s.mB2 * s.mX1 - s.mA1 * y - s.mA2 * s.mY1 + kBiquadDenormalOffset;
    s.mX0 = stuffed;
    s.mX2 = x;
    s.mX1 = stuffed;
    s.mY2 = y;
    s.mY1 = s.mY0 = y2;
    return 2.0 * y;
  }
  const double y2 = s.mB0 * x + s.mB1 * x + s.mB2 * s.mX1 - s.mA1 * y - s.mA2 * s.mY1 + kBiquadDenormalOffset;
  s.mX2 = s.mX1 = x;
  s.mY2 = y;
  s.mY1 = s.mY0 = y2;
  return y2;
}
