// The component state through the bundle, as a DAW saves and restores a project: round trips,
// streams cut short or failing, foreign states, and projects of the product's VST 2 edition.
#include "platform/vst3sdk/IGainReductionInfo.h"
#include "tests/support/FaultyStream.h"
#include "tests/support/TempDataHome.h"
#include "tests/support/Vst2Bank.h"
#include "tools/HostApplication.h"
#include "tools/MemoryStream.h"
#include "tools/PluginInstance.h"
#include "tools/Vst3Module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace
{
using corveltest::Bytes;

// The class ID asked of the factory for every instance; the CLI test's info output lists this same
// ID as the audio module class.
const vst3::FUID kAudioModuleClass(0xF2AEE70D, 0x00DE4F4E, 0x4F565241, 0x4F563530);
constexpr vst3::ParamID kHostBypassId = 0x62706173; // 'bpas'
// Parameters 0 to 14 are addressed by index in Values and ChangedState, while the host bypass has
// its own ID, so Values returns 16 entries with the bypass always last.
constexpr int kNumParams = 15;

class BundleState : public testing::Test
{
protected:
  // The bundle is loaded before each test; a failed load stops the test before any instance is
  // created.
  void SetUp() override
  {
    std::string error;
    mModule = corvelhost::Vst3Module::Load(CORVEL_BUNDLE_PATH, error);
    ASSERT_TRUE(mModule) << error;
  }

  // A new, initialised instance whose host offers the given name.
  std::unique_ptr<corvelhost::PluginInstance> NewInstance(const std::string& hostName = "corvel-host")
  {
    // The host is kept in mHosts so the context passed to Initialize lives as long as the fixture
    // rather than ending with this call.
    mHosts.push_back(std::make_unique<corvelhost::HostApplication>(hostName));
    std::string error;
    auto instance = corvelhost::PluginInstance::Create(mModule->Factory(), kAudioModuleClass, error);
    EXPECT_TRUE(instance) << error;
    // Initialize is skipped when creation failed; the failure has already been recorded and the
    // null pointer is returned.
    if (instance)
    {
      EXPECT_EQ(instance->Initialize(mHosts.back()->Context()), vst3::kResultOk);
    }
    return instance;
  }

  // Normalized values in ParamID order, the bypass appended last; tests drop the last entry to
  // compare only the 15 parameters, or check back() for the bypass alone.
  static std::vector<double> Values(const corvelhost::PluginInstance& instance)
  {
    std::vector<double> values;
    for (vst3::ParamID id = 0; id < kNumParams; ++id)
      values.push_back(instance.Controller()->getParamNormalized(id));
    values.push_back(instance.Controller()->getParamNormalized(kHostBypassId));
    return values;
  }

  // The state goes into a fresh memory stream; a failing getState is recorded but its bytes are
  // still returned.
  static Bytes Save(const corvelhost::PluginInstance& instance)
  {
    corvelhost::MemoryStream stream;
    EXPECT_EQ(instance.Component()->getState(&stream), vst3::kResultOk);
    return stream.Bytes();
  }

  // The result is returned unchecked so tests can expect refusals as well as success.
  static vst3::tresult Load(const corvelhost::PluginInstance& instance, const Bytes& bytes)
  {
    corvelhost::MemoryStream stream(bytes);
    return instance.Component()->setState(&stream);
  }

  // A state in which every parameter and the host bypass differ from their defaults.
  Bytes ChangedState(std::vector<double>* values = nullptr)
  {
    auto instance = NewInstance();
    vst3::IEditController* controller = instance->Controller();
    // Indexed by ParamID; the round-trip test asserts the resulting values differ from a new
    // instance's defaults.
    const double normalized[kNumParams] = {0.6, 1.0, 0.0,  0.75, 0.8, 0.3, 0.0, 1.0,
                                           1.0, 0.5, 0.25, 0.42, 0.9, 1.0, 0.0};
    for (vst3::ParamID id = 0; id < kNumParams; ++id)
      controller->setParamNormalized(id, normalized[id]);
    controller->setParamNormalized(kHostBypassId, 1.0);
    // Captured before saving, so the caller gets exactly what the saved bytes should restore,
    // bypass included.
    if (values) *values = Values(*instance);
    return Save(*instance);
  }

  corveltest::TempDataHome mHome;
  std::vector<std::unique_ptr<corvelhost::HostApplication>> mHosts;
  std::unique_ptr<corvelhost::Vst3Module> mModule;
};

TEST_F(BundleState, ANewInstanceRestoresEveryParameterAndTheHostBypass)
{
  std::vector<double> saved;
  const Bytes bytes = ChangedState(&saved);
  // 36 bytes is the 32 bytes before the XML text plus the 4-byte bypass flag, the smallest
  // possible state.
  ASSERT_GE(bytes.size(), 36u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // A bypass of 1.0 is stored as a little-endian 32-bit 1.
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{1, 0, 0, 0})) << "the host bypass flag comes last";

  auto restored = NewInstance();
  const std::vector<double> defaults = Values(*restored);
  // Without this the final comparison could pass even if the restore applied nothing.
  ASSERT_NE(defaults, saved);
  EXPECT_EQ(Load(*restored, bytes), vst3::kResultOk);
  // The controller gets the same bytes through its own stream, as a host does; the stream used for
  // setState has already been read to its end.
  corvelhost::MemoryStream controllerStream(bytes);
  EXPECT_EQ(restored->Controller()->setComponentState(&controllerStream), vst3::kResultOk);
  EXPECT_EQ(Values(*restored), saved);
  // Identical bytes on a second save show that nothing is lost or reordered in the round trip.
  EXPECT_EQ(Save(*restored), bytes) << "saving again gives the same bytes";
}

TEST_F(BundleState, TheStateIsWrittenFromTheStreamsPosition)
{
  auto instance = NewInstance();
  corvelhost::MemoryStream stream(Bytes{'h', 'e', 'a', 'd', 'e', 'r', '!'});
  // With the stream positioned after its 7 bytes, getState must append there; writing from offset
  // 0 would overwrite the header and fail the 11-character check.
  stream.seek(0, vst3::IBStream::kIBSeekEnd, nullptr);
  ASSERT_EQ(instance->Component()->getState(&stream), vst3::kResultOk);
  EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().begin() + 11), "header!RIFF");
  EXPECT_EQ(instance->Component()->getState(nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(instance->Component()->setState(nullptr), vst3::kInvalidArgument);
}

// Whatever the cut, a restore applies the whole state or nothing of it, and never crashes.
TEST_F(BundleState, AStreamCutAnywhereAppliesAllOrNothing)
{
  std::vector<double> saved;
  const Bytes bytes = ChangedState(&saved);
  auto instance = NewInstance();
  const Bytes defaultState = Save(*instance);
  const std::vector<double> defaults = Values(*instance);
  int applied = 0;
  // n runs from 0 to the full size inclusive, so both the empty prefix and the whole state are
  // tried.
  for (size_t n = 0; n <= bytes.size(); ++n)
  {
    // Each cut starts from the defaults, so leftovers from the previous iteration cannot pass as
    // all or nothing.
    ASSERT_EQ(Load(*instance, defaultState), vst3::kResultOk);
    const vst3::tresult result = Load(*instance, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    const std::vector<double> values = Values(*instance);
    std::vector<double> withoutBypass(values.begin(), values.end() - 1);
    // The bypass is left out of both comparisons because the flag comes last and is read
    // separately from the parameters.
    const bool none = withoutBypass == std::vector<double>(defaults.begin(), defaults.end() - 1);
    const bool all = withoutBypass == std::vector<double>(saved.begin(), saved.end() - 1);
    EXPECT_TRUE(none || all) << "cut at " << n;
    if (all) ++applied;
    // Below 4 bytes not even the RIFF tag is complete; longer cuts are only checked for all or
    // nothing.
    if (n < 4)
    {
      EXPECT_EQ(result, vst3::kResultFalse) << "no state chunk at the start, cut at " << n;
    }
  }
  // Only cuts behind the XML text (in the padding byte or the bypass flag), or none, keep it whole.
  int32_t textLength = 0;
  // The 32-bit text length is stored at offset 28, right before the text that starts at 32.
  std::memcpy(&textLength, bytes.data() + 28, 4);
  // The cuts that apply run from 32 + textLength up to the full size; for example, a 501-byte text
  // plus a padding byte and the flag gives 538 bytes, so cuts 533 through 538 apply, 6 in all.
  EXPECT_EQ(applied, static_cast<int>(bytes.size()) - (32 + textLength) + 1);
  // The loop left a prefix loaded; the whole state must still apply on top of it.
  EXPECT_EQ(Load(*instance, bytes), vst3::kResultOk);
  EXPECT_EQ(Values(*instance), saved);
}

TEST_F(BundleState, ZerosAreRefusedAndChangeNothing)
{
  auto instance = NewInstance();
  const std::vector<double> before = Values(*instance);
  // Neither 16 zero bytes nor an empty stream carries the RIFF tag, so both are refused before
  // anything changes.
  EXPECT_EQ(Load(*instance, Bytes(16, 0)), vst3::kResultFalse);
  EXPECT_EQ(Load(*instance, Bytes()), vst3::kResultFalse);
  EXPECT_EQ(Values(*instance), before);
}

TEST_F(BundleState, AFailingBypassReadFailsTheRestoreAfterTheValuesApplied)
{
  std::vector<double> saved;
  const Bytes bytes = ChangedState(&saved);
  auto instance = NewInstance();
  corveltest::FaultyStream stream(bytes);
  // Reads fail from the offset of the bypass flag, after the whole XML text has been read and
  // applied.
  stream.FailReadsFrom(static_cast<vst3::int64>(bytes.size() - 4));
  EXPECT_EQ(instance->Component()->setState(&stream), vst3::kResultFalse);
  const std::vector<double> values = Values(*instance);
  EXPECT_EQ(std::vector<double>(values.begin(), values.end() - 1),
            std::vector<double>(saved.begin(), saved.end() - 1));
  // 0.0 is the default bypass, so the refused restore left the flag untouched.
  EXPECT_EQ(values.back(), 0.0) << "the host bypass was not read";
}

TEST_F(BundleState, AReadErrorEndsReadingExceptForWaveLab)
{
  std::vector<double> saved;
  const Bytes bytes = ChangedState(&saved);
  {
    // Any host name other than the two WaveLab names takes the strict path, where the failed read
    // leaves the parameters at their defaults; the result is not checked here.
    auto instance = NewInstance("Some DAW");
    const std::vector<double> defaults = Values(*instance);
    corveltest::FaultyStream stream(bytes);
    stream.FailReadNumber(3); // a block inside the XML text
    instance->Component()->setState(&stream);
    const std::vector<double> values = Values(*instance);
    EXPECT_EQ(std::vector<double>(values.begin(), values.end() - 1),
              std::vector<double>(defaults.begin(), defaults.end() - 1));
  }
  for (const char* wavelab : {"WaveLab 12", "WaveLab Elements 12"})
  {
    auto instance = NewInstance(wavelab);
    corveltest::FaultyStream stream(bytes);
    stream.FailReadNumber(3);
    // For these host names the failed read is passed over and the whole state, bypass included, is
    // applied with success.
    EXPECT_EQ(instance->Component()->setState(&stream), vst3::kResultOk) << wavelab;
    EXPECT_EQ(Values(*instance), saved) << wavelab;
  }
}

TEST_F(BundleState, AnotherPlugInsStateAppliesNothingButTheHostBypass)
{
  Bytes bytes = ChangedState();
  const std::string text(bytes.begin(), bytes.end());
  const size_t at = text.find("<PluginName>CorvelV2<");
  ASSERT_NE(at, std::string::npos);
  // at + 12 skips the 12-character opening tag, and 6 more reaches the seventh letter, so the name
  // becomes CorvelX2.
  bytes[at + 12 + 6] = 'X';
  auto instance = NewInstance();
  const std::vector<double> before = Values(*instance);
  EXPECT_EQ(Load(*instance, bytes), vst3::kResultOk);
  const std::vector<double> values = Values(*instance);
  EXPECT_EQ(std::vector<double>(values.begin(), values.end() - 1),
            std::vector<double>(before.begin(), before.end() - 1));
  // The trailing bypass flag is still applied even though the parameters are rejected.
  EXPECT_EQ(values.back(), 1.0);
}

class Vst2Projects : public BundleState
{
protected:
  // The state chunk of a changed state, without the host bypass flag behind it.
  Bytes StateChunk(std::vector<double>* values)
  {
    const Bytes bytes = ChangedState(values);
    // The VST 2 bank holds only the state chunk, so both the last value and the 4-byte flag are
    // removed.
    values->pop_back();
    return Bytes(bytes.begin(), bytes.end() - 4);
  }

  // Restores a VST 2 bank into a new instance whose host bypass is on; returns the result.
  vst3::tresult Restore(const Bytes& bank, std::vector<double>& values)
  {
    auto instance = NewInstance();
    // The bypass is turned on first, so a 1.0 afterwards proves the restore never wrote it.
    instance->Controller()->setParamNormalized(kHostBypassId, 1.0);
    const vst3::tresult result = Load(*instance, bank);
    values = Values(*instance);
    EXPECT_EQ(values.back(), 1.0) << "the VST 2 path leaves the host bypass alone";
    values.pop_back();
    return result;
  }
};

TEST_F(Vst2Projects, TheFirstPresetsStateIsRestoredWithOrWithoutTheMagic)
{
  std::vector<double> saved, values;
  const Bytes state = StateChunk(&saved);
  for (bool magic : {true, false})
    for (bool vstW : {false, true})
    {
      // Four banks: with and without the magic, each with vstW off and on.
      const Bytes bank = corveltest::ChunkBank(corveltest::Vst2EditionChunk(state, magic), {.vstW = vstW});
      EXPECT_EQ(Restore(bank, values), vst3::kResultOk) << magic << vstW;
      EXPECT_EQ(values, saved) << magic << vstW;
    }
}

TEST_F(Vst2Projects, BanksWithoutAUsableStateAreRefused)
{
  std::vector<double> saved, values;
  const Bytes state = StateChunk(&saved);
  auto expectRefused = [&](const Bytes& bank, const char* what)
  {
    EXPECT_EQ(Restore(bank, values), vst3::kResultFalse) << what;
    // Only the 15 parameters are compared, since Restore removes the bypass entry.
    EXPECT_NE(values, saved) << what;
  };
  expectRefused(corveltest::ChunkBank({0x74, 0x66, 0x66, 0x70, 0, 0}), "the magic and six bytes");
  expectRefused(corveltest::ProgramBank({{0.5f, 0.25f}}), "a bank of regular programs");

  Bytes pastTheEnd = corveltest::Vst2EditionChunk(state, true);
  // The name length field sits at offset 8, after the magic and the version; a length this large
  // would make reading the name run past the chunk, so the bank must be refused.
  pastTheEnd[8] = 0xFF;
  pastTheEnd[9] = 0xFF; // name length 65535
  expectRefused(corveltest::ChunkBank(pastTheEnd), "a name past the chunk's end");

  Bytes negative = corveltest::Vst2EditionChunk(state, true);
  // Here a name still follows the length, so going back to just after the length finds name text
  // instead of a state chunk, unlike the next test.
  negative[8] = negative[9] = negative[10] = negative[11] = 0xFF; // -1: no state chunk there
  expectRefused(corveltest::ChunkBank(negative), "a negative name length without a state behind it");
}

TEST_F(Vst2Projects, ANegativeNameLengthPointsBackToWhereTheStateMayStand)
{
  std::vector<double> saved, values;
  const Bytes state = StateChunk(&saved);
  // Magic, version, then a name length of -1: the state chunk starts right after the length.
  Bytes chunk = corveltest::Vst2EditionChunk({}, true, "");
  // Only the magic and version are kept; the length is appended after them and the state follows
  // directly, with no name in between.
  chunk.resize(8);
  corveltest::PutLittleEndian(chunk, 0xFFFFFFFF);
  chunk.insert(chunk.end(), state.begin(), state.end());
  EXPECT_EQ(Restore(corveltest::ChunkBank(chunk), values), vst3::kResultOk);
  EXPECT_EQ(values, saved);
}

TEST_F(BundleState, GainReductionIsReportedAsZeroDecibels)
{
  auto instance = NewInstance();
  // The component must expose the gain reduction interface; it reports 0 dB whether the host
  // bypass is off or on.
  auto info = vst3::InterfacePtr<vst3::IGainReductionInfo>::Query(instance->Component());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->getGainReductionValueInDb(), 0.0);
  instance->Controller()->setParamNormalized(kHostBypassId, 1.0);
  EXPECT_EQ(info->getGainReductionValueInDb(), 0.0);
}

TEST_F(BundleState, TheDefaultPresetFileIsAppliedToNewInstances)
{
  // The preset file is written before NewInstance so it is present when the instance starts.
  std::filesystem::create_directories(mHome.PresetFolder());
  std::ofstream(mHome.PresetFolder() / "default.ovs")
      << "<?xml version=\"1.0\" ?><PresetXMLTree version=\"1\"><PluginVendor>Orvanta</PluginVendor>"
         "<PluginName>CorvelV2</PluginName><PluginVersion>v2.3.12</PluginVersion><Preset name=\"Mine\">"
         "<Parameter><Param name=\"Filter Mode\" val=\"2\" /><Param name=\"Gain\" val=\"-6\" /></Parameter>"
         "</Preset></PresetXMLTree>";
  auto instance = NewInstance();
  // Normalized 1.0 for Filter Mode, whose plain range is 0 to 2, is the preset's value 2.
  EXPECT_EQ(instance->Controller()->getParamNormalized(13), 1.0);
  EXPECT_DOUBLE_EQ(
      instance->Controller()->normalizedParamToPlain(12, instance->Controller()->getParamNormalized(12)),
      -6.0);
  const Bytes bytes = Save(*instance);
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("<Preset name=\"Mine\">"), std::string::npos)
      << "the preset name travels with the state";
}

} // namespace
