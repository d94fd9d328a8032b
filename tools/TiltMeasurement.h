#pragma once
// Measures the tilt a processor applied: the output's level against the input's in octave bands
// (Welch-averaged power spectra, compared bin by bin), and the straight line through those levels
// over the octaves. The output must be in time with the input (delay given) for the bin-by-bin
// comparison to hold.
#include <vector>

namespace corvelhost
{

struct BandLevel
{
  double centreHz;
  double gainDb; // the output's power over the input's in the octave band around centreHz
};

struct TiltMeasurement
{
  std::vector<BandLevel> bands;
  double slopeDbPerOctave = 0.0; // least-squares slope of gainDb over log2(centreHz)
  double gainAt1kHzDb = 0.0;     // the fitted line at 1 kHz
};

// output[i + delay] is taken as the response to input[i]. Octave bands are centred on 1 kHz x 2^k
// from lowHz to highHz. Both signals must hold at least delay + 8192 samples.
TiltMeasurement MeasureTilt(const std::vector<double>& input, const std::vector<double>& output,
                            double sampleRate, int delay, double lowHz = 125.0, double highHz = 8000.0);

// White noise, uniformly distributed in -amplitude .. amplitude, from a fixed seed.
std::vector<double> WhiteNoise(int frames, double amplitude, unsigned seed);

} // namespace corvelhost
