/*
 * Drives one plug-in instance through a processing run. The constructor allocates float and double
 * scratch channels of the maximum block size. Start sets arrangements and setup, then switches the
 * component to active and processing. Process copies the caller's double samples in, calls process
 * with one input bus and one output bus, and copies the outputs back as doubles. Stop switches
 * processing and activity off in reverse order, and the destructor calls Stop.
 */
#include "tools/ProcessingSession.h"

#include <algorithm>

namespace corvelhost
{

ProcessingSession::ProcessingSession(PluginInstance& instance, const ProcessingSetup& setup)
    : mInstance(instance), mSetup(setup)
{
  // At least one channel and one frame are allocated, so the data() pointers are never null, even
  // for a setup with zero channels or a zero block size.
  const size_t inputs = static_cast<size_t>(std::max(InputBuffers(), 1));
  const size_t outputs = static_cast<size_t>(std::max(OutputBuffers(), 1));
  const size_t frames = static_cast<size_t>(std::max(mSetup.maxBlockSize, 1));
  mFloatIn.assign(inputs, std::vector<float>(frames));
  mDoubleIn.assign(inputs, std::vector<double>(frames));
  mFloatOut.assign(outputs, std::vector<float>(frames));
  mDoubleOut.assign(outputs, std::vector<double>(frames));
  for (size_t c = 0; c < inputs; ++c)
  {
    mFloatInPtrs.push_back(mFloatIn[c].data());
    mDoubleInPtrs.push_back(mDoubleIn[c].data());
  }
  for (size_t c = 0; c < outputs; ++c)
  {
    mFloatOutPtrs.push_back(mFloatOut[c].data());
    mDoubleOutPtrs.push_back(mDoubleOut[c].data());
  }
}

int ProcessingSession::InputBuffers() const
{
  // A positive count overrides channels: inputBuffers 3 with channels 2 gives three input buffers.
  return mSetup.inputBuffers > 0 ? mSetup.inputBuffers : mSetup.channels;
}

int ProcessingSession::OutputBuffers() const
{
  return mSetup.outputBuffers > 0 ? mSetup.outputBuffers : mSetup.channels;
}

ProcessingSession::~ProcessingSession()
{
  Stop();
}

vst3::tresult ProcessingSession::Start()
{
  vst3::IAudioProcessor* processor = mInstance.Processor();
  vst3::IComponent* component = mInstance.Component();
  // A plug-in that keeps its own arrangement still processes the channels it is given.
  vst3::SpeakerArrangement arrangement =
      mSetup.channels == 1 ? vst3::Speakers::kMono : vst3::Speakers::kStereo;
  processor->setBusArrangements(&arrangement, 1, &arrangement, 1);
  vst3::ProcessSetup setup{mSetup.processMode, mSetup.sampleSize, mSetup.maxBlockSize, mSetup.sampleRate};
  vst3::tresult result = processor->setupProcessing(&setup);
  if (result != vst3::kResultOk) return result;
  component->activateBus(vst3::kAudio, vst3::kInput, 0, 1);
  component->activateBus(vst3::kAudio, vst3::kOutput, 0, 1);
  if ((result = component->setActive(1)) != vst3::kResultOk) return result;
  // If processing will not start, the component is deactivated again, so it is not left active
  // while mStarted is unset.
  if ((result = processor->setProcessing(1)) != vst3::kResultOk)
  {
    component->setActive(0);
    return result;
  }
  mStarted = true;
  return vst3::kResultOk;
}

void ProcessingSession::Stop()
{
  if (!mStarted) return;
  mStarted = false;
  mInstance.Processor()->setProcessing(0);
  mInstance.Component()->setActive(0);
}

vst3::tresult ProcessingSession::Process(const double* const* inputs, double* const* outputs, int frames,
                                         ParameterChanges* changes)
{
  // Blocks longer than the allocated buffers are refused before anything is copied.
  if (frames < 0 || frames > mSetup.maxBlockSize) return vst3::kInvalidArgument;
  const int nIn = InputBuffers();
  const int nOut = OutputBuffers();
  vst3::AudioBusBuffers inBus{}, outBus{};
  inBus.numChannels = nIn;
  outBus.numChannels = nOut;
  // The silence flags the plug-in returned on the last call are handed back in.
  outBus.silenceFlags = mOutputSilenceFlags;
  // For 32-bit processing, inputs are narrowed to float and outputs widened back; otherwise the
  // double buffers serve directly as scratch.
  const bool single = mSetup.sampleSize == vst3::kSample32;
  for (int c = 0; c < nIn; ++c)
    for (int i = 0; i < frames; ++i)
      if (single)
        mFloatIn[c][i] = static_cast<float>(inputs[c][i]);
      else
        mDoubleIn[c][i] = inputs[c][i];
  if (single)
  {
    inBus.channelBuffers32 = mFloatInPtrs.data();
    outBus.channelBuffers32 = mFloatOutPtrs.data();
  }
  else
  {
    inBus.channelBuffers64 = mDoubleInPtrs.data();
    outBus.channelBuffers64 = mDoubleOutPtrs.data();
  }
  vst3::ProcessData data{};
  data.processMode = mSetup.processMode;
  data.symbolicSampleSize = mSetup.sampleSize;
  data.numSamples = frames;
  // All channels travel on one bus per direction, matching the single bus that Start activates.
  data.numInputs = data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = changes;
  const vst3::tresult result = mInstance.Processor()->process(&data);
  mOutputSilenceFlags = outBus.silenceFlags;
  for (int c = 0; c < nOut; ++c)
    for (int i = 0; i < frames; ++i)
      outputs[c][i] = single ? static_cast<double>(mFloatOut[c][i]) : mDoubleOut[c][i];
  return result;
}

} // namespace corvelhost
