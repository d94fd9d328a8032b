// The partitioned convolution of a stereo 8192-sample impulse (each channel its own impulse) at host
// blocks of 64 and 512 samples, against zita-convolver configured alike (partitions from the host block
// up to 8192, the same latency of one host block). One iteration convolves one second of 48 kHz stereo
// audio. zita-convolver runs its longer partitions on threads of its own, so both sides are timed as
// CPU time of the whole process. The summary prints the CPU time per second of audio and the ratio; the
// goal is not slower than zita-convolver (ratio <= 1).

#include "bench/BenchSupport.h"
#include "dsp/PartitionedConvolutionEngine.h"
#include "tools/TiltMeasurement.h"

#include <benchmark/benchmark.h>
#include <zita-convolver.h>

#include <sched.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kImpulseLength = 8192;
constexpr int kRate = 48000;

std::vector<double> DecayingNoise(int count, unsigned seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> x(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    x[static_cast<std::size_t>(i)] = dist(rng) * std::exp(-4.0 * i / count);
  return x;
}

struct Material
{
  std::vector<double> impulse[2] = {DecayingNoise(kImpulseLength, 1u), DecayingNoise(kImpulseLength, 2u)};
  std::vector<double> input[2] = {corvelhost::WhiteNoise(kRate, 0.5, 3u),
                                  corvelhost::WhiteNoise(kRate, 0.5, 4u)};
};

const Material& Shared()
{
  static const Material material;
  return material;
}

void BM_Corvel(benchmark::State& state)
{
  const int block = static_cast<int>(state.range(0));
  const Material& m = Shared();
  ImpulseBuffer impulse;
  impulse.mChannelData[0] = m.impulse[0];
  impulse.SetNumChannels(2);
  impulse.mChannelData[1] = m.impulse[1];
  PartitionedConvolutionEngine engine;
  const int latency = engine.SetImpulse(impulse, 0, block, 0, 0, block, true);
  std::vector<double> out[2] = {std::vector<double>(static_cast<std::size_t>(block)),
                                std::vector<double>(static_cast<std::size_t>(block))};
  for (auto _ : state)
  {
    for (int position = 0; position + block <= kRate; position += block)
    {
      const double* inputs[2] = {m.input[0].data() + position, m.input[1].data() + position};
      engine.Add(inputs, block, 2);
      const int ready = engine.Avail(block, true);
      double* const* output = engine.GetOutput();
      for (int c = 0; c < 2; ++c)
      {
        // Blocks keep their length: missing samples at the start are silence.
        std::fill(out[c].begin(), out[c].begin() + (block - ready), 0.0);
        std::copy(output[c], output[c] + ready, out[c].begin() + (block - ready));
      }
      engine.Advance(ready);
      benchmark::DoNotOptimize(out[0].data());
      benchmark::DoNotOptimize(out[1].data());
    }
  }
  state.counters["latency"] = latency;
}

void BM_Zita(benchmark::State& state)
{
  const int block = static_cast<int>(state.range(0));
  const Material& m = Shared();
  Convproc convolver;
  if (convolver.configure(2, 2, kImpulseLength, static_cast<uint32_t>(block), static_cast<uint32_t>(block),
                          Convproc::MAXPART, 0.0f) != 0)
  {
    state.SkipWithError("zita-convolver configure failed");
    return;
  }
  std::vector<float> impulse[2];
  for (int c = 0; c < 2; ++c)
  {
    impulse[c].assign(m.impulse[c].begin(), m.impulse[c].end());
    convolver.impdata_create(static_cast<uint32_t>(c), static_cast<uint32_t>(c), 1, impulse[c].data(), 0,
                             kImpulseLength);
  }
  if (convolver.start_process(0, SCHED_OTHER) != 0)
  {
    state.SkipWithError("zita-convolver start failed");
    return;
  }
  std::vector<double> out[2] = {std::vector<double>(static_cast<std::size_t>(block)),
                                std::vector<double>(static_cast<std::size_t>(block))};
  for (auto _ : state)
  {
    for (int position = 0; position + block <= kRate; position += block)
    {
      for (int c = 0; c < 2; ++c)
      {
        float* in = convolver.inpdata(static_cast<uint32_t>(c));
        for (int n = 0; n < block; ++n)
          in[n] = static_cast<float>(m.input[c][static_cast<std::size_t>(position + n)]);
      }
      convolver.process(true);
      for (int c = 0; c < 2; ++c)
      {
        const float* o = convolver.outdata(static_cast<uint32_t>(c));
        for (int n = 0; n < block; ++n)
          out[c][static_cast<std::size_t>(n)] = o[n];
      }
      benchmark::DoNotOptimize(out[0].data());
      benchmark::DoNotOptimize(out[1].data());
    }
  }
  convolver.stop_process();
  while (!convolver.check_stop())
    sched_yield();
  convolver.cleanup();
}

BENCHMARK(BM_Corvel)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Zita)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Per host block, the CPU time of each side (all threads) and their ratio.
void PrintSummary(const corvelbench::FigureReporter& reporter)
{
  std::printf("\nStereo 8192-sample impulse, CPU ms per second of 48 kHz stereo audio (all threads)\n");
  std::printf("%8s %12s %12s %10s\n", "block", "corvel", "zita", "ratio");
  for (int block : {64, 512})
  {
    const double ours = reporter.Find("BM_Corvel/" + std::to_string(block) + "/process_time");
    const double zita = reporter.Find("BM_Zita/" + std::to_string(block) + "/process_time");
    if (ours < 0 || zita < 0) continue;
    std::printf("%8d %12.3f %12.3f %10.3f\n", block, ours, zita, ours / zita);
  }
  std::printf("(ratio = corvel / zita-convolver; goal <= 1)\n");
}
} // namespace

int main(int argc, char** argv)
{
  corvelbench::FigureReporter reporter([](const corvelbench::Run& run) { return run.GetAdjustedCPUTime(); });
  return corvelbench::RunAndSummarise(argc, argv, reporter, [&] { PrintSummary(reporter); });
}
