// The plug-in base's editor opening on the main thread while process() on the audio thread stores a
// new value: whichever comes first, the opened editor ends on that value at the next idle step
// (OnUIOpen read it, or process() marked it for the step). Many rounds, the audio side starting a
// little later each round, so that the two overlap at every offset. Run by the thread-sanitizer
// build.
#include "platform/framework/IPlugVST3.h"
#include "tests/support/FakeEditorUI.h"
#include "tools/ParameterChanges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

Config OneParamConfig()
{
  Config config;
  config.nParams = 1;
  config.nPresets = 1;
  config.channelIOStr = "2-2";
  return config;
}

// Opens as the product's editor does: every parameter's current value is shown.
class OpeningPlugin : public IPlugVST3
{
public:
  OpeningPlugin() : IPlugVST3(InstanceInfo{}, OneParamConfig())
  {
    GetParam(0)->InitDouble("Level", 0.5, 0.0, 1.0, 0.01);
  }
  void OnUIOpen() override
  {
    for (int i = 0; i < NParams(); ++i)
      SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
  }
  vst3::IComponent* Component() { return this; }
  vst3::IAudioProcessor* Processor() { return this; }
};

struct Releaser
{
  void operator()(OpeningPlugin* plug) const { plug->Component()->release(); }
};

// Each round's value differs from the one before.
double ValueOfRound(int round)
{
  return round % 2 ? 0.25 : 0.75;
}

constexpr int kRounds = 10000;

TEST(EditorOpensWhileProcessing, TheOpenedEditorEndsOnTheValueProcessedAsItOpened)
{
  std::unique_ptr<OpeningPlugin, Releaser> plug(new OpeningPlugin());
  std::atomic<int> started{0};   // the round the main thread has let the audio thread begin
  std::atomic<int> processed{0}; // the last round whose block went through process()
  std::thread audio(
      [&]
      {
        for (int round = 1; round <= kRounds; ++round)
        {
          corvelhost::ParameterChanges changes;
          changes.Add(0, 0, ValueOfRound(round));
          vst3::ProcessData data{};
          data.processMode = vst3::kRealtime;
          data.symbolicSampleSize = vst3::kSample32;
          data.inputParameterChanges = &changes; // no buses: the call only delivers the change
          while (started.load(std::memory_order_acquire) < round)
            std::this_thread::yield();
          // A delay that differs from round to round (volatile: not optimised away).
          volatile int delay = 0;
          for (int spin = 0; spin < round % 97; ++spin)
            delay = spin;
          static_cast<void>(delay);
          plug->Processor()->process(&data);
          processed.store(round, std::memory_order_release);
        }
      });

  int wrong = 0;
  int firstWrongRound = 0;
  for (int round = 1; round <= kRounds; ++round)
  {
    FakeEditorUI ui;
    started.store(round, std::memory_order_release);
    plug->AttachUI(&ui);
    while (processed.load(std::memory_order_acquire) < round)
      std::this_thread::yield();
    plug->OnIdleTick();
    // The value the editor was last shown.
    const double shown = ui.mSent.empty() ? -1.0 : ui.mSent.back().value;
    if (shown != ValueOfRound(round) && wrong++ == 0) firstWrongRound = round;
    plug->DetachUI();
  }
  audio.join();
  EXPECT_EQ(wrong, 0) << "the editor opened on an older value than process() stored, first in round "
                      << firstWrongRound;
}

} // namespace
