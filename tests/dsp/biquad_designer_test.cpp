/*
 * Checks DesignBiquad and ProcessBiquad on the designer's section types. Magnitudes are computed
 * from the designed coefficients and compared with analog prototypes through the bilinear
 * frequency map, with reference coefficients, and with the defining gains of the Nyquist-gain and
 * matched designs. Tone measurements then confirm that running a section per sample gives those
 * magnitudes. Edge tests pin the gain floor, the silent output of undesignable input, redesign
 * that keeps the history, and the exact sub-step arithmetic of the two oversampled low-passes.
 */
#include "dsp/BiquadDesigner.h"
#include "tests/dsp/BiquadTestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>

using biquad_test::MeasureToneGain;
using biquad_test::SectionMagnitude;
using biquad_test::ToDb;

namespace
{

using cplx = std::complex<double>;

// Starts from a value-initialised section, so each design here begins without history.
BiquadSection Designed(uint32_t type, double frequency, double gainDb, double q, double sampleRate)
{
  BiquadSection s{};
  DesignBiquad(s, type, frequency, gainDb, q, sampleRate);
  return s;
}

// The Audio EQ Cookbook's analog prototypes at s = j x omega (omega relative to the centre).
cplx CookbookAnalog(uint32_t type, double omega, double gainDb, double q)
{
  const cplx s(0.0, omega);
  // a is the square root of the linear gain: 6 dB gives 10^0.15, about 1.413.
  const double a = std::pow(10.0, gainDb / 40.0);
  const cplx den = s * s + s / q + 1.0;
  // The default is never reached by this suite, which passes only the Cookbook types.
  switch (type)
  {
  case kBiquadPeak:
    return (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
  case kBiquadHighPass:
    return s * s / den;
  case kBiquadLowPass:
    return 1.0 / den;
  case kBiquadHighShelf:
    return a * (a * s * s + (std::sqrt(a) / q) * s + 1.0) / (s * s + (std::sqrt(a) / q) * s + a);
  case kBiquadLowShelf:
    return a * (s * s + (std::sqrt(a) / q) * s + a) / (a * s * s + (std::sqrt(a) / q) * s + 1.0);
  case kBiquadBandPassSkirt:
    return s / den;
  case kBiquadBandPass:
    return (s / q) / den;
  case kBiquadNotch:
    return (s * s + 1.0) / den;
  case kBiquadAllPass:
    return (s * s - s / q + 1.0) / den;
  default:
    return 0.0;
  }
}

// The bilinear transform maps the digital frequency f onto omega = tan(pi f / fs) / tan(pi f0 / fs),
// so the Cookbook sections must match their analog prototypes exactly at every frequency.
using CookbookCase = std::tuple<uint32_t, double, double, double>; // type, centre Hz, gain dB, Q

class CookbookResponse : public testing::TestWithParam<CookbookCase>
{
};

TEST_P(CookbookResponse, MatchesAnalogPrototypeThroughBilinearMap)
{
  const auto [type, centre, gainDb, q] = GetParam();
  for (const double fs : {44100.0, 48000.0, 96000.0})
  {
    const BiquadSection s = Designed(type, centre, gainDb, q, fs);
    for (const double f : {20.0, centre / 3.0, centre / 1.5, centre, centre * 1.5, centre * 3.0, 0.45 * fs})
    {
      // Skips frequencies at or above Nyquist: centre x 3 = 30 kHz is dropped at 44.1 and 48 kHz
      // but kept at 96 kHz.
      if (f >= fs / 2.0) continue;
      // Warps f exactly as the bilinear transform does, so the match can be held to 1e-9.
      const double omega = std::tan(std::numbers::pi * f / fs) / std::tan(std::numbers::pi * centre / fs);
      const double expected = std::abs(CookbookAnalog(type, omega, gainDb, q));
      // Relative tolerance above unit magnitude and absolute tolerance below it.
      EXPECT_NEAR(SectionMagnitude(s, f, fs), expected, 1e-9 * std::max(1.0, expected))
          << "type " << type << " fs " << fs << " f " << f;
    }
  }
}

// 9 types x 3 centres x 2 gains x 3 Q values make 162 cases, each checked at three sample rates.
INSTANTIATE_TEST_SUITE_P(AllCookbookTypes, CookbookResponse,
                         testing::Combine(testing::Values(kBiquadPeak, kBiquadHighPass, kBiquadLowPass,
                                                          kBiquadHighShelf, kBiquadLowShelf,
                                                          kBiquadBandPassSkirt, kBiquadBandPass, kBiquadNotch,
                                                          kBiquadAllPass),
                                          testing::Values(100.0, 1000.0, 10000.0),
                                          testing::Values(-12.0, 6.0), testing::Values(0.5, 0.7071, 2.0)));

TEST(BiquadDesigner, CookbookCoefficientsAtOneKilohertzMatchReferenceValues)
{
  struct Reference
  {
    uint32_t type;
    std::array<double, 5> b0b1b2a1a2;
  };
  // Computed independently from the Cookbook at f = 1000 Hz, fs = 48000 Hz, Q = 0.7071, g = 6 dB.
  const Reference references[] = {
      {kBiquadLowPass,
       {0.00391612348715644, 0.00783224697431288, 0.00391612348715644, -1.81533961166253, 0.831004105611155}},
      {kBiquadPeak,
       {1.06104297476373, -1.86127204921124, 0.816289917589098, -1.86127204921124, 0.877332892352828}},
      {kBiquadLowShelf,
       {1.03256274614443, -1.83885559963282, 0.828746133613844, -1.84445559101958, 0.855708888371516}},
      {kBiquadAllPass, {0.831004105611155, -1.81533961166253, 1.0, -1.81533961166253, 0.831004105611155}},
  };
  for (const Reference& r : references)
  {
    const BiquadSection s = Designed(r.type, 1000.0, 6.0, 0.7071, 48000.0);
    EXPECT_DOUBLE_EQ(s.mA0, 1.0);
    const std::array<double, 5> got{s.mB0, s.mB1, s.mB2, s.mA1, s.mA2};
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(got[i], r.b0b1b2a1a2[i], 1e-12) << "type " << r.type << " coefficient " << i;
    // The stored coefficients are the raw ones divided by the raw a0, which is why a0 reads
    // exactly 1.
    EXPECT_DOUBLE_EQ(s.mB0, s.mRawB0 / s.mRawA0);
    EXPECT_EQ(s.mType, r.type);
  }
}

// Orfanidis's designs hit their defining gains exactly: the peak gain at the centre and the
// reference gain at DC.
TEST(BiquadDesigner, NyquistDesignsHitTheirDefiningGains)
{
  for (const double fs : {44100.0, 96000.0})
    for (const double centre : {200.0, 3000.0, 12000.0})
      for (const double q : {0.7, 2.0})
      {
        for (const double gainDb : {-9.0, 4.0, 15.0})
        {
          // The peak must reach its gain exactly at the centre and give 0 dB at DC, for cuts and
          // boosts alike.
          const BiquadSection peak = Designed(kBiquadPeakNyquist, centre, gainDb, q, fs);
          EXPECT_NEAR(ToDb(SectionMagnitude(peak, centre, fs)), gainDb, 1e-6) << centre << " " << gainDb;
          EXPECT_NEAR(ToDb(SectionMagnitude(peak, 0.0, fs)), 0.0, 1e-6);
        }
        // Gain 0 is passed: the band-pass is unity at the centre and zero at DC, and the notch is
        // the reverse.
        const BiquadSection bandPass = Designed(kBiquadBandPassNyquist, centre, 0.0, q, fs);
        EXPECT_NEAR(SectionMagnitude(bandPass, centre, fs), 1.0, 1e-6);
        EXPECT_LT(SectionMagnitude(bandPass, 0.0, fs), 1e-6);
        const BiquadSection notch = Designed(kBiquadNotchNyquist, centre, 0.0, q, fs);
        EXPECT_LT(SectionMagnitude(notch, centre, fs), 1e-6);
        EXPECT_NEAR(SectionMagnitude(notch, 0.0, fs), 1.0, 1e-6);
      }
}

TEST(BiquadDesigner, NyquistDesignsKeepTheAnalogShapeNearNyquist)
{
  // Unlike the bilinear peak, the Nyquist-gain peak does not squeeze to unity at Nyquist: at
  // 15 kHz of 44.1 kHz with Q 1 and +12 dB it keeps a clear boost above the Cookbook peak.
  const double fs = 44100.0;
  const BiquadSection orfanidis = Designed(kBiquadPeakNyquist, 15000.0, 12.0, 1.0, fs);
  const BiquadSection cookbook = Designed(kBiquadPeak, 15000.0, 12.0, 1.0, fs);
  // At 21 kHz the Nyquist-gain peak must lie more than 3 dB above the Cookbook peak, and at
  // Nyquist it must still boost by more than 1 dB.
  EXPECT_GT(ToDb(SectionMagnitude(orfanidis, 21000.0, fs)),
            ToDb(SectionMagnitude(cookbook, 21000.0, fs)) + 3.0);
  EXPECT_GT(ToDb(SectionMagnitude(orfanidis, fs / 2.0, fs)), 1.0);
}

TEST(BiquadDesigner, PeakNyquistLiftsTinyGainsToOneThousandthOfADecibel)
{
  // A -0.0005 dB cut must give coefficients identical to a +0.001 dB boost.
  const BiquadSection tinyCut = Designed(kBiquadPeakNyquist, 1000.0, -0.0005, 0.7, 48000.0);
  const BiquadSection floor = Designed(kBiquadPeakNyquist, 1000.0, 0.001, 0.7, 48000.0);
  EXPECT_EQ(tinyCut.mB0, floor.mB0);
  EXPECT_EQ(tinyCut.mB1, floor.mB1);
  EXPECT_EQ(tinyCut.mB2, floor.mB2);
  EXPECT_EQ(tinyCut.mA1, floor.mA1);
  EXPECT_EQ(tinyCut.mA2, floor.mA2);
}

// Vicanek's matched designs equal the analog prototype at DC and at the centre frequency and stay
// close to it up to Nyquist (where the bilinear designs are squeezed).
TEST(BiquadDesigner, MatchedDesignsFollowTheirAnalogPrototypes)
{
  const double fs = 48000.0;
  for (const double centre : {100.0, 1000.0, 8000.0})
    for (const double q : {0.5, 0.7071, 3.0})
    {
      const double gainDb = 9.0;
      // g = 10^(9/20), about 2.818; sqrt(g) plays the role of the Cookbook's a in the peak
      // prototype.
      const double g = std::pow(10.0, gainDb / 20.0);
      // Prototypes at s = j f / centre with no frequency warping, since the matched designs target
      // the analog curve itself; the default branch is the band-pass.
      auto analog = [&](uint32_t type, double f)
      {
        const cplx s(0.0, f / centre);
        switch (type)
        {
        case kBiquadPeakMatched:
          return std::abs((s * s + s * std::sqrt(g) / q + 1.0) / (s * s + s / (std::sqrt(g) * q) + 1.0));
        case kBiquadHighPassMatched:
          return std::abs(s * s / (s * s + s / q + 1.0));
        case kBiquadLowPassMatched:
          return std::abs(1.0 / (s * s + s / q + 1.0));
        default:
          return std::abs((s / q) / (s * s + s / q + 1.0));
        }
      };
      for (const uint32_t type :
           {kBiquadPeakMatched, kBiquadHighPassMatched, kBiquadLowPassMatched, kBiquadBandPassMatched})
      {
        const BiquadSection s = Designed(type, centre, gainDb, q, fs);
        EXPECT_NEAR(SectionMagnitude(s, centre, fs), analog(type, centre), 1e-9) << type << " " << centre;
        // Peak and low-pass pass DC at unity; high-pass and band-pass reject it.
        if (type == kBiquadPeakMatched || type == kBiquadLowPassMatched)
          EXPECT_NEAR(SectionMagnitude(s, 0.0, fs), 1.0, 1e-9);
        else
          EXPECT_NEAR(SectionMagnitude(s, 0.0, fs), 0.0, 1e-9);
        // Within 0.3 dB an octave either side of the centre, within 1 dB at 0.4 x fs.
        for (const auto& [f, toleranceDb] :
             {std::pair{centre / 2.0, 0.3}, {centre * 2.0, 0.3}, {0.4 * fs, 1.0}})
        {
          const double expectedDb = ToDb(analog(type, f));
          // Deep stop-band points are not compared, because a dB tolerance on near-zero magnitudes
          // says little.
          if (expectedDb < -60.0) continue;
          EXPECT_NEAR(ToDb(SectionMagnitude(s, f, fs)), expectedDb, toleranceDb)
              << type << " " << centre << " " << f;
        }
      }
    }
}

TEST(BiquadDesigner, FirstOrderTypesAreBilinearOnePoleFilters)
{
  const double fs = 48000.0;
  const double cutoff = 2000.0;
  const BiquadSection lowPass = Designed(kBiquadLowPass1, cutoff, 0.0, 0.7, fs);
  const BiquadSection highPass = Designed(kBiquadHighPass1, cutoff, 0.0, 0.7, fs);
  for (const double f : {50.0, 700.0, cutoff, 6000.0, 20000.0})
  {
    const double omega = std::tan(std::numbers::pi * f / fs) / std::tan(std::numbers::pi * cutoff / fs);
    // One-pole responses 1/sqrt(1 + omega^2) and omega/sqrt(1 + omega^2); at the cutoff omega = 1,
    // so both are 1/sqrt(2), or -3.01 dB.
    EXPECT_NEAR(SectionMagnitude(lowPass, f, fs), 1.0 / std::hypot(1.0, omega), 1e-12);
    EXPECT_NEAR(SectionMagnitude(highPass, f, fs), omega / std::hypot(1.0, omega), 1e-12);
  }
  // Zero second-order terms leave one pole and one zero.
  EXPECT_EQ(lowPass.mA2, 0.0);
  EXPECT_EQ(lowPass.mB2, 0.0);
}

// The two oversampled forms run at twice the rate inside one call; measured with tones, they are
// the low-passes they were designed as, well below Nyquist.
TEST(BiquadDesigner, OversampledLowPassesMeasureAsLowPassesWithTones)
{
  const double fs = 48000.0;
  const double cutoff = 1000.0;
  for (const uint32_t type : {kBiquadLowPassOversampled, kBiquadLowPass1Oversampled})
  {
    // Q = sqrt(0.5) is the Butterworth value, so the cutoff sits at -3.01 dB.
    BiquadSection s = Designed(type, cutoff, 0.0, std::sqrt(0.5), fs);
    auto step = [&s](double x) { return ProcessBiquad(s, x); };
    EXPECT_NEAR(ToDb(MeasureToneGain(step, 100.0, fs)), 0.0, 0.1) << type;
    EXPECT_NEAR(ToDb(MeasureToneGain(step, cutoff, fs)), -3.01, 0.2) << type;
    // 8 kHz is three octaves above the cutoff: roughly 36 dB down at 12 dB per octave for the
    // second-order form, and roughly 18 dB down at 6 dB per octave for the first-order one.
    EXPECT_LT(ToDb(MeasureToneGain(step, 8000.0, fs)), type == kBiquadLowPassOversampled ? -30.0 : -15.0)
        << type;
  }
}

// ProcessBiquad runs the designed section: measured tone gains equal the design's magnitude.
TEST(BiquadDesigner, ProcessedTonesMatchTheDesignedMagnitude)
{
  const double fs = 44100.0;
  // Walks every type number below kBiquadTypeCount; the oversampled forms are skipped because they
  // run at twice the rate inside one call, so the single-rate magnitude does not describe them.
  for (uint32_t type = 0; type < kBiquadTypeCount; ++type)
  {
    if (type == kBiquadLowPassOversampled || type == kBiquadLowPass1Oversampled) continue;
    BiquadSection s = Designed(type, 1200.0, 6.0, 1.5, fs);
    for (const double f : {300.0, 1200.0, 5000.0})
    {
      const double expected = SectionMagnitude(s, f, fs);
      auto step = [&s](double x) { return ProcessBiquad(s, x); };
      // The 2e-3 allowance absorbs the settling and finite length of the tone measurement.
      EXPECT_NEAR(MeasureToneGain(step, f, fs), expected, 2e-3 * std::max(1.0, expected))
          << "type " << type << " f " << f;
    }
  }
}

TEST(BiquadDesigner, IdentityAndGainPassTheInputPlusTheTwoOffsets)
{
  BiquadSection identity = Designed(kBiquadIdentity, 1000.0, 0.0, 0.7, 48000.0);
  BiquadSection unity = Designed(kBiquadGain, 1000.0, 0.0, 0.7, 48000.0);
  for (const double x : {0.0, 0.25, -1.0})
  {
    // Two 1e-24 offsets reach the output: x = 0 gives exactly 2e-24, while at 0.25 or -1 the
    // offset is below double resolution.
    EXPECT_DOUBLE_EQ(ProcessBiquad(identity, x), x + 2e-24);
    EXPECT_DOUBLE_EQ(ProcessBiquad(unity, x), x + 2e-24);
  }
  const BiquadSection minus6 = Designed(kBiquadGain, 1000.0, -6.0, 0.7, 48000.0);
  // -6 dB sets b0 to 10^(-6/20), about 0.501.
  EXPECT_NEAR(minus6.mB0, std::pow(10.0, -6.0 / 20.0), 1e-12);
}

// Sections that cannot be designed are silent: they output only the constant offset.
TEST(BiquadDesigner, UndesignableSectionsOutputTheOffsetOnly)
{
  struct SilentCase
  {
    std::string what;
    uint32_t type;
    double frequency;
    double gainDb;
    double q;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double fs = 48000.0;
  // For the low-pass, 1 + alpha = 0 when Q = -sin(w0) / 2.
  const double zeroA0Q = -std::sin(2.0 * std::numbers::pi * 1000.0 / fs) / 2.0;
  const SilentCase cases[] = {
      {"gain at -144 dB", kBiquadGain, 1000.0, -144.0, 0.7},
      {"gain below -144 dB", kBiquadGain, 1000.0, -200.0, 0.7},
      {"type 22", 22, 1000.0, 6.0, 0.7},
      {"type 1000", 1000, 1000.0, 6.0, 0.7},
      {"raw a0 of zero", kBiquadLowPass, 1000.0, 0.0, zeroA0Q},
      {"non-numeric frequency", kBiquadPeak, nan, 6.0, 0.7},
  };
  for (const SilentCase& c : cases)
  {
    BiquadSection s = Designed(c.type, c.frequency, c.gainDb, c.q, fs);
    // Each case leaves a0 = 1 and b0 = a1 = 0, so every input yields only the 1e-24 offset.
    EXPECT_EQ(s.mA0, 1.0) << c.what;
    EXPECT_EQ(s.mB0, 0.0) << c.what;
    EXPECT_EQ(s.mA1, 0.0) << c.what;
    for (const double x : {1.0, -0.5, 0.0})
      EXPECT_EQ(ProcessBiquad(s, x), 1e-24) << c.what;
  }
  // A section that was never designed behaves the same way.
  BiquadSection fresh{};
  EXPECT_EQ(ProcessBiquad(fresh, 0.7), 1e-24);
}

TEST(BiquadDesigner, RedesignKeepsTheHistory)
{
  BiquadSection s = Designed(kBiquadLowPass, 1000.0, 0.0, 0.7, 48000.0);
  // Ten samples of 0.5 fill the history with non-zero values.
  for (int n = 0; n < 10; ++n)
    ProcessBiquad(s, 0.5);
  const BiquadSection before = s;
  // A new type, frequency and gain change the coefficients but must leave X1, X2, Y1 and Y2 as
  // they were.
  DesignBiquad(s, kBiquadHighShelf, 3000.0, 6.0, 0.7, 48000.0);
  EXPECT_EQ(s.mX1, before.mX1);
  EXPECT_EQ(s.mX2, before.mX2);
  EXPECT_EQ(s.mY1, before.mY1);
  EXPECT_EQ(s.mY2, before.mY2);
  EXPECT_EQ(s.mType, kBiquadHighShelf);
}

TEST(BiquadDesigner, ZeroStuffedLowPassReturnsTwiceItsFirstSubStep)
{
  // The zero-stuffed form runs the input and then a zero as two sub-steps; zero-stuffing halves
  // the gain, so the first sub-step's output is returned doubled.
  BiquadSection s = Designed(kBiquadLowPassOversampled, 1000.0, 0.0, 0.7, 48000.0);
  ProcessBiquad(s, 0.3);
  const BiquadSection before = s;
  // x carries the 1e-24 input offset, as the section adds it.
  const double x = 0.8 + 1e-24;
  const double first =
      s.mB0 * x + s.mB1 * before.mX1 + s.mB2 * before.mX2 - s.mA1 * before.mY1 - s.mA2 * before.mY2 + 1e-24;
  const double second =
      s.mB0 * 1e-24 + s.mB1 * x + s.mB2 * before.mX1 - s.mA1 * first - s.mA2 * before.mY1 + 1e-24;
  EXPECT_NEAR(ProcessBiquad(s, 0.8), 2.0 * first, 1e-15);
  // Afterwards X1 and X0 hold the zero sub-step's input and X2 the real input; Y2 holds the first
  // sub-step's output and Y1 the second's.
  EXPECT_EQ(s.mX1, 1e-24);
  EXPECT_EQ(s.mX0, 1e-24);
  EXPECT_EQ(s.mX2, x);
  EXPECT_NEAR(s.mY2, first, 1e-15);
  EXPECT_NEAR(s.mY1, second, 1e-15);
}

TEST(BiquadDesigner, SampleAndHoldLowPassReturnsItsSecondSubStep)
{
  // The sample-and-hold form feeds the same x to both sub-steps and returns the second output.
  BiquadSection s = Designed(kBiquadLowPass1Oversampled, 1000.0, 0.0, 0.7, 48000.0);
  ProcessBiquad(s, 0.3);
  const BiquadSection before = s;
  const double x = -0.4 + 1e-24;
  const double first = s.mB0 * x + s.mB1 * before.mX1 - s.mA1 * before.mY1 + 1e-24;
  const double second = s.mB0 * x + s.mB1 * x - s.mA1 * first + 1e-24;
  EXPECT_NEAR(ProcessBiquad(s, -0.4), second, 1e-15);
  EXPECT_EQ(s.mX1, x);
  EXPECT_EQ(s.mX2, x);
  EXPECT_NEAR(s.mY2, first, 1e-15);
}

} // namespace
