#pragma once
// What a DAW keeps doing while a plug-in's editor is open: processing audio on a thread of its own.
// This host processes silence, block after block at the pace an audio device would ask for them
// (the block size and sample rate of the setup), and plays automation the way hosts that drive
// plug-ins through process() only do: a value handed to Automate goes into the next block as a
// parameter change, and the controller is not told through setParamNormalized.
//
// Threads: Start, Stop, Automate and the waits are called from one thread (the host's main
// thread); the audio thread calls nothing of the plug-in but process(). Start sets processing up
// and switches it on on the calling thread, as hosts do, and Stop switches it off there.
#include "tools/ParameterChanges.h"
#include "tools/PluginInstance.h"
#include "tools/ProcessingSession.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace corvelhost
{

class AudioThread
{
public:
  // The instance must be initialised and outlive this object.
  explicit AudioThread(PluginInstance& instance, const ProcessingSetup& setup = ProcessingSetup());
  ~AudioThread();
  AudioThread(const AudioThread&) = delete;
  AudioThread& operator=(const AudioThread&) = delete;

  // Sets processing up, switches it on and starts the thread; the first failing call's result.
  vst3::tresult Start();
  // Stops the thread after the block it is in, then switches processing off. Harmless when stopped.
  void Stop();
  bool IsRunning() const { return mThread.joinable(); }
  const ProcessingSetup& Setup() const { return mSession.Setup(); }
  PluginInstance& Instance() const { return mInstance; }

  // The value goes into the next block, as one point at the block's start. Returns at once.
  void Automate(vst3::ParamID id, vst3::ParamValue normalized);
  // Waits until every value automated so far went through process(); false when the timeout
  // passed first or the thread does not run.
  bool WaitUntilProcessed(std::chrono::milliseconds timeout);
  // Waits until count more blocks have been processed; false as above.
  bool WaitForBlocks(uint64_t count, std::chrono::milliseconds timeout);
  uint64_t BlocksProcessed() const;
  // What process() answered for the last block (kResultOk before the first).
  vst3::tresult LastResult() const;

private:
  struct Change
  {
    vst3::ParamID id;
    vst3::ParamValue value;
  };

  void Run();
  template <class Done> bool WaitFor(Done done, std::chrono::milliseconds timeout);

  PluginInstance& mInstance;
  ProcessingSession mSession;
  std::vector<std::vector<double>> mSilence;
  std::vector<std::vector<double>> mOutput;
  std::vector<const double*> mInputPointers;
  std::vector<double*> mOutputPointers;
  ParameterChanges mChanges; // the audio thread's

  mutable std::mutex mMutex;
  std::condition_variable mChanged;
  bool mStopRequested = false;
  std::vector<Change> mPending;
  uint64_t mAutomated = 0; // values handed to Automate
  uint64_t mProcessed = 0; // of those, the ones that went through process()
  uint64_t mBlocks = 0;
  vst3::tresult mLastResult = vst3::kResultOk;
  std::thread mThread;
};

} // namespace corvelhost
