// The cost of rendering 60 s of 48 kHz stereo through CorvelV2, side by side with what a user would
// pick instead, as multiples of real time:
//  - every filter mode and "Quality" through the built bundle, in-process as a DAW calls it
//    (32-bit blocks of 512 samples);
//  - "ZD" as `corvel-host render` on a 60 s file against `sox ... bass -6 650 treble +6 650` and
//    x42's fil4 through `lv2file` on the same file (whole commands, start-up and file input/output
//    included);
//  - the "LP" engine at each "Quality" against zita-convolver running a fixed stereo FIR of the
//    same length and latency (N taps, partitions of N: 3N/2 samples for a centred impulse), with
//    static settings on both channels, with one channel filtered ("Channel Mode" "Left", "Right",
//    "Mid", "Side") and with the slope automated in every block; the same through the bundle;
//  - what a rebuild of the engine by automation of "Filter Mode" costs in the audio thread: a
//    process() call without samples that carries the change (the handler's work alone), against an
//    ordinary block of 512 samples.
// The summary after the run prints each figure and each ratio, as medians when the run is repeated
// (the comparisons with zita-convolver always are, interleaved with the other benchmarks).

#include "bench/BenchSupport.h"
#include "dsp/FftTiltEngine.h"
#include "tools/AudioFile.h"
#include "tools/HostedPlugin.h"
#include "tools/ParameterAssignment.h"
#include "tools/ParameterChanges.h"
#include "tools/ProcessingSession.h"
#include "tools/TiltMeasurement.h"

#include <benchmark/benchmark.h>
#include <zita-convolver.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

constexpr double kRate = 48000.0;
constexpr int kSeconds = 60;
constexpr int kFrames = kSeconds * 48000;
constexpr int kHostBlock = 512;
const char* const kQualityNames[] = {"Low", "Eco", "Medium", "High", "Max"};
const char* const kModeNames[] = {"LP", "NP", "ZD"};
// The parameter ids (indices) of "Slope" (0 ... 100 %, -6 ... +6 dB per octave) and "Filter Mode".
constexpr unsigned kSlopeParameterId = 4;
constexpr unsigned kFilterModeParameterId = 13;

const std::vector<std::vector<double>>& Noise()
{
  static const std::vector<std::vector<double>> noise = {corvelhost::WhiteNoise(kFrames, 0.25, 1),
                                                         corvelhost::WhiteNoise(kFrames, 0.25, 2)};
  return noise;
}

// The 60 s file of the command-line comparisons, written once per run.
const std::filesystem::path& NoiseFile()
{
  static const std::filesystem::path path = []
  {
    char pattern[] = "/tmp/corvel-bench-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    corvelhost::AudioData audio;
    audio.sampleRate = kRate;
    audio.channels = Noise();
    std::string error;
    if (!corvelhost::WriteAudioFile((folder / "noise.wav").string(), audio, error))
      std::fprintf(stderr, "%s\n", error.c_str());
    return folder / "noise.wav";
  }();
  return path;
}

// Runs a command (argument vector, no shell) with its output discarded; its exit status. cpuSeconds
// receives the user and system time the command used.
int RunCommand(std::vector<std::string> args, const std::vector<std::string>& extraEnvironment,
               double& cpuSeconds)
{
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry)
    environment.emplace_back(*entry);
  environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> envp;
  for (std::string& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  cpuSeconds = 0.0;
  rusage usage{};
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0 &&
      wait4(pid, &status, 0, &usage) == pid)
    cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool SetParameter(corvelhost::HostedPlugin& plugin, const std::string& text)
{
  corvelhost::ParameterAssignment assignment;
  std::string error;
  return corvelhost::ApplyParameterAssignment(plugin.Instance(), text, assignment, error);
}

// The bundle in-process as a DAW runs it: loaded, the settings ("NAME=VALUE") made through the edit
// controller, processing started in blocks of kHostBlock. Null, with the benchmark skipped, when a
// step fails.
struct ProcessingBundle
{
  std::unique_ptr<corvelhost::HostedPlugin> plugin;
  std::unique_ptr<corvelhost::ProcessingSession> session; // declared last: stops before the plug-in goes
};

std::unique_ptr<ProcessingBundle> StartBundle(benchmark::State& state,
                                              const std::vector<std::string>& settings)
{
  auto bundle = std::make_unique<ProcessingBundle>();
  std::string error;
  bundle->plugin = corvelhost::HostedPlugin::Load(CORVEL_BUNDLE_PATH, "corvel-host", error);
  bool ready = bundle->plugin != nullptr;
  for (const std::string& setting : settings)
    ready = ready && SetParameter(*bundle->plugin, setting);
  if (!ready)
  {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  corvelhost::ProcessingSetup setup;
  setup.maxBlockSize = kHostBlock;
  bundle->session = std::make_unique<corvelhost::ProcessingSession>(bundle->plugin->Instance(), setup);
  bundle->session->Start();
  return bundle;
}

// Seconds of audio per second of work, for one iteration of kSeconds of audio.
void ReportRealTime(benchmark::State& state)
{
  state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// ----- Through the bundle -----

void BM_Bundle(benchmark::State& state)
{
  const int mode = static_cast<int>(state.range(0));
  const int quality = static_cast<int>(state.range(1));
  const std::unique_ptr<ProcessingBundle> bundle =
      StartBundle(state, {std::string("Filter Mode=") + kModeNames[mode],
                          std::string("Quality=") + kQualityNames[quality], "Slope=75"});
  if (!bundle) return;
  corvelhost::ProcessingSession& session = *bundle->session;
  const auto& noise = Noise();
  std::vector<double> left(kHostBlock), right(kHostBlock);
  double* out[2] = {left.data(), right.data()};
  for (auto _ : state)
  {
    for (int start = 0; start + kHostBlock <= kFrames; start += kHostBlock)
    {
      const double* in[2] = {noise[0].data() + start, noise[1].data() + start};
      session.Process(in, out, kHostBlock);
    }
    benchmark::DoNotOptimize(left.data());
  }
  ReportRealTime(state);
  state.SetLabel(std::string(kModeNames[mode]) + (mode < 2 ? std::string(" ") + kQualityNames[quality] : ""));
}

BENCHMARK(BM_Bundle)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}})
    ->Args({2, 0})
    ->ArgNames({"mode", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// ----- "ZD" as commands on a file -----

void BM_Command(benchmark::State& state)
{
  const std::string input = NoiseFile().string();
  const std::string output = (NoiseFile().parent_path() / "out.wav").string();
  std::vector<std::string> args;
  std::vector<std::string> environment;
  switch (state.range(0))
  {
  case 0:
    args = {CORVEL_HOST_PATH, "render", CORVEL_BUNDLE_PATH, input, output, "--set",
            "Filter Mode=ZD", "--set",  "Slope=100"};
    state.SetLabel("corvel-host render, ZD +6 dB/oct");
    break;
  case 1:
    args = {"sox", input, output, "bass", "-6", "650", "treble", "+6", "650"};
    state.SetLabel("sox bass -6 650 treble +6 650");
    break;
  default:
    args = {"lv2file", "-i", input,        "-o", output,      "-p",
            "LSsec:1", "-p", "LSfreq:650", "-p", "LSgain:-6", "-p",
            "HSsec:1", "-p", "HSfreq:650", "-p", "HSgain:6",  "-p",
            "sec1:0",  "-p", "sec2:0",     "-p", "sec3:0",    "-p",
            "sec4:0",  "-p", "HighPass:0", "-p", "LowPass:0", "http://gareus.org/oss/lv2/fil4#stereo"};
    environment = {"LV2_PATH=/usr/lib/lv2"};
    state.SetLabel("lv2file x42 fil4 low/high shelves at 650 Hz");
    break;
  }
  double cpuSeconds = 0.0;
  double cpuTotal = 0.0;
  for (auto _ : state)
  {
    if (RunCommand(args, environment, cpuSeconds) != 0)
    {
      state.SkipWithError("the command failed");
      return;
    }
    cpuTotal += cpuSeconds;
  }
  ReportRealTime(state);
  // The command's own user and system time, less disturbed by other work on the machine than the
  // wall-clock time.
  state.counters["cmd_cpu_ms"] = 1e3 * cpuTotal / static_cast<double>(state.iterations());
}

BENCHMARK(BM_Command)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// ----- The "LP" engine against a fixed FIR in zita-convolver -----

// What the engine is asked to do, the way a session uses "LP": static settings on a stereo pair, one
// channel filtered and the other passed through ("Channel Mode" "Left" or "Mid" select the first
// engine channel, "Right" or "Side" the second), and a slope automated in every block.
enum LpScenario
{
  kLpStereo = 0,
  kLpFirstChannel = 1,
  kLpSecondChannel = 2,
  kLpAutomated = 3,
  kLpScenarioCount = 4,
};
const char* const kLpScenarioNames[] = {"static, stereo", "static, Left/Mid", "static, Right/Side",
                                        "slope automated every block"};

// A slope for every block of an automation: values all over -6 ... +6, no two neighbours equal.
double AutomatedSlope(long block)
{
  const double golden = 0.6180339887498949;
  const double phase = static_cast<double>(block) * golden;
  return -6.0 + 12.0 * (phase - std::floor(phase));
}

// Both sides of this comparison are fed the same 60 s of noise in blocks of N samples (zita-convolver
// needs its quantum as the host block; the engine works in blocks of N whatever the host block), and
// both are timed by the CPU time of the whole process, which also counts zita-convolver's threads.
void BM_LpEngine(benchmark::State& state)
{
  const int quality = static_cast<int>(state.range(0));
  const int scenario = static_cast<int>(state.range(1));
  const int block = kQualityBlockSizes[quality];
  FftTiltEngine engine;
  engine.Setup(quality, 0, kRate);
  engine.mSlope = 3.0;
  engine.mCenterFrequency = 1000.0;
  engine.mChannelSelect = scenario == kLpFirstChannel ? 1 : (scenario == kLpSecondChannel ? 2 : 0);
  const auto& noise = Noise();
  std::vector<double> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
  double* out[2] = {left.data(), right.data()};
  long blocks = 0;
  for (auto _ : state)
  {
    for (int start = 0; start + block <= kFrames; start += block)
    {
      if (scenario == kLpAutomated) engine.mSlope = AutomatedSlope(blocks++);
      const double* in[2] = {noise[0].data() + start, noise[1].data() + start};
      engine.ProcessBuffers(in, out, static_cast<uint32_t>(block), 2);
    }
    benchmark::DoNotOptimize(left.data());
  }
  ReportRealTime(state);
  state.SetLabel(std::string("LP ") + kQualityNames[quality] + ", " + kLpScenarioNames[scenario]);
}

void BM_ZitaFir(benchmark::State& state)
{
  const int quality = static_cast<int>(state.range(0));
  const uint32_t taps = static_cast<uint32_t>(kQualityBlockSizes[quality]);
  // A linear-phase FIR of N taps centred at N/2, in partitions of N: latency 3N/2, as "LP".
  std::vector<float> impulse(taps);
  for (uint32_t i = 0; i < taps; ++i)
  {
    const double x = static_cast<double>(i) - taps / 2.0;
    const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / taps);
    impulse[i] = static_cast<float>(window * (x == 0.0 ? 1.0 : std::sin(0.5 * M_PI * x) / (M_PI * x)));
  }
  Convproc convolver;
  // At its best: FFTW plans measured rather than estimated, and the vectorised multiply-accumulate.
  convolver.set_options(Convproc::OPT_FFTW_MEASURE | Convproc::OPT_VECTOR_MODE);
  if (convolver.configure(2, 2, taps, taps, taps, taps, 0.0f) != 0 ||
      convolver.impdata_create(0, 0, 1, impulse.data(), 0, static_cast<int32_t>(taps)) != 0 ||
      convolver.impdata_create(1, 1, 1, impulse.data(), 0, static_cast<int32_t>(taps)) != 0 ||
      convolver.start_process(0, SCHED_OTHER) != 0)
  {
    state.SkipWithError("zita-convolver could not be set up");
    return;
  }
  const auto& noise = Noise();
  std::vector<float> sink(taps);
  for (auto _ : state)
  {
    for (uint32_t start = 0; start + taps <= static_cast<uint32_t>(kFrames); start += taps)
    {
      for (uint32_t c = 0; c < 2; ++c)
      {
        float* in = convolver.inpdata(c);
        for (uint32_t i = 0; i < taps; ++i)
          in[i] = static_cast<float>(noise[c][start + i]);
      }
      convolver.process(true);
      for (uint32_t c = 0; c < 2; ++c)
        std::copy_n(convolver.outdata(c), taps, sink.begin());
    }
    benchmark::DoNotOptimize(sink.data());
  }
  convolver.stop_process();
  convolver.cleanup();
  ReportRealTime(state);
  state.SetLabel(std::to_string(taps) + "-tap stereo FIR");
}

// Repeated and, by default, interleaved with the other benchmarks (see main), so that a busy moment
// of the machine does not fall on one side of a comparison only; the summary takes the medians.
constexpr int kComparisonRepetitions = 9;

BENCHMARK(BM_LpEngine)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {kLpStereo, kLpFirstChannel, kLpSecondChannel, kLpAutomated}})
    ->ArgNames({"quality", "scenario"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(kComparisonRepetitions)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ZitaFir)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(kComparisonRepetitions)
    ->MeasureProcessCPUTime();

// The same scenarios through the bundle as a DAW runs it ("Channel Mode" "Left", "Right", "Mid" and
// "Side" apart; the slope automated by a parameter change in every host block), in process CPU time.
enum BundleLpScenario
{
  kBundleStereo = 0,
  kBundleLeft = 1,
  kBundleRight = 2,
  kBundleMid = 3,
  kBundleSide = 4,
  kBundleAutomated = 5,
  kBundleScenarioCount = 6,
};
const char* const kChannelModeNames[] = {"Stereo", "Left", "Right", "Mid", "Side"};

void BM_BundleLp(benchmark::State& state)
{
  const int quality = static_cast<int>(state.range(0));
  const int scenario = static_cast<int>(state.range(1));
  const int channelMode = scenario == kBundleAutomated ? 0 : scenario;
  const std::unique_ptr<ProcessingBundle> bundle =
      StartBundle(state, {"Filter Mode=LP", std::string("Quality=") + kQualityNames[quality], "Slope=75",
                          std::string("Channel Mode=") + kChannelModeNames[channelMode]});
  if (!bundle) return;
  corvelhost::ProcessingSession& session = *bundle->session;
  // One change of "Slope" per host block, made before the run so that the host side allocates
  // nothing while it is timed.
  std::vector<std::unique_ptr<corvelhost::ParameterChanges>> automation;
  if (scenario == kBundleAutomated)
    for (int k = 0; k < 64; ++k)
    {
      automation.push_back(std::make_unique<corvelhost::ParameterChanges>());
      automation.back()->Add(kSlopeParameterId, 0, (AutomatedSlope(k) + 6.0) / 12.0);
    }
  const auto& noise = Noise();
  std::vector<double> left(kHostBlock), right(kHostBlock);
  double* out[2] = {left.data(), right.data()};
  long blocks = 0;
  for (auto _ : state)
  {
    for (int start = 0; start + kHostBlock <= kFrames; start += kHostBlock)
    {
      const double* in[2] = {noise[0].data() + start, noise[1].data() + start};
      session.Process(in, out, kHostBlock,
                      automation.empty() ? nullptr : automation[static_cast<size_t>(blocks++ % 64)].get());
    }
    benchmark::DoNotOptimize(left.data());
  }
  ReportRealTime(state);
  state.SetLabel(std::string("LP ") + kQualityNames[quality] + ", " +
                 (scenario == kBundleAutomated ? "Stereo, slope automated" : kChannelModeNames[channelMode]));
}

BENCHMARK(BM_BundleLp)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}})
    ->ArgNames({"quality", "scenario"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(kComparisonRepetitions)
    ->MeasureProcessCPUTime();

// ----- An engine rebuild by automation, in the audio thread -----

void BM_FilterModeSwitchBlock(benchmark::State& state)
{
  const int quality = static_cast<int>(state.range(0));
  const bool switching = state.range(1) != 0;
  const std::unique_ptr<ProcessingBundle> bundle =
      StartBundle(state, {std::string("Quality=") + kQualityNames[quality]});
  if (!bundle) return;
  corvelhost::ProcessingSession& session = *bundle->session;
  const auto& noise = Noise();
  std::vector<double> left(kHostBlock), right(kHostBlock);
  double* out[2] = {left.data(), right.data()};
  const double* in[2] = {noise[0].data(), noise[1].data()};
  corvelhost::ParameterChanges changes;
  int block = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    changes.Clear();
    if (switching)
      changes.Add(kFilterModeParameterId, 0, block % 2 == 0 ? 0.5 : 0.0); // "NP", then "LP" again
    ++block;
    state.ResumeTiming();
    session.Process(in, out, kHostBlock, changes.Empty() ? nullptr : &changes);
  }
  state.SetLabel(std::string(kQualityNames[quality]) +
                 (switching ? ", LP <-> NP in the block" : ", ordinary block"));
}

BENCHMARK(BM_FilterModeSwitchBlock)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"quality", "switch"})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->UseRealTime();

// ----- Summary -----

// Keeps every repetition's time per benchmark (its name and arguments) and prints the medians.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
  SummaryReporter() : ConsoleReporter(corvelbench::TableOptions()) {}

  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs)
    {
      const std::string key =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
      {
        mReal[key].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
        mCpu[key].push_back(run.cpu_accumulated_time / static_cast<double>(run.iterations));
        const auto counter = run.counters.find("cmd_cpu_ms");
        if (counter != run.counters.end()) mCommandCpu[key].push_back(1e-3 * counter->second.value);
      }
      else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
      {
        // With --benchmark_report_aggregates_only the repetitions arrive as their median only.
        mMedianReal[key] = run.GetAdjustedRealTime() * Multiplier(run.time_unit);
        mMedianCpu[key] = run.GetAdjustedCPUTime() * Multiplier(run.time_unit);
        const auto counter = run.counters.find("cmd_cpu_ms");
        if (counter != run.counters.end()) mMedianCommandCpu[key] = 1e-3 * counter->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Median seconds per iteration over the repetitions; 0 when the benchmark did not run.
  double Seconds(const std::string& key) const { return Median(mReal, mMedianReal, key); }
  double CpuSeconds(const std::string& key) const { return Median(mCpu, mMedianCpu, key); }
  double CommandCpuSeconds(const std::string& key) const
  {
    return Median(mCommandCpu, mMedianCommandCpu, key);
  }

  void PrintSummary() const
  {
    std::printf("\nMedians over the repetitions.\n");
    std::printf("\n60 s of 48 kHz stereo through the bundle (blocks of %d, 32-bit): multiples of real time\n",
                kHostBlock);
    std::printf("%8s %10s %10s\n", "Quality", "LP", "NP");
    for (int quality = 0; quality < 5; ++quality)
    {
      std::printf("%8s", kQualityNames[quality]);
      for (int mode = 0; mode < 2; ++mode)
      {
        const double s =
            Seconds("BM_Bundle/mode:" + std::to_string(mode) + "/quality:" + std::to_string(quality));
        if (s > 0)
          std::printf(" %9.0fx", kSeconds / s);
        else
          std::printf(" %10s", "-");
      }
      std::printf("\n");
    }
    const double zd = Seconds("BM_Bundle/mode:2/quality:0");
    if (zd > 0) std::printf("%8s %9.0fx\n", "ZD", kSeconds / zd);

    const double corvel = Seconds("BM_Command/0");
    const double sox = Seconds("BM_Command/1");
    const double fil4 = Seconds("BM_Command/2");
    std::printf("\n\"ZD\" on a 60 s stereo file, whole commands: wall-clock seconds (multiple of real time), "
                "and the command's CPU seconds\n");
    const char* const names[] = {"corvel-host render", "sox bass/treble", "lv2file fil4"};
    for (int command = 0; command < 3; ++command)
    {
      const std::string key = "BM_Command/" + std::to_string(command);
      const double wall = Seconds(key);
      std::printf("  %-19s %6.3f s (%5.0fx)  cpu %6.3f s\n", names[command], wall,
                  wall > 0 ? kSeconds / wall : 0.0, CommandCpuSeconds(key));
    }
    if (corvel > 0 && sox > 0 && fil4 > 0)
      std::printf("  ratio corvel/sox %.3f, corvel/fil4 %.3f (wall-clock; goal: corvel/sox < 1)\n",
                  corvel / sox, corvel / fil4);
    if (zd > 0 && sox > 0) std::printf("  processing alone (in-process, ZD) / sox command: %.3f\n", zd / sox);

    PrintLpComparison();

    std::printf("\nAn engine rebuild by automation of \"Filter Mode\" (LP <-> NP), in the audio thread\n");
    std::printf("%8s %22s %22s\n", "Quality", "ordinary 512 samples", "rebuild, no samples");
    for (int quality = 0; quality < 5; ++quality)
    {
      const std::string base = "BM_FilterModeSwitchBlock/quality:" + std::to_string(quality);
      const double plain = Seconds(base + "/switch:0");
      const double rebuild = Seconds(base + "/switch:1");
      if (plain <= 0 || rebuild <= 0) continue;
      std::printf("%8s %19.1f us %19.1f us\n", kQualityNames[quality], plain * 1e6, rebuild * 1e6);
    }
    std::printf("(a block of %d samples lasts %.0f us at 48 kHz)\n", kHostBlock, kHostBlock / kRate * 1e6);
  }

  // The "LP" engine, and the bundle in "LP", against zita-convolver at each "Quality", one table per
  // scenario: N, both speeds as multiples of real time, and the ratio of their CPU times.
  void PrintLpComparison() const
  {
    std::printf(
        "\n\"LP\" against zita-convolver running a fixed stereo FIR of the same length and latency\n"
        "(N taps, partitions of N; zita-convolver in single precision on FFTW with measured plans and\n"
        "its vector mode; CPU time of the process; ratio = our CPU time / zita-convolver's)\n");
    const char* const goals[] = {"<= 0.8", "<= 1.0", "<= 1.0", "<= 1.2"};
    for (int scenario = 0; scenario < kLpScenarioCount; ++scenario)
    {
      std::printf("\nLP engine, %s (goal: ratio %s)\n", kLpScenarioNames[scenario], goals[scenario]);
      std::printf("%8s %6s %12s %12s %8s\n", "Quality", "N", "LP engine", "zita FIR", "ratio");
      for (int quality = 0; quality < 5; ++quality)
      {
        const double ours = CpuSeconds("BM_LpEngine/quality:" + std::to_string(quality) +
                                       "/scenario:" + std::to_string(scenario));
        PrintComparisonRow(quality, ours);
      }
    }
    const char* const bundleNames[] = {"Stereo", "Left", "Right", "Mid", "Side", "Stereo, slope automated"};
    for (int scenario = 0; scenario < kBundleScenarioCount; ++scenario)
    {
      std::printf("\nThrough the bundle (32-bit blocks of %d, whole processing path), \"Channel Mode\" %s\n",
                  kHostBlock, bundleNames[scenario]);
      std::printf("%8s %6s %12s %12s %8s\n", "Quality", "N", "bundle LP", "zita FIR", "ratio");
      for (int quality = 0; quality < 5; ++quality)
      {
        const double ours = CpuSeconds("BM_BundleLp/quality:" + std::to_string(quality) +
                                       "/scenario:" + std::to_string(scenario));
        PrintComparisonRow(quality, ours);
      }
    }
  }

  void PrintComparisonRow(int quality, double ours) const
  {
    const double zita = CpuSeconds("BM_ZitaFir/" + std::to_string(quality));
    if (ours <= 0 || zita <= 0) return;
    std::printf("%8s %6d %11.0fx %11.0fx %8.3f\n", kQualityNames[quality], kQualityBlockSizes[quality],
                kSeconds / ours, kSeconds / zita, ours / zita);
  }

private:
  using Samples = std::map<std::string, std::vector<double>>;

  static double Multiplier(benchmark::TimeUnit unit)
  {
    switch (unit)
    {
    case benchmark::kNanosecond:
      return 1e-9;
    case benchmark::kMicrosecond:
      return 1e-6;
    case benchmark::kMillisecond:
      return 1e-3;
    default:
      return 1.0;
    }
  }

  static double Median(const Samples& samples, const std::map<std::string, double>& medians,
                       const std::string& key)
  {
    const auto it = samples.find(key);
    if (it == samples.end() || it->second.empty())
    {
      const auto median = medians.find(key);
      return median == medians.end() ? 0.0 : median->second;
    }
    std::vector<double> sorted = it->second;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
  }

  Samples mReal, mCpu, mCommandCpu;
  std::map<std::string, double> mMedianReal, mMedianCpu, mMedianCommandCpu;
};

} // namespace

int main(int argc, char** argv)
{
  // The repetitions of the comparisons run interleaved unless the command line says otherwise: other
  // work on the machine then slows every peer alike, and the medians compare like with like.
  std::vector<char*> args(argv, argv + argc);
  const bool interleavingGiven = std::any_of(
      args.begin(), args.end(),
      [](const char* arg) { return std::string(arg).starts_with("--benchmark_enable_random_interleaving"); });
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  if (!interleavingGiven) args.push_back(interleave.data());
  int count = static_cast<int>(args.size());
  SummaryReporter reporter;
  const int status =
      corvelbench::RunAndSummarise(count, args.data(), reporter, [&] { reporter.PrintSummary(); });
  if (status == 0) std::filesystem::remove_all(NoiseFile().parent_path());
  return status;
}
