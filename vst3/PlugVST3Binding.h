#pragma once
// The product's layer on the VST 3 plug-in base: audio buses from the channel configurations and
// the negotiation of their arrangements, the component-state restore (including states of the
// product's VST 2 edition), and the gain-reduction report for hosts that display one. The plug-in
// class derives from it.
//
// Threads: bus creation and arrangement changes run on the host thread that initialises or
// configures the component, the state restore on the main thread; none takes a lock. The gain
// reduction may be asked from the host's UI thread while audio runs.
#include "platform/framework/IPlugVST3.h"
#include "platform/vst3sdk/IGainReductionInfo.h"

class PlugVST3Binding : public IPlugVST3, public vst3::IGainReductionInfo
{
public:
  PlugVST3Binding(const InstanceInfo& info, const Config& config) : IPlugVST3(info, config) {}

  // From the configuration with the most buses per direction: one audio bus per configured bus,
  // named "Input n (first-last)" / "Output n (first-last)" by channel numbers counted from 1, bus
  // 0 main and active by default, further buses auxiliary. A MIDI effect without outputs gets a
  // "Dummy Output"; a plug-in that takes or sends MIDI gets "MIDI Input" / "MIDI Output".
  void CreateBuses() override;

  // The first configuration whose bus counts match and whose every bus has as many channels as
  // the host's arrangement at the same position has speakers; -1 when none does.
  int MatchChannelConfig(const vst3::SpeakerArrangement* inputs, int numInputs,
                         const vst3::SpeakerArrangement* outputs, int numOutputs) const;

  // Accepts arrangements that a configuration supports and rebuilds the audio buses to exactly
  // them; refuses others and keeps the buses. Ardour and Mixbus get an acceptance that keeps the
  // buses as they are. Every channel is marked unconnected first (processing reconnects them).
  bool SetBusArrangements(const vst3::SpeakerArrangement* inputs, int numInputs,
                          const vst3::SpeakerArrangement* outputs, int numOutputs) override;

  // A VST 2 bank (as hosts convert projects of the VST 2 edition) restores the state chunk of its
  // first preset, without a host bypass flag and without refreshing the controller or the editor.
  // Any other stream is the component state: the state chunk from the start, then the host bypass
  // flag; once restored, the controller and the editor are brought up to date. False when no
  // state chunk was found or the bypass flag could not be read.
  bool SetState(vst3::IBStream* stream) override;

  // IGainReductionInfo: 0 dB while the host bypasses the plug-in, else the processor's factor
  // in dB (sign ignored).
  double getGainReductionValueInDb() override;

  // FUnknown, shared by every interface of the object.
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override;
  vst3::uint32 release() override;

protected:
  vst3::tresult QueryExtensionInterface(const vst3::TUID iid, void** obj) override;

private:
  // Adds one audio bus per channel count or arrangement, numbering channels across the buses.
  void AddAudioBuses(ERoute direction, const vst3::SpeakerArrangement* arrangements, int count);
  bool RestoreVst2Chunk(const std::vector<uint8_t>& opaqueChunk);
  bool RestoreComponentState(vst3::IBStream* stream);
};
