/*
 * Designs and runs one mono filter chosen by bank type. Configure clamps type and frequency, may
 * add a peak compensation shelf, then calls DesignCascade, which either designs the product's own
 * biquad sections (mDesignMode 0) or sets parameters on the library Butterworth designs (mode 1).
 * mSectionTypes holds biquad type codes in the first case and design indices in the second.
 * ProcessOtherTypes runs the sections of the current mode. With smoothing on, frequency, gain and
 * Q pass through one-pole smoothers and StepSmoothers redesigns the cascade while any of them
 * still moves.
 */
#include "dsp/TiltFilterBank.h"

#include "dsp/BiquadDesigner.h"
#include "dsp/ButterworthBandPass1.h"
#include "dsp/ButterworthBandShelf1.h"
#include "dsp/ButterworthBandStop1.h"
#include "dsp/SampleBuffer.h"
#include "platform/filters/Butterworth.h"
#include "platform/filters/FilterDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

namespace Design = Dsp::Butterworth::Design;

template <class DesignClass> using MonoDesign = Dsp::FilterDesign<DesignClass, 1, Dsp::DirectFormII>;

// ln(10)/20 and 20/ln(10): exp(kDbToLinear x dB) equals 10^(dB/20), and kLinearToDb x ln(ratio)
// equals 20 log10(ratio).
constexpr double kDbToLinear = 0.11512925464970228;
constexpr double kLinearToDb = 8.685889638065037;
// Below this the output gain is treated as silence (-144 dB).
constexpr double kSilenceDb = -144.0;
// Caps on the identical sections run for the pass types and for band-pass and notch;
// DesignOwnSections fills that many copies.
constexpr int32_t kMaxPassSections = 8;
constexpr int32_t kMaxBandSections = 16;

// One set of library designs, in BankDesignIndex order.
std::array<std::unique_ptr<Dsp::Filter>, kBankDesignCount> MakeDesignSet()
{
  // Primary and secondary slots each get a full set, so each slot keeps its own coefficients and
  // history.
  return {
      std::make_unique<MonoDesign<Design::BandShelf1>>(), std::make_unique<MonoDesign<Design::HighPass>>(),
      std::make_unique<MonoDesign<Design::LowPass>>(),    std::make_unique<MonoDesign<Design::HighShelf>>(),
      std::make_unique<MonoDesign<Design::LowShelf>>(),   std::make_unique<MonoDesign<Design::BandPass1>>(),
      std::make_unique<MonoDesign<Design::BandStop1>>()};
}

double DbToGain(double db) noexcept
{
  // E.g. 6 dB gives about 1.995; -144 dB and below, and NaN, give exactly 0.
  return db > kSilenceDb ? std::exp(kDbToLinear * db) : 0.0;
}

// The level of a section at `frequency` (dB), from its normalised coefficients:
// |H|^2 = N / D with N = (b0 + b1 + b2)^2 - phi (4 b0 b2 + b1 (b0 + b2)) + phi^2 b0 b2,
// phi = 4 sin^2(pi f / rate), and D the same in a0, a1, a2.
double SectionLevelDb(const BiquadSection& s, double frequency, double rate) noexcept
{
  const double sine = std::sin(std::numbers::pi * frequency / rate);
  const double phi = 4.0 * sine * sine;
  auto level = [phi](double c0, double c1, double c2)
  {
    const double sum = c0 + c1 + c2;
    return sum * sum - phi * (4.0 * c0 * c2 + c1 * (c0 + c2)) + phi * phi * c0 * c2;
  };
  const double n = level(s.mB0, s.mB1, s.mB2);
  const double d = level(s.mA0, s.mA1, s.mA2);
  // Both terms are floored at 1e-24 (-240 dB) so a zero response never reaches log10. At 0 Hz phi
  // is 0 and the result is the DC gain, (b0 + b1 + b2)^2 / (a0 + a1 + a2)^2, in dB.
  return 10.0 * std::log10(std::max(n, 1e-24)) - 10.0 * std::log10(std::max(d, 1e-24));
}

// The tilt's top shelf adapts to the room left below Nyquist.
struct TopShelf
{
  double q;
  double gainFactor;
};

TopShelf TiltTopShelf(double sampleRate) noexcept
{
  // Rates above 48000 get the widest, strongest top shelf; 48000 itself takes the middle row,
  // 44100 and below the last.
  if (sampleRate > 48000.0) return {0.55, 0.85};
  if (sampleRate > 44100.0) return {0.48, 0.8};
  return {0.46, 0.75};
}

} // namespace

TiltFilterBank::TiltFilterBank()
{
  mFrequencySmoother.mTolerance = 0.001;
  mFrequencySmoother.mDomain = kSmoothLog10;
  mGainSmoother.mTolerance = 0.1;
  mGainSmoother.mDomain = kSmoothLinear;
  mQSmoother.mTolerance = 0.01;
  mQSmoother.mDomain = kSmoothLinear;
  // One channel of one frame: the scratch buffer through which ProcessLibrary passes each sample
  // to the library designs.
  mFrameBuffer = AllocSampleBuffer(1, 1);
  mFrameBuffer[0][0] = 0.0;
  mPrimaryDesigns = MakeDesignSet();
  mSecondaryDesigns = MakeDesignSet();
  // Runs after both design sets exist, so it also clears their state.
  Reset();
}

TiltFilterBank::~TiltFilterBank()
{
  for (auto& design : mPrimaryDesigns)
    design.reset();
  for (auto& design : mSecondaryDesigns)
    design.reset();
  // Channel count 1 matches the allocation in the constructor.
  FreeSampleBuffer(mFrameBuffer, 1);
}

void TiltFilterBank::Reset() noexcept
{
  for (BiquadSection& section : mSections)
    ClearBiquadHistory(section);
  for (auto* set : {&mPrimaryDesigns, &mSecondaryDesigns})
    for (auto& design : *set)
      if (design) design->Reset();
  ClearBiquadHistory(mCompensationSection);
  ClearBiquadHistory(mFirstOrderSection);
}

void TiltFilterBank::Configure(int32_t type, int32_t order, bool noCompensation, bool smoothing,
                               double frequency, double gainDb, double q, double sampleRate) noexcept
{
  // A new structure starts from silence; compared before the type is clamped, so an unknown
  // type resets on every call.
  if (type != mBankType) Reset();
  if (order != mOrder) Reset();

  // Types above kBankGain fall back to the peak; negative types are kept and reach the default
  // branch of DesignOwnSections.
  mBankType = type <= kBankGain ? type : kBankPeak;
  mTargetGainDb = gainDb;
  mQ = q;
  mOrder = order;
  mBankSampleRate = sampleRate;
  // fmin/fmax: a non-numeric frequency takes the upper limit.
  mFrequency = std::fmax(10.0, std::fmin(frequency, 0.99 * sampleRate / 2.0));
  // Cleared on every call so only a peak that designs compensation runs the extra shelf.
  mCompensationActive = false;
  mSmoothingOn = smoothing;

  // Must run before the cascade is designed: it lowers mTargetGainDb, which DesignCascade or the
  // gain smoother then uses.
  if (mBankType == kBankPeak && !noCompensation) DesignPeakCompensation(gainDb, q, sampleRate);

  // The library types, kBankButterworthBandShelf through kBankButterworthBandPass in enum order,
  // never smooth.
  if (mBankType >= kBankButterworthBandShelf && mBankType <= kBankButterworthBandPass) mSmoothingOn = false;

  if (!mSmoothingOn)
  {
    DesignCascade(mBankType, order, mFrequency, mTargetGainDb, mQ, sampleRate);
    return;
  }
  // One-pole coefficient for the smoothing time: with 10 ms at 48000 Hz, exp(-2 pi / 480) gives a
  // of about 0.987, so each step moves about 1.3% of the way to the target.
  const double a = std::exp(-2.0 * std::numbers::pi / (mSmoothingTimeMs * 0.001 * sampleRate));
  for (ParamSmoother* smoother : {&mFrequencySmoother, &mGainSmoother, &mQSmoother})
  {
    smoother->mA = a;
    smoother->mB = 1.0 - a;
  }
  // Configure takes one smoother step itself; later steps come from StepSmoothers.
  const double smoothFrequency = mFrequencySmoother.Step(mFrequency);
  const double smoothGain = mGainSmoother.Step(mTargetGainDb);
  const double smoothQ = mQSmoother.Step(mQ);
  DesignCascade(mBankType, order, smoothFrequency, smoothGain, smoothQ, sampleRate);
}

// A matched peak loses level towards Nyquist compared with its analog model. The loss is
// estimated from the same peak designed at four times the rate; half of it comes off the peak's
// gain and a gentle high shelf behind the peak restores the top.
void TiltFilterBank::DesignPeakCompensation(double gainDb, double q, double sampleRate) noexcept
{
  mCompensationActive = true;
  // The frequency already clamped by Configure, which sets mFrequency before calling here.
  const double centre = mFrequency;
  const double top = 0.99 * sampleRate / 2.0;
  BiquadSection atRate{};
  BiquadSection atFourTimes{};
  DesignBiquad(atRate, kBiquadPeakMatched, centre, gainDb, q, sampleRate);
  DesignBiquad(atFourTimes, kBiquadPeakMatched, centre, gainDb, q, 4.0 * sampleRate);
  const double difference =
      SectionLevelDb(atFourTimes, top, 4.0 * sampleRate) - SectionLevelDb(atRate, top, sampleRate);
  // E.g. if the four-times design is 2 dB higher at the top, the peak loses 1 dB and the shelf at
  // the centre frequency adds 2 dB.
  mTargetGainDb = gainDb - difference / 2.0;
  DesignBiquad(mCompensationSection, kBiquadHighShelf, centre, difference, 0.3, sampleRate);
}

void TiltFilterBank::DesignCascade(int32_t type, int32_t order, double frequency, double gainDb, double q,
                                   double sampleRate) noexcept
{
  mSectionTypes = {0, 0, 0, 0};
  // A default count that DesignOwnSections replaces per type and library designs leave as it is.
  mSectionCount = order;
  mEvenOrder = order % 2 != 0; // the filter order, order + 1, is even
  mOutputGain = 1.0;
  mOutputGainDb = 0.0;
  if (type > kBankGain) type = kBankPeak;
  if (type >= kBankButterworthBandShelf && type <= kBankButterworthBandPass)
    DesignLibrary(type, order, frequency, gainDb, q, sampleRate);
  else
    DesignOwnSections(type, order, frequency, gainDb, q, sampleRate);
}

void TiltFilterBank::DesignOwnSections(int32_t type, int32_t order, double frequency, double gainDb, double q,
                                       double sampleRate) noexcept
{
  mDesignMode = 0;
  int32_t copies = kMaxPassSections;
  // 64-bit so order INT32_MAX gives filter order 2^31 without overflow; the band types clamp the
  // count back into int32.
  const int64_t filterOrder = int64_t{order} + 1;
  switch (type)
  {
  case kBankPeak:
    mSectionTypes[0] = kBiquadPeakMatched;
    mSectionCount = 0;
    break;
  case kBankHighPass:
    mSectionTypes = {kBiquadHighPassMatched, kBiquadHighPass1, 0, 0};
    // E.g. order 2 is filter order 3: one biquad plus the first-order section, since mEvenOrder is
    // false; order 3 gives two biquads and no first-order section.
    mSectionCount = static_cast<int32_t>(filterOrder / 2);
    break;
  case kBankLowPass:
    mSectionTypes = {kBiquadLowPassMatched, kBiquadLowPass1Oversampled, 0, 0};
    mSectionCount = static_cast<int32_t>(filterOrder / 2);
    break;
  case kBankLowShelf:
    mSectionTypes[0] = kBiquadLowShelf;
    mSectionCount = 0;
    break;
  case kBankHighShelf:
    mSectionTypes[0] = kBiquadHighShelf;
    mSectionCount = 0;
    break;
  case kBankShelfPair:
    mSectionTypes = {kBiquadHighShelf, kBiquadLowShelf, 0, 0};
    mSectionCount = 0;
    break;
  case kBankTilt:
    mSectionTypes = {kBiquadHighShelf, kBiquadLowShelf, kBiquadLowShelf, kBiquadHighShelf};
    mSectionCount = 0;
    break;
  case kBankBandPass:
    mSectionTypes[0] = kBiquadBandPassMatched;
    mSectionCount = static_cast<int32_t>(std::min<int64_t>(filterOrder, INT32_MAX));
    copies = kMaxBandSections;
    break;
  case kBankNotch:
    mSectionTypes[0] = kBiquadNotchNyquist;
    mSectionCount = static_cast<int32_t>(std::min<int64_t>(filterOrder, INT32_MAX));
    copies = kMaxBandSections;
    break;
  case kBankGain:
    mSectionTypes[0] = kBiquadGain;
    mSectionCount = 0;
    break;
  default: // negative types
    mSectionTypes[0] = kBiquadPeak;
    mSectionCount = 0;
    break;
  }

  // The cascading types run identical sections: design one, copy its coefficients.
  DesignBiquad(mSections[0], static_cast<uint32_t>(mSectionTypes[0]), frequency, gainDb, q, sampleRate);
  // Section 0, designed above, is copied into sections 1 up to copies - 1 (8, or 16 for band-pass
  // and notch); the shelf pair and tilt overwrite their other sections below.
  for (int32_t i = 1; i < copies; ++i)
    CopyBiquadDesign(mSections[0], mSections[i]);

  switch (type)
  {
  case kBankHighPass:
  case kBankLowPass:
    DesignBiquad(mFirstOrderSection, static_cast<uint32_t>(mSectionTypes[1]), frequency, gainDb, q,
                 sampleRate);
    break;
  case kBankShelfPair:
    // Section 1, copied from the high shelf above, becomes the mirrored low shelf.
    DesignBiquad(mSections[1], kBiquadLowShelf, frequency, -gainDb, q, sampleRate);
    break;
  case kBankTilt:
  {
    // Two mirrored shelves at 1 kHz make the tilt, a deep low shelf at 33 Hz carries it down to
    // the bottom and a high shelf at 10.5 kHz carries it up to the top; Q and order are unused.
    const TopShelf topShelf = TiltTopShelf(sampleRate);
    DesignBiquad(mSections[0], kBiquadHighShelf, 1000.0, gainDb, 0.36, sampleRate);
    DesignBiquad(mSections[1], kBiquadLowShelf, 1000.0, -gainDb, 0.36, sampleRate);
    DesignBiquad(mSections[2], kBiquadLowShelf, 33.0, -2.0 * gainDb, 0.38, sampleRate);
    DesignBiquad(mSections[3], kBiquadHighShelf, 10500.0, topShelf.gainFactor * gainDb, topShelf.q,
                 sampleRate);
    // The shelves pivot at 1 kHz; the broadband gain moves the pivot to the centre frequency,
    // 4/3 x gainDb per decade.
    mOutputGainDb = (3.0 - std::log10(frequency)) * 1.3333333333333333 * gainDb;
    mOutputGain = DbToGain(mOutputGainDb);
    break;
  }
  default:
    break;
  }
}

void TiltFilterBank::DesignLibrary(int32_t type, int32_t order, double frequency, double gainDb, double q,
                                   double sampleRate) noexcept
{
  // From here mSectionTypes holds BankDesignIndex values that ProcessLibrary uses to pick the
  // designs.
  mDesignMode = 1;
  Dsp::Params params;
  // Slots 0 to 2 are sample rate, filter order (order + 1) and frequency for every library type;
  // slots 3 and 4 depend on the type.
  params[0] = sampleRate;
  params[1] = static_cast<double>(order) + 1.0;
  params[2] = frequency;

  auto applyPrimary = [&](BankDesignIndex index)
  {
    mSectionTypes[0] = index;
    mPrimaryDesigns[index]->SetParams(params);
  };
  auto applySecondary = [&](BankDesignIndex index)
  {
    mSectionTypes[1] = index;
    mSecondaryDesigns[index]->SetParams(params);
  };

  switch (type)
  {
  case kBankButterworthBandShelf:
    params[3] = q / 0.7;
    params[4] = gainDb;
    applyPrimary(kDesignBandShelf);
    break;
  case kBankButterworthHighPass:
  case kBankButterworthLowPass:
  {
    applyPrimary(type == kBankButterworthHighPass ? kDesignHighPass : kDesignLowPass);
    // A first-order band shelf at the cut-off adds the resonance that Q above 0.7 asks for.
    const double qe = (q >= 0.7 || order != 0) ? q : 0.7;
    const double ratio = std::abs(qe / 0.7);
    params[1] = 1.0;
    params[3] = std::max(1, order) * std::sqrt(qe);
    // Shelf gain 20 log10(qe / 0.7): Q 1.4 gives about +6.02 dB, Q 0.5 about -2.92 dB; a ratio
    // below 6.309e-08, about -144 dB, takes kSilenceDb.
    params[4] = ratio > 6.309e-08 ? std::log(ratio) * kLinearToDb : kSilenceDb;
    applySecondary(kDesignBandShelf);
    break;
  }
  case kBankButterworthLowShelf:
    params[3] = gainDb;
    applyPrimary(kDesignLowShelf);
    break;
  case kBankButterworthHighShelf:
    params[3] = gainDb;
    applyPrimary(kDesignHighShelf);
    break;
  case kBankButterworthTilt:
    // A mirrored pair: low shelf at -gainDb in the primary slot, high shelf at +gainDb in the
    // secondary.
    params[3] = -gainDb;
    applyPrimary(kDesignLowShelf);
    params[3] = gainDb;
    applySecondary(kDesignHighShelf);
    break;
  case kBankButterworthBandPass:
    params[3] = q;
    applyPrimary(kDesignBandPass);
    break;
  default:
    break;
  }
}

void TiltFilterBank::StepSmoothers() noexcept
{
  const double frequency = mFrequencySmoother.Step(mFrequency);
  const double gainDb = mGainSmoother.Step(mTargetGainDb);
  const double q = mQSmoother.Step(mQ);
  // Redesigns only while a smoother is still moving, so settled parameters cost no design work.
  if (mFrequencySmoother.mMoving || mGainSmoother.mMoving || mQSmoother.mMoving)
    DesignCascade(mBankType, mOrder, frequency, gainDb, q, mBankSampleRate);
}

double TiltFilterBank::ProcessOtherTypes(double input) noexcept
{
  if (mDesignMode == 0) return ProcessOwnSections(input);
  if (mDesignMode == 1) return ProcessLibrary(input);
  return input;
}

double TiltFilterBank::ProcessOwnSections(double x) noexcept
{
  switch (mBankType)
  {
  case kBankTilt:
    x = ProcessBiquad(mSections[0], x);
    x = ProcessBiquad(mSections[1], x);
    x = ProcessBiquad(mSections[2], x);
    x = ProcessBiquad(mSections[3], x);
    // Same section order and output gain as ProcessTiltBankPair, which runs these four sections
    // per lane.
    return x * mOutputGain;
  case kBankPeak:
    x = ProcessBiquad(mSections[0], x);
    if (mCompensationActive) x = ProcessBiquad(mCompensationSection, x);
    return x;
  case kBankHighPass:
  case kBankLowPass:
  {
    // The first-order section runs only for odd filter orders.
    if (!mEvenOrder) x = ProcessBiquad(mFirstOrderSection, x);
    // Counts above the designed copies are capped, so a large order runs at most 8 sections here
    // and 16 for the band types below.
    const int32_t sections = std::min(mSectionCount, kMaxPassSections);
    for (int32_t i = 0; i < sections; ++i)
      x = ProcessBiquad(mSections[i], x);
    return x;
  }
  case kBankShelfPair:
    x = ProcessBiquad(mSections[0], x);
    return ProcessBiquad(mSections[1], x);
  case kBankBandPass:
  case kBankNotch:
  {
    const int32_t sections = std::min(mSectionCount, kMaxBandSections);
    for (int32_t i = 0; i < sections; ++i)
      x = ProcessBiquad(mSections[i], x);
    return x;
  }
  default: // low shelf, high shelf, gain, and any other type
    return ProcessBiquad(mSections[0], x);
  }
}

double TiltFilterBank::ProcessLibrary(double input) noexcept
{
  mFrameBuffer[0][0] = input;
  // One sample through the one-frame buffer; the secondary design then runs on the primary's
  // output for the types that set one.
  mPrimaryDesigns[mSectionTypes[0]]->Process(1, mFrameBuffer);
  if (mBankType == kBankButterworthHighPass || mBankType == kBankButterworthLowPass ||
      mBankType == kBankButterworthTilt)
    mSecondaryDesigns[mSectionTypes[1]]->Process(1, mFrameBuffer);
  return mFrameBuffer[0][0];
}
