/*
 * Checks ProcessorChain with a fake processor that computes out = in x factor + offset and logs
 * every setting it is given and its own destruction. The tests show Setup passing channel count,
 * then the second and third settings, to the processors in list order; Process feeding each active
 * processor the previous one's output and leaving outputs alone when none is active; an empty
 * chain copying input to output; Get clamping out-of-range positions to the ends; and the
 * ownership setting deciding whether the chain deletes its processors.
 */
#include "dsp/ProcessorChain.h"
#include "dsp/SampleBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Records what the chain asks of it; processes by out = in x factor + offset.
class ScalingProcessor : public AudioProcessor
{
public:
  // A null log suits only a processor that is never given settings, since the setting calls write
  // to the log without checking; the destructor alone tolerates null.
  ScalingProcessor(double factor, double offset, std::vector<std::string>* log, bool active = true)
      : mFactor(factor), mOffset(offset), mLog(log), mActive(active)
  {
  }
  ~ScalingProcessor() override
  {
    if (mLog != nullptr) mLog->push_back("destroyed");
  }

  void Process(double** inputs, double** outputs, int32_t frames) override
  {
    // Loops over the channel count from SetChannelCount, so before Setup it writes nothing.
    for (int c = 0; c < mChannels; ++c)
      for (int i = 0; i < frames; ++i)
        outputs[c][i] = inputs[c][i] * mFactor + mOffset;
  }
  void SetChannelCount(int32_t channels) override
  {
    mChannels = channels;
    mLog->push_back("channels " + std::to_string(channels));
  }
  void SetSecondSetting(int32_t value) override { mLog->push_back("second " + std::to_string(value)); }
  void SetThirdSetting(double value) override
  {
    mLog->push_back("third " + std::to_string(static_cast<int>(value)));
  }
  bool IsActive() const override { return mActive; }

private:
  double mFactor;
  double mOffset;
  std::vector<std::string>* mLog;
  bool mActive;
  int32_t mChannels = 0;
};

// Inputs are c + 0.5 x i, exact in double, so exact comparisons hold; outputs start at -99.0 to
// show whether anything wrote them.
struct StereoBlock
{
  explicit StereoBlock(int frames)
      : inputs(AllocSampleBuffer(frames, 2)), outputs(AllocSampleBuffer(frames, 2))
  {
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < frames; ++i)
      {
        inputs[c][i] = c + 0.5 * i;
        outputs[c][i] = -99.0;
      }
  }
  ~StereoBlock()
  {
    FreeSampleBuffer(inputs, 2);
    FreeSampleBuffer(outputs, 2);
  }
  double** inputs;
  double** outputs;
};

TEST(ProcessorChain, AnEmptyChainCopiesItsInput)
{
  ProcessorChain chain;
  chain.Setup(2, 512, 48000.0);
  StereoBlock block(4);
  chain.Process(block.inputs, block.outputs, 4);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(block.outputs[c][i], block.inputs[c][i]);
  EXPECT_EQ(chain.GetCount(), 0);
  // Get on an empty chain returns null rather than clamping to an end.
  EXPECT_EQ(chain.Get(0), nullptr);
}

TEST(ProcessorChain, EachActiveProcessorReceivesThePreviousOutput)
{
  std::vector<std::string> log;
  ProcessorChain chain;
  // Add returns the number of processors after adding.
  EXPECT_EQ(chain.Add(new ScalingProcessor(2.0, 0.0, &log)), 1);
  EXPECT_EQ(chain.Add(new ScalingProcessor(10.0, 0.0, &log, false)), 2);
  EXPECT_EQ(chain.Add(new ScalingProcessor(1.0, 1.0, &log)), 3);
  chain.Setup(2, 256, 44100.0);
  StereoBlock block(5);
  chain.Process(block.inputs, block.outputs, 5);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(block.outputs[c][i], block.inputs[c][i] * 2.0 + 1.0);
  // Setup hands every processor its settings in list order, channel count first.
  const std::vector<std::string> expected = {"channels 2", "second 256", "third 44100",
                                             "channels 2", "second 256", "third 44100",
                                             "channels 2", "second 256", "third 44100"};
  EXPECT_EQ(log, expected);
}

TEST(ProcessorChain, WithNoActiveProcessorTheOutputsStayAsPassed)
{
  std::vector<std::string> log;
  ProcessorChain chain;
  chain.Add(new ScalingProcessor(3.0, 0.0, &log, false));
  chain.Setup(2, 64, 48000.0);
  StereoBlock block(3);
  chain.Process(block.inputs, block.outputs, 3);
  // With only an inactive processor, Process leaves the outputs at their -99.0 fill rather than
  // copying the input.
  EXPECT_EQ(block.outputs[0][0], -99.0);
  EXPECT_EQ(block.outputs[1][2], -99.0);
  chain.Process(block.inputs, block.outputs, -1); // a negative frame count does nothing
  // Null inputs and a negative count only need to return; nothing is checked afterwards.
  chain.Process(nullptr, block.outputs, 3);
}

TEST(ProcessorChain, LookUpWalksFromTheLastPositionAndStopsAtTheEnds)
{
  std::vector<std::string> log;
  ProcessorChain chain;
  auto* first = new ScalingProcessor(1.0, 0.0, &log);
  auto* second = new ScalingProcessor(1.0, 0.0, &log);
  auto* third = new ScalingProcessor(1.0, 0.0, &log);
  chain.Add(first);
  chain.Add(second);
  chain.Add(third);
  // Out-of-range positions clamp: 5 gives the last processor and -4 the first.
  EXPECT_EQ(chain.Get(5), third);
  EXPECT_EQ(chain.Get(0), first);
  EXPECT_EQ(chain.Get(1), second);
  EXPECT_EQ(chain.Get(-4), first);
  EXPECT_EQ(chain.Get(2), third);
  EXPECT_EQ(chain.GetCount(), 3);
}

TEST(ProcessorChain, DestroysItsProcessorsUnlessTheyAreBorrowed)
{
  std::vector<std::string> log;
  {
    ProcessorChain chain;
    chain.Add(new ScalingProcessor(1.0, 0.0, &log));
    chain.Add(new ScalingProcessor(1.0, 0.0, &log));
  }
  // By default the chain deletes both processors when it goes out of scope.
  EXPECT_EQ(log, (std::vector<std::string>{"destroyed", "destroyed"}));

  log.clear();
  {
    ProcessorChain chain;
    chain.GetList().SetOwnership(kProcessorsDeleted);
    chain.Add(new ScalingProcessor(1.0, 0.0, &log));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"destroyed"}));

  log.clear();
  ScalingProcessor borrowed(1.0, 0.0, nullptr);
  {
    ProcessorChain chain;
    chain.GetList().SetOwnership(kProcessorsBorrowed);
    // With borrowed ownership the chain deletes nothing and accepts a null entry; the stack
    // processor's null log keeps its own destructor silent.
    chain.Add(&borrowed);
    chain.Add(nullptr);
  }
  EXPECT_TRUE(log.empty());
}

} // namespace
