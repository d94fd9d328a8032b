// The product's layer on the plug-in base, in-process: bus creation for other configurations than
// the product's, configuration matching, the gain-reduction report, and the helpers of the state
// restore. The product itself is driven through the bundle in tests/integration.
#include "core/PluginConfig.h"
#include "platform/vst3sdk/StringConvert.h"
#include "tests/support/FaultyStream.h"
#include "tools/MemoryStream.h"
#include "vst3/PlugVST3Binding.h"
#include "vst3/StateStreams.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class TestPlug : public PlugVST3Binding
{
public:
  explicit TestPlug(Config config) : PlugVST3Binding(InstanceInfo{}, config) {}
  // The plug-in base calls this for the linear factor it turns into decibels; tests set
  // mGainReduction directly to choose the value.
  double GetGainReductionLinear() const override { return mGainReduction; }
  double mGainReduction = 1.0;
};

struct PlugDeleter
{
  // The object is reference-counted, so it is released rather than deleted. The cast goes through
  // the IComponent base to pick one release among the interfaces the plug-in implements, all of
  // which share one count.
  void operator()(TestPlug* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};
using TestPlugPtr = std::unique_ptr<TestPlug, PlugDeleter>;

// Builds a plug-in from the product's configuration with only the channel string, plug-in type and
// MIDI flags replaced, then initialises it. Buses are only inspected after initialize.
TestPlugPtr MakePlug(const char* channelIO, int plugType = 0, bool midiIn = false, bool midiOut = false)
{
  Config config = MakePluginConfig();
  config.channelIOStr = channelIO;
  config.plugType = plugType;
  config.plugDoesMidiIn = midiIn;
  config.plugDoesMidiOut = midiOut;
  TestPlugPtr plug(new TestPlug(config));
  // No host context is passed. A failure is reported, but the plug-in is still returned so the
  // caller's checks run.
  EXPECT_EQ(plug->initialize(nullptr), vst3::kResultOk);
  return plug;
}

struct Bus
{
  std::string name;
  int channels;
  vst3::BusType type;
  vst3::uint32 flags;
};

// Collects every bus of one media type and direction. It also checks that each reported bus
// carries the media type it was asked for.
std::vector<Bus> BusesOf(TestPlug& plug, vst3::MediaType type, vst3::BusDirection dir)
{
  std::vector<Bus> buses;
  for (int i = 0; i < plug.getBusCount(type, dir); ++i)
  {
    vst3::BusInfo info{};
    EXPECT_EQ(plug.getBusInfo(type, dir, i, &info), vst3::kResultOk);
    EXPECT_EQ(info.mediaType, type);
    // The name is converted with a limit of 128 UTF-16 units.
    buses.push_back({vst3::Utf16ToUtf8(info.name, 128), info.channelCount, info.busType, info.flags});
  }
  return buses;
}

TEST(CreateBuses, SeveralBusesAreNumberedAcrossTheirChannels)
{
  // "1-1 2.2-2" offers one configuration with two stereo input buses and one stereo output. The
  // buses follow the widest configuration, so the second input is the stereo side bus.
  TestPlugPtr plug = MakePlug("1-1 2.2-2");
  const std::vector<Bus> inputs = BusesOf(*plug, vst3::kAudio, vst3::kInput);
  ASSERT_EQ(inputs.size(), 2u);
  // Names count channels across buses, so the second bus covers channels 3-4 rather than 1-2.
  EXPECT_EQ(inputs[0].name, "Input 1 (1-2)");
  EXPECT_EQ(inputs[0].type, vst3::kMain);
  EXPECT_EQ(inputs[0].flags, vst3::BusInfo::kDefaultActive);
  EXPECT_EQ(inputs[1].name, "Input 2 (3-4)");
  EXPECT_EQ(inputs[1].type, vst3::kAux);
  // Only the first bus is main and active by default. The auxiliary bus starts inactive, with
  // flags of 0.
  EXPECT_EQ(inputs[1].flags, 0u);
  const std::vector<Bus> outputs = BusesOf(*plug, vst3::kAudio, vst3::kOutput);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0].name, "Output 1 (1-2)");
  // Without the MIDI flags no event bus exists.
  EXPECT_EQ(plug->getBusCount(vst3::kEvent, vst3::kInput), 0);
}

TEST(CreateBuses, AMidiEffectWithoutOutputsGetsADummyOutputAndEventBuses)
{
  // Plug-in type 2 with both MIDI flags and no audio channels gets an output bus of zero channels,
  // so that an audio output still exists.
  TestPlugPtr plug = MakePlug("0-0", 2, true, true);
  EXPECT_TRUE(BusesOf(*plug, vst3::kAudio, vst3::kInput).empty());
  const std::vector<Bus> outputs = BusesOf(*plug, vst3::kAudio, vst3::kOutput);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0].name, "Dummy Output");
  EXPECT_EQ(outputs[0].channels, 0);
  EXPECT_EQ(outputs[0].type, vst3::kMain);
  EXPECT_EQ(outputs[0].flags, 0u);
  for (vst3::BusDirection dir : {vst3::kInput, vst3::kOutput})
  {
    const std::vector<Bus> events = BusesOf(*plug, vst3::kEvent, dir);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, dir == vst3::kInput ? "MIDI Input" : "MIDI Output");
    EXPECT_EQ(events[0].channels, 1);
    EXPECT_EQ(events[0].flags, vst3::BusInfo::kDefaultActive);
  }
  EXPECT_EQ(plug->activateBus(vst3::kEvent, vst3::kInput, 0, 1), vst3::kResultOk);
  // There is one event bus per direction, so index 1 is out of range.
  EXPECT_EQ(plug->activateBus(vst3::kEvent, vst3::kInput, 1, 1), vst3::kInvalidArgument);
}

TEST(CreateBuses, AnEffectWithoutOutputsGetsNoDummy)
{
  // Type 0 with no audio gets neither a dummy output nor any other output bus.
  TestPlugPtr plug = MakePlug("0-0", 0);
  EXPECT_EQ(plug->getBusCount(vst3::kAudio, vst3::kOutput), 0);
}

struct MatchCase
{
  std::vector<vst3::SpeakerArrangement> inputs, outputs;
  int expected;
};

void PrintArrangements(const std::vector<vst3::SpeakerArrangement>& buses, std::ostream* os)
{
  *os << "{";
  for (size_t b = 0; b < buses.size(); ++b)
    *os << (b ? ", " : "") << "0x" << std::hex << buses[b] << std::dec;
  *os << "}";
}

void PrintTo(const MatchCase& c, std::ostream* os)
{
  *os << "in ";
  PrintArrangements(c.inputs, os);
  *os << " out ";
  PrintArrangements(c.outputs, os);
  *os << " -> " << c.expected;
}

class MatchChannelConfig : public testing::TestWithParam<MatchCase>
{
};

TEST_P(MatchChannelConfig, FindsTheFirstConfigurationThatFits)
{
  const MatchCase& c = GetParam();
  // Configurations 0, 1 and 2 are 1-1, 2-2 and 2-1. The match returns the index of the first whose
  // bus counts and channel counts fit, or -1.
  TestPlugPtr plug = MakePlug("1-1 2-2 2-1");
  EXPECT_EQ(plug->MatchChannelConfig(c.inputs.data(), static_cast<int>(c.inputs.size()), c.outputs.data(),
                                     static_cast<int>(c.outputs.size())),
            c.expected);
}

// Traced against those three configurations: mono to stereo has no 1-2 configuration, giving -1.
// Two input buses fit no configuration, since each has one bus. An empty request matches none,
// because every configuration here has channels. Three speakers fit no configuration either.
INSTANTIATE_TEST_SUITE_P(Requests, MatchChannelConfig,
                         testing::Values(MatchCase{{0x80000}, {0x80000}, 0}, MatchCase{{0x3}, {0x3}, 1},
                                         MatchCase{{0x3}, {0x80000}, 2}, MatchCase{{0x80000}, {0x3}, -1},
                                         MatchCase{{0x30}, {0x600}, 1}, // any two speakers count as two
                                         MatchCase{{0x3, 0x3}, {0x3}, -1}, MatchCase{{}, {}, -1},
                                         MatchCase{{0x7}, {0x7}, -1}));

TEST(MatchChannelConfig, ZeroBusesMatchZeroArrangements)
{
  TestPlugPtr plug = MakePlug("0-0 1-1");
  // With a 0-0 configuration, an empty request matches index 0.
  EXPECT_EQ(plug->MatchChannelConfig(nullptr, 0, nullptr, 0), 0);
}

TEST(SetBusArrangements, ClearsEveryChannelConnection)
{
  TestPlugPtr plug = MakePlug("1-1 2-2");
  plug->SetChannelConnections(kInput, 0, 2, true);
  plug->SetChannelConnections(kOutput, 0, 2, true);
  vst3::SpeakerArrangement mono = 0x80000, stereo = 0x3;
  // Mono in and stereo out fit neither configuration, so the call answers kResultFalse. The checks
  // below show the connections are cleared anyway.
  EXPECT_EQ(plug->setBusArrangements(&mono, 1, &stereo, 1), vst3::kResultFalse);
  for (int c = 0; c < 2; ++c)
  {
    EXPECT_FALSE(plug->IsChannelConnected(kInput, c));
    EXPECT_FALSE(plug->IsChannelConnected(kOutput, c));
  }
}

TEST(GainReduction, IsTheFactorInDecibelsAndZeroWhileBypassed)
{
  TestPlugPtr plug = MakePlug("1-1 2-2");
  void* obj = nullptr;
  ASSERT_EQ(
      static_cast<vst3::IComponent*>(plug.get())->queryInterface(vst3::IGainReductionInfo::kIid.bytes, &obj),
      vst3::kResultOk);
  auto* info = static_cast<vst3::IGainReductionInfo*>(obj);
  // With a factor of 1.0 the report is 0 dB.
  EXPECT_EQ(info->getGainReductionValueInDb(), 0.0);
  plug->mGainReduction = 0.5;
  // 20 * log10(0.5) is about -6.0206 dB.
  EXPECT_NEAR(info->getGainReductionValueInDb(), -6.0206, 1e-4);
  plug->mGainReduction = -0.5;
  // The sign of the factor is ignored: -0.5 reports the same as 0.5.
  EXPECT_NEAR(info->getGainReductionValueInDb(), -6.0206, 1e-4);
  plug->mGainReduction = 0.0;
  // A factor of zero gives the logarithm's minus infinity rather than a clamped value.
  EXPECT_EQ(info->getGainReductionValueInDb(), -INFINITY);
  plug->setParamNormalized(kBypassParamId, 1.0);
  // Bypass overrides the factor, so the report drops back to 0 dB.
  EXPECT_EQ(info->getGainReductionValueInDb(), 0.0);
  // The interface shares the object's reference count.
  EXPECT_EQ(info->addRef(), 3u);
  EXPECT_EQ(info->release(), 2u);
  EXPECT_EQ(info->release(), 1u);
}

struct PositionCase
{
  std::vector<uint8_t> bytes;
  int expected;
};

// The size and the leading 32-bit words, which tell the cases apart.
void PrintTo(const PositionCase& c, std::ostream* os)
{
  *os << c.bytes.size() << " bytes";
  // Words are read least significant byte first, matching Le. At most three are printed, and only
  // whole words.
  for (size_t w = 0; w < 3 && 4 * w + 4 <= c.bytes.size(); ++w)
  {
    uint32_t word = 0;
    for (int b = 3; b >= 0; --b)
      word = (word << 8) | c.bytes[4 * w + static_cast<size_t>(b)];
    *os << (w ? " " : ", words ") << static_cast<int32_t>(word);
  }
  *os << " -> " << c.expected;
}

class Vst2Position : public testing::TestWithParam<PositionCase>
{
};

// Encodes each word in four bytes, low byte first, then appends extraBytes zero bytes.
std::vector<uint8_t> Le(std::initializer_list<int32_t> words, int extraBytes = 0)
{
  std::vector<uint8_t> out;
  for (int32_t w : words)
    for (int s = 0; s < 32; s += 8)
      out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> s));
  out.insert(out.end(), static_cast<size_t>(extraBytes), 0);
  return out;
}

TEST_P(Vst2Position, PointsBehindTheFirstPresetsHeader)
{
  IByteChunk chunk;
  chunk.PutBytes(GetParam().bytes.data(), static_cast<int>(GetParam().bytes.size()));
  // The expected position is the end of the header, plus the name length, plus one used-flag byte.
  // With the magic word and version, the header is 12 bytes, so a name of 8 gives 12 + 8 + 1 = 21.
  // Without them it is 4 bytes, giving 4 + 8 + 1 = 13. Any result outside the chunk is -1.
  EXPECT_EQ(Vst2PresetStatePosition(chunk), GetParam().expected);
}

constexpr int32_t kPfft = 0x70666674;

// The seventh case is 13 bytes long, so position 13 equals the size. In the last case, 12 - 13 =
// -1 lies before the chunk's start.
INSTANTIATE_TEST_SUITE_P(
    Chunks, Vst2Position,
    testing::Values(PositionCase{Le({kPfft, 0x10000, 8}, 9 + 40), 21},  // magic, version, name of 8
                    PositionCase{Le({8}, 9 + 40), 13},                  // no magic
                    PositionCase{Le({kPfft}, 2), -1},                   // magic, 6 bytes
                    PositionCase{Le({kPfft, 0x10000}), -1},             // no room for the name length
                    PositionCase{{}, -1}, PositionCase{Le({8}, 8), -1}, // the used flag is missing
                    PositionCase{Le({8}, 9), 13},    // the used flag ends the chunk: an empty state follows
                    PositionCase{Le({100}, 20), -1}, // the name runs past the end
                    PositionCase{Le({0x7FFFFFFF}, 20), -1},          // no wrap-around
                    PositionCase{Le({kPfft, 0x10000, -4}, 20), 9},   // a negative length points back
                    PositionCase{Le({kPfft, 0x10000, -13}, 20), -1}) // before the start
);

TEST(ReadStreamInBlocks, StopsAtAnErrorUnlessToldToGoOn)
{
  std::vector<uint8_t> bytes(1000);
  // Each byte holds its index modulo 256, so any reordering or loss shows in the comparison.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i);
  {
    IByteChunk chunk;
    corvelhost::MemoryStream stream(bytes);
    // With no read failing, all 1000 bytes arrive in order.
    ReadStreamInBlocks(&stream, chunk, false);
    ASSERT_EQ(chunk.Size(), 1000);
    EXPECT_EQ(std::vector<uint8_t>(chunk.GetData(), chunk.GetData() + 1000), bytes);
  }
  {
    IByteChunk chunk;
    corveltest::FaultyStream stream(bytes);
    stream.FailReadNumber(2);
    ReadStreamInBlocks(&stream, chunk, false);
    // The third read fails. Without going on, only the two blocks read before it, 256 bytes, are
    // kept.
    EXPECT_EQ(chunk.Size(), 256) << "the failing third block is dropped";
  }
  {
    IByteChunk chunk;
    corveltest::FaultyStream stream(bytes);
    stream.FailReadNumber(2);
    // Told to go on, the reader continues past the failed read and still collects all 1000 bytes.
    ReadStreamInBlocks(&stream, chunk, true);
    EXPECT_EQ(chunk.Size(), 1000);
  }
}

} // namespace
