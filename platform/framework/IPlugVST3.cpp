/*
 * Implements a plug-in base that is a VST 3 component, audio processor and edit controller in one
 * object. The host's calls build buses from the channel-I/O configurations, store parameter
 * changes from process() in the parameter objects, and run audio through internal buffers in
 * pieces, with a delay line so that host bypass passes the input delayed by the reported latency.
 * Main-thread work (latency restarts, showing host-changed values in an open editor, OnIdle) runs
 * on an idle timer on a host run loop. When no timer runs, RunIdleStepAfterHostCall does the same
 * work after selected host calls. Values that process() changes reach the editor through marks,
 * which are made only between AttachUI and DetachUI.
 */
#include "platform/framework/IPlugVST3.h"

#include "platform/framework/EditorView.h"
#include "platform/framework/IdleTimer.h"
#include "platform/vst3sdk/IHostApplication.h"
#include "platform/vst3sdk/IRunLoop.h"
#include "platform/vst3sdk/InterfacePtr.h"
#include "platform/vst3sdk/PluginFactory.h"
#include "platform/vst3sdk/StringConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

using vst3::AudioBusBuffers;
using vst3::BusDirection;
using vst3::BusInfo;
using vst3::BusType;
using vst3::ChannelCountOf;
using vst3::char16;
using vst3::FIDString;
using vst3::FUnknown;
using vst3::GetFactoryHostContext;
using vst3::IAudioProcessor;
using vst3::IBStream;
using vst3::IComponent;
using vst3::IComponentHandler;
using vst3::IEditController;
using vst3::IHostApplication;
using vst3::IidEquals;
using vst3::int32;
using vst3::InterfacePtr;
using vst3::IoMode;
using vst3::IParameterChanges;
using vst3::IParamValueQueue;
using vst3::IPluginBase;
using vst3::IPlugView;
using vst3::IProcessContextRequirements;
using vst3::IRunLoop;
using vst3::kAudio;
using vst3::kAux;
using vst3::kEvent;
using vst3::kInvalidArgument;
using vst3::kMain;
using vst3::kNoInterface;
using vst3::kNoTail;
using vst3::kNotImplemented;
using vst3::kResultFalse;
using vst3::kResultOk;
using vst3::kResultTrue;
using vst3::kSample32;
using vst3::kSample64;
using vst3::MediaType;
using vst3::ParameterInfo;
using vst3::ParamID;
using vst3::ParamValue;
using vst3::ProcessData;
using vst3::ProcessSetup;
using vst3::RoutingInfo;
using vst3::SpeakerArrangement;
using vst3::String128;
using vst3::TBool;
using vst3::TChar;
using vst3::tresult;
using vst3::TruncateUtf8;
using vst3::TUID;
using vst3::uint32;
using vst3::uint64;
using vst3::Utf16ToUtf8;
using vst3::Utf8ToUtf16;

namespace
{
// Host names are cut to this many UTF-8 bytes before they are handed to SetHost.
constexpr int kMaxHostNameBytes = 127;

bool IsValidDirection(BusDirection dir)
{
  return dir == vst3::kInput || dir == vst3::kOutput;
}

// The most channels any configuration has on either side: the block buffers hold that many.
int MaxChannelCount(const std::vector<IOConfig>& configs)
{
  // Zero when there are no configurations, which leaves the buffers and the bypass delay without
  // channels.
  int channels = 0;
  for (const IOConfig& config : configs)
    channels = std::max({channels, config.TotalNChannels(kInput), config.TotalNChannels(kOutput)});
  return channels;
}
} // namespace

IPlugVST3::IPlugVST3(const InstanceInfo&, const Config& config)
    : mConfig(config), mIOConfigs(ParseChannelIOStr(config.channelIOStr)), mLatency(config.latency),
      mHasUI(config.plugHasUI), mMainThread(std::this_thread::get_id()),
      mMaxChannels(MaxChannelCount(mIOConfigs)), mBypassDelay(mMaxChannels), mChangedForEditor(config.nParams)
{
  // The buffers hold every channel any configuration can use; setupProcessing resizes them to the
  // host's block size.
  mBuffers.Resize(mMaxChannels, mBlockSize);
  for (int i = 0; i < config.nParams; ++i)
    mParams.push_back(std::make_unique<IParam>());
  // One gesture counter per parameter, indexed by parameter index, so callers must check the index
  // first.
  mGestureDepth.assign(mParams.size(), 0);
  for (int i = 0; i < config.nPresets; ++i)
    mPresets.push_back(std::make_unique<IPreset>());
  // The bypass parameter is not in mParams and is not counted by NParams. getParameterCount and
  // getParameterInfo report it after the plug-in's parameters, under kBypassParamId.
  mBypassParam.InitBool("Bypass", false, "", 0, "", "off", "on");

  // Ticks before initialize have nothing to do (no host, no editor) and could reach a plug-in that
  // is still being constructed, so they are dropped.
  mIdleTimer = new IdleTimer(
      [this]
      {
        if (mInitialized) OnIdleTick();
      });
  // Starts the timer only if the factory host context offers a run loop; otherwise initialize or
  // the editor's loop can start it later.
  StartIdleTimer(GetFactoryHostContext());
}

IPlugVST3::~IPlugVST3()
{
  // The timer is stopped and detached before its release, so no tick can arrive while the members
  // are being destroyed.
  mIdleTimer->Stop();
  mIdleTimer->Detach();
  mIdleTimer->release();
  // These release the references taken in setComponentHandler and initialize.
  if (mComponentHandler) mComponentHandler->release();
  if (mHostContext) mHostContext->release();
}

bool IPlugVST3::StartIdleTimer(FUnknown* context)
{
  // A running timer is left alone, so the first loop that started it keeps it.
  if (mIdleTimer->IsRunning() || !context) return false;
  auto runLoop = InterfacePtr<IRunLoop>::Query(context);
  return runLoop && mIdleTimer->Start(runLoop.Get(), kIdleTimerIntervalMs);
}

bool IPlugVST3::StartIdleTimerOnEditorLoop(IRunLoop* runLoop)
{
  if (!runLoop || mIdleTimer->IsRunning()) return false;
  // Records that the editor's loop started the timer, so StopIdleTimerOnEditorLoop stops only that
  // timer and leaves one on a host loop running.
  mIdleTimerOnEditorLoop = mIdleTimer->Start(runLoop, kIdleTimerIntervalMs);
  return mIdleTimerOnEditorLoop;
}

void IPlugVST3::StopIdleTimerOnEditorLoop()
{
  if (!mIdleTimerOnEditorLoop) return;
  mIdleTimer->Stop();
  mIdleTimerOnEditorLoop = false;
}

bool IPlugVST3::IsIdleTimerRunning() const
{
  return mIdleTimer->IsRunning();
}

void IPlugVST3::OnIdleTick()
{
  // The latency restart goes first, so the host hears of it before the editor and OnIdle run.
  SendPendingLatencyRestart();
  SendChangedValuesToEditor();
  OnIdle();
}

void IPlugVST3::SendChangedValuesToEditor()
{
  // Without an editor the marks stay in place; the next AttachUI clears them.
  if (!mUI) return;
  // The value each parameter has now, not the one that marked it: a later value from any thread
  // (setParamNormalized, a restore) must not be overwritten by an older one from process(). Shown
  // only: the host set them, and hears nothing back.
  mChangedForEditor.TakeEach(
      [this](int paramIdx)
      { SendParameterValueFromDelegate(paramIdx, mParams[paramIdx]->GetNormalized(), true); });
}

void IPlugVST3::RunIdleStepAfterHostCall()
{
  if (!mInitialized || mIdleTimer->IsRunning() || mInIdleStep || !IsMainThread()) return;
  // A restart request can make the host call back (deactivate, activate) before it returns; those
  // calls must not start another step inside this one.
  mInIdleStep = true;
  OnIdleTick();
  mInIdleStep = false;
}

void IPlugVST3::SetLatency(int latency)
{
  // Callable from any thread. Off the main thread the request waits for the next idle tick or idle
  // step.
  mLatency.store(latency, std::memory_order_relaxed);
  mLatencyRestartPending.store(true);
  if (IsMainThread()) SendPendingLatencyRestart();
}

void IPlugVST3::SendPendingLatencyRestart()
{
  // Hosts take restart requests on the main thread only.
  if (mLatencyRestartPending.exchange(false) && mComponentHandler)
    mComponentHandler->restartComponent(vst3::kLatencyChanged);
}

void IPlugVST3::SetParameterValueFromUI(int paramIdx, double normalizedValue, bool callHandler)
{
  IParam* param = GetParam(paramIdx);
  // An out-of-range index or a NaN value is ignored; nothing is stored or reported.
  if (!param || std::isnan(normalizedValue)) return;
  param->SetNormalized(normalizedValue);
  ReportEditToHost(paramIdx);
  if (callHandler) OnParamChange(paramIdx, kParamSourceUI, -1);
}

void IPlugVST3::ReportEditToHost(int paramIdx)
{
  // Precondition: paramIdx is valid, because mGestureDepth and mParams are indexed without a
  // check. Inside a gesture only performEdit is sent; otherwise the edit gets its own
  // beginEdit/endEdit pair.
  if (!mComponentHandler) return;
  const ParamID id = static_cast<ParamID>(paramIdx);
  const bool inGesture = mGestureDepth[paramIdx] > 0;
  if (!inGesture) mComponentHandler->beginEdit(id);
  mComponentHandler->performEdit(id, mParams[paramIdx]->GetNormalized());
  if (!inGesture) mComponentHandler->endEdit(id);
}

void IPlugVST3::BeginInformHostOfParamChangeFromUI(int paramIdx)
{
  if (!GetParam(paramIdx)) return;
  // Counts nested begins: two begins and then two ends send one beginEdit and one endEdit. The
  // count rises even without a handler, so later ends still balance.
  if (mGestureDepth[paramIdx]++ == 0 && mComponentHandler)
    mComponentHandler->beginEdit(static_cast<ParamID>(paramIdx));
}

void IPlugVST3::EndInformHostOfParamChangeFromUI(int paramIdx)
{
  // An end without a matching begin is ignored, so the count never goes below zero.
  if (!GetParam(paramIdx) || mGestureDepth[paramIdx] == 0) return;
  if (--mGestureDepth[paramIdx] == 0 && mComponentHandler)
    mComponentHandler->endEdit(static_cast<ParamID>(paramIdx));
}

void IPlugVST3::SetEditorFunctions(EditorFactoryFunc makeGraphics, EditorLayoutFunc layout)
{
  mMakeGraphicsFunc = std::move(makeGraphics);
  mLayoutFunc = std::move(layout);
}

void IPlugVST3::AttachUI(IEditorUI* ui)
{
  // Marks left from an earlier editor: OnUIOpen shows the values they stand for (the clear is an
  // acquire exchange, so a value whose mark it drops is visible to OnUIOpen's reads).
  mChangedForEditor.Clear();
  // A null ui only clears the marks; mMarkChangesForEditor is not touched here.
  mUI = ui;
  if (!mUI) return;
  // Sequentially consistent, paired with the load in DeliverParameterChanges: either process()
  // sees the editor open and marks its value, or OnUIOpen, which reads the values after this
  // store, sees the value.
  mMarkChangesForEditor.store(true, std::memory_order_seq_cst);
  OnUIOpen();
}

void IPlugVST3::DetachUI()
{
  if (!mUI) return;
  // A mark that process() makes after this is harmless: the next AttachUI clears it.
  mMarkChangesForEditor.store(false, std::memory_order_seq_cst);
  OnUIClose();
  mUI = nullptr;
}

IParam* IPlugVST3::GetParam(int paramIdx)
{
  return (paramIdx >= 0 && paramIdx < NParams()) ? mParams[paramIdx].get() : nullptr;
}

const IParam* IPlugVST3::GetParam(int paramIdx) const
{
  return (paramIdx >= 0 && paramIdx < NParams()) ? mParams[paramIdx].get() : nullptr;
}

IPreset* IPlugVST3::GetPreset(int presetIdx)
{
  return (presetIdx >= 0 && presetIdx < NPresets()) ? mPresets[presetIdx].get() : nullptr;
}

IParam* IPlugVST3::ParamForId(ParamID id)
{
  // Plug-in parameters use their index as id; any other id finds nothing.
  if (id == kBypassParamId) return &mBypassParam;
  if (id < static_cast<ParamID>(NParams())) return mParams[id].get();
  return nullptr;
}

std::string IPlugVST3::GetPluginVersionString() const
{
  const int version = mConfig.vendorVersion;
  char text[64];
  // For example, vendorVersion 0x00010203 gives "v1.2.3".
  std::snprintf(text, sizeof(text), "v%d.%d.%d", (version >> 16) & 0xFFFF, (version >> 8) & 0xFF,
                version & 0xFF);
  return text;
}

// ----- Preset slots -----

const char* IPlugVST3::GetPresetName(int presetIdx) const
{
  // An out-of-range index gives an empty name.
  return (presetIdx >= 0 && presetIdx < NPresets()) ? mPresets[presetIdx]->mName : "";
}

void IPlugVST3::ModifyCurrentPreset(const char* name)
{
  IPreset* preset = GetPreset(mCurrentPresetIdx);
  if (!preset) return;
  preset->mChunk.Clear();
  // The name is set even when serialization fails.
  if (SerializeState(preset->mChunk)) preset->mInitialized = true;
  if (name && name[0]) preset->SetName(name);
}

bool IPlugVST3::RestorePreset(int presetIdx)
{
  IPreset* preset = GetPreset(presetIdx);
  if (!preset || !preset->mInitialized) return false;
  // A restore that reads nothing counts as a failure, because the default UnserializeState returns
  // the start position 0. The current preset index then stays as it was.
  if (UnserializeState(preset->mChunk, 0) < 1) return false;
  mCurrentPresetIdx = presetIdx;
  OnRestoreState();
  return true;
}

// ----- Notifications -----

void IPlugVST3::OnParamReset(EParamSource source)
{
  for (int i = 0; i < NParams(); ++i)
    OnParamChange(i, source, -1);
}

void IPlugVST3::InformHostOfAllParams()
{
  // Each parameter is sent with its current value. One that is inside a gesture gets only
  // performEdit.
  for (int i = 0; i < NParams(); ++i)
    ReportEditToHost(i);
}

void IPlugVST3::UpdateControllerParams(bool hostBypass)
{
  mBypassParam.Set(hostBypass ? 1.0 : 0.0);
}

void IPlugVST3::OnRestoreState()
{
  // Values are only shown; nothing is reported to the host. SendParameterValueFromDelegate drops
  // them without an editor or off the main thread.
  for (int i = 0; i < NParams(); ++i)
    SendParameterValueFromDelegate(i, mParams[i]->GetNormalized(), true);
}

// ----- Host -----

void IPlugVST3::SetHost(const char* name, uint32 version)
{
  mHostName = name ? name : "";
  // With the default IdentifyHost (0), mHostId no longer equals kHostIdNotSet, so initialize does
  // not ask the host again.
  mHostId = IdentifyHost(mHostName.c_str());
  mHostVersion = version;
  OnHostIdentified();
}

// ----- Defaults of the virtual operations -----

void IPlugVST3::OnParamChange(int, EParamSource, int) {}

bool IPlugVST3::SerializeState(IByteChunk&) const
{
  return false;
}

int IPlugVST3::UnserializeState(const IByteChunk&, int startPos)
{
  return startPos;
}

bool IPlugVST3::SetState(IBStream*)
{
  return false;
}

void IPlugVST3::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  // By default connected inputs are copied to connected outputs. Outputs without a matching input
  // keep the zeros ProcessAudio wrote before this call.
  const int nIn = NInChansConnected();
  for (int c = 0; c < NOutChansConnected(); ++c)
    if (c < nIn) std::memcpy(outputs[c], inputs[c], sizeof(double) * static_cast<size_t>(nFrames));
}

int IPlugVST3::IdentifyHost(const char*)
{
  return 0;
}

void IPlugVST3::CreateBuses()
{
  for (ERoute direction : {kInput, kOutput})
  {
    // For each direction, buses come from the configuration that MaxBusCount picks; a direction
    // without one gets no buses.
    int configIdx = -1;
    MaxBusCount(mIOConfigs, direction, &configIdx);
    if (configIdx < 0) continue;
    const IOConfig& config = mIOConfigs[configIdx];
    int firstChannel = 1;
    for (int bus = 0; bus < config.NBuses(direction); ++bus)
    {
      const int nChannels = config.NChansOnBus(direction, bus);
      char name[128];
      // Channels are numbered across buses: two stereo buses give "Input 1 (1-2)" and "Input 2
      // (3-4)".
      std::snprintf(name, sizeof(name), "%s %d (%d-%d)", direction == kInput ? "Input" : "Output", bus + 1,
                    firstChannel, firstChannel + nChannels - 1);
      // Only the first bus is a main bus that starts default-active; the others are aux buses
      // without flags.
      AddAudioBus(direction, name, SpeakerArrangementForChannelCount(nChannels), bus == 0 ? kMain : kAux,
                  bus == 0 ? uint32{BusInfo::kDefaultActive} : uint32{0});
      firstChannel += nChannels;
    }
  }
}

bool IPlugVST3::SetBusArrangements(const SpeakerArrangement* inputs, int numInputs,
                                   const SpeakerArrangement* outputs, int numOutputs)
{
  // Bus counts and each bus's channel count must match what was built. Every check runs before any
  // assignment, so a rejected request changes nothing; only the layout of an equal channel count
  // can change.
  if (numInputs != NAudioBuses(kInput) || numOutputs != NAudioBuses(kOutput)) return false;
  for (int i = 0; i < numInputs; ++i)
    if (ChannelCountOf(inputs[i]) != ChannelCountOf(mAudioBuses[kInput][i].arrangement)) return false;
  for (int i = 0; i < numOutputs; ++i)
    if (ChannelCountOf(outputs[i]) != ChannelCountOf(mAudioBuses[kOutput][i].arrangement)) return false;
  for (int i = 0; i < numInputs; ++i)
    mAudioBuses[kInput][i].arrangement = inputs[i];
  for (int i = 0; i < numOutputs; ++i)
    mAudioBuses[kOutput][i].arrangement = outputs[i];
  return true;
}

void IPlugVST3::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
{
  // Values that process() changes reach the editor through the marks, not through this call.
  if (mUI && IsMainThread()) mUI->SendParameterValue(paramIdx, value, normalized);
}

tresult IPlugVST3::QueryExtensionInterface(const TUID, void** obj)
{
  *obj = nullptr;
  return kNoInterface;
}

// ----- Buses -----

void IPlugVST3::AddAudioBus(ERoute direction, const char* name, SpeakerArrangement arrangement,
                            BusType busType, uint32 flags)
{
  AudioBus bus{};
  Utf8ToUtf16(name, bus.name, 128);
  bus.arrangement = arrangement;
  bus.busType = busType;
  bus.flags = flags;
  // Every bus starts inactive until the host calls activateBus.
  bus.active = false;
  mAudioBuses[direction].push_back(bus);
}

void IPlugVST3::RemoveAudioBuses()
{
  mAudioBuses[kInput].clear();
  mAudioBuses[kOutput].clear();
}

SpeakerArrangement IPlugVST3::GetBusArrangement(ERoute direction, int busIdx) const
{
  // An out-of-range bus gives arrangement 0.
  if (busIdx < 0 || busIdx >= NAudioBuses(direction)) return 0;
  return mAudioBuses[direction][busIdx].arrangement;
}

void IPlugVST3::AddEventBus(ERoute direction, const char* name, int nChannels, BusType busType, uint32 flags)
{
  EventBus bus{};
  Utf8ToUtf16(name, bus.name, 128);
  bus.nChannels = nChannels;
  bus.busType = busType;
  bus.flags = flags;
  bus.active = false;
  mEventBuses[direction].push_back(bus);
}

void IPlugVST3::SetChannelConnections(ERoute direction, int firstChannel, int nChannels, bool connected)
{
  // The connected channels are always the first ones: a run marked connected extends them, a run
  // marked unconnected cuts them at its first channel.
  int& count = direction == kInput ? mInChansConnected : mOutChansConnected;
  // Worked through with a count of 2 and a maximum of 4. A connected run (2, 2) gives 4. A
  // connected run (3, 1) is ignored, because it would leave channel 2 unconnected below it. An
  // unconnected run (1, 1) cuts the count to 1.
  const int first = std::clamp(firstChannel, 0, mMaxChannels);
  const int end = std::clamp(firstChannel + nChannels, first, mMaxChannels);
  if (connected && first <= count)
    count = std::max(count, end);
  else if (!connected && end > first)
    count = std::min(count, first);
}

bool IPlugVST3::IsChannelConnected(ERoute direction, int channel) const
{
  return channel >= 0 && channel < (direction == kInput ? mInChansConnected : mOutChansConnected);
}

// ----- FUnknown -----

tresult IPlugVST3::queryInterface(const TUID iid, void** obj)
{
  // FUnknown and IPluginBase resolve to the IComponent base, so every query for the object's
  // identity returns the same pointer.
  if (!obj) return kInvalidArgument;
  void* found = nullptr;
  if (IidEquals(iid, FUnknown::kIid) || IidEquals(iid, IPluginBase::kIid) || IidEquals(iid, IComponent::kIid))
    found = static_cast<IComponent*>(this);
  else if (IidEquals(iid, IAudioProcessor::kIid))
    found = static_cast<IAudioProcessor*>(this);
  else if (IidEquals(iid, IEditController::kIid))
    found = static_cast<IEditController*>(this);
  else if (IidEquals(iid, IProcessContextRequirements::kIid))
    found = static_cast<IProcessContextRequirements*>(this);
  if (found)
  {
    addRef();
    *obj = found;
    return kResultOk;
  }
  if (!iid)
  {
    *obj = nullptr;
    return kInvalidArgument;
  }
  // Interfaces of derived plug-ins are found here.
  return QueryExtensionInterface(iid, obj);
}

uint32 IPlugVST3::addRef()
{
  return ++mRefCount;
}

uint32 IPlugVST3::release()
{
  // The count is read once from the decrement, so only the call that reaches zero deletes.
  const uint32 count = --mRefCount;
  if (count == 0)
  {
    // No tick may reach a plug-in whose members are already going.
    mIdleTimer->Stop();
    mIdleTimer->Detach();
    delete this;
  }
  return count;
}

// ----- IPluginBase -----

tresult IPlugVST3::initialize(FUnknown* context)
{
  // A second initialize without a terminate in between is rejected and changes nothing.
  if (mInitialized) return kResultFalse;
  mInitialized = true;
  // The calling thread becomes the main thread that IsMainThread compares with.
  mMainThread.store(std::this_thread::get_id());
  if (context) context->addRef();
  mHostContext = context;

  // Buses are rebuilt from scratch, so repeated initialize and terminate cycles do not add
  // duplicates.
  RemoveAudioBuses();
  mEventBuses[kInput].clear();
  mEventBuses[kOutput].clear();
  CreateBuses();

  // The host is identified once, by its IHostApplication name; a host without that interface stays
  // unidentified.
  if (mHostId == kHostIdNotSet && context)
  {
    auto app = InterfacePtr<IHostApplication>::Query(context);
    String128 name = {};
    if (app && app->getName(name) == kResultOk)
    {
      name[127] = 0; // a host that fills every unit without a terminator must not make us read on
      SetHost(TruncateUtf8(Utf16ToUtf8(name, 128), kMaxHostNameBytes).c_str(), 0);
    }
  }

  // A loop lent only for this initialisation is given back at terminate.
  if (StartIdleTimer(context)) mIdleTimerOnInitContext = true;

  // Every parameter is announced with kParamSourceReset before the first idle step.
  for (int i = 0; i < NParams(); ++i)
    OnParamChange(i, kParamSourceReset, -1);
  RunIdleStepAfterHostCall();
  return kResultOk;
}

tresult IPlugVST3::terminate()
{
  // Only a timer started from the initialize context is stopped; one running on the factory
  // context or on the editor's loop keeps running.
  if (mIdleTimerOnInitContext)
  {
    mIdleTimer->Stop();
    mIdleTimerOnInitContext = false;
  }
  // The pointers are nulled before release, so any call made during release finds no handler or
  // context.
  if (mComponentHandler) std::exchange(mComponentHandler, nullptr)->release();
  if (mHostContext) std::exchange(mHostContext, nullptr)->release();
  RemoveAudioBuses();
  mEventBuses[kInput].clear();
  mEventBuses[kOutput].clear();
  mInitialized = false;
  return kResultOk;
}

// ----- IComponent -----

tresult IPlugVST3::getControllerClassId(TUID)
{
  // Processor and controller are one object: there is no separate controller class.
  return kNotImplemented;
}

tresult IPlugVST3::setIoMode(IoMode)
{
  return kNotImplemented;
}

int32 IPlugVST3::getBusCount(MediaType type, BusDirection dir)
{
  // An invalid direction or an unknown media type has no buses.
  if (!IsValidDirection(dir)) return 0;
  if (type == kAudio) return NAudioBuses(static_cast<ERoute>(dir));
  if (type == kEvent) return NEventBuses(static_cast<ERoute>(dir));
  return 0;
}

tresult IPlugVST3::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus)
{
  // The index is checked against the count for this media type, so an unknown type always fails.
  if (!bus || !IsValidDirection(dir) || index < 0 || index >= getBusCount(type, dir)) return kInvalidArgument;
  bus->mediaType = type;
  bus->direction = dir;
  if (type == kEvent)
  {
    const EventBus& source = mEventBuses[dir][index];
    bus->channelCount = source.nChannels;
    std::memcpy(bus->name, source.name, sizeof(bus->name));
    bus->busType = source.busType;
    bus->flags = source.flags;
    return kResultOk;
  }
  const AudioBus& source = mAudioBuses[dir][index];
  bus->channelCount = ChannelCountOf(source.arrangement);
  std::memcpy(bus->name, source.name, sizeof(bus->name));
  bus->busType = source.busType;
  bus->flags = source.flags;
  return kResultOk;
}

tresult IPlugVST3::getRoutingInfo(RoutingInfo*, RoutingInfo*)
{
  return kNotImplemented;
}

tresult IPlugVST3::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
  if (!IsValidDirection(dir) || index < 0 || index >= getBusCount(type, dir)) return kInvalidArgument;
  if (type == kEvent)
    mEventBuses[dir][index].active = state != 0;
  else
    mAudioBuses[dir][index].active = state != 0;
  return kResultOk;
}

tresult IPlugVST3::setActive(TBool)
{
  // The state is ignored; the call only gives a host without a run loop an idle step.
  RunIdleStepAfterHostCall();
  return kResultOk;
}

// A restored state can change the latency, so a restore ends with the idle step that stands in for
// a missing run loop.
tresult IPlugVST3::setState(IBStream* state)
{
  if (!state) return kInvalidArgument;
  // The idle step runs even when the restore fails; with the default SetState the result is
  // kResultFalse.
  const bool restored = SetState(state);
  RunIdleStepAfterHostCall();
  return restored ? kResultOk : kResultFalse;
}

// The component state is the plug-in's own state followed by the host bypass flag as a 32-bit
// integer. It is written from the stream's current position: some hosts hand a stream that is
// already positioned behind a header of their own.
tresult IPlugVST3::getState(IBStream* state)
{
  if (!state) return kInvalidArgument;
  IByteChunk chunk;
  if (!SerializeState(chunk)) return kResultFalse;
  // For example, a 10-byte plug-in state is written as 14 bytes, with the flag 0 or 1 at the end.
  const int32 hostBypass = GetHostBypass() ? 1 : 0;
  if (chunk.Put(&hostBypass) < 0) return kResultFalse;
  int32 written = 0;
  const tresult result = state->write(chunk.GetData(), chunk.Size(), &written);
  // A short write counts as a failure.
  return (result == kResultOk && written == chunk.Size()) ? kResultOk : kResultFalse;
}

// ----- IAudioProcessor -----

tresult IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                      int32 numOuts)
{
  // Null arrays are accepted only together with a count of zero.
  if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
    return kInvalidArgument;
  return SetBusArrangements(inputs, numIns, outputs, numOuts) ? kResultTrue : kResultFalse;
}

tresult IPlugVST3::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr)
{
  if (!arr || !IsValidDirection(dir) || index < 0 || index >= NAudioBuses(static_cast<ERoute>(dir)))
    return kInvalidArgument;
  *arr = mAudioBuses[dir][index].arrangement;
  return kResultOk;
}

tresult IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize)
{
  return (symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64) ? kResultTrue : kResultFalse;
}

uint32 IPlugVST3::getLatencySamples()
{
  return static_cast<uint32>(GetLatency());
}

tresult IPlugVST3::setupProcessing(ProcessSetup* setup)
{
  if (!setup) return kInvalidArgument;
  // An unsupported sample size, a NaN, infinite or non-positive rate, or an empty block size is
  // rejected before anything changes.
  if (canProcessSampleSize(setup->symbolicSampleSize) != kResultTrue) return kResultFalse;
  if (!(setup->sampleRate > 0.0) || !std::isfinite(setup->sampleRate) || setup->maxSamplesPerBlock <= 0)
    return kInvalidArgument;
  mSampleRate = setup->sampleRate;
  mBlockSize = setup->maxSamplesPerBlock;
  // The bypass delay is cleared with the resize, so audio from an earlier setup is never played
  // back.
  mBuffers.Resize(mMaxChannels, mBlockSize);
  mBypassDelay.Clear();
  OnReset();
  RunIdleStepAfterHostCall();
  return kResultOk;
}

tresult IPlugVST3::setProcessing(TBool state)
{
  // Only a stop resets the plug-in; a start changes nothing.
  if (!state) OnReset();
  return kResultOk;
}

namespace
{
template <class Sample> Sample** ChannelsOf(AudioBusBuffers& bus);
template <> float** ChannelsOf<float>(AudioBusBuffers& bus)
{
  return bus.channelBuffers32;
}
template <> double** ChannelsOf<double>(AudioBusBuffers& bus)
{
  return bus.channelBuffers64;
}

// The channels of a bus that carry buffers, counted up to the first missing one and at most
// maxChannels.
template <class Sample> int ConnectedChannels(AudioBusBuffers* bus, int maxChannels)
{
  // For example, four channels with buffers present, present, missing, present count as 2.
  if (!bus || !ChannelsOf<Sample>(*bus)) return 0;
  const int available = std::min<int>(bus->numChannels, maxChannels);
  int count = 0;
  while (count < available && ChannelsOf<Sample>(*bus)[count])
    ++count;
  return count;
}

template <class Sample> void ClearChannels(AudioBusBuffers& bus, int fromChannel, int nFrames)
{
  Sample** channels = ChannelsOf<Sample>(bus);
  if (!channels) return;
  // Channels from fromChannel to the end of the bus are zeroed; missing buffers are skipped.
  for (int32 c = std::max(fromChannel, 0); c < bus.numChannels; ++c)
    if (channels[c]) std::memset(channels[c], 0, sizeof(Sample) * static_cast<size_t>(nFrames));
}

// Bit c set when channel c of the bus carries only zeros (of either sign) over the block, so that a
// host can skip work on it; a channel without a buffer is not reported.
template <class Sample> uint64 SilentChannels(AudioBusBuffers& bus, int nFrames)
{
  Sample** channels = ChannelsOf<Sample>(bus);
  if (!channels) return 0;
  uint64 flags = 0;
  // Only the first 64 channels fit in the flags; later ones are never reported.
  const int32 nChannels = std::min<int32>(bus.numChannels, 64);
  for (int32 c = 0; c < nChannels; ++c)
  {
    const Sample* samples = channels[c];
    if (!samples) continue;
    int i = 0;
    // -0.0 compares equal to 0, so zeros of either sign count as silence.
    while (i < nFrames && samples[i] == Sample(0))
      ++i;
    if (i == nFrames) flags |= uint64(1) << c;
  }
  return flags;
}
} // namespace

void IPlugVST3::DeliverParameterChanges(IParameterChanges* changes)
{
  if (!changes) return;
  const int32 nQueues = changes->getParameterCount();
  for (int32 q = 0; q < nQueues; ++q)
  {
    IParamValueQueue* queue = changes->getParameterData(q);
    if (!queue) continue;
    const int32 nPoints = queue->getPointCount();
    int32 offset = 0;
    ParamValue value = 0.0;
    // Only each queue's last point is applied, with its sample offset. Empty queues, failing reads
    // and NaN values are skipped.
    if (nPoints <= 0 || queue->getPoint(nPoints - 1, &offset, &value) != kResultOk || std::isnan(value))
      continue;
    const ParamID id = queue->getParameterId();
    // The bypass is stored without OnParamChange and without a mark; ids that are neither bypass
    // nor a plug-in index are ignored.
    if (id == kBypassParamId)
      mBypassParam.SetNormalized(value);
    else if (id < static_cast<ParamID>(NParams()))
    {
      // The value is stored (sequentially consistent, by IParam) before the editor's flag is
      // loaded, and marked after: see AttachUI.
      mParams[id]->SetNormalized(value);
      OnParamChange(static_cast<int>(id), kParamSourceHost, offset);
      if (mMarkChangesForEditor.load(std::memory_order_seq_cst)) mChangedForEditor.Mark(static_cast<int>(id));
    }
  }
}

template <class Sample> void IPlugVST3::ProcessAudio(ProcessData& data)
{
  // Only the first input bus and the first output bus carry audio; any further output buses are
  // cleared below.
  AudioBusBuffers& outBus = data.outputs[0];
  AudioBusBuffers* inBus = (data.inputs && data.numInputs > 0) ? &data.inputs[0] : nullptr;
  const int nIn = ConnectedChannels<Sample>(inBus, mMaxChannels);
  const int nOut = ConnectedChannels<Sample>(&outBus, mMaxChannels);
  // The connected counts are recomputed on every block from the buffers the host hands in.
  mInChansConnected = nIn;
  mOutChansConnected = nOut;
  Sample* const* inChannels = inBus ? ChannelsOf<Sample>(*inBus) : nullptr;
  Sample* const* outChannels = ChannelsOf<Sample>(outBus);

  const bool bypassed = GetHostBypass();
  const int latency = GetLatency();
  // A block is processed in pieces that fit both the internal buffers and the bypass delay. With a
  // limit of 512, a 1000-sample block runs as 512 and then 488.
  const int maxPiece = std::min(mBuffers.MaxFrames(), BypassDelay::kMaxFrames);
  // A call with zero samples still reaches ProcessBlock with zero frames, unless the plug-in is
  // bypassed.
  if (data.numSamples == 0 && !bypassed) ProcessBlock(mBuffers.Inputs(), mBuffers.Outputs(), 0);
  // The maxPiece test keeps the loop from spinning forever when a limit is zero.
  for (int offset = 0; offset < data.numSamples && maxPiece > 0;)
  {
    const int n = std::min(maxPiece, data.numSamples - offset);
    mBuffers.CopyIn(inChannels, nIn, offset, n);
    for (int c = 0; c < mMaxChannels; ++c)
      mBypassDelay.Write(c, mBuffers.Inputs()[c], n);
    if (bypassed)
      for (int c = 0; c < mMaxChannels; ++c)
        mBypassDelay.Read(c, mBuffers.Outputs()[c], n, latency);
    else
    {
      mBuffers.ClearOutputs(n);
      ProcessBlock(mBuffers.Inputs(), mBuffers.Outputs(), n);
    }
    mBypassDelay.Advance(n);
    mBuffers.CopyOut(outChannels, nOut, offset, n);
    offset += n;
  }

  // Channels and buses this plug-in does not serve carry silence, not what the host left there.
  ClearChannels<Sample>(outBus, nOut, data.numSamples);
  for (int32 b = 1; b < data.numOutputs; ++b)
    ClearChannels<Sample>(data.outputs[b], 0, data.numSamples);
  // The silence flags are computed after the clearing, so the cleared channels are reported as
  // silent.
  for (int32 b = 0; b < data.numOutputs; ++b)
    data.outputs[b].silenceFlags = SilentChannels<Sample>(data.outputs[b], data.numSamples);
}

tresult IPlugVST3::process(ProcessData* data)
{
  // Malformed counts are rejected before any parameter change is stored.
  if (!data || data->numSamples < 0 || data->numInputs < 0 || data->numOutputs < 0) return kInvalidArgument;
  DeliverParameterChanges(data->inputParameterChanges);
  // A call without outputs only delivers parameter changes.
  if (data->numOutputs == 0 || !data->outputs) return kResultOk;
  if (data->symbolicSampleSize == kSample32)
    ProcessAudio<float>(*data);
  else if (data->symbolicSampleSize == kSample64)
    ProcessAudio<double>(*data);
  else
    return kInvalidArgument;
  return kResultOk;
}

uint32 IPlugVST3::getTailSamples()
{
  return kNoTail;
}

// ----- IEditController -----

// Processor and controller are one object sharing one set of parameters: the component's
// setState, which the host calls with the same stream first, has already brought the controller's
// values and the host bypass up to date. Reading the stream again would hand every parameter to
// the plug-in a second time.
tresult IPlugVST3::setComponentState(IBStream* state)
{
  if (!state) return kInvalidArgument;
  RunIdleStepAfterHostCall();
  return kResultOk;
}

// The controller keeps no state of its own: everything lives in the component state.
tresult IPlugVST3::setControllerState(IBStream* state)
{
  return state ? kResultOk : kInvalidArgument;
}

tresult IPlugVST3::getControllerState(IBStream* state)
{
  return state ? kResultOk : kInvalidArgument;
}

int32 IPlugVST3::getParameterCount()
{
  // The plug-in's parameters come first and the bypass is last.
  return NParams() + 1;
}

tresult IPlugVST3::getParameterInfo(int32 paramIndex, ParameterInfo* info)
{
  // Index NParams() is the bypass; any higher index is rejected.
  if (!info || paramIndex < 0 || paramIndex > NParams()) return kInvalidArgument;
  std::memset(info, 0, sizeof(*info));
  info->unitId = 0;

  if (paramIndex == NParams())
  {
    info->id = kBypassParamId;
    Utf8ToUtf16(mBypassParam.GetName(), info->title, 128);
    Utf8ToUtf16(mBypassParam.GetName(), info->shortTitle, 128);
    info->stepCount = 1;
    info->defaultNormalizedValue = 0.0;
    info->flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass | ParameterInfo::kIsList;
    return kResultOk;
  }

  const IParam& param = *mParams[paramIndex];
  info->id = static_cast<ParamID>(paramIndex);
  Utf8ToUtf16(param.GetName(), info->title, 128);
  Utf8ToUtf16(param.GetName(), info->shortTitle, 128);
  Utf8ToUtf16(param.GetLabel(), info->units, 128);
  // For example, a stepped parameter with range 10 and step 0.5 reports 20 steps; unstepped
  // parameters report 0.
  info->stepCount = (param.GetStepped() && param.GetStep() > 0.0)
                        ? static_cast<int32>(std::lround(param.GetRange() / param.GetStep()))
                        : 0;
  info->defaultNormalizedValue = param.GetDefaultNormalized();
  int32 flags = 0;
  if (param.GetCanAutomate()) flags |= ParameterInfo::kCanAutomate;
  if (param.Type() == IParam::kTypeEnum || param.Type() == IParam::kTypeBool) flags |= ParameterInfo::kIsList;
  info->flags = flags;
  return kResultOk;
}

tresult IPlugVST3::getParamStringByValue(ParamID id, ParamValue valueNormalized, char16* string)
{
  IParam* param = ParamForId(id);
  if (!string || !param || std::isnan(valueNormalized)) return kInvalidArgument;
  std::string text;
  param->GetDisplay(valueNormalized, true, text, true);
  Utf8ToUtf16(text.c_str(), string, 128);
  return kResultOk;
}

tresult IPlugVST3::getParamValueByString(ParamID id, TChar* string, ParamValue* valueNormalized)
{
  IParam* param = ParamForId(id);
  if (!string || !valueNormalized || !param) return kInvalidArgument;
  const std::string text = Utf16ToUtf8(string, 128);
  *valueNormalized = param->ToNormalized(param->StringToValue(text.c_str()));
  return kResultOk;
}

ParamValue IPlugVST3::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
  IParam* param = ParamForId(id);
  // An unknown id passes the value through unchanged.
  return param ? param->FromNormalized(valueNormalized) : valueNormalized;
}

ParamValue IPlugVST3::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
  IParam* param = ParamForId(id);
  return param ? param->ToNormalized(plainValue) : plainValue;
}

ParamValue IPlugVST3::getParamNormalized(ParamID id)
{
  IParam* param = ParamForId(id);
  // An unknown id reads as 0.
  return param ? param->GetNormalized() : 0.0;
}

tresult IPlugVST3::setParamNormalized(ParamID id, ParamValue value)
{
  IParam* param = ParamForId(id);
  if (!param || std::isnan(value)) return kInvalidArgument;
  param->SetNormalized(value);
  // The bypass is not a plug-in index, so it gets no OnParamChange and no editor update.
  if (param != &mBypassParam)
  {
    // A value the host sets on the controller is handed to the plug-in as a kParamSourceUI change.
    OnParamChange(static_cast<int>(id), kParamSourceUI, -1);
    SendParameterValueFromDelegate(static_cast<int>(id), param->GetNormalized(), true);
  }
  RunIdleStepAfterHostCall();
  return kResultOk;
}

tresult IPlugVST3::setComponentHandler(IComponentHandler* handler)
{
  // The new handler gets its reference before the old one is released, so passing the same handler
  // again keeps it alive.
  if (handler) handler->addRef();
  if (mComponentHandler) mComponentHandler->release();
  mComponentHandler = handler;
  return kResultOk;
}

// One kind of view, the editor, and only for a plug-in that has one.
IPlugView* IPlugVST3::createView(FIDString name)
{
  // No view is made for any other name, or while the editor functions have not been set.
  if (!name || std::strcmp(name, "editor") != 0 || !HasEditorFunctions()) return nullptr;
  return new EditorView(*this);
}

// ----- IProcessContextRequirements -----

uint32 IPlugVST3::getProcessContextRequirements()
{
  // No process-context fields are requested.
  return 0;
}
