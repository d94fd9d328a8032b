// corvel-host demo BUNDLE
// Renders white noise it makes itself through the bundle in each filter mode, at a few slopes, and
// prints the tilt measured on the output (octave bands from 125 Hz to 8 kHz) and the latency.
#include "tools/HostedPlugin.h"
#include "tools/ParameterAssignment.h"
#include "tools/Renderer.h"
#include "tools/TiltMeasurement.h"
#include "tools/cli/Commands.h"

#include <cstdio>
#include <ostream>

namespace corvelhost::cli
{

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kFrames = 96000;      // two seconds
// Skipped at the start of both input and output before measuring, so the fade does not bias the
// tilt.
constexpr int kSettleFrames = 9600; // the first 0.2 s fade from dry to wet
constexpr double kNoiseAmplitude = 0.05;
// The two channels use this seed and the next one, so they differ from each other but are the same
// on every run.
constexpr unsigned kNoiseSeed = 2024;

struct SlopeSetting
{
  const char* slopePercent; // "Slope" value
  double slopeDbPerOctave;  // what that value means
};
// Each 25 % step of Slope adds 3 dB per octave, from -6 at 0 to +6 at 100; the second value is
// only printed in the header.
constexpr SlopeSetting kSlopes[] = {{"0", -6.0}, {"25", -3.0}, {"50", 0.0}, {"75", 3.0}, {"100", 6.0}};
struct ModeSetting
{
  const char* filterMode;
  const char* quality; // the FFT modes' block size; "ZD" has none
};
constexpr ModeSetting kModes[] = {
    {"LP", "Low"}, {"LP", "Max"}, {"NP", "Low"}, {"NP", "Max"}, {"ZD", nullptr}};

// The filled-in assignment is thrown away; only success and the error text are used here.
bool Set(HostedPlugin& plugin, const std::string& text, std::string& error)
{
  ParameterAssignment assignment;
  return ApplyParameterAssignment(plugin.Instance(), text, assignment, error);
}

// Renders the noise with the plug-in's settings; the measured tilt and the latency.
bool Measure(HostedPlugin& plugin, const AudioData& noise, TiltMeasurement& tilt, int& latency,
             std::string& error)
{
  RenderOptions options;
  options.compensateLatency = true;
  MemorySource source(noise);
  AudioData output;
  MemorySink sink(output, noise.NumChannels(), noise.sampleRate);
  RenderReport report;
  if (!RenderAudio(plugin.Instance(), plugin.Host(), plugin.Handler(), source, sink, options, report, error))
    return false;
  latency = report.latency;
  // Only the left channel is compared; the output is latency-compensated, so its samples line up
  // with the input's.
  const std::vector<double> in(noise.channels[0].begin() + kSettleFrames, noise.channels[0].end());
  const std::vector<double> out(output.channels[0].begin() + kSettleFrames, output.channels[0].end());
  tilt = MeasureTilt(in, out, kSampleRate, 0);
  return true;
}
} // namespace

int RunDemo(CommandContext& context, const std::vector<std::string>& args)
{
  if (args.size() != 1)
  {
    context.err << "usage: corvel-host demo BUNDLE\n";
    return kExitUsage;
  }
  AudioData noise;
  noise.sampleRate = kSampleRate;
  noise.channels = {WhiteNoise(kFrames, kNoiseAmplitude, kNoiseSeed),
                    WhiteNoise(kFrames, kNoiseAmplitude, kNoiseSeed + 1)};

  context.out << "Two seconds of stereo white noise at 48 kHz, rendered through " << args[0] << "\n"
              << "with \"Center Frequency\" 1000 Hz, in blocks of 512 samples.\n"
              << "Tilt measured on the left output in octave bands from 125 Hz to 8 kHz (dB per octave):\n\n";
  char line[160];
  // Header and rows share the 12- and 24-wide name and latency columns, and each slope column is
  // 10 characters in both, so values sit under their headings.
  std::snprintf(line, sizeof(line), "%-12s %-24s", "Mode", "Latency");
  std::string header = line;
  for (const SlopeSetting& slope : kSlopes)
  {
    std::snprintf(line, sizeof(line), " %+5.1f set", slope.slopeDbPerOctave);
    header += line;
  }
  context.out << header << "\n";

  // Any failure ends the whole demo with exit 1, leaving the rows already printed.
  for (const ModeSetting& mode : kModes)
  {
    std::string error;
    // A fresh instance for each mode, so one mode's settings do not carry into the next; Quality
    // is set only for modes that have one.
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::Load(args[0], context.options.hostName, error);
    if (!plugin || !Set(*plugin, std::string("Filter Mode=") + mode.filterMode, error) ||
        (mode.quality && !Set(*plugin, std::string("Quality=") + mode.quality, error)))
    {
      context.err << "corvel-host: " << error << "\n";
      return kExitFailure;
    }
    std::string row;
    int latency = 0;
    // latency keeps the value from the last slope rendered, which is the one the row prints.
    for (const SlopeSetting& slope : kSlopes)
    {
      TiltMeasurement tilt;
      if (!Set(*plugin, std::string("Slope=") + slope.slopePercent, error) ||
          !Measure(*plugin, noise, tilt, latency, error))
      {
        context.err << "corvel-host: " << error << "\n";
        return kExitFailure;
      }
      std::snprintf(line, sizeof(line), " %+9.2f", tilt.slopeDbPerOctave);
      row += line;
    }
    char latencyText[64];
    // For example 1024 samples at 48 kHz print as 21.3 ms.
    std::snprintf(latencyText, sizeof(latencyText), "%d samples (%.1f ms)", latency,
                  latency * 1000.0 / kSampleRate);
    // ZD has no quality, so its row is named by the mode alone.
    const std::string name =
        std::string(mode.filterMode) + (mode.quality ? std::string(" ") + mode.quality : "");
    std::snprintf(line, sizeof(line), "%-12s %-24s", name.c_str(), latencyText);
    context.out << line << row << "\n";
  }
  return kExitOk;
}

} // namespace corvelhost::cli
