/*
 * Checks TiltFilterBank, which is set up through Configure(type, order, two flags, frequency,
 * gain, Q, rate) or through ConfigureProductTilt(bank, centre, slope, rate), and then run one
 * sample at a time with ProcessSample. Most checks compare two figures: a level computed from the
 * stored section coefficients with SectionMagnitude, and a level measured with a tone after Reset.
 * The tests read and sometimes write the bank's members directly, including sections, gains,
 * smoothers and design tables, so they depend on its field layout. The cases cover the product
 * tilt's shape and limits, keeping or clearing history, the band, shelf and pass cascades, peak
 * compensation, smoothing and the Butterworth library designs.
 */
#include "dsp/BiquadDesigner.h"
#include "dsp/TiltFilterBank.h"
#include "tests/dsp/BiquadTestSignals.h"
#include "tests/dsp/ProductTilt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <tuple>
#include <vector>

using biquad_test::MeasureToneGain;
using biquad_test::SectionMagnitude;
using biquad_test::ToDb;

namespace
{

using dsp_test::ConfigureProductTilt;

// The tilt's magnitude from its coefficients: four sections and the output gain.
double TiltLevelDb(const TiltFilterBank& bank, double frequency)
{
  // Multiplies the linear output gain by the magnitudes of the first four sections at the bank's
  // own rate and converts to dB only once at the end. Only four sections are counted, so this
  // helper fits the tilt configurations only.
  double magnitude = bank.mOutputGain;
  for (int i = 0; i < 4; ++i)
    magnitude *= SectionMagnitude(bank.mSections[i], frequency, bank.mBankSampleRate);
  return ToDb(magnitude);
}

// Reset comes first so the history left by an earlier tone cannot leak into this measurement.
double MeasuredLevelDb(TiltFilterBank& bank, double frequency)
{
  bank.Reset();
  return ToDb(
      MeasureToneGain([&bank](double x) { return bank.ProcessSample(x); }, frequency, bank.mBankSampleRate));
}

// True only when all six state fields are exactly zero. The tests use it to tell whether a
// Configure or Reset cleared the filter.
bool HistoryIsClear(const BiquadSection& s)
{
  return s.mX0 == 0.0 && s.mX1 == 0.0 && s.mX2 == 0.0 && s.mY0 == 0.0 && s.mY1 == 0.0 && s.mY2 == 0.0;
}

// The figures sit close to 6 dB × log2(f / 1000) but not exactly on it. For example, 10 kHz is
// about 3.32 octaves up, which gives about 19.9 dB, while the table expects 20.0 within 0.05. The
// values are therefore fixed figures and are not computed from the formula.
TEST(TiltFilterBank, SixDecibelsPerOctaveAroundOneKilohertzAt48k)
{
  const struct
  {
    double frequency;
    double levelDb;
  } figures[] = {{100.0, -20.1}, {1000.0, 0.0}, {10000.0, 20.0}, {20000.0, 26.3}};
  // Each figure is checked for +6 and -6 with its sign flipped, so the cut must mirror the boost.
  for (const double sign : {1.0, -1.0})
  {
    TiltFilterBank bank;
    ConfigureProductTilt(bank, 1000.0, sign * 6.0, 48000.0);
    // The first section is a high shelf for either sign of the slope.
    EXPECT_EQ(bank.mSections[0].mType, kBiquadHighShelf);
    for (const auto& figure : figures)
    {
      // The coefficient prediction and the tone measurement must each land within 0.05 dB, which
      // separates a design error from a processing error.
      EXPECT_NEAR(TiltLevelDb(bank, figure.frequency), sign * figure.levelDb, 0.05) << figure.frequency;
      EXPECT_NEAR(MeasuredLevelDb(bank, figure.frequency), sign * figure.levelDb, 0.05) << figure.frequency;
    }
  }
}

// The tilt the product promises: the pivot at the centre frequency and the chosen slope per
// octave, measured with tones, at the slopes' ends and middle, three centres and two rates.
using TiltCase = std::tuple<double, double, double>; // sample rate, slope dB/octave, centre Hz

// Combine gives 2 rates × 3 slopes × 3 centres, which is 18 cases.
class TiltShape : public testing::TestWithParam<TiltCase>
{
};

TEST_P(TiltShape, PivotsAtTheCentreWithTheChosenSlope)
{
  const auto [fs, slope, centre] = GetParam();
  TiltFilterBank bank;
  ConfigureProductTilt(bank, centre, slope, fs);

  EXPECT_NEAR(MeasuredLevelDb(bank, centre), 0.0, 0.4) << "pivot";

  // An octave either side of the centre, kept inside 20 Hz .. 0.45 fs.
  const double low = std::max(centre / 2.0, 20.0);
  // The octave pair is clamped at the band edges. At 44.1 kHz with a 10 kHz centre, high is
  // min(20000, 19845) = 19845. At a 100 Hz centre, low is max(50, 20) = 50.
  const double high = std::min(centre * 2.0, 0.45 * fs);
  // Dividing by log2(high / low) rather than by 2 keeps the figure per octave when a limit has
  // shortened the span, for example 1.99 octaves in the 10 kHz case.
  const double localSlope =
      (MeasuredLevelDb(bank, high) - MeasuredLevelDb(bank, low)) / std::log2(high / low);
  EXPECT_NEAR(localSlope, slope, 0.2) << "dB per octave around the centre";

  // Across the band from 80 Hz to 8 kHz.
  const double broadSlope = (MeasuredLevelDb(bank, 8000.0) - MeasuredLevelDb(bank, 80.0)) / std::log2(100.0);
  // 80 Hz to 8 kHz is a factor of 100, about 6.64 octaves. An error in dB is therefore divided by
  // more octaves than around the centre, and the tolerance is tighter.
  EXPECT_NEAR(broadSlope, slope, 0.1) << "dB per octave from 80 Hz to 8 kHz";
}

INSTANTIATE_TEST_SUITE_P(SlopesCentresRates, TiltShape,
                         testing::Combine(testing::Values(44100.0, 96000.0), testing::Values(-6.0, 0.0, 6.0),
                                          testing::Values(100.0, 1000.0, 10000.0)));

// A zero slope must give an output gain of exactly 1.0 and an output within 1e-12 of the input,
// including at the band-edge centres of 20 Hz and 20 kHz.
TEST(TiltFilterBank, FlatTiltPassesTheSignal)
{
  for (const double centre : {20.0, 1000.0, 20000.0})
  {
    TiltFilterBank bank;
    ConfigureProductTilt(bank, centre, 0.0, 48000.0);
    EXPECT_EQ(bank.mOutputGain, 1.0);
    for (int n = 0; n < 2000; ++n)
    {
      // A slow sine of 0.01 rad per sample with amplitude 0.8.
      const double x = std::sin(0.01 * n) * 0.8;
      // Four flat shelves cancel up to rounding.
      EXPECT_NEAR(bank.ProcessSample(x), x, 1e-12) << centre << " sample " << n;
    }
  }
}

// The top section is a 10.5 kHz high shelf whose Q and gain factor depend on the rate. Rates up to
// 44.1 kHz use 0.46 and 0.75, rates of 46 kHz and 48 kHz use 0.48 and 0.8, and 48001 Hz or more
// use 0.55 and 0.85.
TEST(TiltFilterBank, TopShelfFollowsTheSampleRate)
{
  const struct
  {
    double fs;
    double q;
    double k;
  } cases[] = {{22050.0, 0.46, 0.75}, {44100.0, 0.46, 0.75}, {46000.0, 0.48, 0.8},
               {48000.0, 0.48, 0.8},  {48001.0, 0.55, 0.85}, {96000.0, 0.55, 0.85}};
  const double g = 12.0;
  for (const auto& c : cases)
  {
    TiltFilterBank bank;
    // Here the gain argument 12 is the shelf gain g that the expected top shelf scales by k.
    bank.Configure(kBankTilt, 0, false, false, 1000.0, g, 0.7, c.fs);
    BiquadSection expected{};
    DesignBiquad(expected, kBiquadHighShelf, 10500.0, c.k * g, c.q, c.fs);
    const BiquadSection& top = bank.mSections[3];
    // Exact equality requires Configure to compute these coefficients the same way DesignBiquad
    // does, bit for bit.
    EXPECT_EQ(top.mB0, expected.mB0) << c.fs;
    EXPECT_EQ(top.mB1, expected.mB1) << c.fs;
    EXPECT_EQ(top.mA1, expected.mA1) << c.fs;
    EXPECT_EQ(top.mA2, expected.mA2) << c.fs;
    EXPECT_EQ(top.mType, kBiquadHighShelf);
  }
}

// The three points follow 4/3 × 7.5 = 10 dB per decade of centre offset from 1 kHz, with the
// opposite sign. A centre a decade below gives +10 dB and a decade above gives -10 dB.
TEST(TiltFilterBank, OutputGainMovesThePivotByFourThirdsOfTheShelfGainPerDecade)
{
  const struct
  {
    double centre;
    double gainDb;
  } cases[] = {{100.0, 10.0}, {1000.0, 0.0}, {10000.0, -10.0}};
  for (const auto& c : cases)
  {
    TiltFilterBank bank;
    bank.Configure(kBankTilt, 0, false, false, c.centre, 7.5, 0.7, 48000.0); // +3 dB per octave
    EXPECT_NEAR(bank.mOutputGainDb, c.gainDb, 1e-12) << c.centre;
    // mOutputGain is the linear form of mOutputGainDb, 10^(dB/20).
    EXPECT_NEAR(bank.mOutputGain, std::pow(10.0, c.gainDb / 20.0), 1e-12) << c.centre;
  }
}

// The stored frequency is held between 10 Hz and 0.495 × fs, which is 21829.5 Hz at 44.1 kHz. NaN
// lands on the upper limit, and an in-range 1 kHz passes unchanged. Both the output gain and the
// processed samples must stay finite.
TEST(TiltFilterBank, ConfigureClampsTheFrequencyInsideTheAudioBand)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    double frequency;
    double fs;
    double stored;
  } cases[] = {{5.0, 44100.0, 10.0},        {-300.0, 44100.0, 10.0}, {30000.0, 44100.0, 21829.5},
               {22050.0, 44100.0, 21829.5}, {nan, 44100.0, 21829.5}, {1000.0, 48000.0, 1000.0}};
  for (const auto& c : cases)
  {
    TiltFilterBank bank;
    bank.Configure(kBankTilt, 0, false, false, c.frequency, 6.0, 0.7, c.fs);
    EXPECT_DOUBLE_EQ(bank.mFrequency, c.stored) << c.frequency;
    EXPECT_TRUE(std::isfinite(bank.mOutputGain)) << c.frequency;
    for (int n = 0; n < 100; ++n)
      EXPECT_TRUE(std::isfinite(bank.ProcessSample(std::sin(0.2 * n)))) << c.frequency;
  }
}

// A change of frequency, gain or Q alone keeps the history: the new coefficients take over at the
// next sample without the click of a cleared filter.
TEST(TiltFilterBank, ReconfiguringTheSlopeKeepsTheHistory)
{
  const double fs = 48000.0;
  TiltFilterBank bank;
  ConfigureProductTilt(bank, 1000.0, 6.0, fs);
  // The radian step per sample of a 440 Hz tone.
  const double w = 2.0 * std::numbers::pi * 440.0 / fs;
  std::vector<double> output;
  int n = 0;
  // 4800 samples is 0.1 s at 48 kHz, so the change lands at sample 4800.
  for (; n < 4800; ++n)
    output.push_back(bank.ProcessSample(0.5 * std::sin(w * n)));
  // A copy of the whole 16-section array taken before reconfiguring.
  const std::array<BiquadSection, 16> before = bank.mSections;

  // The shelf gain for 5.5 dB per octave, using the ratio of 7.5 to 3 dB per octave from the
  // output-gain test.
  bank.Configure(kBankTilt, 0, false, false, 1000.0, 2.5 * 5.5, 0.7, fs);
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(bank.mSections[i].mX1, before[i].mX1);
    EXPECT_EQ(bank.mSections[i].mY1, before[i].mY1);
    EXPECT_EQ(bank.mSections[i].mY2, before[i].mY2);
    // The changed B0 shows that a redesign really happened while the state fields above stayed the
    // same.
    EXPECT_NE(bank.mSections[i].mB0, before[i].mB0);
  }
  for (; n < 9600; ++n)
    output.push_back(bank.ProcessSample(0.5 * std::sin(w * n)));

  // The largest step between neighbouring samples across the change stays that of the tone
  // before or after it.
  double steadyStep = 0.0;
  // The steady step is taken from the second half of each tone, samples 2400 to 4799 and 7200 to
  // 9599.
  for (int i = 2400; i < 4799; ++i)
    steadyStep = std::max(steadyStep, std::abs(output[i + 1] - output[i]));
  for (int i = 7200; i < 9599; ++i)
    steadyStep = std::max(steadyStep, std::abs(output[i + 1] - output[i]));
  // This window covers samples 4790 to 4900, across the change at 4800. A 5% margin over the
  // steady step is allowed.
  double stepAcrossChange = 0.0;
  for (int i = 4790; i < 4900; ++i)
    stepAcrossChange = std::max(stepAcrossChange, std::abs(output[i + 1] - output[i]));
  EXPECT_LT(stepAcrossChange, 1.05 * steadyStep);

  // The plug-in's full redesign, by contrast, starts from silence.
  ConfigureProductTilt(bank, 1000.0, 5.5, fs);
  // Unlike a direct Configure, ConfigureProductTilt leaves all four sections with zeroed history.
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(HistoryIsClear(bank.mSections[i]));
}

TEST(TiltFilterBank, ResetClearsHistoryButKeepsTheDesign)
{
  TiltFilterBank bank;
  bank.Configure(kBankPeak, 0, false, false, 3000.0, 6.0, 1.0, 48000.0);
  for (int n = 0; n < 100; ++n)
    bank.ProcessSample(std::sin(0.3 * n));
  const BiquadSection designed = bank.mSections[0];
  bank.Reset();
  // Both the section's history and the compensation section's history are cleared, while B0 and
  // mFrequency survive.
  EXPECT_TRUE(HistoryIsClear(bank.mSections[0]));
  EXPECT_TRUE(HistoryIsClear(bank.mCompensationSection));
  EXPECT_EQ(bank.mSections[0].mB0, designed.mB0);
  EXPECT_EQ(bank.mFrequency, 3000.0);
}

TEST(TiltFilterBank, UnknownTypesBecomeThePeakAndResetOnEveryCall)
{
  TiltFilterBank bank;
  // An out-of-range type of 40 is stored as kBankPeak. With the third argument true, the section
  // becomes a matched peak.
  bank.Configure(40, 0, true, false, 2000.0, 6.0, 1.0, 48000.0);
  EXPECT_EQ(bank.mBankType, kBankPeak);
  EXPECT_EQ(bank.mSections[0].mType, kBiquadPeakMatched);
  for (int n = 0; n < 10; ++n)
    bank.ProcessSample(1.0);
  bank.Configure(40, 0, true, false, 2000.0, 6.0, 1.0, 48000.0);
  // The second call with 40 resets again, because the bank compares the type passed in with the
  // stored type, and those differ on every call.
  EXPECT_TRUE(HistoryIsClear(bank.mSections[0])) << "the stored 0 differs from the 40 passed";

  for (int n = 0; n < 10; ++n)
    bank.ProcessSample(1.0);
  bank.Configure(kBankPeak, 0, true, false, 2000.0, 6.0, 1.0, 48000.0);
  // Passing the stored type and the same order keeps the history.
  EXPECT_FALSE(HistoryIsClear(bank.mSections[0])) << "same type, same order: no reset";

  bank.Configure(-3, 0, true, false, 2000.0, 6.0, 1.0, 48000.0);
  // A negative type is stored unchanged and uses a plain, unmatched peak section.
  EXPECT_EQ(bank.mBankType, -3);
  EXPECT_EQ(bank.mSections[0].mType, kBiquadPeak);
  EXPECT_TRUE(std::isfinite(bank.ProcessSample(0.5)));
}

// The high- and low-pass cascades: an odd filter order runs the first-order section, then
// (order + 1) / 2 matched sections.
TEST(TiltFilterBank, PassCascadesRunTheFirstOrderSectionForOddOrders)
{
  // The order argument counts from 0. An even value puts the first-order section ahead of (order +
  // 1) / 2 matched sections, so 4 gives the first-order section plus two matched ones. An order of
  // 20 would give ten matched sections, but the table expects eight.
  const double fs = 48000.0;
  const struct
  {
    int32_t type;
    int32_t order;
    bool firstOrder;
    int sections;
  } cases[] = {{kBankHighPass, 0, true, 0}, {kBankHighPass, 1, false, 1}, {kBankHighPass, 2, true, 1},
               {kBankLowPass, 3, false, 2}, {kBankLowPass, 4, true, 2},   {kBankHighPass, 20, true, 8}};
  for (const auto& c : cases)
  {
    TiltFilterBank bank;
    bank.Configure(c.type, c.order, false, false, 1500.0, 0.0, 0.8, fs);
    BiquadSection firstOrder{};
    BiquadSection section{};
    DesignBiquad(firstOrder, c.type == kBankHighPass ? kBiquadHighPass1 : kBiquadLowPass1Oversampled, 1500.0,
                 0.0, 0.8, fs);
    DesignBiquad(section, c.type == kBankHighPass ? kBiquadHighPassMatched : kBiquadLowPassMatched, 1500.0,
                 0.0, 0.8, fs);
    std::vector<BiquadSection> sections(c.sections, section);
    for (int n = 0; n < 200; ++n)
    {
      // A unit impulse at sample 3 on top of the sine also tests the transient path.
      double x = std::sin(0.07 * n) + (n == 3 ? 1.0 : 0.0);
      const double got = bank.ProcessSample(x);
      if (c.firstOrder) x = ProcessBiquad(firstOrder, x);
      for (BiquadSection& s : sections)
        x = ProcessBiquad(s, x);
      // Exact equality requires the bank to run the same sections, in the same order, with the
      // same arithmetic as this reference chain.
      ASSERT_EQ(got, x) << "type " << c.type << " order " << c.order << " sample " << n;
    }
  }
}

TEST(TiltFilterBank, BandCascadesRunAtMostSixteenSections)
{
  const double fs = 48000.0;
  TiltFilterBank capped;
  TiltFilterBank sixteen;
  capped.Configure(kBankNotch, 40, false, false, 3000.0, 0.0, 2.0, fs);
  sixteen.Configure(kBankNotch, 15, false, false, 3000.0, 0.0, 2.0, fs);
  // mSectionCount is order + 1, here 41, yet the output must match the order-15 bank sample for
  // sample. So at most 16 sections run.
  EXPECT_EQ(capped.mSectionCount, 41);
  for (int n = 0; n < 300; ++n)
  {
    const double x = std::sin(0.11 * n);
    ASSERT_EQ(capped.ProcessSample(x), sixteen.ProcessSample(x)) << n;
  }
  TiltFilterBank bandPass;
  bandPass.Configure(kBankBandPass, 2, false, false, 3000.0, 0.0, 2.0, fs);
  // An order-2 band-pass passes 3 kHz at 0 dB and is below -40 dB a decade lower.
  EXPECT_NEAR(MeasuredLevelDb(bandPass, 3000.0), 0.0, 0.05);
  EXPECT_LT(MeasuredLevelDb(bandPass, 300.0), -40.0);
}

TEST(TiltFilterBank, ShelvesAndGainRunOneSectionAndThePairTwo)
{
  const double fs = 44100.0;
  TiltFilterBank lowShelf;
  lowShelf.Configure(kBankLowShelf, 0, false, false, 500.0, -8.0, 0.7, fs);
  EXPECT_NEAR(MeasuredLevelDb(lowShelf, 30.0), -8.0, 0.1);
  TiltFilterBank pair;
  pair.Configure(kBankShelfPair, 0, false, false, 500.0, 5.0, 0.7, fs);
  // The pair cuts the lows and lifts the highs by the gain: -5 dB at 30 Hz and +5 dB at 15 kHz.
  EXPECT_NEAR(MeasuredLevelDb(pair, 30.0), -5.0, 0.1);
  EXPECT_NEAR(MeasuredLevelDb(pair, 15000.0), 5.0, 0.1);
  TiltFilterBank gain;
  gain.Configure(kBankGain, 0, false, false, 500.0, -6.0, 0.7, fs);
  EXPECT_NEAR(MeasuredLevelDb(gain, 1000.0), -6.0, 1e-3);
}

// Near Nyquist a matched peak's level differs from that of the same peak at four times the rate;
// the compensation moves the peak by half the difference and corrects the top with a high shelf.
TEST(TiltFilterBank, PeakCompensationBringsTheTopCloserToTheOversampledDesign)
{
  const double fs = 48000.0;
  // 0.99 of Nyquist, which is 23760 Hz at 48 kHz.
  const double top = 0.99 * fs / 2.0;
  TiltFilterBank compensated;
  TiltFilterBank plain;
  compensated.Configure(kBankPeak, 0, false, false, 9000.0, 12.0, 0.7, fs);
  plain.Configure(kBankPeak, 0, true, false, 9000.0, 12.0, 0.7, fs);
  // With the third argument false the compensation is active. It also changes the peak's own
  // target gain away from the 12 dB asked for.
  EXPECT_TRUE(compensated.mCompensationActive);
  EXPECT_FALSE(plain.mCompensationActive);
  EXPECT_EQ(compensated.mCompensationSection.mType, kBiquadHighShelf);
  EXPECT_NE(compensated.mTargetGainDb, 12.0);
  EXPECT_EQ(plain.mTargetGainDb, 12.0);

  BiquadSection reference{};
  // The reference is the same matched peak designed at four times the rate and read at the same
  // frequency.
  DesignBiquad(reference, kBiquadPeakMatched, 9000.0, 12.0, 0.7, 4.0 * fs);
  const double referenceDb = ToDb(SectionMagnitude(reference, top, 4.0 * fs));
  const double compensatedDb = ToDb(SectionMagnitude(compensated.mSections[0], top, fs) *
                                    SectionMagnitude(compensated.mCompensationSection, top, fs));
  const double plainDb = ToDb(SectionMagnitude(plain.mSections[0], top, fs));
  EXPECT_LT(std::abs(compensatedDb - referenceDb), std::abs(plainDb - referenceDb));
  // At 2 kHz the measured level equals the product of the peak and the compensation shelf, so both
  // sections run in series.
  EXPECT_NEAR(MeasuredLevelDb(compensated, 2000.0),
              ToDb(SectionMagnitude(compensated.mSections[0], 2000.0, fs) *
                   SectionMagnitude(compensated.mCompensationSection, 2000.0, fs)),
              0.01);
}

TEST(TiltFilterBank, SmoothingGlidesToTheTargetAndThenStopsRedesigning)
{
  const double fs = 48000.0;
  TiltFilterBank bank;
  // The fourth argument turns smoothing on.
  bank.Configure(kBankPeak, 0, true, true, 2000.0, 9.0, 1.2, fs);
  EXPECT_TRUE(bank.mSmoothingOn);
  // The smoothers start from 1 Hz, 0 dB and Q 0: the first design is far from the target.
  EXPECT_LT(bank.mFrequencySmoother.Step(2000.0), 2.0);
  // Sets the frequency smoother back to 0 and marks it moving, so the run below must carry it all
  // the way to 2 kHz.
  bank.mFrequencySmoother.mState = 0.0;
  bank.mFrequencySmoother.mMoving = true;

  // Three seconds of silence at 48 kHz, within which all three smoothers must settle.
  for (int n = 0; n < 3 * 48000; ++n)
    bank.ProcessSample(0.0);
  EXPECT_FALSE(bank.mFrequencySmoother.mMoving);
  EXPECT_FALSE(bank.mGainSmoother.mMoving);
  EXPECT_FALSE(bank.mQSmoother.mMoving);
  BiquadSection target{};
  DesignBiquad(target, kBiquadPeakMatched, 2000.0, 9.0, 1.2, fs);
  // After settling, the peak's level at its centre must be within 0.2 dB of a direct design.
  EXPECT_NEAR(ToDb(SectionMagnitude(bank.mSections[0], 2000.0, fs)),
              ToDb(SectionMagnitude(target, 2000.0, fs)), 0.2);

  // At rest nothing is redesigned, whatever happens to the section in between.
  bank.mSections[0].mB0 = 0.25;
  bank.ProcessSample(0.0);
  EXPECT_EQ(bank.mSections[0].mB0, 0.25);

  TiltFilterBank library;
  library.Configure(kBankButterworthLowShelf, 1, false, true, 500.0, 6.0, 0.7, fs);
  // Smoothing is requested here, but a Butterworth type leaves it off.
  EXPECT_FALSE(library.mSmoothingOn) << "the Butterworth types never smooth";
}

double LibraryLevelDb(const TiltFilterBank& bank, double frequency)
{
  // The library designs take frequency as a fraction of the sample rate and return a complex
  // response.
  std::complex<double> response =
      bank.mPrimaryDesigns[bank.mSectionTypes[0]]->Response(frequency / bank.mBankSampleRate);
  // High-pass, low-pass and tilt also run a secondary design, chosen by mSectionTypes[1], whose
  // response multiplies in.
  if (bank.mBankType == kBankButterworthHighPass || bank.mBankType == kBankButterworthLowPass ||
      bank.mBankType == kBankButterworthTilt)
    response *= bank.mSecondaryDesigns[bank.mSectionTypes[1]]->Response(frequency / bank.mBankSampleRate);
  return ToDb(std::abs(response));
}

// The Butterworth types hand each sample to the library designs; tones measure what the designs
// promise.
TEST(TiltFilterBank, ButterworthTypesRunTheLibraryDesigns)
{
  const double fs = 48000.0;
  const struct
  {
    int32_t type;
    int32_t order;
    double q;
    double gainDb;
    double frequency;
    double expectedDb;
  } cases[] = {
      {kBankButterworthLowShelf, 3, 0.7, -6.0, 20.0, -6.0},
      {kBankButterworthHighShelf, 3, 0.7, -6.0, 20000.0, -6.0},
      {kBankButterworthTilt, 1, 0.7, 4.0, 20.0, -4.0},
      {kBankButterworthTilt, 1, 0.7, 4.0, 20000.0, 4.0},
      {kBankButterworthBandShelf, 2, 0.7, 9.0, 1000.0, 9.0},
      {kBankButterworthBandPass, 2, 1.0, 0.0, 1000.0, 0.0},
      {kBankButterworthBandPass, 2, 1.0, 0.0, 500.0, -3.0103},
      {kBankButterworthHighPass, 0, 0.7, 0.0, 1000.0, -3.0103},
      {kBankButterworthLowPass, 3, 0.7, 0.0, 1000.0, -3.0103},
      // Q 1.4 at order 0: a first-order band shelf of +6 dB adds the resonance at the cut-off.
      {kBankButterworthHighPass, 0, 1.4, 0.0, 1000.0, -3.0103 + 6.0206},
  };
  for (const auto& c : cases)
  {
    TiltFilterBank bank;
    bank.Configure(c.type, c.order, false, false, 1000.0, c.gainDb, c.q, fs);
    // The Butterworth types switch the bank to design mode 1. Their section count is the order
    // passed in, not order + 1.
    EXPECT_EQ(bank.mDesignMode, 1);
    EXPECT_EQ(bank.mSectionCount, c.order);
    EXPECT_NEAR(LibraryLevelDb(bank, c.frequency), c.expectedDb, 0.02) << "type " << c.type;
    // The tone measurement must agree with the library response within 0.02 dB, so the processing
    // path runs the designs as given.
    EXPECT_NEAR(MeasuredLevelDb(bank, c.frequency), LibraryLevelDb(bank, c.frequency), 0.02)
        << "type " << c.type;
  }
}

TEST(TiltFilterBank, LibraryOrdersAboveSixteenAreHeldAtSixteen)
{
  TiltFilterBank high;
  TiltFilterBank sixteen;
  high.Configure(kBankButterworthLowPass, 30, false, false, 2000.0, 0.0, 0.7, 48000.0);
  sixteen.Configure(kBankButterworthLowPass, 15, false, false, 2000.0, 0.0, 0.7, 48000.0);
  for (int n = 0; n < 300; ++n)
  {
    const double x = std::sin(0.05 * n);
    // The flat resonance shelf's width follows the order index, so only rounding differs.
    ASSERT_NEAR(high.ProcessSample(x), sixteen.ProcessSample(x), 1e-12) << n;
  }
}

TEST(TiltFilterBank, AnUnknownDesignModePassesTheInput)
{
  TiltFilterBank bank;
  bank.Configure(kBankTilt, 0, false, false, 1000.0, 12.0, 0.7, 48000.0);
  // A design mode outside the known ones returns the input as is. 0.375 is exactly representable,
  // so the comparison can be exact.
  bank.mDesignMode = 2;
  EXPECT_EQ(bank.ProcessSample(0.375), 0.375);
}

} // namespace
