#include "tools/Renderer.h"

#include "tools/ProcessingSession.h"

#include <algorithm>
#include <chrono>

namespace corvelhost
{

namespace
{
// Long enough for two ticks of a plug-in's 20 ms idle timer, which reports a changed latency.
constexpr std::chrono::milliseconds kSettleTime(50);

bool HasLatencyRestart(const ComponentHandler& handler, size_t from)
{
  const auto& requests = handler.RestartRequests();
  for (size_t i = from; i < requests.size(); ++i)
    if (requests[i] & vst3::kLatencyChanged) return true;
  return false;
}
} // namespace

bool RenderAudio(PluginInstance& instance, HostApplication& host, ComponentHandler& handler,
                 const AudioData& input, const RenderOptions& options, AudioData& output,
                 RenderReport& report, std::string& error)
{
  const int channels = input.NumChannels();
  if (channels < 1 || channels > 2)
  {
    error = "only mono and stereo audio can be rendered, not " + std::to_string(channels) + " channels";
    return false;
  }
  if (options.blockSize < 1)
  {
    error = "the block size must be at least 1";
    return false;
  }
  ProcessingSetup setup;
  setup.sampleRate = options.sampleRate > 0.0 ? options.sampleRate : input.sampleRate;
  setup.maxBlockSize = options.blockSize;
  setup.channels = channels;
  setup.sampleSize = options.sampleSize;
  setup.processMode = vst3::kOffline;
  ProcessingSession session(instance, setup);
  if (session.Start() != vst3::kResultOk)
  {
    error = "the plug-in refused to start processing";
    return false;
  }
  host.RunFor(kSettleTime);
  report.latency = static_cast<int>(instance.Processor()->getLatencySamples());
  const size_t restartsBefore = handler.RestartRequests().size();

  const int frames = input.NumFrames();
  const int skip = options.compensateLatency ? report.latency : 0;
  const int total = frames + skip;
  output.sampleRate = setup.sampleRate;
  output.channels.assign(static_cast<size_t>(channels),
                         std::vector<double>(static_cast<size_t>(frames), 0.0));

  std::vector<std::vector<double>> inBlock(static_cast<size_t>(channels),
                                           std::vector<double>(setup.maxBlockSize));
  std::vector<std::vector<double>> outBlock(static_cast<size_t>(channels),
                                            std::vector<double>(setup.maxBlockSize));
  std::vector<const double*> inPtrs;
  std::vector<double*> outPtrs;
  for (int c = 0; c < channels; ++c)
  {
    inPtrs.push_back(inBlock[c].data());
    outPtrs.push_back(outBlock[c].data());
  }
  for (int start = 0; start < total; start += setup.maxBlockSize)
  {
    const int n = std::min(setup.maxBlockSize, total - start);
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < n; ++i)
        inBlock[c][i] = start + i < frames ? input.channels[c][static_cast<size_t>(start + i)] : 0.0;
    if (session.Process(inPtrs.data(), outPtrs.data(), n) != vst3::kResultOk)
    {
      error = "the plug-in failed to process a block";
      return false;
    }
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < n; ++i)
      {
        const int at = start + i - skip;
        if (at >= 0 && at < frames) output.channels[c][static_cast<size_t>(at)] = outBlock[c][i];
      }
    host.PumpOnce();
  }
  session.Stop();
  report.latencyChanged = HasLatencyRestart(handler, restartsBefore);
  return true;
}

} // namespace corvelhost
