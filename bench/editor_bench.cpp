// What the editor costs: opening it (graphics context, layout with fonts and images, the values
// pushed, the first full frame), a full redraw and a one-control redraw at scales 1 and 3, a
// rescale to a scale that has no image drawn for it, and the CPU an open editor uses while nothing
// changes (its frame ticks at 60 per second and the plug-in's idle steps every 20 ms for three
// seconds). The editor is the product's own, laid out in-process on this build's artwork; with an X
// display the idle editor is measured once more through the built bundle, its view open in a host
// window and the host's run loop pumped as a DAW pumps it (the whole process: host and plug-in).
// The summary prints each figure beside its goal and the ratio: the first frame within 50 ms, a
// full redraw at scale 3 within one frame period (16 ms), an idle editor below 0.5 % of one core.

#include "bench/BenchSupport.h"
#include "core/CorvelV2.h"
#include "editor/EditorEntry.h"
#include "editor/EditorLayout.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IGraphics.h"
#include "tools/EditorHost.h"
#include "tools/HostedPlugin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace
{

constexpr int kSlopeKnobIdx = 16;
constexpr double kFirstFrameGoalMs = 50.0;
constexpr double kFullRedrawGoalMs = 16.0;
constexpr double kIdleGoalPercent = 0.5;
constexpr double kIdleSeconds = 3.0;

struct PlugDeleter
{
  void operator()(CorvelV2* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};

// The plug-in the editors belong to; its data folder lives in a temporary folder for the run.
CorvelV2& Plug()
{
  static std::unique_ptr<CorvelV2, PlugDeleter> plug(new CorvelV2(InstanceInfo{}, MakeEditorEntry()));
  return *plug;
}

// An open editor at a scale, as a host's view opens it: the layout on the bundle's resources, then
// the plug-in's attach, which pushes every value.
class Editor
{
public:
  explicit Editor(float scale) : mGraphics(std::make_unique<IGraphics>(Plug(), 420, 400, 60, scale))
  {
    mGraphics->SetResourceFolder(CORVEL_RESOURCES_DIR);
    LayoutEditor(Plug(), mGraphics.get());
    Plug().AttachUI(mGraphics.get());
  }
  ~Editor() { Plug().DetachUI(); }
  IGraphics& G() { return *mGraphics; }

private:
  std::unique_ptr<IGraphics> mGraphics;
};

double ProcessCpuSeconds()
{
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// The first opening at a scale in the process decodes that scale's image files; later openings (the
// same editor again, or another instance's) take the decoded files from the process-wide store.
void BM_FirstOpenAndFrame(benchmark::State& state)
{
  const float scale = static_cast<float>(state.range(0));
  for (auto _ : state)
  {
    Editor editor(scale);
    benchmark::DoNotOptimize(editor.G().DrawDirty());
  }
}

void BM_OpenAndFirstFrame(benchmark::State& state)
{
  const float scale = static_cast<float>(state.range(0));
  for (auto _ : state)
  {
    Editor editor(scale);
    benchmark::DoNotOptimize(editor.G().DrawDirty());
  }
}

void BM_FullRedraw(benchmark::State& state)
{
  Editor editor(static_cast<float>(state.range(0)));
  editor.G().DrawDirty();
  for (auto _ : state)
  {
    editor.G().SetAllControlsDirty();
    benchmark::DoNotOptimize(editor.G().DrawDirty());
  }
}

void BM_OneControlRedraw(benchmark::State& state)
{
  Editor editor(static_cast<float>(state.range(0)));
  editor.G().DrawDirty();
  IControl* knob = editor.G().GetControl(kSlopeKnobIdx);
  double value = 0.0;
  for (auto _ : state)
  {
    value = value >= 1.0 ? 0.0 : value + 1.0 / 30.0;
    knob->SetValueFromDelegate(value);
    benchmark::DoNotOptimize(editor.G().DrawDirty());
  }
}

// Between the scales of the drawn images, so every strip is scaled anew; what each step of a drag
// on the resize handle costs before the editor shows its new size.
void BM_RescaleAndRedraw(benchmark::State& state)
{
  Editor editor(1.f);
  editor.G().DrawDirty();
  bool up = false;
  for (auto _ : state)
  {
    up = !up;
    editor.G().Resize(420, 400, up ? 1.37f : 1.43f, false);
    benchmark::DoNotOptimize(editor.G().DrawDirty());
  }
}

double gIdlePercent = -1.0;

void BM_IdleEditorCpu(benchmark::State& state)
{
  Editor editor(1.f);
  editor.G().DrawDirty();
  for (auto _ : state)
  {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const double cpuStart = ProcessCpuSeconds();
    auto nextFrame = start;
    auto nextIdle = start;
    while (clock::now() - start < std::chrono::duration<double>(kIdleSeconds))
    {
      const auto now = clock::now();
      if (now >= nextFrame)
      {
        editor.G().OnTimer();
        editor.G().DrawDirty();
        nextFrame += std::chrono::microseconds(16667);
      }
      if (now >= nextIdle)
      {
        Plug().OnIdleTick();
        nextIdle += std::chrono::milliseconds(20);
      }
      std::this_thread::sleep_until(std::min(nextFrame, nextIdle));
    }
    const double wall = std::chrono::duration<double>(clock::now() - start).count();
    gIdlePercent = 100.0 * (ProcessCpuSeconds() - cpuStart) / wall;
    state.SetIterationTime(wall);
  }
  state.counters["cpu_percent"] = gIdlePercent;
}

double gIdleViewPercent = -1.0;
double gClosedLoopPercent = -1.0;

void BM_IdleViewCpuThroughBundle(benchmark::State& state)
{
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display)
  {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  std::string error;
  std::unique_ptr<corvelhost::HostedPlugin> plugin =
      corvelhost::HostedPlugin::Load(CORVEL_BUNDLE_PATH, "corvel-host", error);
  if (!plugin)
  {
    state.SkipWithError(error.c_str());
    return;
  }
  // The same loop with the editor closed first: what the host and the plug-in's idle timer cost
  // without an editor, so that the editor's own share shows.
  {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    plugin->Host().RunFor(std::chrono::milliseconds(static_cast<int>(kIdleSeconds * 1000)));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gClosedLoopPercent = 100.0 * (ProcessCpuSeconds() - cpuStart) / wall;
  }
  corvelhost::EditorHost editor(plugin->Host());
  if (!editor.Open(plugin->Instance().Controller(), error))
  {
    state.SkipWithError(error.c_str());
    return;
  }
  // The first frame and the automatic update check (25 ticks of the idle timer, half a second).
  if (!editor.Idle(25, error))
  {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state)
  {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    // The host's loop as a DAW runs it: asleep until its next timer, run-loop handlers served.
    plugin->Host().RunFor(std::chrono::milliseconds(static_cast<int>(kIdleSeconds * 1000)));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gIdleViewPercent = 100.0 * (ProcessCpuSeconds() - cpuStart) / wall;
    state.SetIterationTime(wall);
  }
  state.counters["cpu_percent"] = gIdleViewPercent;
  state.counters["closed_percent"] = gClosedLoopPercent;
  editor.Close(error);
}

BENCHMARK(BM_FirstOpenAndFrame)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndFirstFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneControlRedraw)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RescaleAndRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleEditorCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleViewCpuThroughBundle)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void PrintLine(const char* what, double ms, double goalMs)
{
  if (ms < 0) return;
  std::printf("%-34s %10.2f ms   goal %6.1f ms   ratio %6.3f%s\n", what, ms, goalMs, ms / goalMs,
              ms > goalMs ? "  over goal" : "");
}

void PrintPercent(const char* what, double percent)
{
  if (percent < 0) return;
  std::printf("%-34s %10.3f %%    goal %6.1f %%    ratio %6.3f%s\n", what, percent, kIdleGoalPercent,
              percent / kIdleGoalPercent, percent > kIdleGoalPercent ? "  over goal" : "");
}

void PrintSummary(const corvelbench::FigureReporter& reporter)
{
  std::printf("\nThe editor against its goals (ratio = measured / goal; at most 1 meets the goal)\n");
  PrintLine("first open + first frame, scale 1", reporter.Find("BM_FirstOpenAndFrame/1/iterations:1"), kFirstFrameGoalMs);
  PrintLine("first open + first frame, scale 3", reporter.Find("BM_FirstOpenAndFrame/3/iterations:1"), kFirstFrameGoalMs);
  PrintLine("reopen + first frame, scale 1", reporter.Find("BM_OpenAndFirstFrame/1"), kFirstFrameGoalMs);
  PrintLine("reopen + first frame, scale 3", reporter.Find("BM_OpenAndFirstFrame/3"), kFirstFrameGoalMs);
  PrintLine("full redraw, scale 1", reporter.Find("BM_FullRedraw/1"), kFullRedrawGoalMs);
  PrintLine("full redraw, scale 3", reporter.Find("BM_FullRedraw/3"), kFullRedrawGoalMs);
  PrintLine("one-control redraw, scale 1", reporter.Find("BM_OneControlRedraw/1"), kFullRedrawGoalMs);
  PrintLine("one-control redraw, scale 3", reporter.Find("BM_OneControlRedraw/3"), kFullRedrawGoalMs);
  PrintLine("rescale to 1.37/1.43 + redraw", reporter.Find("BM_RescaleAndRedraw"), kFullRedrawGoalMs);
  PrintPercent("idle editor, CPU of one core", gIdlePercent);
  PrintPercent("idle view through the bundle", gIdleViewPercent);
  if (gIdleViewPercent >= 0 && gClosedLoopPercent >= 0)
  {
    std::printf("%-34s %10.3f %%    (host loop and idle timer, editor closed)\n",
                "  of which without the editor", gClosedLoopPercent);
    PrintPercent("  the open editor's share", gIdleViewPercent - gClosedLoopPercent);
  }
  std::printf("(one-control redraws and the rescale are held to the frame period as well)\n");
}
} // namespace

int main(int argc, char** argv)
{
  // The plug-in's data folder goes into a temporary folder, not the user's home.
  char pattern[] = "/tmp/corvel-editor-bench-XXXXXX";
  const char* dataHome = mkdtemp(pattern);
  if (dataHome) setenv("XDG_DATA_HOME", dataHome, 1);
  // Milliseconds per iteration, from each run's real time.
  corvelbench::FigureReporter reporter(
      [](const corvelbench::Run& run)
      {
        const double perIteration = run.GetAdjustedRealTime(); // in the run's unit
        switch (run.time_unit)
        {
        case benchmark::kNanosecond:
          return perIteration * 1e-6;
        case benchmark::kMicrosecond:
          return perIteration * 1e-3;
        case benchmark::kSecond:
          return perIteration * 1e3;
        default:
          return perIteration;
        }
      });
  const int status = corvelbench::RunAndSummarise(argc, argv, reporter, [&] { PrintSummary(reporter); });
  Plug(); // made before the folder goes, if no benchmark ran
  if (dataHome) std::filesystem::remove_all(dataHome);
  return status;
}
