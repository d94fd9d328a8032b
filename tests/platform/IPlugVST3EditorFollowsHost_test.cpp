// The plug-in base between the host and an open editor: values that arrive only through process()
// reach the editor's controls at the next idle step (and are not sent back to the host), and the
// editor's gestures reach the host as one beginEdit, the values, and one endEdit.
#include "platform/framework/IPlugVST3.h"
#include "tests/support/FakeEditorUI.h"
#include "tools/ComponentHandler.h"
#include "tools/HostApplication.h"
#include "tools/ParameterChanges.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Edit = corvelhost::ComponentHandler::Edit;

Config TwoParamConfig()
{
  Config config;
  config.nParams = 2;
  config.nPresets = 1;
  config.channelIOStr = "2-2";
  return config;
}

class TwoParamPlugin : public IPlugVST3
{
public:
  TwoParamPlugin() : IPlugVST3(InstanceInfo{}, TwoParamConfig())
  {
    GetParam(0)->InitDouble("Level", 0.5, 0.0, 1.0, 0.001);
    GetParam(1)->InitEnum("Mode", 0, 3, "", 0, "", {"A", "B", "C"});
  }
};

struct Releaser
{
  void operator()(TwoParamPlugin* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};

class EditorFollowsHost : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(mPlug->initialize(mHost.Context()), vst3::kResultOk);
    mPlug->setComponentHandler(&mHandler);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kFrames, 48000.0};
    ASSERT_EQ(mPlug->setupProcessing(&setup), vst3::kResultOk);
  }
  void TearDown() override { mPlug->terminate(); }

  // One block of silence carrying the changes (one point each), as a host's audio thread sends it.
  void ProcessWith(const std::vector<std::pair<vst3::ParamID, double>>& values)
  {
    corvelhost::ParameterChanges changes;
    for (const auto& [id, value] : values)
      changes.Add(id, 0, value);
    std::vector<float> left(kFrames), right(kFrames);
    float* channels[2] = {left.data(), right.data()};
    vst3::AudioBusBuffers in{}, out{};
    in.numChannels = out.numChannels = 2;
    in.channelBuffers32 = out.channelBuffers32 = channels;
    vst3::ProcessData data{};
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = kFrames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = &changes;
    ASSERT_EQ(mPlug->process(&data), vst3::kResultOk);
  }

  // The value each parameter was last shown with.
  static std::map<int, double> LastShown(const FakeEditorUI& ui)
  {
    std::map<int, double> shown;
    for (const FakeEditorUI::SentValue& sent : ui.mSent)
    {
      EXPECT_TRUE(sent.normalized);
      shown[sent.paramIdx] = sent.value;
    }
    return shown;
  }

  static constexpr int kFrames = 64;
  corvelhost::HostApplication mHost{"test host"};
  corvelhost::ComponentHandler mHandler;
  std::unique_ptr<TwoParamPlugin, Releaser> mPlug{new TwoParamPlugin()};
};

TEST_F(EditorFollowsHost, ValuesFromProcessReachTheOpenEditorAtTheNextIdleStepOnly)
{
  // Before the editor opens nothing is kept for it: the opening shows the values as they are.
  ProcessWith({{0, 0.9}});
  FakeEditorUI ui;
  mPlug->AttachUI(&ui);
  mPlug->OnIdleTick();
  EXPECT_TRUE(ui.mSent.empty());

  ProcessWith({{0, 0.8}, {1, 1.0}});
  EXPECT_TRUE(ui.mSent.empty()) << "the audio thread touched the editor";
  mPlug->OnIdleTick();
  EXPECT_EQ(LastShown(ui), (std::map<int, double>{{0, 0.8}, {1, 1.0}}));
  EXPECT_EQ(ui.mSent.size(), 2u);
  // Shown, not reported back: the host set them.
  EXPECT_TRUE(mHandler.Edits().empty());
  ui.mSent.clear();
  mPlug->OnIdleTick();
  EXPECT_TRUE(ui.mSent.empty()) << "each value is shown once";

  // Values processed while the editor is closed do not reach the next one.
  mPlug->DetachUI();
  ProcessWith({{0, 0.1}});
  FakeEditorUI next;
  mPlug->AttachUI(&next);
  mPlug->OnIdleTick();
  EXPECT_TRUE(next.mSent.empty());
  mPlug->DetachUI();
}

TEST_F(EditorFollowsHost, BlocksThatOutrunTheIdleStepsStillLeaveEveryLastValueShown)
{
  FakeEditorUI ui;
  mPlug->AttachUI(&ui);
  // One change of "Mode", then far more blocks of "Level" than the queue holds before the editor's
  // next idle step: "Mode"'s value was pushed out of the queue, and still shows.
  ProcessWith({{1, 0.5}});
  for (int block = 1; block <= 2000; ++block)
    ProcessWith({{0, block / 2000.0}});
  mPlug->OnIdleTick();
  EXPECT_EQ(LastShown(ui), (std::map<int, double>{{0, 1.0}, {1, 0.5}}));
  mPlug->DetachUI();
}

TEST_F(EditorFollowsHost, AGestureReachesTheHostAsOneBeginValuesAndOneEnd)
{
  struct Step
  {
    enum
    {
      kBegin,
      kValue,
      kEnd
    } what;
    int paramIdx;
  };
  struct Case
  {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"a drag",
       {{Step::kBegin, 0}, {Step::kValue, 0}, {Step::kValue, 0}, {Step::kEnd, 0}},
       {"begin 0", "perform 0", "perform 0", "end 0"}},
      {"a gesture without a value", {{Step::kBegin, 0}, {Step::kEnd, 0}}, {"begin 0", "end 0"}},
      {"a value outside any gesture", {{Step::kValue, 1}}, {"begin 1", "perform 1", "end 1"}},
      {"nested gestures of one parameter",
       {{Step::kBegin, 0},
        {Step::kBegin, 0},
        {Step::kValue, 0},
        {Step::kEnd, 0},
        {Step::kValue, 0},
        {Step::kEnd, 0}},
       {"begin 0", "perform 0", "perform 0", "end 0"}},
      {"gestures of two parameters at once",
       {{Step::kBegin, 0}, {Step::kBegin, 1}, {Step::kValue, 1}, {Step::kEnd, 0}, {Step::kEnd, 1}},
       {"begin 0", "begin 1", "perform 1", "end 0", "end 1"}},
      {"an end without a begin, and parameters that do not exist",
       {{Step::kEnd, 0}, {Step::kBegin, 7}, {Step::kEnd, 7}, {Step::kBegin, -1}},
       {}},
  };
  const char* kinds[] = {"begin ", "perform ", "end "};
  for (const Case& c : cases)
  {
    mHandler.Clear();
    for (const Step& step : c.steps)
      if (step.what == Step::kBegin)
        mPlug->BeginInformHostOfParamChangeFromUI(step.paramIdx);
      else if (step.what == Step::kEnd)
        mPlug->EndInformHostOfParamChangeFromUI(step.paramIdx);
      else
        mPlug->SetParameterValueFromUI(step.paramIdx, 0.5, false);
    std::vector<std::string> heard;
    for (const Edit& edit : mHandler.Edits())
      heard.push_back(kinds[edit.kind] + std::to_string(edit.id));
    EXPECT_EQ(heard, c.heard) << c.what;
  }
}

} // namespace
