#include "tools/Renderer.h"

#include "tools/ProcessingSession.h"

#include <algorithm>
#include <chrono>

namespace corvelhost
{

namespace
{
// Generous: a plug-in's timer fires at its next due time once pumped, however loaded the machine.
constexpr std::chrono::milliseconds kSettleTimeout(10000);

// Turns the run loop until each timer of the plug-in has fired once since processing started: its
// idle step has reported the latency by then. Without timers there is nothing to wait for.
void SettleAfterStart(HostApplication& host)
{
  host.RunTicks(1, kSettleTimeout);
}

bool HasLatencyRestart(const ComponentHandler& handler, size_t from)
{
  const auto& requests = handler.RestartRequests();
  for (size_t i = from; i < requests.size(); ++i)
    if (requests[i] & vst3::kLatencyChanged) return true;
  return false;
}
} // namespace

bool RenderAudio(PluginInstance& instance, HostApplication& host, ComponentHandler& handler,
                 AudioSource& source, AudioSink& sink, const RenderOptions& options, RenderReport& report,
                 std::string& error)
{
  const int channels = source.NumChannels();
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
  setup.sampleRate = options.sampleRate > 0.0 ? options.sampleRate : source.SampleRate();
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
  SettleAfterStart(host);
  report.latency = static_cast<int>(instance.Processor()->getLatencySamples());
  report.frames = 0;
  const size_t restartsBefore = handler.RestartRequests().size();

  const int block = setup.maxBlockSize;
  std::vector<std::vector<double>> in(static_cast<size_t>(channels), std::vector<double>(block));
  std::vector<std::vector<double>> out(static_cast<size_t>(channels), std::vector<double>(block));
  std::vector<double*> inPtrs, outPtrs, written(static_cast<size_t>(channels));
  for (int c = 0; c < channels; ++c)
  {
    inPtrs.push_back(in[c].data());
    outPtrs.push_back(out[c].data());
  }
  // The first `latency` output samples answer input from before the start: they are dropped, and as
  // many samples of silence follow the input so that the output keeps its length.
  long toSkip = options.compensateLatency ? report.latency : 0;
  long tail = toSkip;
  bool sourceDone = false;
  while (!sourceDone || tail > 0)
  {
    int n = sourceDone ? 0 : source.Read(inPtrs.data(), block);
    if (n < block) sourceDone = true;
    if (sourceDone && n < block && tail > 0)
    {
      const int silence = static_cast<int>(std::min<long>(tail, block - n));
      for (int c = 0; c < channels; ++c)
        std::fill_n(in[c].begin() + n, silence, 0.0);
      n += silence;
      tail -= silence;
    }
    if (n == 0) break;
    if (session.Process(inPtrs.data(), outPtrs.data(), n) != vst3::kResultOk)
    {
      error = "the plug-in failed to process a block";
      return false;
    }
    const int skip = static_cast<int>(std::min<long>(toSkip, n));
    toSkip -= skip;
    for (int c = 0; c < channels; ++c)
      written[c] = out[c].data() + skip;
    if (n > skip && !sink.Write(written.data(), n - skip))
    {
      error = "the output could not be written";
      return false;
    }
    report.frames += n - skip;
    host.PumpOnce();
  }
  session.Stop();
  report.latencyChanged = HasLatencyRestart(handler, restartsBefore);
  return true;
}

} // namespace corvelhost
