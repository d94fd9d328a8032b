#pragma once

#include "dsp/ProcessorChainList.h"

#include <cstdint>
#include <memory>

// An audio processor that a ProcessorChain runs. The chain passes its two settings through
// without reading them; their meaning belongs to the processors.
class AudioProcessor
{
public:
  virtual ~AudioProcessor() = default;
  // Processes `frames` frames of the chain's channel count from inputs into outputs.
  virtual void Process(double** inputs, double** outputs, int32_t frames) = 0;
  virtual void SetChannelCount(int32_t channels) = 0;
  virtual void SetSecondSetting(int32_t value) = 0;
  virtual void SetThirdSetting(double value) = 0;
  virtual bool IsActive() const = 0;
};

// Runs a list of processors one after the other over a block: each active processor receives the
// previous active one's output. The chain owns its processors (deleted with it). Main thread or
// a non-real-time thread: Process allocates a scratch buffer on every call.
class ProcessorChain
{
public:
  ProcessorChain();
  ~ProcessorChain();
  ProcessorChain(const ProcessorChain&) = delete;
  ProcessorChain& operator=(const ProcessorChain&) = delete;

  // Appends a processor, taking ownership; returns the new count.
  int32_t Add(AudioProcessor* processor);
  AudioProcessor* Get(int32_t index) noexcept;
  int32_t GetCount() const noexcept;

  // Stores the settings and hands them to every processor in list order.
  void Setup(int32_t channels, int32_t second, double third);

  // inputs and outputs hold the channel count given to Setup. With no processors the input is
  // copied to the output; with processors but none active the outputs are left as passed. Null
  // channel pointers are skipped; a negative frame count does nothing.
  void Process(double** inputs, double** outputs, int32_t frames);

  // The list, for changing how it treats its processors on destruction.
  ProcessorList& GetList() noexcept { return *mList; }

private:
  int32_t mChannelCount = 0;
  int32_t mSecondSetting = 0;
  double mThirdSetting = 0.0;
  std::unique_ptr<ProcessorList> mList;
};
