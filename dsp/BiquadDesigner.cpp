/*
 * Turns a BiquadType plus frequency, gain and Q into second-order coefficients and stores them in
 * a BiquadSection, both raw and divided by a0. DesignBiquad calls Design, which computes the
 * shared angle terms once in Angles. Design then dispatches by type to one of four families: the
 * closed-form CookbookCoefficients, the Nyquist-gain designs built on OrfanidisSolve, FirstOrder,
 * and the Matched pole-and-zero fit; the gain type is handled inline. Each helper returns
 * RawCoefficients by value and touches no shared state.
 */
#include "dsp/BiquadDesigner.h"

#include "dsp/QCorrectionTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr double kPi = std::numbers::pi;
// pi squared as the designs use it.
constexpr double kPiSquared = 9.869604401089358;
// ln(10) / 20: exp(dB x this) is the linear amplitude.
constexpr double kDbToLinear = 0.11512925464970228;
// The band-edge level of the Nyquist band-pass and notch, GB^2 = sqrt(0.5)^2.
const double kBandEdgeLevelSquared = std::sqrt(0.5) * std::sqrt(0.5);

// Defaults to all zero, so a path that sets nothing yields a0 = 0, which DesignBiquad turns into
// the silent set.
struct RawCoefficients
{
  double b0 = 0.0, b1 = 0.0, b2 = 0.0;
  double a0 = 0.0, a1 = 0.0, a2 = 0.0;
};

// Values shared by every type.
struct Angles
{
  // w0 is radians per sample (1000 Hz at 48000 Hz gives about 0.131), and a is 10^(dB/40) (6 dB
  // gives about 1.41).
  double w0, cw, sw, alpha, a;

  Angles(double frequency, double gainDb, double q, double sampleRate) noexcept
      : w0(2.0 * kPi * frequency / sampleRate), cw(std::cos(w0)), sw(std::sin(w0)), alpha(sw / (2.0 * q)),
        a(std::pow(10.0, gainDb / 40.0))
  {
  }
};

// cw, sw and alpha are passed in rather than taken from Angles, so the oversampled low-pass can
// supply half-angle values; types outside its cases give all zeros.
RawCoefficients CookbookCoefficients(uint32_t type, double cw, double sw, double alpha, double a) noexcept
{
  // Only the two shelves read this term; it is computed once for both.
  const double sqrtA2Alpha = 2.0 * std::sqrt(a) * alpha;
  switch (type)
  {
  case kBiquadPeak:
    // With a = 1 (0 dB) numerator and denominator are equal and the section passes input
    // unchanged.
    return {1.0 + alpha * a, -2.0 * cw, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cw, 1.0 - alpha / a};
  case kBiquadHighPass:
    return {(1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha};
  case kBiquadLowPass:
  case kBiquadLowPassOversampled:
    return {(1.0 - cw) / 2.0, 1.0 - cw, (1.0 - cw) / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha};
  case kBiquadHighShelf:
    return {a * ((a + 1.0) + (a - 1.0) * cw + sqrtA2Alpha),
            -2.0 * a * ((a - 1.0) + (a + 1.0) * cw),
            a * ((a + 1.0) + (a - 1.0) * cw - sqrtA2Alpha),
            (a + 1.0) - (a - 1.0) * cw + sqrtA2Alpha,
            2.0 * ((a - 1.0) - (a + 1.0) * cw),
            (a + 1.0) - (a - 1.0) * cw - sqrtA2Alpha};
  case kBiquadLowShelf:
    return {a * ((a + 1.0) - (a - 1.0) * cw + sqrtA2Alpha),
            2.0 * a * ((a - 1.0) - (a + 1.0) * cw),
            a * ((a + 1.0) - (a - 1.0) * cw - sqrtA2Alpha),
            (a + 1.0) + (a - 1.0) * cw + sqrtA2Alpha,
            -2.0 * ((a - 1.0) + (a + 1.0) * cw),
            (a + 1.0) + (a - 1.0) * cw - sqrtA2Alpha};
  case kBiquadBandPassSkirt:
    // The numerator is scaled by sw/2 = q*alpha, so the peak gain is q instead of the 1 of the
    // next case.
    return {sw / 2.0, 0.0, -sw / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha};
  case kBiquadBandPass:
    return {alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * cw, 1.0 - alpha};
  case kBiquadNotch:
    return {1.0, -2.0 * cw, 1.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha};
  case kBiquadAllPass:
    // The numerator is the denominator reversed, so the magnitude is 1 everywhere and only the
    // phase changes.
    return {1.0 - alpha, -2.0 * cw, 1.0 + alpha, 1.0 + alpha, -2.0 * cw, 1.0 - alpha};
  default:
    return {};
  }
}

// The common tail of Orfanidis's designs: reference gain g0, peak gain g, Nyquist gain g1,
// band-edge level gb2 (squared), bandwidth dw (radians), centre w0.
struct OrfanidisTerms
{
  double w2, aq, bq;
};

// Gain differences are taken as absolute values so boost and cut share one formula; callers
// assemble b from g1, g0*w2 and bq, and a from 1, w2 and aq.
OrfanidisTerms OrfanidisSolve(double g0, double g, double g1, double gb2, double dw, double w0) noexcept
{
  const double g2 = g * g;
  const double f = std::abs(g2 - gb2);
  const double g00 = std::abs(g2 - g0 * g0);
  const double f00 = std::abs(gb2 - g0 * g0);
  const double g01 = std::abs(g2 - g0 * g1);
  const double g11 = std::abs(g2 - g1 * g1);
  const double f01 = std::abs(gb2 - g0 * g1);
  const double f11 = std::abs(gb2 - g1 * g1);
  const double tanHalf = std::tan(w0 / 2.0);
  const double w2 = std::sqrt(g11 / g00) * tanHalf * tanHalf;
  const double bandwidth = (1.0 + std::sqrt(f00 / f11) * w2) * std::tan(dw / 2.0);
  const double c = f11 * bandwidth * bandwidth - 2.0 * w2 * (f01 - std::sqrt(f00 * f11));
  const double d = 2.0 * w2 * (g01 - std::sqrt(g00 * g11));
  return {w2, std::sqrt((c + d) / f), std::sqrt((g2 * c + gb2 * d) / f)};
}

RawCoefficients PeakNyquist(double frequency, double gainDb, double q, double sampleRate, double w0) noexcept
{
  // Gains within 0.001 dB of zero, small cuts included, become +0.001 dB: at g = 1 the Nyquist
  // gain g1 is also 1, so 1 - gb2 and f would be zero.
  if (std::abs(gainDb) < 0.001) gainDb = 0.001;
  const double g = std::pow(10.0, gainDb / 20.0);
  const double qc = q * QCorrectionFactor(frequency, sampleRate);
  const double w0Squared = w0 * w0;
  const double d = (w0Squared - kPiSquared) * (w0Squared - kPiSquared);
  // The analog peaking response's magnitude at Nyquist sets the digital Nyquist gain.
  const double g1 =
      std::sqrt((w0Squared * g * kPiSquared / (qc * qc) + d) / (w0Squared * kPiSquared / (qc * qc * g) + d));
  // The band-edge level is the geometric mean of the peak and Nyquist gains, so it lies between
  // them.
  const double gb = std::sqrt(g * g1);
  const double gb2 = gb * gb;
  const double dw = w0 / (qc * std::sqrt(g)) * std::sqrt((gb2 - g * g) / (1.0 - gb2));
  const OrfanidisTerms t = OrfanidisSolve(1.0, g, g1, gb2, dw, w0);
  // g0 is 1 here, so the general g0*w2 terms reduce to w2; a0 is left for DesignBiquad to divide
  // out.
  return {g1 + t.w2 + t.bq,  -2.0 * (g1 - t.w2),  g1 - t.bq + t.w2,
          1.0 + t.w2 + t.aq, -2.0 * (1.0 - t.w2), 1.0 + t.w2 - t.aq};
}

// Band-pass (g0 = 0, g = 1) or notch (g0 = 1, g = 0) with band edges at -3 dB; already normalised.
RawCoefficients BandNyquist(double g0, double g, double frequency, double q, double sampleRate,
                            double w0) noexcept
{
  const double gb2 = kBandEdgeLevelSquared;
  // Bandwidth from Q: w0 = pi/2 with a corrected q of 1 gives 2*atan(0.707), about 1.23 rad.
  const double dw = 2.0 * std::atan(std::sin(w0 / 2.0) / (q * QCorrectionFactor(frequency, sampleRate)));
  const double w0Squared = w0 * w0;
  const double d = (w0Squared - kPiSquared) * (w0Squared - kPiSquared);
  const double f00 = std::abs(gb2 - g0 * g0);
  const double f = std::abs(g * g - gb2);
  const double bandTerm = kPiSquared * f00 * dw * dw / f;
  // The band-pass (g0 = 0) keeps only the band term and the notch (g = 0) only d, so g1 squared is
  // a ratio between 0 and 1.
  const double g1 = std::sqrt((g0 * g0 * d + g * g * bandTerm) / (d + bandTerm));
  const OrfanidisTerms t = OrfanidisSolve(g0, g, g1, gb2, dw, w0);
  // Dividing by a0 here makes the returned a0 exactly 1.
  const double den = 1.0 + t.w2 + t.aq;
  return {(g1 + g0 * t.w2 + t.bq) / den, -2.0 * (g1 - g0 * t.w2) / den, (g0 * t.w2 + g1 - t.bq) / den, 1.0,
          -2.0 * (1.0 - t.w2) / den,     (1.0 + t.w2 - t.aq) / den};
}

// Bilinear first-order sections; a2 and b2 stay zero, so the second-order step reduces to one pole
// and one zero.
RawCoefficients FirstOrder(uint32_t type, double w0) noexcept
{
  RawCoefficients c;
  c.a0 = 1.0;
  switch (type)
  {
  case kBiquadHighPass1:
  {
    // k = cot(w0/2); at w0 = pi/2, k = 1, giving b0 = 0.5, b1 = -0.5 and a1 = 0.
    const double k = 1.0 / std::tan(w0 / 2.0);
    c.b0 = k / (k + 1.0);
    c.b1 = -k / (k + 1.0);
    c.a1 = (1.0 - k) / (k + 1.0);
    break;
  }
  case kBiquadLowPass1:
  case kBiquadLowPass1Oversampled:
  {
    // The oversampled form is designed at twice the rate it runs at.
    const double k = std::tan(type == kBiquadLowPass1 ? w0 / 2.0 : w0 / 4.0);
    // The zero sits at z = -1; DC gain is (b0 + b1)/(1 + a1), and both sides equal 2k/(1 + k), so
    // it is 1.
    c.b0 = c.b1 = 1.0 / (1.0 / k + 1.0);
    c.a1 = (1.0 - 1.0 / k) / (1.0 / k + 1.0);
    break;
  }
  case kBiquadIdentity:
    // Raw b0 equals raw a0, so after division b0 = 1 and every other term is 0.
    c.b0 = c.a0 = 1.0 / std::tan(w0 / 2.0);
    break;
  default:
    break;
  }
  return c;
}

// Places the poles by mapping the analog poles, then solves the numerator from squared-magnitude
// targets. Square roots are clamped at 0 so near-limit designs give finite numbers.
RawCoefficients Matched(uint32_t type, double gainDb, double q, double w0) noexcept
{
  RawCoefficients c;
  c.a0 = 1.0;
  // Poles: the analog poles mapped by the impulse-invariant z = exp(s T).
  const bool peak = type == kBiquadPeakMatched;
  const double g = std::pow(10.0, gainDb / 20.0);
  // e is the pole radius: q = 0.707 and w0 = 0.5 give exp(-0.354), about 0.702.
  const double e = peak ? std::exp(-(w0 / 2.0) / (std::sqrt(g) * q)) : std::exp(-(w0 / 2.0) / q);
  const double inverseC = peak ? 1.0 / (4.0 * g * q * q) : 1.0 / (4.0 * q * q);
  // Selects cos for complex-conjugate poles (q above 0.5, or g*q^2 above 0.25 for the peak) and
  // cosh for two real poles.
  const bool underdamped = peak ? 4.0 * g * q * q > 1.0 : 2.0 * q > 1.0;
  const double t = underdamped ? std::cos(std::sqrt(std::max(1.0 - inverseC, 0.0)) * w0)
                               : std::cosh(std::sqrt(std::max(inverseC - 1.0, 0.0)) * w0);
  c.a1 = -2.0 * e * t;
  c.a2 = e * e;

  // Zeros: matched to the analog magnitude at DC, Nyquist and the centre frequency.
  const double sumA = 1.0 + c.a1 + c.a2;
  // Squared denominator magnitude at DC (phi1 = 0); a1Term is the same at Nyquist (phi0 = 0).
  const double a0Term = sumA * sumA;
  const double a1Term = (1.0 - c.a1 + c.a2) * (1.0 - c.a1 + c.a2);
  const double a2Term = -4.0 * c.a2;
  const double sinHalf = std::sin(w0 / 2.0);
  const double phi1 = sinHalf * sinHalf;
  const double phi0 = 1.0 - phi1;
  const double phi2 = 4.0 * phi0 * phi1;
  // Squared denominator magnitude at w0, with phi0 = cos^2(w0/2) and phi1 = sin^2(w0/2).
  const double atCentre = a0Term * phi0 + a1Term * phi1 + a2Term * phi2;
  const double slope = -a0Term + a1Term + 4.0 * (phi0 - phi1) * a2Term;

  switch (type)
  {
  case kBiquadPeakMatched:
  {
    // The target numerator magnitude at the centre is the denominator's times g^2, so the centre
    // gain is g.
    const double r1 = atCentre * g * g;
    const double r2 = slope * g * g;
    const double bb0 = a0Term;
    const double bb2 = (r1 - r2 * phi1 - bb0) / (4.0 * phi1 * phi1);
    const double bb1 = r2 + bb0 + 4.0 * (phi1 - phi0) * bb2;
    // b1 is chosen so that b0 + b1 + b2 works out to sumA, giving unity gain at DC.
    c.b1 = (sumA - std::sqrt(std::max(bb1, 0.0))) / 2.0;
    const double w = sumA - c.b1;
    c.b0 = (w + std::sqrt(std::max(w * w + bb2, 0.0))) / 2.0;
    c.b2 = -bb2 / (4.0 * c.b0);
    break;
  }
  case kBiquadHighPassMatched:
    // Numerator b0*(1 - z^-1)^2, a double zero at DC, scaled to the centre magnitude.
    c.b0 = std::sqrt(std::max(atCentre, 0.0)) * q / (4.0 * phi1);
    c.b1 = -2.0 * c.b0;
    c.b2 = c.b0;
    break;
  case kBiquadLowPassMatched:
  {
    // With b2 = 0 and b0 + b1 = sumA the DC gain is exactly 1; bb1 makes the centre magnitude q.
    const double bb1 = (q * q * atCentre - a0Term * phi0) / phi1;
    c.b0 = (sumA + std::sqrt(std::max(bb1, 0.0))) / 2.0;
    c.b1 = sumA - c.b0;
    c.b2 = 0.0;
    break;
  }
  case kBiquadBandPassMatched:
  {
    const double bb2 = (atCentre - slope * phi1) / (4.0 * phi1 * phi1);
    const double bb1 = slope + 4.0 * (phi1 - phi0) * bb2;
    c.b1 = -std::sqrt(std::max(bb1, 0.0)) / 2.0;
    c.b0 = (std::sqrt(std::max(c.b1 * c.b1 + bb2, 0.0)) - c.b1) / 2.0;
    // The numerator coefficients sum to zero, putting a zero at DC.
    c.b2 = -c.b0 - c.b1;
    break;
  }
  default:
    break;
  }
  return c;
}

RawCoefficients Design(uint32_t type, double frequency, double gainDb, double q, double sampleRate) noexcept
{
  // Built for every type, including those that read only w0 or none of it.
  const Angles angles(frequency, gainDb, q, sampleRate);
  switch (type)
  {
  case kBiquadPeak:
  case kBiquadHighPass:
  case kBiquadLowPass:
  case kBiquadHighShelf:
  case kBiquadLowShelf:
  case kBiquadBandPassSkirt:
  case kBiquadBandPass:
  case kBiquadNotch:
  case kBiquadAllPass:
    return CookbookCoefficients(type, angles.cw, angles.sw, angles.alpha, angles.a);
  case kBiquadLowPassOversampled:
  {
    // Designed at twice the rate it runs at (ProcessBiquad stuffs a zero between samples).
    const double half = angles.w0 / 2.0;
    // Every angle term is recomputed from w0/2; for example, 12000 Hz at 48000 Hz is designed at
    // pi/4.
    return CookbookCoefficients(type, std::cos(half), std::sin(half), std::sin(half) / (2.0 * q), angles.a);
  }
  case kBiquadPeakNyquist:
    return PeakNyquist(frequency, gainDb, q, sampleRate, angles.w0);
  case kBiquadBandPassNyquist:
    return BandNyquist(0.0, 1.0, frequency, q, sampleRate, angles.w0);
  case kBiquadNotchNyquist:
    return BandNyquist(1.0, 0.0, frequency, q, sampleRate, angles.w0);
  case kBiquadHighPass1:
  case kBiquadLowPass1:
  case kBiquadLowPass1Oversampled:
  case kBiquadIdentity:
    return FirstOrder(type, angles.w0);
  case kBiquadPeakMatched:
  case kBiquadHighPassMatched:
  case kBiquadLowPassMatched:
  case kBiquadBandPassMatched:
    return Matched(type, gainDb, q, angles.w0);
  case kBiquadGain:
  {
    RawCoefficients c;
    c.a0 = 1.0;
    // Equals 10^(gainDb/20), so 6 dB gives about 1.995; -144 dB and below become exactly 0.
    c.b0 = gainDb > -144.0 ? std::exp(kDbToLinear * gainDb) : 0.0;
    return c;
  }
  default:
    return {};
  }
}

} // namespace

void DesignBiquad(BiquadSection& section, uint32_t type, double frequency, double gainDb, double q,
                  double sampleRate) noexcept
{
  // The raw set is stored before the check, so it is kept even when the normalised set falls back
  // to silence.
  const RawCoefficients raw = Design(type, frequency, gainDb, q, sampleRate);
  section.mType = type;
  section.mRawA0 = raw.a0;
  section.mRawA1 = raw.a1;
  section.mRawA2 = raw.a2;
  section.mRawB0 = raw.b0;
  section.mRawB1 = raw.b1;
  section.mRawB2 = raw.b2;

  // A raw a0 of 0 or NaN leaves the silent set: the section then outputs only the offsets.
  section.mA0 = 1.0;
  section.mA1 = section.mA2 = section.mB0 = section.mB1 = section.mB2 = 0.0;
  // NaN fails every comparison and so needs its own test; an a0 of 0 would divide by zero.
  if (raw.a0 == 0.0 || std::isnan(raw.a0)) return;
  section.mA0 = raw.a0 / raw.a0;
  section.mA1 = raw.a1 / raw.a0;
  section.mA2 = raw.a2 / raw.a0;
  section.mB0 = raw.b0 / raw.a0;
  section.mB1 = raw.b1 / raw.a0;
  section.mB2 = raw.b2 / raw.a0;
}
