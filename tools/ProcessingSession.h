#pragma once
// Processing as a host runs it for one plug-in instance: set-up (sample rate, maximum block size,
// 32- or 64-bit samples, one or two channels), activation, blocks, and the reverse at the end.
// The caller's samples are doubles; the session converts them to the sample size it runs in.
#include "platform/vst3sdk/IAudioProcessor.h"
#include "tools/ParameterChanges.h"
#include "tools/PluginInstance.h"

#include <vector>

namespace corvelhost
{

struct ProcessingSetup
{
  double sampleRate = 48000.0;
  int maxBlockSize = 512;
  int channels = 2;                          // 1 or 2, alike on input and output
  // Channel buffers handed over on the input and the output bus; 0 means `channels`. A host may
  // hand over fewer buffers than the arrangement has channels.
  int inputBuffers = 0;
  int outputBuffers = 0;
  vst3::int32 sampleSize = vst3::kSample32;  // kSample32 or kSample64
  vst3::int32 processMode = vst3::kRealtime; // kRealtime or kOffline
};

class ProcessingSession
{
public:
  // The instance must be initialised and outlive the session.
  ProcessingSession(PluginInstance& instance, const ProcessingSetup& setup);
  ~ProcessingSession();
  ProcessingSession(const ProcessingSession&) = delete;
  ProcessingSession& operator=(const ProcessingSession&) = delete;

  // Proposes the bus arrangement for the channel count, sets up processing, activates the main
  // buses and the component and switches processing on. Returns the first failing call's result.
  vst3::tresult Start();
  // Processing off, component and buses inactive; harmless when not started.
  void Stop();
  bool IsStarted() const { return mStarted; }
  const ProcessingSetup& Setup() const { return mSetup; }

  int InputBuffers() const;
  int OutputBuffers() const;

  // One block of frames (0 .. maxBlockSize) samples per buffer from inputs (InputBuffers() of them)
  // into outputs (OutputBuffers()), with optional parameter changes. Allocates nothing.
  vst3::tresult Process(const double* const* inputs, double* const* outputs, int frames,
                        ParameterChanges* changes = nullptr);
  // The output bus's silence flags as the last block left them (bit c: channel c is silent). Each
  // block starts from the previous block's flags, as in a host that keeps its bus structures.
  vst3::uint64 OutputSilenceFlags() const { return mOutputSilenceFlags; }

private:
  PluginInstance& mInstance;
  ProcessingSetup mSetup;
  bool mStarted = false;
  vst3::uint64 mOutputSilenceFlags = 0;
  std::vector<std::vector<float>> mFloatIn, mFloatOut;
  std::vector<std::vector<double>> mDoubleIn, mDoubleOut;
  std::vector<float*> mFloatInPtrs, mFloatOutPtrs;
  std::vector<double*> mDoubleInPtrs, mDoubleOutPtrs;
};

} // namespace corvelhost
