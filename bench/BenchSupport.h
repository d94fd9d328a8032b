#pragma once
// What every benchmark program of this folder does around its benchmarks: a console reporter that
// also keeps one figure per run for the summary printed after the table, and the main() that runs
// the benchmarks named on the command line and then prints that summary.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace corvelbench
{

using Run = benchmark::BenchmarkReporter::Run;

// The runs a summary reads by default: every run of a single measurement and, when the measurement
// is repeated, the mean of the repetitions, which arrives last and takes the name's place.
inline bool IterationsAndMeans(const Run& run)
{
  return run.run_type == Run::RT_Iteration || run.aggregate_name == "mean";
}

// The table's options: colour only on a terminal that shows it, never into a pipe or a file.
inline benchmark::ConsoleReporter::OutputOptions TableOptions()
{
  const char* term = std::getenv("TERM");
  const bool colour = isatty(STDOUT_FILENO) && term && std::strcmp(term, "dumb") != 0;
  return colour ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

// Prints the usual table and keeps, per run name ("BM_Fft/256"), the figure of the runs it keeps.
// Which figure (real or CPU time, in which unit) is the program's choice, as its summary reads it.
class FigureReporter : public benchmark::ConsoleReporter
{
public:
  using Figure = double (*)(const Run& run);
  using Selection = bool (*)(const Run& run);

  explicit FigureReporter(Figure figure, Selection keep = IterationsAndMeans)
      : ConsoleReporter(TableOptions()), mFigure(figure), mKeep(keep)
  {
  }

  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs)
      if (mKeep(run)) mFigures[run.run_name.str()] = mFigure(run);
    ConsoleReporter::ReportRuns(runs);
  }

  // The figure kept for the run name; -1 when no such run was reported (not selected, or not run).
  double Find(const std::string& name) const
  {
    const auto it = mFigures.find(name);
    return it == mFigures.end() ? -1.0 : it->second;
  }

private:
  Figure mFigure;
  Selection mKeep;
  std::map<std::string, double> mFigures;
};

// The body of a benchmark program's main(): runs the benchmarks the command line selects through
// reporter, then summary(). Returns main()'s exit code: 1 for an argument the library does not know.
template <class Summary>
int RunAndSummarise(int argc, char** argv, benchmark::BenchmarkReporter& reporter, Summary summary)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  summary();
  benchmark::Shutdown();
  return 0;
}

} // namespace corvelbench
