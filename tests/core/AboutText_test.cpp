// The About text of a running instance: its lines, the host and channel facts it reports, and
// that it is shown only in an open editor.
#include "core/AboutText.h"
#include "core/CorvelV2.h"
#include "tests/support/FakeEditorUI.h"
#include "tests/support/ProcessBuffers.h"
#include "tools/ComponentHandler.h"
#include "tools/HostApplication.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct PlugDeleter
{
  void operator()(CorvelV2* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};
using PlugPtr = std::unique_ptr<CorvelV2, PlugDeleter>;

std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  return lines;
}

class AboutText : public testing::Test
{
protected:
  void Start(const char* hostName, double sampleRate, int blockSize)
  {
    mHost = std::make_unique<corvelhost::HostApplication>(hostName);
    ASSERT_EQ(mPlug->initialize(static_cast<vst3::IHostApplication*>(mHost.get())), vst3::kResultOk);
    static_cast<vst3::IEditController*>(mPlug.get())->setComponentHandler(&mHandler);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample64, blockSize, sampleRate};
    ASSERT_EQ(static_cast<vst3::IAudioProcessor*>(mPlug.get())->setupProcessing(&setup), vst3::kResultOk);
  }
  void TearDown() override
  {
    mPlug->DetachUI();
    static_cast<vst3::IComponent*>(mPlug.get())->terminate();
  }
  void SetParam(int idx, double plain)
  {
    const double normalized = mPlug->GetParam(idx)->ToNormalized(plain);
    static_cast<vst3::IEditController*>(mPlug.get())->setParamNormalized(idx, normalized);
    mPlug->OnIdleTick(); // the latency reaches the host at the next idle step
  }

  std::unique_ptr<corvelhost::HostApplication> mHost;
  corvelhost::ComponentHandler mHandler;
  PlugPtr mPlug{new CorvelV2(InstanceInfo{})};
  FakeEditorUI mUI;
};

TEST_F(AboutText, ListsTheBuildFormatHostAndTimingOfTheInstance)
{
  Start("REAPER", 48000.0, 512);
  SetParam(kQuality, kQualityMedium); // "LP" at 1024: a latency of 1536 samples
  const std::vector<std::string> lines = Lines(ComposeAboutText(*mPlug));
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[0], "Manufacturer: Orvanta");
  EXPECT_EQ(lines[1], "Plugin name: CorvelV2");
  EXPECT_EQ(lines[2], "Version: 2.3.12");
  // The compiler's date and time of the product's build (not of this test's: they differ across
  // midnight in an incremental build).
  EXPECT_TRUE(testing::Matches(testing::MatchesRegex(
      "Build date: (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3][0-9] [0-9]{4}"))(lines[3]))
      << lines[3];
  EXPECT_TRUE(testing::Matches(testing::MatchesRegex("Build time: [0-9][0-9]:[0-9][0-9]:[0-9][0-9]"))(lines[4]))
      << lines[4];
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "Format: VST3 x64 (LINUX, CAIRO, X11)");
  EXPECT_EQ(lines[7], "Host: Reaper");
  EXPECT_EQ(lines[8], "Channels: 0-0 (2-2)"); // nothing processed yet: no channel connected
  EXPECT_EQ(lines[9], "Plugin delay: 1536 smp (32.0 ms)");
  EXPECT_EQ(lines[10], "Sample Rate: 48000.00 Hz");
  EXPECT_EQ(lines[11], "Block Size: 512 smp");
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(lines[13], "Trademarks:");
  EXPECT_EQ(lines[16], "AU: Apple Inc.");
}

// Processes one silent block with nChannels buffers on each side of the stereo bus.
void ProcessBlock(vst3::IAudioProcessor* processor, int nChannels)
{
  corveltest::ProcessBuffers<double> silence(nChannels, 64);
  silence.ProcessInPlace();
  vst3::ProcessData data = silence.Data(64);
  ASSERT_EQ(processor->process(&data), vst3::kResultOk);
}

TEST_F(AboutText, ReportsConnectedChannelsUnknownHostsAndNoDelay)
{
  Start("Some Host 9", 44100.0, 256);
  SetParam(kDAMode, kFilterModeZD);
  auto* processor = static_cast<vst3::IAudioProcessor*>(mPlug.get());
  processor->setProcessing(1);
  ProcessBlock(processor, 2);
  std::vector<std::string> lines = Lines(ComposeAboutText(*mPlug));
  EXPECT_EQ(lines[7], "Host: Unknown");
  EXPECT_EQ(lines[8], "Channels: 2-2 (2-2)");
  EXPECT_EQ(lines[9], "Plugin delay: 0 smp (0.0 ms)");
  EXPECT_EQ(lines[10], "Sample Rate: 44100.00 Hz");

  ProcessBlock(processor, 1); // a mono connection of the stereo instance
  lines = Lines(ComposeAboutText(*mPlug));
  EXPECT_EQ(lines[8], "Channels: 1-1 (2-2)");
}

TEST_F(AboutText, IsShownOnlyInAnAttachedEditor)
{
  Start("corvel-host", 48000.0, 512);
  BuildAboutText(*mPlug); // no editor: nothing to show, nothing changes
  mPlug->AttachUI(&mUI);
  BuildAboutText(*mPlug);
  ASSERT_EQ(mUI.mMessageBoxes.size(), 1u);
  EXPECT_EQ(mUI.mMessageBoxes[0], "About: " + ComposeAboutText(*mPlug));
}
} // namespace
