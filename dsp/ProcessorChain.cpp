/*
 * Keeps processors in a ProcessorList, passes the settings to each, and runs the active ones in
 * sequence through a per-call scratch buffer holding the latest output.
 */
#include "dsp/ProcessorChain.h"

#include "dsp/SampleBuffer.h"

#include <algorithm>

ProcessorChain::ProcessorChain() : mList(std::make_unique<ProcessorList>()) {}

ProcessorChain::~ProcessorChain() = default;

int32_t ProcessorChain::Add(AudioProcessor* processor)
{
  return mList->Add(processor);
}

AudioProcessor* ProcessorChain::Get(int32_t index) noexcept
{
  return mList->Get(index);
}

int32_t ProcessorChain::GetCount() const noexcept
{
  return mList->GetCount();
}

void ProcessorChain::Setup(int32_t channels, int32_t second, double third)
{
  mChannelCount = channels;
  mSecondSetting = second;
  mThirdSetting = third;
  // Null entries are skipped, so a gap does not stop the others from getting the settings.
  for (int32_t i = 0; i < mList->GetCount(); ++i)
  {
    AudioProcessor* processor = mList->Get(i);
    if (processor == nullptr) continue;
    processor->SetChannelCount(channels);
    processor->SetSecondSetting(second);
    processor->SetThirdSetting(third);
  }
}

void ProcessorChain::Process(double** inputs, double** outputs, int32_t frames)
{
  if (frames < 0 || inputs == nullptr || outputs == nullptr) return;
  const auto length = static_cast<uint64_t>(frames);
  const int32_t count = mList->GetCount();
  if (count == 0)
  {
    CopyIntoSampleBuffer(inputs, outputs, length, mChannelCount, 0);
    return;
  }

  // Each active processor reads the scratch buffer and writes the outputs, which then become the
  // next processor's input.
  struct Scratch
  {
    int32_t channels;
    double** buffer;
    // The destructor frees the scratch when Process returns.
    ~Scratch() { FreeSampleBuffer(buffer, channels); }
  };
  // The allocation uses a channel count clamped at zero.
  const int32_t channels = std::max(mChannelCount, 0);
  const Scratch scratchBuffer{channels, AllocSampleBuffer(length, channels)};
  double** scratch = scratchBuffer.buffer;
  // Processors read from scratch, not from inputs, so the first active one sees a copy of the
  // input.
  CopyIntoSampleBuffer(inputs, scratch, length, mChannelCount, 0);
  for (int32_t i = 0; i < count; ++i)
  {
    AudioProcessor* processor = mList->Get(i);
    if (processor == nullptr || !processor->IsActive()) continue;
    processor->Process(scratch, outputs, frames);
    // Copying the result back makes it the next active processor's input; inactive ones leave
    // scratch unchanged.
    CopyIntoSampleBuffer(outputs, scratch, length, mChannelCount, 0);
  }
}
