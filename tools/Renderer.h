#pragma once
// Renders audio through an initialised plug-in instance the way a host exports a track: processing
// is set up and started, the host's run loop turns while the blocks go through, and, with latency
// compensation, the output is shifted by the reported latency so that it lines up with the input
// and keeps its length.
#include "tools/AudioFile.h"
#include "tools/ComponentHandler.h"
#include "tools/HostApplication.h"
#include "tools/PluginInstance.h"

#include <string>

namespace corvelhost
{

struct RenderOptions
{
  int blockSize = 512;
  double sampleRate = 0.0; // 0: the input's rate
  vst3::int32 sampleSize = vst3::kSample32;
  bool compensateLatency = true;
};

struct RenderReport
{
  int latency = 0;             // samples, as reported before the first block
  bool latencyChanged = false; // the plug-in asked for a latency restart while rendering
};

// The handler must be the instance's component handler. False with the reason in error.
bool RenderAudio(PluginInstance& instance, HostApplication& host, ComponentHandler& handler,
                 const AudioData& input, const RenderOptions& options, AudioData& output,
                 RenderReport& report, std::string& error);

} // namespace corvelhost
