/*
 * Checks the Butterworth band-pass, band-stop and band-shelf designs through the platform's
 * FilterDesign wrapper. It covers half-power band edges at centre / r and centre x r, the level of
 * every order predicted from order 1 by the Butterworth law, and the shelf reaching half its gain
 * at the edges. It also covers an upper edge held below Nyquist, tone measurements against
 * Response, and each design's parameter descriptions. BandParams fills the parameter slots in the
 * order sample rate, order, centre, width, gain. LevelDb reads the magnitude at a frequency given
 * as a fraction of fs.
 */
#include "dsp/ButterworthBandPass1.h"
#include "dsp/ButterworthBandShelf1.h"
#include "dsp/ButterworthBandStop1.h"
#include "platform/filters/FilterDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace
{

namespace Design = Dsp::Butterworth::Design;
using BandPass = Dsp::FilterDesign<Design::BandPass1, 1>;
using BandStop = Dsp::FilterDesign<Design::BandStop1, 1>;
using BandShelf = Dsp::FilterDesign<Design::BandShelf1, 1>;

// 10 log10(0.5), the half-power level.
constexpr double kHalfPowerDb = -3.0102999566398121;

Dsp::Params BandParams(double fs, int order, double centre, double width, double gainDb = 0.0)
{
  Dsp::Params p;
  p[0] = fs;
  p[1] = order;
  p[2] = centre;
  p[3] = width;
  p[4] = gainDb;
  return p;
}

double LevelDb(const Dsp::Filter& filter, double frequency, double fs)
{
  return 20.0 * std::log10(std::abs(filter.Response(frequency / fs)));
}

// Band edges centre / r and centre x r with r = 1 + 1/width.
struct Edges
{
  double low;
  double high;
};

Edges ExpectedEdges(double centre, double width)
{
  // Width 1 gives r = 2, so a 1000 Hz band has edges at 500 and 2000 Hz, whose geometric mean is
  // 1000.
  const double r = 1.0 + 1.0 / width;
  return {centre / r, centre * r};
}

TEST(ButterworthBandPass1, EdgesAreHalfPowerPointsAroundTheGeometricCentre)
{
  const double fs = 48000.0;
  for (const int order : {1, 2, 5, 16})
  {
    BandPass filter;
    filter.SetParams(BandParams(fs, order, 1000.0, 1.0));
    EXPECT_NEAR(LevelDb(filter, 500.0, fs), kHalfPowerDb, 1e-6) << order;
    EXPECT_NEAR(LevelDb(filter, 2000.0, fs), kHalfPowerDb, 1e-6) << order;
    // 0 dB is exact at the layout's normalising frequency; the nominal centre is held only to 0.01
    // dB.
    const double normalW = filter.GetDesign().GetDigitalLayout().GetNormalW();
    EXPECT_NEAR(LevelDb(filter, normalW * fs / (2.0 * std::numbers::pi), fs), 0.0, 1e-9) << order;
    EXPECT_NEAR(LevelDb(filter, 1000.0, fs), 0.0, 0.01) << order;
  }
  for (const double width : {0.5, 3.0, 10.0})
  {
    BandPass filter;
    filter.SetParams(BandParams(44100.0, 4, 2500.0, width));
    const Edges edges = ExpectedEdges(2500.0, width);
    EXPECT_NEAR(LevelDb(filter, edges.low, 44100.0), kHalfPowerDb, 1e-6) << width;
    EXPECT_NEAR(LevelDb(filter, edges.high, 44100.0), kHalfPowerDb, 1e-6) << width;
  }
}

// Butterworth: |H|^2 = 1 / (1 + X^2N) for the band's mapped frequency X, so the order-1 level at a
// frequency predicts the level of every order there.
TEST(ButterworthBandPass1, RollsOffWithTheButterworthLawOfItsOrder)
{
  const double fs = 48000.0;
  BandPass first;
  first.SetParams(BandParams(fs, 1, 1000.0, 1.0));
  for (const double f : {60.0, 250.0, 4000.0, 15000.0})
  {
    // Order 1 gives |H|^2 = 1 / (1 + X^2), so X^2 = 10^(-dB/10) - 1; order N then uses X^2N =
    // pow(x2, N). At an edge X^2 = 1, and every order reads -3.01 dB.
    const double x2 = std::pow(10.0, -LevelDb(first, f, fs) / 10.0) - 1.0;
    for (const int order : {2, 5, 16})
    {
      BandPass filter;
      filter.SetParams(BandParams(fs, order, 1000.0, 1.0));
      const double expectedDb = -10.0 * std::log10(1.0 + std::pow(x2, order));
      // The tolerance grows with the depth of the level, so deep stop-band points are held
      // relatively.
      EXPECT_NEAR(LevelDb(filter, f, fs), expectedDb, 1e-6 * std::max(1.0, -expectedDb)) << order << " " << f;
    }
  }
}

TEST(ButterworthBandStop1, NotchesTheBandAndPassesBothSides)
{
  const double fs = 48000.0;
  BandStop first;
  first.SetParams(BandParams(fs, 1, 1000.0, 1.0));
  for (const int order : {1, 2, 5, 16})
  {
    BandStop filter;
    filter.SetParams(BandParams(fs, order, 1000.0, 1.0));
    EXPECT_NEAR(LevelDb(filter, 500.0, fs), kHalfPowerDb, 1e-6) << order;
    EXPECT_NEAR(LevelDb(filter, 2000.0, fs), kHalfPowerDb, 1e-6) << order;
    EXPECT_NEAR(LevelDb(filter, 1.0, fs), 0.0, 1e-3) << order;
    EXPECT_NEAR(LevelDb(filter, 0.499 * fs, fs), 0.0, 1e-3) << order;
    EXPECT_LT(LevelDb(filter, 1000.0, fs), -40.0) << order;
    // The complement of the band-pass law: |H|^2 = X^2N / (1 + X^2N), X^2 from order 1.
    for (const double f : {700.0, 1400.0})
    {
      const double firstPower = std::pow(10.0, LevelDb(first, f, fs) / 10.0);
      // The band-stop's order-1 power is P = X^2 / (1 + X^2), so X^2 = P / (1 - P).
      const double x2 = firstPower / (1.0 - firstPower);
      const double power = std::pow(x2, order);
      EXPECT_NEAR(LevelDb(filter, f, fs), 10.0 * std::log10(power / (1.0 + power)), 1e-6)
          << order << " " << f;
    }
  }
  // The band-stop is normalised at Nyquist (pi), matching the 0 dB checked near 0.499 fs.
  EXPECT_EQ(first.GetDesign().GetDigitalLayout().GetNormalW(), std::numbers::pi);
}

TEST(ButterworthBandShelf1, LiftsTheBandByItsGainWithHalfTheGainAtTheEdges)
{
  const double fs = 48000.0;
  for (const int order : {1, 2, 5, 16})
    for (const double gainDb : {-12.0, 6.0})
    {
      BandShelf filter;
      filter.SetParams(BandParams(fs, order, 1000.0, 1.0, gainDb));
      // At each edge the shelf gives half its dB gain, e.g. 3 dB for a 6 dB shelf; order 1 is
      // given a looser 0.05 dB near DC.
      EXPECT_NEAR(LevelDb(filter, 500.0, fs), gainDb / 2.0, 1e-6) << order;
      EXPECT_NEAR(LevelDb(filter, 2000.0, fs), gainDb / 2.0, 1e-6) << order;
      EXPECT_NEAR(LevelDb(filter, 1000.0, fs), gainDb, 0.01) << order;
      EXPECT_NEAR(LevelDb(filter, 0.5 * fs, fs), 0.0, 1e-9) << order;
      EXPECT_NEAR(LevelDb(filter, 1.0, fs), 0.0, order == 1 ? 0.05 : 1e-3) << order;
    }
}

TEST(ButterworthBandShelf1, ScalesOnTheSideOfTheBandFarthestFromTheCentre)
{
  BandShelf low;
  // fs / 4 is 12000 Hz: a centre of 11999 Hz normalises at Nyquist and reads 0 dB there, while
  // 12000 Hz normalises at DC and reads 0 dB at 0 Hz.
  low.SetParams(BandParams(48000.0, 3, 11999.0, 2.0, 6.0));
  EXPECT_EQ(low.GetDesign().GetDigitalLayout().GetNormalW(), std::numbers::pi);
  EXPECT_NEAR(LevelDb(low, 23999.0, 48000.0), 0.0, 1e-6);
  BandShelf high;
  high.SetParams(BandParams(48000.0, 3, 12000.0, 2.0, 6.0));
  EXPECT_EQ(high.GetDesign().GetDigitalLayout().GetNormalW(), 0.0);
  EXPECT_NEAR(LevelDb(high, 0.0, 48000.0), 0.0, 1e-6);
}

TEST(ButterworthBandShelf1, ZeroGainPassesTheSignalUnchanged)
{
  BandShelf filter;
  filter.SetParams(BandParams(44100.0, 6, 700.0, 1.4, 0.0));
  std::vector<double> x(256);
  for (std::size_t n = 0; n < x.size(); ++n)
    x[n] = std::sin(0.3 * n) + (n == 10 ? 1.0 : 0.0);
  const std::vector<double> original = x;
  double* channels[] = {x.data()};
  // Process filters the channel buffers in place.
  filter.Process(static_cast<int>(x.size()), channels);
  for (std::size_t n = 0; n < x.size(); ++n)
    EXPECT_NEAR(x[n], original[n], 1e-12) << n;
}

TEST(ButterworthBandPass1, ClampsAnUpperEdgeBeyondNyquist)
{
  // Centre 20 kHz with width 0.5 asks for an upper edge at 60 kHz: it is held just below Nyquist.
  const double fs = 48000.0;
  BandPass filter;
  filter.SetParams(BandParams(fs, 2, 20000.0, 0.5));
  // The clamped edge is pi - 0.001 rad, which at 48 kHz is about 23992.4 Hz.
  const double upperEdgeHz = 3.1405926535897932 * fs / (2.0 * std::numbers::pi);
  EXPECT_NEAR(LevelDb(filter, upperEdgeHz, fs), kHalfPowerDb, 1e-3);
  // The lower edge is centre / r with r = 1 + 1/0.5 = 3, about 6666.7 Hz.
  EXPECT_NEAR(LevelDb(filter, 20000.0 / 3.0, fs), kHalfPowerDb, 1e-6);
  for (const Dsp::PoleZeroPair& pair : filter.GetPoleZeros())
  {
    EXPECT_TRUE(std::isfinite(std::abs(pair.poles.first)));
    EXPECT_LT(std::abs(pair.poles.first), 1.0);
  }
}

TEST(ButterworthBandDesigns, ProcessTonesAtTheirDesignedLevel)
{
  const double fs = 44100.0;
  BandPass bandPass;
  bandPass.SetParams(BandParams(fs, 3, 1500.0, 2.0));
  BandShelf bandShelf;
  bandShelf.SetParams(BandParams(fs, 3, 1500.0, 2.0, 9.0));
  for (Dsp::Filter* filter : {static_cast<Dsp::Filter*>(&bandPass), static_cast<Dsp::Filter*>(&bandShelf)})
    for (const double f : {900.0, 1500.0, 2600.0})
    {
      filter->Reset();
      // Half a second at 44.1 kHz lets the filter settle before measuring.
      const int settle = 22050;
      const int cycles = static_cast<int>(f);
      // cycles = f makes count = fs = 44100 samples, a whole number of cycles: 900 Hz gives 900
      // cycles.
      const int count = static_cast<int>(std::lround(cycles * fs / f));
      std::vector<double> x(settle + count);
      for (std::size_t n = 0; n < x.size(); ++n)
        x[n] = std::sin(2.0 * std::numbers::pi * f * n / fs);
      double* channels[] = {x.data()};
      filter->Process(static_cast<int>(x.size()), channels);
      double s = 0.0;
      double c = 0.0;
      for (int n = settle; n < settle + count; ++n)
      {
        s += x[n] * std::sin(2.0 * std::numbers::pi * f * n / fs);
        c += x[n] * std::cos(2.0 * std::numbers::pi * f * n / fs);
      }
      // Twice the correlation magnitude over count is the output amplitude at f, compared with the
      // design's magnitude there.
      EXPECT_NEAR(2.0 * std::hypot(s, c) / count, std::abs(filter->Response(f / fs)), 1e-3) << f;
    }
}

TEST(ButterworthBandDesigns, DescribeTheirParametersAndRejectOthers)
{
  const BandPass bandPass;
  const BandStop bandStop;
  const BandShelf bandShelf;
  const struct
  {
    const Dsp::Filter* filter;
    Dsp::Kind kind;
    const char* name;
    int params;
  } cases[] = {{&bandPass, Dsp::Kind::kBandPass, "Butterworth Band Pass", 4},
               {&bandStop, Dsp::Kind::kBandStop, "Butterworth Band Stop", 4},
               {&bandShelf, Dsp::Kind::kBandShelf, "Butterworth Band Shelf", 5}};
  for (const auto& c : cases)
  {
    EXPECT_EQ(c.filter->GetKind(), c.kind);
    EXPECT_STREQ(c.filter->GetName(), c.name);
    EXPECT_EQ(c.filter->GetNumParams(), c.params);
    EXPECT_EQ(c.filter->GetNumChannels(), 1);
    EXPECT_STREQ(c.filter->GetParamInfo(0).GetName(), "Sample Rate");
    EXPECT_STREQ(c.filter->GetParamInfo(1).GetName(), "Order");
    EXPECT_STREQ(c.filter->GetParamInfo(2).GetName(), "Center Frequency");
    EXPECT_STREQ(c.filter->GetParamInfo(3).GetName(), "Bandwidth (Hz)");
    // An index equal to the parameter count must throw, and so must index 5, which for the shelf
    // is the same check.
    EXPECT_THROW(c.filter->GetParamInfo(c.params), std::logic_error) << c.name;
    EXPECT_THROW(c.filter->GetParamInfo(5), std::logic_error) << c.name;
  }
  EXPECT_STREQ(bandShelf.GetParamInfo(4).GetSlug(), "Gain");
  // A design that was never set up has no stages.
  EXPECT_EQ(bandStop.GetDesign().GetCascade().GetNumStages(), 0);
}

} // namespace
