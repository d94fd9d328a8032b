// corvel-host render BUNDLE IN.wav OUT.wav [--preset FILE] [--set NAME=VALUE ...] [--block N] [--rate R]
#include "tools/AudioStream.h"
#include "tools/HostedPlugin.h"
#include "tools/ParameterAssignment.h"
#include "tools/Renderer.h"
#include "tools/StateIO.h"
#include "tools/cli/Commands.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace corvelhost::cli
{

namespace
{
// The upper bound for --block; ParseInt rejects anything above it, and the usage text repeats the
// same figure.
constexpr int kMaxBlockSize = 65536;
constexpr double kMinSampleRate = 8000.0;
constexpr double kMaxSampleRate = 768000.0;

// Accepts only a whole decimal number from 1 to kMaxBlockSize. For example "64k" fails because end
// stops at 'k', "0" fails the lower bound, and a value too large for long sets errno. value is
// written only on success.
bool ParseInt(const std::string& text, int& value)
{
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || errno != 0 || *end != '\0' || parsed < 1 || parsed > kMaxBlockSize) return false;
  value = static_cast<int>(parsed);
  return true;
}

// value is written before the checks are made, but a false return makes the caller leave with a
// usage error at once. For example "44100" passes, "44.1k" fails at 'k', and "nan" fails because
// NaN fails both range comparisons.
bool ParseRate(const std::string& text, double& value)
{
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && errno == 0 && *end == '\0' && value >= kMinSampleRate && value <= kMaxSampleRate;
}

// Writes the problem and the synopsis to err and returns kExitUsage, so a caller can return its
// result directly.
int Usage(CommandContext& context, const std::string& problem)
{
  context.err
      << "corvel-host render: " << problem << "\n"
      << "usage: corvel-host render BUNDLE IN.wav OUT.wav [--preset FILE] [--set NAME=VALUE ...] [--block N]"
         " [--rate R]\n";
  return kExitUsage;
}
} // namespace

int RunRender(CommandContext& context, const std::vector<std::string>& args)
{
  std::vector<std::string> positional;
  std::vector<std::string> assignments;
  std::string presetPath;
  RenderOptions options;
  // Runs in a single pass. An option that takes a value consumes the next argument whatever it
  // looks like, so "--set --x" sets "--x". Any other argument beginning "--" is rejected, and the
  // remaining arguments are collected in order as BUNDLE, IN.wav, OUT.wav.
  for (size_t i = 0; i < args.size(); ++i)
  {
    const std::string& arg = args[i];
    // Checked before ++i so that the index never runs past the end of args.
    const bool hasValue = i + 1 < args.size();
    if (arg == "--set" || arg == "--block" || arg == "--rate" || arg == "--preset")
    {
      if (!hasValue) return Usage(context, arg + " needs a value");
      const std::string& value = args[++i];
      if (arg == "--set")
        assignments.push_back(value);
      else if (arg == "--preset")
        presetPath = value;
      else if (arg == "--block" && !ParseInt(value, options.blockSize))
        return Usage(context, "the block size must be a whole number from 1 to 65536, not \"" + value + "\"");
      else if (arg == "--rate" && !ParseRate(value, options.sampleRate))
        return Usage(context, "the sample rate must be a number from 8000 to 768000, not \"" + value + "\"");
    }
    else if (arg.rfind("--", 0) == 0)
      return Usage(context, "unknown option \"" + arg + "\"");
    else
      positional.push_back(arg);
  }
  // Counted after the loop, so options may come before, between or after the positional arguments.
  if (positional.size() != 3) return Usage(context, "BUNDLE, IN.wav and OUT.wav are needed");

  std::string error;
  // The input is opened before the bundle is loaded, so a missing file or a bad channel count
  // fails without loading the plug-in.
  std::unique_ptr<FileSource> input = FileSource::Open(positional[1], error);
  if (!input)
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  if (input->NumChannels() > 2)
  {
    context.err << "corvel-host: \"" << positional[1] << "\" has " << input->NumChannels()
                << " channels; the plug-in takes mono or stereo\n";
    return kExitFailure;
  }
  std::unique_ptr<HostedPlugin> plugin = HostedPlugin::Load(positional[0], context.options.hostName, error);
  if (!plugin)
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  // A saved state first, as a host restores a project; the values set below go on top of it.
  if (!presetPath.empty())
  {
    std::vector<uint8_t> state;
    if (!ReadFileBytes(presetPath, state, error) || !LoadComponentState(plugin->Instance(), state, error))
    {
      context.err << "corvel-host: " << error << "\n";
      return kExitFailure;
    }
    context.out << "Loaded the state in " << presetPath << "\n";
  }
  // Values set as a host's own editor sets them, before processing starts.
  for (const std::string& text : assignments)
  {
    ParameterAssignment assignment;
    // A bad assignment counts as a usage error (kExitUsage), unlike the file and plug-in failures
    // above it.
    if (!ApplyParameterAssignment(plugin->Instance(), text, assignment, error))
    {
      context.err << "corvel-host render: " << error << "\n";
      return kExitUsage;
    }
    context.out << "Set \"" << assignment.name << "\" to " << assignment.display << "\n";
  }

  // --rate can only yield 8000 to 768000, so a rate of 0 or less comes from the default options
  // and means the input file's own rate is used.
  const double rate = options.sampleRate > 0.0 ? options.sampleRate : input->SampleRate();
  // The output is created only after the state and every assignment have been applied, so an
  // earlier failure never creates OUT.wav.
  std::unique_ptr<FileSink> output = FileSink::Create(positional[2], input->NumChannels(), rate, error);
  if (!output)
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  RenderReport report;
  // A failed Close counts like a failed render, since it can report a write error that occurs
  // while closing.
  if (!RenderAudio(plugin->Instance(), plugin->Host(), plugin->Handler(), *input, *output, options, report,
                   error) ||
      !output->Close(error))
  {
    // The sink is released before the file is removed, so its file is closed first.
    output.reset();
    std::remove(positional[2].c_str()); // no half-written file is left behind
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  context.out << "Rendered " << report.frames << " frames of " << input->NumChannels() << " channel(s) at "
              << rate << " Hz in blocks of " << options.blockSize << " to " << positional[2] << "\n"
              << "Latency: " << report.latency << " samples (compensated)\n";
  if (report.latencyChanged)
    context.out
        << "Note: the plug-in reported a new latency while rendering; the output is aligned by the first\n";
  return kExitOk;
}

} // namespace corvelhost::cli
