// FftTiltEngine::ProcessBuffers on one second of 48 kHz stereo audio per iteration, in host blocks of
// 512 samples, for every "Quality" in "LP" and "NP". The summary prints each as a multiple of real time
// (one second divided by the time it took).

#include "dsp/FftTiltEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr int kHostBlock = 512;
const char* const kQualityNames[] = {"Low", "Eco", "Medium", "High", "Max"};

std::vector<double> Noise(unsigned seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-0.5, 0.5);
  std::vector<double> x(kRate);
  for (double& v : x)
    v = dist(rng);
  return x;
}

void BM_Tilt(benchmark::State& state)
{
  const int quality = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));
  const std::vector<double> left = Noise(1u), right = Noise(2u);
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

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
        mSeconds[run.run_name.str()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary() const
  {
    std::printf("\nFftTiltEngine, one second of 48 kHz stereo in blocks of %d: multiples of real time\n",
                kHostBlock);
    std::printf("%8s %10s %10s\n", "Quality", "LP", "NP");
    for (int quality = 0; quality < 5; ++quality)
    {
      std::printf("%8s", kQualityNames[quality]);
      for (int mode = 0; mode < 2; ++mode)
      {
        const auto it =
            mSeconds.find("BM_Tilt/quality:" + std::to_string(quality) + "/mode:" + std::to_string(mode));
        if (it == mSeconds.end() || it->second <= 0)
          std::printf(" %10s", "-");
        else
          std::printf(" %9.0fx", 1.0 / it->second);
      }
      std::printf("\n");
    }
  }

private:
  std::map<std::string, double> mSeconds;
};
} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
