/*
 * Implements the product's VST 3 layer. CreateBuses and SetBusArrangements both build buses
 * through AddAudioBuses, which numbers channels across buses; SetBusArrangements first needs a
 * match from MatchChannelConfig. SetState first tries the stream as a VST 2 bank, and only if that
 * fails reads it as component state with the StateStreams helpers. The FUnknown methods forward to
 * IPlugVST3, so both bases share one reference count, and QueryExtensionInterface adds the
 * gain-reduction interface.
 */
#include "vst3/PlugVST3Binding.h"

#include "core/HostIdentification.h"
#include "platform/vst3sdk/Vst2State.h"
#include "vst3/StateStreams.h"

#include <cmath>
#include <cstdio>

using vst3::BusInfo;
using vst3::IBStream;
using vst3::SpeakerArrangement;
using vst3::tresult;
using vst3::TUID;
using vst3::uint32;

namespace
{
constexpr int kMidiEffectType = 2;
constexpr double kDbPerNeper = 8.685889638065037; // 20 / ln(10)
} // namespace

// ----- Buses -----

void PlugVST3Binding::AddAudioBuses(ERoute direction, const SpeakerArrangement* arrangements, int count)
{
  // Channel numbers run on across buses. With two stereo buses, bus 1 is named (1-2) and bus 2 is
  // named (3-4).
  int firstChannel = 1;
  for (int bus = 0; bus < count; ++bus)
  {
    const int nChannels = vst3::ChannelCountOf(arrangements[bus]);
    char name[128];
    std::snprintf(name, sizeof(name), "%s %d (%d-%d)", direction == kInput ? "Input" : "Output", bus + 1,
                  firstChannel, firstChannel + nChannels - 1);
    AddAudioBus(direction, name, arrangements[bus], bus == 0 ? vst3::kMain : vst3::kAux,
                bus == 0 ? uint32{BusInfo::kDefaultActive} : uint32{0});
    firstChannel += nChannels;
  }
}

void PlugVST3Binding::CreateBuses()
{
  int largestOutputCount = 0;
  for (ERoute direction : {kInput, kOutput})
  {
    // configIdx starts at -1, and a negative value skips the direction, so no audio bus is added
    // for it. The output count is still recorded first, for the dummy-output check below.
    int configIdx = -1;
    const int largest = MaxBusCount(GetIOConfigs(), direction, &configIdx);
    if (direction == kOutput) largestOutputCount = largest;
    if (configIdx < 0) continue;
    const IOConfig& config = GetIOConfigs()[configIdx];
    std::vector<SpeakerArrangement> arrangements;
    for (int bus = 0; bus < config.NBuses(direction); ++bus)
      arrangements.push_back(SpeakerArrangementForChannelCount(config.NChansOnBus(direction, bus)));
    AddAudioBuses(direction, arrangements.data(), static_cast<int>(arrangements.size()));
  }
  const Config& config = GetConfig();
  // A MIDI effect gets the zero-arrangement main output only when no configuration has an output
  // bus.
  if (largestOutputCount == 0 && config.plugType == kMidiEffectType)
    AddAudioBus(kOutput, "Dummy Output", 0, vst3::kMain, 0);
  if (config.plugDoesMidiIn) AddEventBus(kInput, "MIDI Input", 1, vst3::kMain, BusInfo::kDefaultActive);
  if (config.plugDoesMidiOut) AddEventBus(kOutput, "MIDI Output", 1, vst3::kMain, BusInfo::kDefaultActive);
}

int PlugVST3Binding::MatchChannelConfig(const SpeakerArrangement* inputs, int numInputs,
                                        const SpeakerArrangement* outputs, int numOutputs) const
{
  const std::vector<IOConfig>& configs = GetIOConfigs();
  for (int c = 0; c < static_cast<int>(configs.size()); ++c)
  {
    const IOConfig& config = configs[c];
    // Bus counts are compared first, so the per-bus loops never index past either side's buses.
    if (config.NBuses(kInput) != numInputs || config.NBuses(kOutput) != numOutputs) continue;
    bool matches = true;
    for (int i = 0; i < numInputs && matches; ++i)
      matches = config.NChansOnBus(kInput, i) == vst3::ChannelCountOf(inputs[i]);
    for (int i = 0; i < numOutputs && matches; ++i)
      matches = config.NChansOnBus(kOutput, i) == vst3::ChannelCountOf(outputs[i]);
    if (matches) return c;
  }
  return -1;
}

bool PlugVST3Binding::SetBusArrangements(const SpeakerArrangement* inputs, int numInputs,
                                         const SpeakerArrangement* outputs, int numOutputs)
{
  // Channels are marked unconnected before the match, so a refused request also leaves them
  // unconnected.
  SetChannelConnections(kInput, 0, GetMaxNChannels(), false);
  SetChannelConnections(kOutput, 0, GetMaxNChannels(), false);
  if (MatchChannelConfig(inputs, numInputs, outputs, numOutputs) < 0) return false;
  // These two hosts ask for arrangements they do not then use; the buses stay as they are.
  if (GetHostId() == kHostArdour || GetHostId() == kHostMixbus32C) return true;
  // The old buses are removed first, so the rebuilt ones take bus numbers and channel numbering
  // from 1.
  RemoveAudioBuses();
  AddAudioBuses(kInput, inputs, numInputs);
  AddAudioBuses(kOutput, outputs, numOutputs);
  return true;
}

// ----- Component state -----

bool PlugVST3Binding::SetState(IBStream* stream)
{
  if (!stream) return false;
  {
    vst3::Vst2State vst2; // released before the restore ends, on every path
    // A stream that loads as a VST 2 bank never reaches the component-state read, even if
    // restoring its chunk fails.
    if (vst3::LoadVst2State(stream, vst2, nullptr)) return RestoreVst2Chunk(vst2.chunk);
  }
  return RestoreComponentState(stream);
}

bool PlugVST3Binding::RestoreVst2Chunk(const std::vector<uint8_t>& opaqueChunk)
{
  IByteChunk chunk;
  if (chunk.PutBytes(opaqueChunk.data(), static_cast<int>(opaqueChunk.size())) < 0) return false;
  // Success means the state read moved past pos. A read that consumes nothing returns pos
  // unchanged, and the restore reports false.
  const int pos = Vst2PresetStatePosition(chunk);
  // The parameters were applied and handed to OnParamChange by the state read itself; the VST 2
  // edition kept no host bypass here, and the controller and editor are left as they are.
  return UnserializeState(chunk, pos) != pos;
}

bool PlugVST3Binding::RestoreComponentState(IBStream* stream)
{
  // The stream is rewound because the VST 2 attempt may already have moved its position.
  stream->seek(0, IBStream::kIBSeekSet, nullptr);
  IByteChunk chunk;
  // Only WaveLab and WaveLab Elements keep reading after a read reports an error.
  ReadStreamInBlocks(stream, chunk, GetHostId() == kHostWaveLab || GetHostId() == kHostWaveLabElements);
  // UnserializeState returns the position just after the state chunk. A return of 0 means nothing
  // was restored.
  const int pos = UnserializeState(chunk, 0);
  if (pos == 0) return false;

  // The host bypass flag follows the state chunk. A read that delivers fewer bytes leaves the
  // rest of the flag 0.
  stream->seek(pos, IBStream::kIBSeekSet, nullptr);
  int32_t hostBypass = 0;
  vst3::int32 delivered = 0;
  // Only the read's result is checked, not the count delivered.
  if (stream->read(&hostBypass, sizeof(hostBypass), &delivered) != vst3::kResultOk) return false;
  UpdateControllerParams(hostBypass != 0);
  OnRestoreState();
  return true;
}

// ----- Gain reduction -----

double PlugVST3Binding::getGainReductionValueInDb()
{
  if (GetHostBypass()) return 0.0;
  // A natural log times 20/ln 10 gives decibels. For example, a factor of 0.5 gives ln 0.5 ≈
  // −0.693, and times 8.686 that is ≈ −6.02 dB. A factor of −0.5 gives the same value, and a
  // factor of 0 gives negative infinity.
  return std::log(std::fabs(GetGainReductionLinear())) * kDbPerNeper;
}

// ----- FUnknown -----

tresult PlugVST3Binding::queryInterface(const TUID iid, void** obj)
{
  // All three FUnknown methods forward to IPlugVST3, so every interface of the object shares one
  // lookup and one reference count.
  return IPlugVST3::queryInterface(iid, obj);
}

uint32 PlugVST3Binding::addRef()
{
  return IPlugVST3::addRef();
}

uint32 PlugVST3Binding::release()
{
  return IPlugVST3::release();
}

tresult PlugVST3Binding::QueryExtensionInterface(const TUID iid, void** obj)
{
  if (vst3::IidEquals(iid, vst3::IGainReductionInfo::kIid))
  {
    // The reference is added before the pointer is handed out, because the caller will release it.
    addRef();
    *obj = static_cast<vst3::IGainReductionInfo*>(this);
    return vst3::kResultOk;
  }
  // Any other id goes to the base class's extension lookup.
  return IPlugVST3::QueryExtensionInterface(iid, obj);
}
