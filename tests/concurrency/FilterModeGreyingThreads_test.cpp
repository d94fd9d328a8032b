// "Filter Mode" automated through process() on the audio thread while the editor's idle steps run
// on the main thread: the controls only the FFT modes use end greyed (or not) by the mode processed
// last, whatever the steps took in between. Run by the thread-sanitizer build.
#include "core/CorvelV2.h"
#include "tests/support/FakeEditorUI.h"
#include "tests/support/ProcessBuffers.h"
#include "tools/HostApplication.h"
#include "tools/ParameterChanges.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

struct PlugDeleter
{
  void operator()(CorvelV2* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};

constexpr int kBlock = 64;
constexpr int kRounds = 60;

double NormalizedMode(int mode)
{
  return mode / 2.0; // three entries: LP 0, NP 0.5, ZD 1
}

TEST(FilterModeGreyingThreads, TheControlsEndGreyedByTheModeProcessedLast)
{
  gAutoUpdateCheckDone = true; // no update check from these idle steps
  for (const int lastMode : {kFilterModeZD, kFilterModeNP})
  {
    corvelhost::HostApplication host("corvel-host");
    std::unique_ptr<CorvelV2, PlugDeleter> plug(new CorvelV2(InstanceInfo{}));
    auto* component = static_cast<vst3::IComponent*>(plug.get());
    auto* processor = static_cast<vst3::IAudioProcessor*>(plug.get());
    ASSERT_EQ(component->initialize(host.Context()), vst3::kResultOk);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample64, kBlock, 48000.0};
    ASSERT_EQ(processor->setupProcessing(&setup), vst3::kResultOk);
    processor->setProcessing(1);
    FakeEditorUI ui;
    plug->SetLayoutDone(true);
    plug->AttachUI(&ui);

    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
          corveltest::ProcessBuffers<double> buffers(2, kBlock);
          // Every round changes the mode; the last one leaves lastMode.
          for (int round = kRounds; round >= 0; --round)
          {
            corvelhost::ParameterChanges changes;
            changes.Add(kDAMode, 0, NormalizedMode((lastMode + round) % 3));
            vst3::ProcessData data = buffers.Data(kBlock, &changes);
            processor->process(&data);
          }
          done.store(true, std::memory_order_release);
        });
    while (!done.load(std::memory_order_acquire))
    {
      plug->OnIdleTick();
      std::this_thread::yield();
    }
    audio.join();
    plug->OnIdleTick(); // the step after the last block

    ASSERT_GE(ui.mDisabled.size(), 3u);
    const bool greyed = lastMode > kFilterModeNP;
    const std::vector<std::pair<int, bool>> last(ui.mDisabled.end() - 3, ui.mDisabled.end());
    EXPECT_EQ(last, (std::vector<std::pair<int, bool>>{
                        {kQuality, greyed}, {kAutoGain, greyed}, {kLimitFreq, greyed}}))
        << "last mode " << lastMode;
    plug->DetachUI();
    processor->setProcessing(0);
    component->terminate();
  }
}

} // namespace
