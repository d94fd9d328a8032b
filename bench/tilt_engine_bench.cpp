// FftTiltEngine::ProcessBuffers on one second of 48 kHz stereo audio per iteration, in host blocks of
// 512 samples, for every "Quality" in "LP" and "NP". The summary prints each as a multiple of real time
// (one second divided by the time it took).

#include "bench/BenchSupport.h"
#include "dsp/FftTiltEngine.h"
#include "tools/TiltMeasurement.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr int kHostBlock = 512;
const char* const kQualityNames[] = {"Low", "Eco", "Medium", "High", "Max"};

void BM_Tilt(benchmark::State& state)
{
  const int quality = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));
  const std::vector<double> left = corvelhost::WhiteNoise(kRate, 0.5, 1u),
                            right = corvelhost::WhiteNoise(kRate, 0.5, 2u);
  std::vector<double> outLeft(kRate), outRight(kRate);
  FftTiltEngine engine;
  engine.Setup(quality, mode, kRate);
  engine.mSlope = 3.0;
  engine.mCenterFrequency = 1000.0;
  for (auto _ : state)
  {
    for (int position = 0; position < kRate; position += kHostBlock)
    {
      const double* inputs[2] = {left.data() + position, right.data() + position};
      double* outputs[2] = {outLeft.data() + position, outRight.data() + position};
      const int frames = std::min(kHostBlock, kRate - position);
      engine.ProcessBuffers(inputs, outputs, static_cast<std::uint32_t>(frames), 2);
    }
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::DoNotOptimize(outRight.data());
  }
  state.SetLabel(std::string(mode == 0 ? "LP " : "NP ") + kQualityNames[quality]);
}

BENCHMARK(BM_Tilt)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"quality", "mode"})
    ->Unit(benchmark::kMillisecond);

// Per "Quality" and mode, one second of audio divided by the seconds it took.
void PrintSummary(const corvelbench::FigureReporter& reporter)
{
  std::printf("\nFftTiltEngine, one second of 48 kHz stereo in blocks of %d: multiples of real time\n",
              kHostBlock);
  std::printf("%8s %10s %10s\n", "Quality", "LP", "NP");
  for (int quality = 0; quality < 5; ++quality)
  {
    std::printf("%8s", kQualityNames[quality]);
    for (int mode = 0; mode < 2; ++mode)
    {
      const double seconds =
          reporter.Find("BM_Tilt/quality:" + std::to_string(quality) + "/mode:" + std::to_string(mode));
      if (seconds <= 0)
        std::printf(" %10s", "-");
      else
        std::printf(" %9.0fx", 1.0 / seconds);
    }
    std::printf("\n");
  }
}
} // namespace

int main(int argc, char** argv)
{
  // Seconds per iteration, whatever unit the table shows.
  corvelbench::FigureReporter reporter(
      [](const corvelbench::Run& run)
      { return run.real_accumulated_time / static_cast<double>(run.iterations); });
  return corvelbench::RunAndSummarise(argc, argv, reporter, [&] { PrintSummary(reporter); });
}
