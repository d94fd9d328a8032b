#pragma once
// The built bundle driven as a DAW drives it, for the tests: loaded and initialised by the host
// library, parameters set through the edit controller as a host's own editor sets them, audio
// streamed through process() in blocks with optional automation per block.
#include "tools/HostedPlugin.h"
#include "tools/ParameterAssignment.h"
#include "tools/ParameterChanges.h"
#include "tools/ProcessingSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Signal = std::vector<std::vector<double>>; // channels of samples

class BundleUnderTest
{
public:
  explicit BundleUnderTest(const std::string& hostName = "corvel-host")
  {
    std::string error;
    mPlugin = corvelhost::HostedPlugin::Load(CORVEL_BUNDLE_PATH, hostName, error);
    if (!mPlugin) ADD_FAILURE() << error;
  }

  bool Loaded() const { return mPlugin != nullptr; }
  corvelhost::HostedPlugin& Plugin() { return *mPlugin; }
  vst3::IEditController* Controller() { return mPlugin->Instance().Controller(); }
  vst3::IAudioProcessor* Processor() { return mPlugin->Instance().Processor(); }
  corvelhost::ComponentHandler& Handler() { return mPlugin->Handler(); }

  // "NAME=VALUE" with a value text or a plain number, set as the host's own editor sets it.
  void Set(const std::string& assignment)
  {
    corvelhost::ParameterAssignment applied;
    std::string error;
    if (!corvelhost::ApplyParameterAssignment(mPlugin->Instance(), assignment, applied, error))
      ADD_FAILURE() << error;
  }
  // The normalised value of "NAME=VALUE", for automation.
  double Normalized(const std::string& assignment)
  {
    corvelhost::ParameterAssignment parsed;
    std::string error;
    if (!corvelhost::ParseParameterAssignment(mPlugin->Instance(), assignment, parsed, error))
      ADD_FAILURE() << error;
    return parsed.normalized;
  }

  // Sets processing up and starts it, then lets the idle timer report the latency.
  void Start(const corvelhost::ProcessingSetup& setup)
  {
    mSession = std::make_unique<corvelhost::ProcessingSession>(mPlugin->Instance(), setup);
    if (mSession->Start() != vst3::kResultOk) ADD_FAILURE() << "processing did not start";
    Settle();
  }
  void Stop()
  {
    if (mSession) mSession->Stop();
  }
  // Two ticks of the plug-in's idle timer, counted (a loaded machine makes them late, not fewer).
  void Settle()
  {
    EXPECT_TRUE(mPlugin->Host().RunTicks(2, std::chrono::seconds(10)))
        << "the plug-in's idle timer did not tick twice";
  }
  int Latency() { return static_cast<int>(Processor()->getLatencySamples()); }
  corvelhost::ProcessingSession& Session() { return *mSession; }

  using Automation = std::function<void(int block, corvelhost::ParameterChanges& changes)>;

  // Streams the input (one channel per input buffer of the session) through process() in blocks of
  // the session's maximum size; the output has one channel per output buffer and the input's
  // length (nothing is compensated).
  Signal Process(const Signal& input, const Automation& automation = {})
  {
    EXPECT_EQ(static_cast<int>(input.size()), mSession->InputBuffers());
    const int frames = static_cast<int>(input[0].size());
    const int block = mSession->Setup().maxBlockSize;
    Signal output(static_cast<size_t>(mSession->OutputBuffers()), std::vector<double>(frames, 0.0));
    corvelhost::ParameterChanges changes;
    for (int start = 0, index = 0; start < frames; start += block, ++index)
    {
      const int n = std::min(block, frames - start);
      std::vector<const double*> in;
      std::vector<double*> out;
      for (const std::vector<double>& channel : input)
        in.push_back(channel.data() + start);
      for (std::vector<double>& channel : output)
        out.push_back(channel.data() + start);
      changes.Clear();
      if (automation) automation(index, changes);
      EXPECT_EQ(mSession->Process(in.data(), out.data(), n, changes.Empty() ? nullptr : &changes),
                vst3::kResultOk);
    }
    return output;
  }

private:
  std::unique_ptr<corvelhost::HostedPlugin> mPlugin;
  std::unique_ptr<corvelhost::ProcessingSession> mSession;
};

inline corvelhost::ProcessingSetup StereoSetup(int maxBlock = 512, vst3::int32 sampleSize = vst3::kSample64,
                                               double sampleRate = 48000.0)
{
  corvelhost::ProcessingSetup setup;
  setup.sampleRate = sampleRate;
  setup.maxBlockSize = maxBlock;
  setup.channels = 2;
  setup.sampleSize = sampleSize;
  return setup;
}
