/*
 * Checks the window generator and the spectral helpers against direct formulas. MakeWindow(length,
 * type, normalise) builds a window, scaled to sum 1 when the last argument is 1. The FFTs run in
 * place on interleaved (re, im) doubles; they are compared with a long-double reference DFT and
 * then run back to recover the input. The polar conversions are also checked with source and
 * destination overlapping in one array.
 */
#include "dsp/SpectralUtilities.h"
#include "dsp/WindowGenerator.h"
#include "tests/dsp/TestNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <vector>

namespace
{
using Cld = std::complex<long double>;
constexpr double kPi = 3.141592653589793;

using dsp_test::Noise;

// sum_j x_j e^(sign 2 pi i j k / n) in natural order, complex input as (re, im) pairs.
std::vector<Cld> Dft(const std::vector<double>& x, int n, int sign)
{
  std::vector<Cld> out(static_cast<std::size_t>(n));
  // Each angle uses j*k reduced modulo n, so the argument stays below 2 pi and keeps its precision
  // for large n; the sums run in long double.
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      out[k] += Cld(x[2 * j], x[2 * j + 1]) * std::polar(1.0L, sign * 2.0L * 3.14159265358979323846L *
                                                                   ((static_cast<long long>(j) * k) % n) / n);
  return out;
}

// Compares element by element within the tolerance, reporting the index of each mismatch; the FFT
// tests use it too.
void ExpectWindow(const std::vector<double>& window, const std::vector<double>& expected,
                  double tolerance = 1e-15)
{
  ASSERT_EQ(window.size(), expected.size());
  for (std::size_t i = 0; i < window.size(); ++i)
    EXPECT_NEAR(window[i], expected[i], tolerance) << i;
}

TEST(WindowGeneratorTest, HannAndRectangularExamples)
{
  ExpectWindow(MakeWindow(5, kWindowHann, 0), {0, 0.5, 1, 0.5, 0});
  // With normalise 1, the 5-point Hann window is divided by its sum, 2, and the 4-point
  // rectangular window by 4.
  ExpectWindow(MakeWindow(5, kWindowHann, 1), {0, 0.25, 0.5, 0.25, 0});
  ExpectWindow(MakeWindow(4, kWindowRectangular, 1), {0.25, 0.25, 0.25, 0.25});
  EXPECT_TRUE(MakeWindow(0, kWindowHann, 1).empty());
  EXPECT_TRUE(MakeWindow(-3, kWindowHann, 0).empty());
  ExpectWindow(MakeWindow(1, kWindowBlackman, 1), {1.0});
}

TEST(WindowGeneratorTest, UnknownTypesGiveHamming)
{
  // Each of these type numbers gives the same window: ends of 0.07672 and 1 at the centre.
  for (int type : {0, -4, 14, 99})
  {
    const std::vector<double> window = MakeWindow(9, type, 0);
    EXPECT_NEAR(window.front(), 0.07672, 1e-12) << type;
    EXPECT_NEAR(window.back(), 0.07672, 1e-12) << type;
    EXPECT_NEAR(window[4], 1.0, 1e-12) << type;
  }
}

TEST(WindowGeneratorTest, EveryTypeHasItsShape)
{
  struct Case
  {
    int type;
    double first, middle;
  };
  // 9 samples: first sample and centre sample.
  for (const Case& c : {Case{kWindowBlackman, 0.0, 1.0}, Case{kWindowTriangular, 0.0, 1.0},
                        Case{kWindowBlackmanHarris4, 0.00006, 1.0}, Case{kWindowFlatTop, -0.0, 4.636},
                        Case{kWindowHannSquared, 0.0, 1.0}, Case{kWindowBlackmanHarris7, 0.0, 1.0},
                        Case{kWindowSinc, std::sin(1 / kPi) / (1 / kPi), 1.0}})
  {
    const std::vector<double> window = MakeWindow(9, c.type, 0);
    EXPECT_NEAR(window[0], c.first, 1e-4) << c.type;
    EXPECT_NEAR(window[4], c.middle, 1e-3) << c.type;
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(window[j], window[8 - j], 1e-12) << "symmetric, type " << c.type;
  }
  // The Kaiser windows span x from -0.5 to +0.5: their ends stay well above zero (about 0.37 for beta 8).
  const std::vector<double> kaiser8 = MakeWindow(9, kWindowKaiser8, 0);
  for (int j = 0; j < 9; ++j)
  {
    const double x = (j - 4) / 8.0;
    // The reference is I0(beta sqrt(1 - x^2)) / I0(beta), computed with std::cyl_bessel_i, so the
    // centre sample is exactly 1.
    EXPECT_NEAR(kaiser8[j], std::cyl_bessel_i(0.0, 8.0 * std::sqrt(1 - x * x)) / std::cyl_bessel_i(0.0, 8.0),
                1e-14);
  }
  EXPECT_NEAR(kaiser8[0], 0.37, 0.01);
  double previousEnd = 0;
  // The betas rise through the list and each end value must be lower than the previous one;
  // previousEnd starts at 0 so the first type has nothing to compare against.
  for (int type : {kWindowKaiser4, kWindowKaiser5, kWindowKaiser6, kWindowKaiser8})
  {
    const double end = MakeWindow(9, type, 0)[0];
    EXPECT_LT(end, 1.0);
    if (previousEnd > 0)
    {
      EXPECT_LT(end, previousEnd) << "a larger beta narrows the window";
    }
    previousEnd = end;
  }
  const std::vector<double> normalised = MakeWindow(64, kWindowKaiser6, 1);
  // Normalised, the 64 Kaiser samples sum to 1 within rounding.
  EXPECT_NEAR(std::accumulate(normalised.begin(), normalised.end(), 0.0), 1.0, 1e-14);
}

TEST(SpectralUtilitiesTest, SincAtAndNearZero)
{
  EXPECT_EQ(Sinc(0.0), 1.0);
  EXPECT_EQ(Sinc(1e-15), 1.0);
  // A zero at pi shows Sinc is sin(x)/x, not sin(pi x)/(pi x); at 0 and 1e-15 it returns exactly 1
  // without dividing.
  EXPECT_NEAR(Sinc(kPi), 0.0, 1e-16);
  EXPECT_NEAR(Sinc(0.5), std::sin(0.5) / 0.5, 1e-16);
}

TEST(SpectralUtilitiesTest, ComplexFftMatchesTheDftAndRoundTrips)
{
  for (int n : {1, 2, 4, 8, 64, 512})
  {
    const std::vector<double> input = Noise(2 * static_cast<std::size_t>(n), 10u + n);
    for (int sign : {1, -1})
    {
      std::vector<double> x = input;
      // Transforms n complex pairs in place; the sign chooses the exponent's sign, and sign -1
      // also divides by n, so forward then inverse returns the input.
      ComplexFftOneBased(x.data(), n, sign);
      const std::vector<Cld> expected = Dft(input, n, sign);
      const double scale = sign == -1 ? 1.0 / n : 1.0;
      for (int k = 0; k < n; ++k)
      {
        ASSERT_NEAR(x[2 * k], static_cast<double>(expected[k].real()) * scale, 1e-12) << n << " " << sign;
        ASSERT_NEAR(x[2 * k + 1], static_cast<double>(expected[k].imag()) * scale, 1e-12) << n << " " << sign;
      }
    }
    std::vector<double> x = input;
    ComplexFftOneBased(x.data(), n, 1);
    ComplexFftOneBased(x.data(), n, -1);
    for (std::size_t i = 0; i < x.size(); ++i)
      ASSERT_NEAR(x[i], input[i], 1e-14) << n;
  }
}

TEST(SpectralUtilitiesTest, RealFftGivesTheHalfSpectrumAndBack)
{
  std::vector<double> ones{1, 1, 1, 1, 7, 7};
  // Takes n real samples in an array of n + 2 and leaves bins 0 to n/2 as (re, im) pairs. Four
  // ones give a DC value of 4 and zeros elsewhere, overwriting the trailing 7s; the inverse
  // restores the samples and zeroes the two extra slots.
  RealFftOneBased(ones.data(), 4, 1);
  ExpectWindow(ones, {4, 0, 0, 0, 0, 0});
  RealFftOneBased(ones.data(), 4, -1);
  ExpectWindow(ones, {1, 1, 1, 1, 0, 0});

  for (int n : {4, 8, 16, 256, 1024})
  {
    std::vector<double> samples = Noise(static_cast<std::size_t>(n), 20u + n);
    std::vector<double> asComplex(2 * static_cast<std::size_t>(n), 0.0);
    for (int j = 0; j < n; ++j)
      asComplex[2 * j] = samples[j];
    const std::vector<Cld> expected = Dft(asComplex, n, 1);
    std::vector<double> x = samples;
    // The two extra doubles are needed because n/2 + 1 bins of two values each come out, one pair
    // more than n doubles hold.
    x.resize(static_cast<std::size_t>(n) + 2, 0.0);
    RealFftOneBased(x.data(), n, 1);
    for (int k = 0; k <= n / 2; ++k)
    {
      ASSERT_NEAR(x[2 * k], static_cast<double>(expected[k].real()), 1e-11) << n << " bin " << k;
      ASSERT_NEAR(x[2 * k + 1], static_cast<double>(expected[k].imag()), 1e-11) << n << " bin " << k;
    }
    RealFftOneBased(x.data(), n, -1);
    for (int j = 0; j < n; ++j)
      ASSERT_NEAR(x[j], samples[j], 1e-13) << n << " sample " << j;
    EXPECT_EQ(x[n], 0.0);
    EXPECT_EQ(x[n + 1], 0.0);
  }
}

TEST(SpectralUtilitiesTest, PolarConversionsIncludingOverlappingInPlace)
{
  std::vector<double> polar(2);
  const std::vector<double> rect{0.0, 1.0};
  // Counts are in doubles, 2 being one (re, im) pair; (0, 1) becomes magnitude 1 at angle pi/2.
  RectToPolar(rect.data(), 0, polar.data(), 0, 2);
  EXPECT_NEAR(polar[0], 1.0, 1e-15);
  EXPECT_NEAR(polar[1], kPi / 2, 1e-15);
  const std::vector<double> twoAtZero{2.0, 0.0};
  std::vector<double> back(2);
  PolarToRect(twoAtZero.data(), 0, back.data(), 0, 2);
  EXPECT_EQ(back, (std::vector<double>{2.0, 0.0}));

  // Destination two pairs behind the source in the same array: walked from the last pair.
  std::vector<double> data{3, 4, 0, -2, 1, 0, 9, 9, 9, 9};
  // Writing pair 0 first would overwrite source pair 2, at indices 4 and 5, before it is read,
  // hence the backwards walk. (3, 4) becomes (5, atan2(4, 3)), (0, -2) becomes (2, -pi/2), and (1,
  // 0) stays the same.
  RectToPolar(data.data(), 0, data.data(), 4, 6);
  const std::vector<double> expected{3, 4, 0, -2, 5, std::atan2(4.0, 3.0), 2, -kPi / 2, 1, 0};
  for (std::size_t i = 0; i < data.size(); ++i)
    EXPECT_NEAR(data[i], expected[i], 1e-15) << i;
  // Destination in front of the source: walked from the first pair.
  PolarToRect(data.data(), 4, data.data(), 2, 6);
  EXPECT_NEAR(data[2], 3.0, 1e-14);
  EXPECT_NEAR(data[3], 4.0, 1e-14);
  EXPECT_NEAR(data[4], 0.0, 1e-14);
  EXPECT_NEAR(data[5], -2.0, 1e-14);
  EXPECT_NEAR(data[6], 1.0, 1e-14);
  EXPECT_NEAR(data[7], 0.0, 1e-14);

  std::vector<double> untouched{1, 2};
  // Zero and negative counts write nothing.
  RectToPolar(rect.data(), 0, untouched.data(), 0, 0);
  PolarToRect(rect.data(), 0, untouched.data(), 0, -2);
  EXPECT_EQ(untouched, (std::vector<double>{1, 2}));
}
} // namespace
