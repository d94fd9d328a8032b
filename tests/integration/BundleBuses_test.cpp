// Audio buses through the component interface: the buses after initialisation and the host's
// requests for other arrangements, including the two hosts whose requests change nothing.
#include "platform/vst3sdk/StringConvert.h"
#include "tools/HostApplication.h"
#include "tools/PluginInstance.h"
#include "tools/Vst3Module.h"

#include <gtest/gtest.h>

namespace
{
// The class id that PluginInstance::Create looks up in the bundle's factory.
const vst3::FUID kAudioModuleClass(0xF2AEE70D, 0x00DE4F4E, 0x4F565241, 0x4F563530);
// Speaker arrangements the requests use. After a request, the bus names show the channel range:
// (1-1) for kMono and (1-2) for the other two.
constexpr vst3::SpeakerArrangement kMono = 0x80000, kStereo = 0x3, kSurroundPair = 0x30;

// The defaulted == lets whole vectors of buses be compared, and PrintTo shows the arrangement in
// hex when a comparison fails.
struct Bus
{
  std::string name;
  vst3::SpeakerArrangement arrangement;
  bool operator==(const Bus&) const = default;
};

void PrintTo(const Bus& bus, std::ostream* os)
{
  *os << bus.name << " 0x" << std::hex << bus.arrangement;
}

// One case: the name the host application reports, the arrangements requested, the result
// expected, and the buses expected after the request.
struct BusRequest
{
  std::string label;
  std::string hostName;
  std::vector<vst3::SpeakerArrangement> inputs, outputs;
  vst3::tresult result;
  std::vector<Bus> inputBuses, outputBuses; // afterwards
};

// Prints only the label, so a failing parameter reads as its description.
void PrintTo(const BusRequest& r, std::ostream* os)
{
  *os << r.label;
}

class BusRequests : public testing::TestWithParam<BusRequest>
{
protected:
  // Collects one direction's buses and checks each on the way. Index 0 must be main and active by
  // default, any other aux with no flags, and the channel count must match the arrangement.
  std::vector<Bus> Buses(const corvelhost::PluginInstance& instance, vst3::BusDirection dir)
  {
    std::vector<Bus> buses;
    for (const corvelhost::BusDescription& bus : instance.DescribeBuses())
      if (bus.direction == dir)
      {
        EXPECT_EQ(bus.info.busType, bus.index == 0 ? vst3::kMain : vst3::kAux);
        EXPECT_EQ(bus.info.flags, bus.index == 0 ? vst3::BusInfo::kDefaultActive : 0u);
        EXPECT_EQ(bus.info.channelCount, vst3::ChannelCountOf(bus.arrangement));
        buses.push_back({bus.name, bus.arrangement});
      }
    return buses;
  }
};

// Each case loads the bundle and creates a new host and instance, so no earlier request carries
// over.
TEST_P(BusRequests, AreAnsweredAndShapeTheBuses)
{
  const BusRequest& r = GetParam();
  std::string error;
  auto module = corvelhost::Vst3Module::Load(CORVEL_BUNDLE_PATH, error);
  ASSERT_TRUE(module) << error;
  corvelhost::HostApplication host(r.hostName);
  auto instance = corvelhost::PluginInstance::Create(module->Factory(), kAudioModuleClass, error);
  ASSERT_TRUE(instance) << error;
  ASSERT_EQ(instance->Initialize(host.Context()), vst3::kResultOk);
  // Before any request there is one stereo bus in each direction and no event input.
  EXPECT_EQ(Buses(*instance, vst3::kInput), (std::vector<Bus>{{"Input 1 (1-2)", kStereo}}));
  EXPECT_EQ(Buses(*instance, vst3::kOutput), (std::vector<Bus>{{"Output 1 (1-2)", kStereo}}));
  EXPECT_EQ(instance->Component()->getBusCount(vst3::kEvent, vst3::kInput), 0);

  // The request's vectors are copied because setBusArrangements takes non-const pointers. An empty
  // request passes a count of 0.
  std::vector<vst3::SpeakerArrangement> inputs = r.inputs, outputs = r.outputs;
  EXPECT_EQ(instance->Processor()->setBusArrangements(inputs.data(), static_cast<vst3::int32>(inputs.size()),
                                                      outputs.data(),
                                                      static_cast<vst3::int32>(outputs.size())),
            r.result);
  EXPECT_EQ(Buses(*instance, vst3::kInput), r.inputBuses);
  EXPECT_EQ(Buses(*instance, vst3::kOutput), r.outputBuses);
}

// The buses expected whenever a request leaves the initial layout unchanged.
const std::vector<Bus> kStereoIn = {{"Input 1 (1-2)", kStereo}};
const std::vector<Bus> kStereoOut = {{"Output 1 (1-2)", kStereo}};

// Matching single buses are accepted and reshape both sides. A mismatch, two inputs or no buses is
// refused and leaves stereo. The last three host names are accepted for mono yet keep stereo, and
// a mismatch is still refused. Test names are built from the index, because the labels contain
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Hosts, BusRequests,
    testing::Values(
        BusRequest{"stereo stays stereo",
                   "corvel-host",
                   {kStereo},
                   {kStereo},
                   vst3::kResultTrue,
                   kStereoIn,
                   kStereoOut},
        BusRequest{"mono in and out",
                   "corvel-host",
                   {kMono},
                   {kMono},
                   vst3::kResultTrue,
                   {{"Input 1 (1-1)", kMono}},
                   {{"Output 1 (1-1)", kMono}}},
        BusRequest{"mono in, stereo out",
                   "corvel-host",
                   {kMono},
                   {kStereo},
                   vst3::kResultFalse,
                   kStereoIn,
                   kStereoOut},
        BusRequest{"two input buses",
                   "corvel-host",
                   {kStereo, kStereo},
                   {kStereo},
                   vst3::kResultFalse,
                   kStereoIn,
                   kStereoOut},
        BusRequest{"no buses", "corvel-host", {}, {}, vst3::kResultFalse, kStereoIn, kStereoOut},
        BusRequest{"another pair of speakers",
                   "corvel-host",
                   {kSurroundPair},
                   {kSurroundPair},
                   vst3::kResultTrue,
                   {{"Input 1 (1-2)", kSurroundPair}},
                   {{"Output 1 (1-2)", kSurroundPair}}},
        BusRequest{
            "Ardour keeps the buses", "Ardour", {kMono}, {kMono}, vst3::kResultTrue, kStereoIn, kStereoOut},
        BusRequest{"Mixbus keeps the buses",
                   "Mixbus32C",
                   {kMono},
                   {kMono},
                   vst3::kResultTrue,
                   kStereoIn,
                   kStereoOut},
        BusRequest{"Ardour is refused what fits no configuration",
                   "Ardour",
                   {kMono},
                   {kStereo},
                   vst3::kResultFalse,
                   kStereoIn,
                   kStereoOut}),
    [](const testing::TestParamInfo<BusRequest>& info) { return "Case" + std::to_string(info.index); });

} // namespace
