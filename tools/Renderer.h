#pragma once
// Renders audio through an initialised plug-in instance the way a host exports a track: processing
// is set up and started, the host's run loop turns while the blocks go through, and, with latency
// compensation, the output is shifted by the reported latency so that it lines up with the input
// and keeps its length. The audio streams block by block from a source to a sink.
#include "tools/AudioStream.h"
#include "tools/ComponentHandler.h"
#include "tools/HostApplication.h"
#include "tools/PluginInstance.h"

#include <string>

namespace corvelhost
{

struct RenderOptions
{
  int blockSize = 512;
  double sampleRate = 0.0;                  // 0: the source's rate
  vst3::int32 sampleSize = vst3::kSample64; // the files' samples reach the plug-in as doubles
  bool compensateLatency = true;
};

struct RenderReport
{
  int latency = 0;             // samples, as reported before the first block
  bool latencyChanged = false; // the plug-in asked for a latency restart while rendering
  long frames = 0;             // written to the sink, per channel
};

// The handler must be the instance's component handler. The source has one or two channels; the
// sink receives as many. False with the reason in error.
bool RenderAudio(PluginInstance& instance, HostApplication& host, ComponentHandler& handler,
                 AudioSource& source, AudioSink& sink, const RenderOptions& options, RenderReport& report,
                 std::string& error);

} // namespace corvelhost
