#pragma once
// One block of audio for process(), built by hand as a host's audio thread builds it: an input and
// an output bus of the given number of channels, 32-bit (float) or 64-bit (double) samples, owned
// here. The block's data points into this object, which must outlive the call.
#include "platform/vst3sdk/IAudioProcessor.h"
#include "platform/vst3sdk/IParameterChanges.h"

#include <vector>

namespace corveltest
{

template <class Sample> class ProcessBuffers
{
  static_assert(sizeof(Sample) == 4 || sizeof(Sample) == 8, "float or double samples");

public:
  ProcessBuffers(int channels, int frames)
      : in(static_cast<size_t>(channels), std::vector<Sample>(static_cast<size_t>(frames))),
        out(static_cast<size_t>(channels), std::vector<Sample>(static_cast<size_t>(frames)))
  {
    for (int c = 0; c < channels; ++c)
    {
      mInPointers.push_back(in[static_cast<size_t>(c)].data());
      mOutPointers.push_back(out[static_cast<size_t>(c)].data());
    }
    inBus.numChannels = outBus.numChannels = channels;
    if constexpr (sizeof(Sample) == 4)
    {
      inBus.channelBuffers32 = mInPointers.data();
      outBus.channelBuffers32 = mOutPointers.data();
    }
    else
    {
      inBus.channelBuffers64 = mInPointers.data();
      outBus.channelBuffers64 = mOutPointers.data();
    }
  }
  ProcessBuffers(const ProcessBuffers&) = delete;
  ProcessBuffers& operator=(const ProcessBuffers&) = delete;

  // From now on the output bus writes into the input's buffers (processing in place).
  void ProcessInPlace() { outBus = inBus; }

  // A realtime block of frames samples (at most the buffers' length).
  vst3::ProcessData Data(int frames, vst3::IParameterChanges* changes = nullptr)
  {
    vst3::ProcessData data{};
    data.processMode = vst3::kRealtime;
    data.symbolicSampleSize = sizeof(Sample) == 4 ? vst3::kSample32 : vst3::kSample64;
    data.numSamples = frames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    return data;
  }

  std::vector<std::vector<Sample>> in, out;
  vst3::AudioBusBuffers inBus{}, outBus{};

private:
  std::vector<Sample*> mInPointers, mOutPointers;
};

} // namespace corveltest
