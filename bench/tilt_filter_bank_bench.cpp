// TiltFilterBank::ProcessSample for the product's kBankTilt, as a multiple of real time at 48 kHz,
// side by side with a plain direct-form-I cascade of the same four sections and output gain (the
// floor any implementation of this filter meets). The ratio of the two is printed after the run.

#include "bench/BenchSupport.h"
#include "dsp/TiltFilterBank.h"
#include "tools/TiltMeasurement.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr double kSampleRate = 48000.0;
constexpr int kSecondOfAudio = 48000;
constexpr int kTiltSections = 4;

std::vector<double> Noise()
{
  return corvelhost::WhiteNoise(kSecondOfAudio, 1.0, 1234);
}

// +6 dB per octave around 1 kHz: slope x 2.5 is the shelf gain.
void ConfigureTilt(TiltFilterBank& bank)
{
  bank.Reset();
  bank.Configure(kBankTilt, 0, false, false, 1000.0, 2.5 * 6.0, 0.7, kSampleRate);
}

// The textbook loop: five coefficients and four state values per section.
struct NaiveBiquad
{
  double b0, b1, b2, a1, a2;
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

  double Process(double x)
  {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

void BM_TiltFilterBank(benchmark::State& state)
{
  const std::vector<double> input = Noise();
  TiltFilterBank bank;
  ConfigureTilt(bank);
  double sink = 0.0;
  for (auto _ : state)
  {
    for (const double x : input)
      sink += bank.ProcessSample(x);
    benchmark::DoNotOptimize(sink);
  }
  // One iteration is one second of audio: iterations per second = multiple of real time.
  state.counters["x_realtime"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_NaiveCascade(benchmark::State& state)
{
  const std::vector<double> input = Noise();
  TiltFilterBank bank;
  ConfigureTilt(bank);
  std::array<NaiveBiquad, kTiltSections> sections{};
  for (int i = 0; i < kTiltSections; ++i)
  {
    const BiquadSection& s = bank.mSections[i];
    sections[i] = NaiveBiquad{s.mB0, s.mB1, s.mB2, s.mA1, s.mA2};
  }
  const double gain = bank.mOutputGain;
  double sink = 0.0;
  for (auto _ : state)
  {
    for (const double x : input)
    {
      double y = x;
      for (NaiveBiquad& section : sections)
        y = section.Process(y);
      sink += y * gain;
    }
    benchmark::DoNotOptimize(sink);
  }
  state.counters["x_realtime"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_TiltFilterBank)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NaiveCascade)->Unit(benchmark::kMicrosecond);

// The bank's time over the plain cascade's, from the runs of a single measurement.
void PrintRatio(const corvelbench::FigureReporter& reporter)
{
  const double bank = reporter.Find("BM_TiltFilterBank");
  const double naive = reporter.Find("BM_NaiveCascade");
  if (bank < 0 || naive <= 0.0) return;
  std::printf("TiltFilterBank / naive cascade time ratio: %.3f (goal: at most 1.3)\n", bank / naive);
}

} // namespace

int main(int argc, char** argv)
{
  corvelbench::FigureReporter reporter(
      [](const corvelbench::Run& run) { return run.GetAdjustedRealTime(); }, [](const corvelbench::Run& run)
      { return run.run_type == corvelbench::Run::RT_Iteration && run.iterations > 0; });
  return corvelbench::RunAndSummarise(argc, argv, reporter, [&] { PrintRatio(reporter); });
}
