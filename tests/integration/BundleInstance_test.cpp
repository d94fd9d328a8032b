// A CorvelV2 object created from the bundle and driven only through its VST 3 interfaces: its
// parameters as the edit controller lists them, its buses, processing in 32 and 64 bit, the idle timer
// on the host's run loop, and result codes for bad arguments.
#include "platform/vst3sdk/IPlugView.h"
#include "platform/vst3sdk/IRunLoop.h"
#include "platform/vst3sdk/StringConvert.h"
#include "tests/support/ProcessBuffers.h"
#include "tools/ComponentHandler.h"
#include "tools/HostApplication.h"
#include "tools/MemoryStream.h"
#include "tools/PluginInstance.h"
#include "tools/Vst3Module.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace
{

// The audio module class, given as four 32-bit words; these are the same digits the factory test
// compares as text.
const vst3::FUID kAudioModuleClass(0xF2AEE70D, 0x00DE4F4E, 0x4F565241, 0x4F563530);

class BundleInstance : public testing::Test
{
protected:
  // Loads the module, creates the audio module class from its factory and initializes it with the
  // host's context. Any failure stops the test before its body runs.
  void SetUp() override
  {
    std::string error;
    mModule = corvelhost::Vst3Module::Load(CORVEL_BUNDLE_PATH, error);
    ASSERT_TRUE(mModule) << error;
    mInstance = corvelhost::PluginInstance::Create(mModule->Factory(), kAudioModuleClass, error);
    ASSERT_TRUE(mInstance) << error;
    ASSERT_EQ(mInstance->Initialize(mHost.Context()), vst3::kResultOk);
  }
  // The instance goes first: its objects' code lives in the module, so releasing them after
  // unloading would call into unmapped code.
  void TearDown() override
  {
    mInstance.reset();
    mModule.reset();
  }

  vst3::IComponent* Component() { return mInstance->Component(); }
  vst3::IAudioProcessor* Processor() { return mInstance->Processor(); }
  vst3::IEditController* Controller() { return mInstance->Controller(); }

  // The host application whose context the instance receives; tests read its timer count and its
  // reference count to see what the instance left registered or held.
  corvelhost::HostApplication mHost{"corvel-host"};
  std::unique_ptr<corvelhost::Vst3Module> mModule;
  std::unique_ptr<corvelhost::PluginInstance> mInstance;
};

struct ListedParam
{
  vst3::ParamID id;
  const char* title;
  const char* units;
  bool automatable;
  int stepCount;
  double minPlain, maxPlain, defaultPlain;
  std::vector<const char*> texts;
};

// Names each table row by its title in gtest's output instead of a byte dump of the struct.
void PrintTo(const ListedParam& p, std::ostream* os)
{
  *os << p.title;
}

class ListedParameters : public BundleInstance, public testing::WithParamInterface<ListedParam>
{
};

TEST_P(ListedParameters, AsTheEditControllerReportsThem)
{
  const ListedParam& expected = GetParam();
  const std::vector<corvelhost::ParamDescription> params = mInstance->DescribeParameters();
  // Fifteen table rows plus the host bypass that the controller lists last.
  ASSERT_EQ(params.size(), 16u);
  // Indexing by id relies on DescribeParameters returning the table's parameters in id order from
  // 0.
  const corvelhost::ParamDescription& param = params[expected.id];
  EXPECT_EQ(param.info.id, expected.id);
  EXPECT_EQ(param.title, expected.title);
  EXPECT_EQ(vst3::Utf16ToUtf8(param.info.shortTitle, 128), expected.title);
  EXPECT_EQ(param.units, expected.units);
  EXPECT_EQ((param.info.flags & vst3::ParameterInfo::kCanAutomate) != 0, expected.automatable);
  // No parameter in the table carries the bypass flag, not even "ByPass"; only the extra last
  // parameter does.
  EXPECT_EQ((param.info.flags & vst3::ParameterInfo::kIsBypass), 0);
  // The list flag is expected exactly where the table gives step texts, so continuous parameters
  // must not carry it.
  EXPECT_EQ((param.info.flags & vst3::ParameterInfo::kIsList) != 0, !expected.texts.empty());
  EXPECT_EQ(param.info.stepCount, expected.stepCount);
  EXPECT_EQ(param.info.unitId, 0);
  EXPECT_DOUBLE_EQ(param.minPlain, expected.minPlain);
  EXPECT_DOUBLE_EQ(param.maxPlain, expected.maxPlain);
  EXPECT_NEAR(param.defaultPlain, expected.defaultPlain, 1e-9);
  ASSERT_EQ(param.stepTexts.size(), expected.texts.size());
  for (size_t k = 0; k < expected.texts.size(); ++k)
    EXPECT_EQ(param.stepTexts[k].second, expected.texts[k]);
  // The current value is the default.
  EXPECT_NEAR(Controller()->getParamNormalized(expected.id), param.info.defaultNormalizedValue, 1e-12);
}

const std::vector<const char*> kOffOn = {"Off", "On"};
const std::vector<const char*> kChannelModes = {"Stereo", "Left", "Right", "Mid", "Side"};

INSTANTIATE_TEST_SUITE_P(
    Table, ListedParameters,
    testing::Values(ListedParam{0, "GUI Scale", "", false, 0, 0.5, 3.0, 1.0, {}},
                    ListedParam{1, "ByPass", "", true, 1, 0, 1, 0, kOffOn},
                    ListedParam{2, "Toggle Tooltips", "", false, 1, 0, 1, 1, kOffOn},
                    ListedParam{3, "Quality", "", false, 4, 0, 4, 0, {"Low", "Eco", "Medium", "High", "Max"}},
                    ListedParam{4, "Slope", "%", true, 0, 0, 100, 50, {}},
                    ListedParam{5, "Center Frequency", "Hz", true, 0, 10, 22000, 1000, {}},
                    ListedParam{6, "Clip Protection", "", true, 1, 0, 1, 1, kOffOn},
                    ListedParam{7, "Unit Gain", "", true, 1, 0, 1, 0, kOffOn},
                    ListedParam{8, "Limit Spectrum", "", true, 1, 0, 1, 0, kOffOn},
                    ListedParam{9, "Channel Mode", "", true, 4, 0, 4, 0, kChannelModes},
                    ListedParam{10, "Monitor Mode", "", true, 4, 0, 4, 0, kChannelModes},
                    ListedParam{11, "Mix", "%", true, 0, 0, 100, 100, {}},
                    ListedParam{12, "Gain", "dB", true, 0, -24, 24, 0, {}},
                    ListedParam{13, "Filter Mode", "", true, 2, 0, 2, 0, {"LP", "NP", "ZD"}},
                    ListedParam{14, "Online Update Check", "", false, 1, 0, 1, 1, kOffOn}));

// The sixteenth parameter is a host bypass with an id of its own, apart from the table's 0 to 14;
// it must take a value and read it back.
TEST_F(BundleInstance, TheHostBypassComesLastFlaggedAsTheBypass)
{
  ASSERT_EQ(Controller()->getParameterCount(), 16);
  vst3::ParameterInfo info{};
  ASSERT_EQ(Controller()->getParameterInfo(15, &info), vst3::kResultOk);
  EXPECT_NE(info.flags & vst3::ParameterInfo::kIsBypass, 0);
  EXPECT_NE(info.flags & vst3::ParameterInfo::kCanAutomate, 0);
  EXPECT_EQ(info.stepCount, 1);
  EXPECT_EQ(info.defaultNormalizedValue, 0.0);
  for (int i = 0; i < 15; ++i)
    EXPECT_NE(info.id, static_cast<vst3::ParamID>(i));
  EXPECT_EQ(Controller()->setParamNormalized(info.id, 1.0), vst3::kResultOk);
  EXPECT_EQ(Controller()->getParamNormalized(info.id), 1.0);
}

TEST_F(BundleInstance, CentreFrequencyMidpointIsOnItsCurve)
{
  // The midpoint maps to 1384.375 Hz, far below the linear midpoint of 10 + 0.5 × 21990 = 11005
  // Hz. Its text is shown in whole hertz.
  EXPECT_DOUBLE_EQ(Controller()->normalizedParamToPlain(5, 0.5), 1384.375);
  EXPECT_NEAR(Controller()->plainParamToNormalized(5, 1384.375), 0.5, 1e-12);
  EXPECT_EQ(mInstance->ParamText(5, 0.5), "1384");
}

struct TypedValue
{
  vst3::ParamID id;
  const char* typed;
  double plain;
};

// Names each case by id and typed text in gtest's output.
void PrintTo(const TypedValue& v, std::ostream* os)
{
  *os << v.id << " \"" << v.typed << '"';
}

class TextToValue : public BundleInstance, public testing::WithParamInterface<TypedValue>
{
};

TEST_P(TextToValue, GoesThroughTheParameter)
{
  // 128 UTF-16 units, the size of a String128.
  std::vector<vst3::char16> text(128);
  vst3::Utf8ToUtf16(GetParam().typed, text.data(), 128);
  // Starts outside the 0 to 1 range, so a call that left it unwritten would fail the check below.
  vst3::ParamValue normalized = -1;
  ASSERT_EQ(Controller()->getParamValueByString(GetParam().id, text.data(), &normalized), vst3::kResultOk);
  EXPECT_NEAR(Controller()->normalizedParamToPlain(GetParam().id, normalized), GetParam().plain, 1e-9);
}

// "1k5" reads as 1500 Hz, and "50k" is clamped to the 22000 Hz top. On a list parameter the step
// texts are matched: "On" gives 1, while the digit "1" is expected to give 0. Gain takes a signed
// decimal.
INSTANTIATE_TEST_SUITE_P(Texts, TextToValue,
                         testing::Values(TypedValue{5, "1k5", 1500}, TypedValue{5, "50k", 22000},
                                         TypedValue{6, "On", 1}, TypedValue{6, "1", 0},
                                         TypedValue{9, "Side", 4}, TypedValue{13, "ZD", 2},
                                         TypedValue{12, "-3.25", -3.25}, TypedValue{0, "2", 2.0}));

TEST_F(BundleInstance, ValueTextsOfTheContinuousParameters)
{
  // GUI Scale: 0.5 + 0.2 × 2.5 = 1.0, shown with two decimals.
  EXPECT_EQ(mInstance->ParamText(0, 0.2), "1.00");
  // Gain: -24 + 0.75 × 48 = 12 dB, shown with one decimal.
  EXPECT_EQ(mInstance->ParamText(12, 0.75), "12.0");
  // Slope and Mix are shown as whole percentages: 0.5 × 100 and 1.0 × 100.
  EXPECT_EQ(mInstance->ParamText(4, 0.5), "50");
  EXPECT_EQ(mInstance->ParamText(11, 1.0), "100");
}

TEST_F(BundleInstance, SettingAParameterIsReadBack)
{
  EXPECT_EQ(Controller()->setParamNormalized(12, 0.75), vst3::kResultOk);
  EXPECT_DOUBLE_EQ(Controller()->getParamNormalized(12), 0.75);
  // Quality has 4 steps, so 0.6 is plain 2.4, stored as step 2, which reads back as 2 / 4 = 0.5.
  EXPECT_EQ(Controller()->setParamNormalized(3, 0.6), vst3::kResultOk); // steps: 0.6 of 4 -> 2 ("Medium")
  EXPECT_DOUBLE_EQ(Controller()->getParamNormalized(3), 0.5);
}

TEST_F(BundleInstance, OneStereoBusEachWay)
{
  const std::vector<corvelhost::BusDescription> buses = mInstance->DescribeBuses();
  ASSERT_EQ(buses.size(), 2u);
  EXPECT_EQ(Component()->getBusCount(vst3::kEvent, vst3::kInput), 0);
  const char* names[2] = {"Input 1 (1-2)", "Output 1 (1-2)"};
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(buses[i].direction, i == 0 ? vst3::kInput : vst3::kOutput);
    EXPECT_EQ(buses[i].name, names[i]);
    EXPECT_EQ(buses[i].info.channelCount, 2);
    EXPECT_EQ(buses[i].info.busType, vst3::kMain);
    EXPECT_EQ(buses[i].info.flags, vst3::BusInfo::kDefaultActive);
    EXPECT_EQ(buses[i].arrangement, vst3::Speakers::kStereo);
  }
  vst3::SpeakerArrangement stereo = vst3::Speakers::kStereo;
  // A stereo input with a stereo output is accepted with kResultTrue.
  EXPECT_EQ(Processor()->setBusArrangements(&stereo, 1, &stereo, 1), vst3::kResultTrue);
  // Zero inputs are refused with kResultFalse, not an error code.
  EXPECT_EQ(Processor()->setBusArrangements(&stereo, 0, &stereo, 1), vst3::kResultFalse);
  EXPECT_EQ(Component()->activateBus(vst3::kAudio, vst3::kInput, 0, 1), vst3::kResultOk);
}

TEST_F(BundleInstance, ProcessorAndControllerAreOneObject)
{
  // kNotImplemented, even for a null argument, since no separate controller class exists to name.
  EXPECT_EQ(Component()->getControllerClassId(nullptr), vst3::kNotImplemented);
  void* obj = nullptr;
  ASSERT_EQ(Component()->queryInterface(vst3::IProcessContextRequirements::kIid.bytes, &obj),
            vst3::kResultOk);
  auto* requirements = static_cast<vst3::IProcessContextRequirements*>(obj);
  EXPECT_EQ(requirements->getProcessContextRequirements(), 0u);
  requirements->release();
  // Asking the controller for IComponent returns the same object. queryInterface added a
  // reference, which the release below gives back.
  ASSERT_EQ(Controller()->queryInterface(vst3::IComponent::kIid.bytes, &obj), vst3::kResultOk);
  EXPECT_EQ(obj, Component());
  static_cast<vst3::IComponent*>(obj)->release();
  // The editor's view, and no view of any other name.
  vst3::IPlugView* view = Controller()->createView("editor");
  ASSERT_NE(view, nullptr);
  view->release();
  EXPECT_EQ(Controller()->createView("other"), nullptr);
  EXPECT_EQ(Controller()->createView(nullptr), nullptr);
  EXPECT_EQ(Processor()->getLatencySamples(), 0u);
  EXPECT_EQ(Processor()->getTailSamples(), 0u);
  EXPECT_EQ(Processor()->canProcessSampleSize(vst3::kSample32), vst3::kResultTrue);
  EXPECT_EQ(Processor()->canProcessSampleSize(vst3::kSample64), vst3::kResultTrue);
  // 2 is neither the 32-bit nor the 64-bit symbolic size.
  EXPECT_EQ(Processor()->canProcessSampleSize(2), vst3::kResultFalse);
}

// "ZD" with a flat slope keeps the signal: the block arrives, in 32 or 64 bit, out of place or in
// place, as it went in (up to the rounding of the filter sections).
template <class Sample>
void ExpectFlatZeroLatencyPath(vst3::IAudioProcessor* processor, vst3::int32 sampleSize)
{
  // Blocks of up to 64 samples at 48 kHz; the process calls below use 48 of them.
  vst3::ProcessSetup setup{vst3::kRealtime, sampleSize, 64, 48000.0};
  ASSERT_EQ(processor->setupProcessing(&setup), vst3::kResultOk);
  ASSERT_EQ(processor->setProcessing(1), vst3::kResultOk);
  corveltest::ProcessBuffers<Sample> buffers(2, 64);
  std::vector<Sample>&inL = buffers.in[0], &inR = buffers.in[1], &outL = buffers.out[0],
  &outR = buffers.out[1];
  // The value 9 marks the output, so the check after processing shows whether anything was written
  // past the 48-sample block.
  outL.assign(64, 9);
  outR.assign(64, 9);
  for (int i = 0; i < 64; ++i)
  {
    // Amplitude 0.5 keeps the test signal below the clip protection's threshold, so the output
    // should match the input.
    inL[i] = static_cast<Sample>(0.5 * std::sin(0.1 * i)); // below the clip protection's 0.99
    inR[i] = static_cast<Sample>(-0.5 * std::cos(0.2 * i));
  }
  const std::vector<Sample> originalL = inL, originalR = inR;
  // Only 48 of the 64 samples are handed to the processor.
  vst3::ProcessData data = buffers.Data(48);
  ASSERT_EQ(data.symbolicSampleSize, sampleSize);
  ASSERT_EQ(processor->process(&data), vst3::kResultOk);
  // Single precision keeps about seven digits, hence the looser tolerance for float.
  const double tolerance = sizeof(Sample) == 4 ? 1e-6 : 1e-12;
  for (int i = 0; i < 48; ++i)
  {
    EXPECT_NEAR(outL[i], inL[i], tolerance);
    EXPECT_NEAR(outR[i], inR[i], tolerance);
  }
  EXPECT_EQ(outL[48], 9); // nothing past the block

  // In place, and a flush call without buffers.
  buffers.ProcessInPlace();
  // After ProcessInPlace the outputs are the input arrays, so the result is checked against the
  // copies made before the first call.
  EXPECT_EQ(processor->process(&data), vst3::kResultOk);
  for (int i = 0; i < 48; ++i)
  {
    EXPECT_NEAR(inL[i], originalL[i], tolerance);
    EXPECT_NEAR(inR[i], originalR[i], tolerance);
  }
  // A default ProcessData carries no samples and no buffers; only the sample size is set to match
  // the setup.
  vst3::ProcessData flush{};
  flush.symbolicSampleSize = sampleSize;
  EXPECT_EQ(processor->process(&flush), vst3::kResultOk);
  // Processing is stopped so the next call of this helper can run setupProcessing again.
  EXPECT_EQ(processor->setProcessing(0), vst3::kResultOk);
}

TEST_F(BundleInstance, AudioIsProcessedIn32And64BitOutOfPlaceAndInPlace)
{
  // Normalized 1.0 is step 2 of Filter Mode's three, "ZD".
  ASSERT_EQ(Controller()->setParamNormalized(13, 1.0), vst3::kResultOk); // "Filter Mode" ZD
  ExpectFlatZeroLatencyPath<float>(Processor(), vst3::kSample32);
  ExpectFlatZeroLatencyPath<double>(Processor(), vst3::kSample64);
}

TEST_F(BundleInstance, IdleTimerRunsOnTheHostsRunLoopAndGoesWithTheObject)
{
  // Initializing the instance registered one timer with the host.
  EXPECT_EQ(mHost.NumTimers(), 1);
  // Waits up to ten seconds for two ticks from the idle timer.
  EXPECT_TRUE(mHost.RunTicks(2, std::chrono::seconds(10))) << "the idle timer did not tick twice";
  // Terminate removes the timer, even before the object goes away.
  mInstance->Terminate();
  EXPECT_EQ(mHost.NumTimers(), 0);
  mInstance.reset();
  EXPECT_EQ(mHost.NumTimers(), 0);
  // The test's own reference is the only one left, so the instance released every reference it
  // took on the host.
  EXPECT_EQ(mHost.RefCount(), 1u);
}

TEST_F(BundleInstance, ComponentHandlerReferencesAreBalanced)
{
  corvelhost::ComponentHandler handler;
  EXPECT_EQ(Controller()->setComponentHandler(&handler), vst3::kResultOk);
  // The test's own reference plus the one the controller took.
  EXPECT_EQ(handler.RefCount(), 2u);
  // Passing null releases the handler that was held.
  EXPECT_EQ(Controller()->setComponentHandler(nullptr), vst3::kResultOk);
  EXPECT_EQ(handler.RefCount(), 1u);
  Controller()->setComponentHandler(&handler);
  // Destroying the instance while a handler is still set must also release it.
  mInstance.reset();
  EXPECT_EQ(handler.RefCount(), 1u);
}

TEST_F(BundleInstance, BadArgumentsGetResultCodesNotCrashes)
{
  vst3::BusInfo bus{};
  EXPECT_EQ(Component()->getBusInfo(vst3::kAudio, vst3::kInput, 0, nullptr), vst3::kInvalidArgument);
  // Only one input bus exists, so index 1 is past the end.
  EXPECT_EQ(Component()->getBusInfo(vst3::kAudio, vst3::kInput, 1, &bus), vst3::kInvalidArgument);
  EXPECT_EQ(Component()->getBusInfo(vst3::kAudio, vst3::kInput, -1, &bus), vst3::kInvalidArgument);
  // 7 is not a bus direction.
  EXPECT_EQ(Component()->getBusInfo(vst3::kAudio, 7, 0, &bus), vst3::kInvalidArgument);
  // No event input bus exists, so index 0 is already out of range.
  EXPECT_EQ(Component()->getBusInfo(vst3::kEvent, vst3::kInput, 0, &bus), vst3::kInvalidArgument);
  // An unknown media type gives a count of zero, not an error.
  EXPECT_EQ(Component()->getBusCount(9, vst3::kInput), 0);
  EXPECT_EQ(Component()->activateBus(vst3::kAudio, vst3::kOutput, 3, 1), vst3::kInvalidArgument);
  EXPECT_EQ(Component()->setState(nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(Component()->getState(nullptr), vst3::kInvalidArgument);
  // A non-null marker, so the next check proves a failed queryInterface clears its out-pointer.
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(Component()->queryInterface(nullptr, &obj), vst3::kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(Component()->queryInterface(vst3::IComponent::kIid.bytes, nullptr), vst3::kInvalidArgument);
  // The component does not implement the host's run-loop interface.
  EXPECT_EQ(Component()->queryInterface(vst3::IRunLoop::kIid.bytes, &obj), vst3::kNoInterface);

  vst3::SpeakerArrangement arrangement = 0;
  EXPECT_EQ(Processor()->setBusArrangements(nullptr, 1, &arrangement, 1), vst3::kInvalidArgument);
  EXPECT_EQ(Processor()->setBusArrangements(&arrangement, -1, &arrangement, 1), vst3::kInvalidArgument);
  EXPECT_EQ(Processor()->getBusArrangement(vst3::kInput, 0, nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(Processor()->getBusArrangement(vst3::kOutput, 5, &arrangement), vst3::kInvalidArgument);
  EXPECT_EQ(Processor()->setupProcessing(nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(Processor()->process(nullptr), vst3::kInvalidArgument);
  vst3::ProcessData negative{};
  negative.numSamples = -5;
  EXPECT_EQ(Processor()->process(&negative), vst3::kInvalidArgument);
  vst3::AudioBusBuffers nullBuffers{};
  // Two channels are claimed, but no channel pointers are given. The processor is expected to
  // return kResultOk for such a call rather than an error.
  nullBuffers.numChannels = 2; // channel pointers missing altogether
  vst3::ProcessData missing{};
  missing.numSamples = 16;
  missing.numOutputs = missing.numInputs = 1;
  missing.inputs = missing.outputs = &nullBuffers;
  EXPECT_EQ(Processor()->process(&missing), vst3::kResultOk);

  vst3::ParameterInfo info{};
  // Index 16 is one past the sixteen parameters.
  EXPECT_EQ(Controller()->getParameterInfo(16, &info), vst3::kInvalidArgument);
  EXPECT_EQ(Controller()->getParameterInfo(-1, &info), vst3::kInvalidArgument);
  EXPECT_EQ(Controller()->getParameterInfo(0, nullptr), vst3::kInvalidArgument);
  vst3::String128 text = {};
  EXPECT_EQ(Controller()->getParamStringByValue(99, 0.5, text), vst3::kInvalidArgument);
  EXPECT_EQ(Controller()->getParamStringByValue(0, 0.5, nullptr), vst3::kInvalidArgument);
  // A NaN value is refused here, and also when setting at 936.
  EXPECT_EQ(Controller()->getParamStringByValue(0, std::nan(""), text), vst3::kInvalidArgument);
  vst3::ParamValue value = 0;
  EXPECT_EQ(Controller()->getParamValueByString(0, nullptr, &value), vst3::kInvalidArgument);
  EXPECT_EQ(Controller()->getParamValueByString(0, text, nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(Controller()->getParamValueByString(99, text, &value), vst3::kInvalidArgument);
  EXPECT_EQ(Controller()->setParamNormalized(99, 0.5), vst3::kInvalidArgument);
  EXPECT_EQ(Controller()->setParamNormalized(5, std::nan("")), vst3::kInvalidArgument);
  // An unknown id reads 0 and does not fail.
  EXPECT_EQ(Controller()->getParamNormalized(99), 0.0);
  // For an unknown id, the normalized value passes through unchanged.
  EXPECT_EQ(Controller()->normalizedParamToPlain(99, 0.25), 0.25);
  EXPECT_EQ(Controller()->setComponentState(nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(Controller()->setControllerState(nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(Controller()->getControllerState(nullptr), vst3::kInvalidArgument);
  // Out-of-range normalised values are clamped, not stored as they are.
  EXPECT_EQ(Controller()->setParamNormalized(11, 7.0), vst3::kResultOk);
  EXPECT_EQ(Controller()->getParamNormalized(11), 1.0);
}

} // namespace
