// FftTransform against FFTW (double precision, complex, in place, FFTW_MEASURE plans) at the sizes the
// product uses (256 ... 8192) and at 65536. One iteration is a forward and an inverse transform, the way
// both the tilt design and the convolution use the FFT. After the runs a table prints, per size, the
// time of each and the ratio; the goal is at most 1.5 times FFTW's time from 256 to 8192.

#include "bench/BenchSupport.h"
#include "dsp/FftKernels.h"
#include "dsp/FftTransform.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
const int kSizes[] = {256, 512, 1024, 2048, 4096, 8192, 65536};

void FillNoise(double* x, int n)
{
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  for (int i = 0; i < 2 * n; ++i)
    x[i] = dist(rng);
}

// A round trip multiplies the data by n; scale it back now and then, so the values stay finite and
// normal without a scaling pass in every iteration.
void KeepBounded(double* x, int n)
{
  if (std::abs(x[0]) > 1e150)
    for (int i = 0; i < 2 * n; ++i)
      x[i] *= 1e-150;
}

void RoundTripCorvel(benchmark::State& state, const FftKernelSet& kernels)
{
  const int n = static_cast<int>(state.range(0));
  const int log2n = __builtin_ctz(static_cast<unsigned>(n));
  FftInit();
  double* x = fftw_alloc_complex(n)[0];
  FillNoise(x, n);
  for (auto _ : state)
  {
    kernels.mForward[log2n](x);
    kernels.mInverse[log2n](x);
    benchmark::ClobberMemory();
    KeepBounded(x, n);
  }
  fftw_free(x);
}

void BM_Corvel(benchmark::State& state)
{
  RoundTripCorvel(state, FftActiveKernels());
}

void BM_CorvelGeneric(benchmark::State& state)
{
  RoundTripCorvel(state, FftGenericKernels());
}

void BM_Fftw(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  fftw_complex* data = fftw_alloc_complex(n);
  const fftw_plan forward = fftw_plan_dft_1d(n, data, data, FFTW_FORWARD, FFTW_MEASURE);
  const fftw_plan backward = fftw_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_MEASURE);
  double* x = data[0];
  FillNoise(x, n); // after planning: FFTW_MEASURE overwrites the array
  for (auto _ : state)
  {
    fftw_execute(forward);
    fftw_execute(backward);
    benchmark::ClobberMemory();
    KeepBounded(x, n);
  }
  fftw_destroy_plan(forward);
  fftw_destroy_plan(backward);
  fftw_free(data);
}

void AddSizes(benchmark::internal::Benchmark* b)
{
  for (int n : kSizes)
    b->Arg(n);
}

BENCHMARK(BM_Corvel)->Apply(AddSizes);
BENCHMARK(BM_Fftw)->Apply(AddSizes);
BENCHMARK(BM_CorvelGeneric)->Apply(AddSizes);

// Per size, the time of each kernel set and FFTW's, from each run's real time per round trip.
void PrintSummary(const corvelbench::FigureReporter& reporter)
{
  std::printf("\nFftTransform vs FFTW, forward + inverse, ns per round trip\n");
  std::printf("%8s %12s %12s %12s %10s %10s\n", "size", "corvel", "fftw", "generic", "ratio", "generic/f");
  for (int n : kSizes)
  {
    const double ours = reporter.Find("BM_Corvel/" + std::to_string(n));
    const double fftw = reporter.Find("BM_Fftw/" + std::to_string(n));
    const double generic = reporter.Find("BM_CorvelGeneric/" + std::to_string(n));
    if (ours <= 0 || fftw <= 0) continue;
    std::printf("%8d %12.1f %12.1f %12.1f %10.3f %10.3f%s\n", n, ours, fftw, generic, ours / fftw,
                generic > 0 ? generic / fftw : 0.0, (n <= 8192 && ours / fftw > 1.5) ? "  over goal" : "");
  }
  std::printf("(ratio = corvel time / FFTW time; goal <= 1.5 for 256 ... 8192; kernel set \"%s\")\n",
              FftActiveKernels().mName);
}
} // namespace

int main(int argc, char** argv)
{
  corvelbench::FigureReporter reporter([](const corvelbench::Run& run) { return run.GetAdjustedRealTime(); });
  return corvelbench::RunAndSummarise(argc, argv, reporter, [&] { PrintSummary(reporter); });
}
