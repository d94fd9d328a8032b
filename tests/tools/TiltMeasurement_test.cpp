// The tilt measurement of the host tool, on signals whose response is known.
#include "tools/TiltMeasurement.h"

#include <gtest/gtest.h>

namespace
{

// At this rate the 96000-sample signals below last two seconds.
constexpr double kRate = 48000.0;

TEST(TiltMeasurement, AFlatGainHasNoSlope)
{
  const std::vector<double> input = corvelhost::WhiteNoise(96000, 0.5, 1);
  std::vector<double> doubled = input;
  for (double& sample : doubled)
    sample *= 2.0;
  const corvelhost::TiltMeasurement tilt = corvelhost::MeasureTilt(input, doubled, kRate, 0);
  // Octave bands from 125 Hz to 8 kHz give seven centres: 125, 250, 500, 1k, 2k, 4k and 8k.
  ASSERT_EQ(tilt.bands.size(), 7u); // 125 Hz to 8 kHz
  EXPECT_EQ(tilt.bands.front().centreHz, 125.0);
  EXPECT_EQ(tilt.bands.back().centreHz, 8000.0);
  EXPECT_NEAR(tilt.slopeDbPerOctave, 0.0, 1e-9);
  // Doubling the amplitude is 20·log10(2) ≈ 6.0206 dB in every band, so the slope is zero.
  EXPECT_NEAR(tilt.gainAt1kHzDb, 6.0206, 1e-3);
}

TEST(TiltMeasurement, ADelayedOutputIsMeasuredAtItsDelay)
{
  const std::vector<double> input = corvelhost::WhiteNoise(96000, 0.5, 2);
  std::vector<double> delayed(input.size(), 0.0);
  for (size_t i = 100; i < input.size(); ++i)
    delayed[i] = input[i - 100];
  // The last argument lines the output up with the input by that many samples. At the true delay
  // of 100, the copy measures as flat and at unity gain.
  const corvelhost::TiltMeasurement tilt = corvelhost::MeasureTilt(input, delayed, kRate, 100);
  EXPECT_NEAR(tilt.slopeDbPerOctave, 0.0, 1e-6);
  EXPECT_NEAR(tilt.gainAt1kHzDb, 0.0, 1e-6);
}

TEST(TiltMeasurement, AFirstDifferenceRisesSixDbPerOctave)
{
  // |1 - e^-jw| = 2 sin(w/2): +6 dB per octave well below Nyquist, a little less towards 8 kHz.
  const std::vector<double> input = corvelhost::WhiteNoise(96000, 0.5, 3);
  std::vector<double> difference(input.size(), 0.0);
  for (size_t i = 1; i < input.size(); ++i)
    difference[i] = input[i] - input[i - 1];
  const corvelhost::TiltMeasurement tilt = corvelhost::MeasureTilt(input, difference, kRate, 0);
  // At 8 kHz, 2 sin(w/2) falls a little short of doubling per octave, so the fitted slope sits
  // just under 6.
  EXPECT_GT(tilt.slopeDbPerOctave, 5.7);
  EXPECT_LT(tilt.slopeDbPerOctave, 6.0);
}

TEST(TiltMeasurement, TooShortASignalMeasuresNothing)
{
  const std::vector<double> input = corvelhost::WhiteNoise(5000, 0.5, 4);
  // 5000 samples give no bands. A negative delay also gives none, even on a long enough input.
  EXPECT_TRUE(corvelhost::MeasureTilt(input, input, kRate, 0).bands.empty());
  EXPECT_TRUE(corvelhost::MeasureTilt(input, input, kRate, -1).bands.empty());
}

} // namespace
