/*
 * Checks the Butterworth designs against closed-form magnitudes and checks their processing. A
 * parameterised suite builds each of the four shapes at several orders, cut-offs and sample rates
 * and compares Response in dB with the textbook formula. Further tests push sine tones through
 * Process in double and float, and check Reset, per-channel state, the pass-through before the
 * first setup, clamping of the order, pole and zero placement, and the parameter descriptions.
 * Most tests create filters through MakeFilter behind the Dsp::Filter interface and configure them
 * with the four-slot array from MakeParams.
 */
#include "platform/filters/Butterworth.h"
#include "platform/filters/FilterDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace
{

namespace Design = Dsp::Butterworth::Design;

enum class Shape
{
  kLowPass,
  kHighPass,
  kLowShelf,
  kHighShelf,
};

// Lets gtest print a Shape by name in test names and failure messages; kNames is indexed by the
// enumerator's value, so its order must match the enum's.
void PrintTo(Shape shape, std::ostream* os)
{
  static const char* const kNames[] = {"low pass", "high pass", "low shelf", "high shelf"};
  *os << kNames[static_cast<int>(shape)];
}

// Both MakeParams and ExpectedMagnitude read this constant directly, so changing it keeps the
// filter and the expected curve in step.
constexpr double kShelfGainDb = -9.0;

std::unique_ptr<Dsp::Filter> MakeFilter(Shape shape)
{
  // Every enumerator returns a filter: kHighShelf breaks out to the final return. The template
  // argument 1 gives one channel, as GetNumChannels confirms later.
  switch (shape)
  {
  case Shape::kLowPass:
    return std::make_unique<Dsp::FilterDesign<Design::LowPass, 1>>();
  case Shape::kHighPass:
    return std::make_unique<Dsp::FilterDesign<Design::HighPass, 1>>();
  case Shape::kLowShelf:
    return std::make_unique<Dsp::FilterDesign<Design::LowShelf, 1>>();
  case Shape::kHighShelf:
    break;
  }
  return std::make_unique<Dsp::FilterDesign<Design::HighShelf, 1>>();
}

Dsp::Params MakeParams(double sampleRate, double order, double frequency, double gainDb = kShelfGainDb)
{
  // Slots 0 to 3 carry sample rate, order, cut-off and gain in dB, matching the Fs, Order, Fc and
  // Gain descriptions checked below; the gain slot is filled even for the three-parameter pass
  // filters.
  Dsp::Params p;
  p[0] = sampleRate;
  p[1] = order;
  p[2] = frequency;
  p[3] = gainDb;
  return p;
}

// The textbook magnitudes of the bilinear Butterworth designs, with omega the prewarped frequency
// relative to the cut-off: |H|^2 = 1 / (1 + omega^2N) for the low-pass, omega -> 1/omega for the
// high-pass; (g + omega^2N) / (1/g + omega^2N) for the low shelf of linear gain g (g^2 at DC, g at
// the cut-off, 1 at Nyquist), again omega -> 1/omega for the high shelf.
double ExpectedMagnitude(Shape shape, int order, double frequency, double cutoff, double sampleRate)
{
  // Prewarped ratio: at f equal to the cut-off it is exactly 1. The pass filters then give
  // 1/sqrt(2), -3.01 dB at every order, and the shelves give sqrt(g), half the shelf gain, -4.5
  // dB.
  double omega =
      std::tan(std::numbers::pi * frequency / sampleRate) / std::tan(std::numbers::pi * cutoff / sampleRate);
  if (shape == Shape::kHighPass || shape == Shape::kHighShelf) omega = 1.0 / omega;
  const double power = std::pow(omega, 2.0 * order);
  if (shape == Shape::kLowPass || shape == Shape::kHighPass) return 1.0 / std::sqrt(1.0 + power);
  // Linear gain of -9 dB, about 0.355; the low shelf reaches it at DC and reaches 1 towards
  // Nyquist.
  const double g = std::pow(10.0, kShelfGainDb / 20.0);
  return std::sqrt((g + power) / (1.0 / g + power));
}

double ToDb(double gain)
{
  return 20.0 * std::log10(gain);
}

using ResponseCase = std::tuple<Shape, int, double>; // shape, order, sample rate

class ButterworthResponse : public testing::TestWithParam<ResponseCase>
{
};

TEST_P(ButterworthResponse, MatchesTheTextbookMagnitude)
{
  const auto [shape, order, fs] = GetParam();
  // Cut-offs span the low end, the middle and close to Nyquist; 12 kHz at 44.1 kHz is just above
  // half of the 22.05 kHz limit.
  for (const double cutoff : {60.0, 1000.0, 12000.0})
  {
    auto filter = MakeFilter(shape);
    filter->SetParams(MakeParams(fs, order, cutoff));
    for (const double f :
         {10.0, cutoff / 4.0, cutoff / 2.0, cutoff / 1.2, cutoff, cutoff * 1.2, cutoff * 2.0, 0.45 * fs})
    {
      // Skips points too close to Nyquist, where tan grows without bound. Example: a 12 kHz
      // cut-off at 44.1 kHz drops cutoff × 2 = 24000, above 0.49 × 44100 = 21609, but keeps cutoff
      // × 1.2 = 14400.
      if (f >= 0.49 * fs) continue;
      const double expectedDb = ToDb(ExpectedMagnitude(shape, order, f, cutoff, fs));
      // Response takes frequency as a fraction of the sample rate and returns a complex value,
      // whose magnitude is compared.
      const double gotDb = ToDb(std::abs(filter->Response(f / fs)));
      // Far into the stop band doubles cannot follow the formula; the order-16 high-pass at 10 Hz
      // with a 12 kHz cut-off, for one, expects hundreds of dB of attenuation. There, only falling
      // below -120 dB is required.
      if (expectedDb < -150.0)
        EXPECT_LT(gotDb, -120.0) << "cutoff " << cutoff << " f " << f;
      else
        EXPECT_NEAR(gotDb, expectedDb, 1e-6) << "cutoff " << cutoff << " f " << f;
    }
  }
}

// 4 shapes × 4 orders × 2 sample rates give 32 instances, each running its three cut-offs.
INSTANTIATE_TEST_SUITE_P(OrdersOneTwoFiveSixteen, ButterworthResponse,
                         testing::Combine(testing::Values(Shape::kLowPass, Shape::kHighPass, Shape::kLowShelf,
                                                          Shape::kHighShelf),
                                          testing::Values(1, 2, 5, 16), testing::Values(44100.0, 96000.0)));

// Measured with sine tones, the Direct Form II processing (double and float) gives the designed
// magnitude.
TEST(ButterworthProcessing, TonesThroughTheFilterMatchItsResponse)
{
  const double fs = 48000.0;
  for (const Shape shape : {Shape::kLowPass, Shape::kHighPass, Shape::kLowShelf, Shape::kHighShelf})
    for (const double f : {300.0, 1500.0, 4000.0})
    {
      auto doubles = MakeFilter(shape);
      auto floats = MakeFilter(shape);
      // Both filters share one design, so the double filter's Response is the expected magnitude
      // for both.
      doubles->SetParams(MakeParams(fs, 5, 1500.0));
      floats->SetParams(MakeParams(fs, 5, 1500.0));
      // Half a second at 48 kHz lets the start-up transient die away before the 48000 measured
      // samples.
      const int settle = 24000;
      const int length = 48000;
      std::vector<double> x(settle + length);
      std::vector<float> xf(x.size());
      for (std::size_t n = 0; n < x.size(); ++n)
        xf[n] = static_cast<float>(x[n] = std::sin(2.0 * std::numbers::pi * f * n / fs));
      double* channels[] = {x.data()};
      float* floatChannels[] = {xf.data()};
      // Processes in place: x and xf hold the output afterwards, and amplitude reads them.
      doubles->Process(static_cast<int>(x.size()), channels);
      floats->Process(static_cast<int>(xf.size()), floatChannels);
      // Amplitude at f by correlation with sine and cosine over whole cycles after settling.
      auto amplitude = [&](auto& samples)
      {
        // Uses whole cycles only, so sine and cosine stay orthogonal. At 300 Hz: 300 cycles, count
        // = 300 × 48000 / 300 = 48000 samples.
        const int cycles = static_cast<int>(length * f / fs);
        const int count = static_cast<int>(std::lround(cycles * fs / f));
        double s = 0.0;
        double c = 0.0;
        for (int n = settle; n < settle + count; ++n)
        {
          s += samples[n] * std::sin(2.0 * std::numbers::pi * f * n / fs);
          c += samples[n] * std::cos(2.0 * std::numbers::pi * f * n / fs);
        }
        // For an output A·sin(ωn + φ), s and c come to A·count/2 times cos φ and sin φ, so
        // 2·hypot/count gives A whatever phase shift the filter adds.
        return 2.0 * std::hypot(s, c) / count;
      };
      const double peak = amplitude(x);
      const double peakFloat = amplitude(xf);
      const double expected = std::abs(doubles->Response(f / fs));
      EXPECT_NEAR(peak, expected, 1e-3) << static_cast<int>(shape) << " " << f;
      EXPECT_NEAR(peakFloat, expected, 1e-3) << static_cast<int>(shape) << " " << f;
    }
}

TEST(ButterworthProcessing, ResetClearsTheSignalState)
{
  Dsp::FilterDesign<Design::LowPass, 1> used;
  // One filter is driven with noise and then reset, the other is never used; after Reset their
  // impulse responses must match exactly.
  Dsp::FilterDesign<Design::LowPass, 1> fresh;
  used.SetParams(MakeParams(44100.0, 7, 800.0));
  fresh.SetParams(MakeParams(44100.0, 7, 800.0));
  // A fixed seed makes the warm-up noise the same on every run.
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::vector<double> warmUp(512);
  for (double& s : warmUp)
    s = noise(generator);
  double* warmUpChannels[] = {warmUp.data()};
  used.Process(512, warmUpChannels);

  used.Reset();
  std::vector<double> a(64, 0.0);
  std::vector<double> b(64, 0.0);
  a[0] = b[0] = 1.0;
  double* aChannels[] = {a.data()};
  double* bChannels[] = {b.data()};
  used.Process(64, aChannels);
  fresh.Process(64, bChannels);
  // Exact equality: any state left over from the noise would change at least one sample.
  EXPECT_EQ(a, b);
}

TEST(ButterworthProcessing, EachChannelHasItsOwnStateAndNullChannelsAreSkipped)
{
  Dsp::FilterDesign<Design::HighPass, 2> filter;
  filter.SetParams(MakeParams(48000.0, 3, 200.0));
  std::vector<double> left(100, 1.0);
  std::vector<double> right(100, 1.0);
  double* both[] = {left.data(), right.data()};
  // Both channels get the same input and must give the same output; had they shared one state,
  // right would start from the state left behind by left and differ.
  filter.Process(100, both);
  EXPECT_EQ(left, right);
  double* onlyRight[] = {nullptr, right.data()};
  // A null entry skips its channel; the call must not crash, and the channel count stays at two.
  filter.Process(100, onlyRight);
  EXPECT_EQ(filter.GetNumChannels(), 2);
}

TEST(ButterworthDesign, PassesTheSignalUntilTheFirstSetUp)
{
  Dsp::FilterDesign<Design::HighShelf, 1> filter;
  // Before SetParams the cascade has no stages, so Process leaves the samples untouched.
  EXPECT_EQ(filter.GetDesign().GetCascade().GetNumStages(), 0);
  std::vector<double> x = {0.5, -0.25, 1.0};
  const std::vector<double> original = x;
  double* channels[] = {x.data()};
  filter.Process(3, channels);
  EXPECT_EQ(x, original);
}

TEST(ButterworthDesign, OrderIsTruncatedAndKeptWithinOneToSixteen)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    double param;
    int poles;
  } cases[] = {{5.9, 5}, {16.0, 16}, {40.0, 16}, {0.0, 1}, {-3.0, 1}, {nan, 1}};
  for (const auto& c : cases)
  {
    Dsp::FilterDesign<Design::LowPass, 1> filter;
    filter.SetParams(MakeParams(48000.0, c.param, 1000.0));
    EXPECT_EQ(filter.GetDesign().GetDigitalLayout().GetNumPoles(), c.poles) << c.param;
    const double stored = filter.GetParams()[1];
    // The parameter keeps the raw value it was given; NaN never equals itself, hence the isnan
    // test.
    EXPECT_TRUE(stored == c.param || (std::isnan(stored) && std::isnan(c.param))) << "stored as given";
  }
}

TEST(ButterworthDesign, PolesLieInsideTheUnitCircleWithZerosAtNyquistForTheLowPass)
{
  Dsp::FilterDesign<Design::LowPass, 1> filter;
  filter.SetParams(MakeParams(48000.0, 5, 3000.0));
  const std::vector<Dsp::PoleZeroPair> pairs = filter.GetPoleZeros();
  // Order 5 gives two conjugate pole pairs and one single real pole, 2 + 2 + 1; the single one
  // comes last.
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_TRUE(pairs[2].IsSinglePole());
  for (const Dsp::PoleZeroPair& pair : pairs)
  {
    EXPECT_LT(std::abs(pair.poles.first), 1.0);
    // The bilinear low-pass puts every zero at z = -1, the Nyquist frequency.
    EXPECT_NEAR(pair.zeros.first.real(), -1.0, 1e-6);
    if (!pair.IsSinglePole())
    {
      EXPECT_LT(std::abs(pair.poles.second), 1.0);
      EXPECT_NEAR(pair.zeros.second.real(), -1.0, 1e-6);
    }
  }
}

TEST(ButterworthDesign, DescribesItselfThroughTheFilterInterface)
{
  const struct
  {
    Shape shape;
    Dsp::Kind kind;
    const char* name;
    int params;
  } cases[] = {
      {Shape::kLowPass, Dsp::Kind::kLowPass, "Butterworth Low Pass", 3},
      {Shape::kHighPass, Dsp::Kind::kHighPass, "Butterworth High Pass", 3},
      {Shape::kLowShelf, Dsp::Kind::kLowShelf, "Butterworth Low Shelf", 4},
      {Shape::kHighShelf, Dsp::Kind::kHighShelf, "Butterworth High Shelf", 4},
  };
  for (const auto& c : cases)
  {
    const auto filter = MakeFilter(c.shape);
    EXPECT_EQ(filter->GetKind(), c.kind);
    EXPECT_STREQ(filter->GetName(), c.name);
    EXPECT_EQ(filter->GetNumParams(), c.params);
    EXPECT_EQ(filter->GetNumChannels(), 1);
    EXPECT_STREQ(filter->GetParamInfo(0).GetSlug(), "Fs");
    EXPECT_STREQ(filter->GetParamInfo(1).GetName(), "Order");
    EXPECT_STREQ(filter->GetParamInfo(2).GetSlug(), "Fc");
    if (c.params == 4)
    {
      EXPECT_STREQ(filter->GetParamInfo(3).GetSlug(), "Gain");
    }
    // Both the index equal to the count and -1 are out of range and must throw std::logic_error;
    // if nothing throws, ADD_FAILURE records it.
    for (const int invalid : {c.params, -1})
    {
      try
      {
        filter->GetParamInfo(invalid);
        ADD_FAILURE() << "index " << invalid << " described";
      }
      catch (const std::logic_error& error)
      {
        EXPECT_STREQ(error.what(), "invalid usage of ParamInfo");
      }
    }
  }
}

TEST(ButterworthDesign, OrderDescriptionConvertsThroughIntegers)
{
  const Dsp::ParamInfo order = Dsp::ParamInfo::Describe(Dsp::ParamID::kOrder);
  EXPECT_EQ(order.GetMin(), 1.0);
  EXPECT_EQ(order.GetMax(), 16.0);
  EXPECT_EQ(order.GetDefaultValue(), 2.0);
  // Control 0.5 maps linearly to 1 + 0.5 × (16 − 1) = 8.5, which rounds to the integer 9.
  EXPECT_EQ(order.ToNativeValue(0.5), 9.0); // 8.5 rounds to 9
  EXPECT_EQ(order.ToNativeValue(order.ToControlValue(7.0)), 7.0);
  EXPECT_EQ(order.ToString(12.0), "12");
  const Dsp::ParamInfo frequency = Dsp::ParamInfo::Describe(Dsp::ParamID::kFrequency);
  // Frequency has no integer rounding, so its round trip is checked only to within 1e-9.
  EXPECT_NEAR(frequency.ToNativeValue(frequency.ToControlValue(440.0)), 440.0, 1e-9);
}

} // namespace
