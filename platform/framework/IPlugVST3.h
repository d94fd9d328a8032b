#pragma once
// The plug-in base for VST 3: one object that is component, audio processor and edit controller at
// once. It creates the host parameters and preset slots from the plug-in's configuration, answers
// the host through the VST 3 interfaces and calls the plug-in through the virtual operations below.
//
// Life cycle and threads (the contract with the plug-in built on this base):
//  - Construction (host thread, under the module's instance-creation lock): the configuration is
//    stored, the host parameters (not yet defined), the preset slots and the host bypass parameter
//    are created, the reported latency is taken from the configuration, the block buffers are
//    sized for the default block size and the 20 ms idle timer is started when the host has lent
//    the factory a run loop.
//  - initialize (main thread; the thread that calls it is the main thread from then on): buses are
//    created (CreateBuses), the host is identified by its application name (SetHost ->
//    IdentifyHost), every host parameter is applied once through OnParamChange with
//    kParamSourceReset, and the idle timer is started on the initialize context's run loop if it
//    is not running yet.
//  - setupProcessing (main thread, inactive): sample rate and maximum block size are stored, the
//    block buffers are sized for that block size, then OnReset runs. setProcessing(false), on
//    whichever thread the host uses, runs OnReset too.
//  - setParamNormalized (main thread): the host's own editor or parameter list set a value. It is
//    stored and reaches OnParamChange with kParamSourceUI, like a change in the plug-in's editor:
//    this is how a user changes, from the host, a parameter the host may not automate.
//  - process (audio thread): first the parameter changes, each queue's last point per block: the
//    value is stored and reaches OnParamChange with kParamSourceHost and the point's sample offset
//    (the host bypass parameter only switches the bypass); while an editor is open the parameter
//    is also marked as changed for it (see Editor). Then the audio of the main buses, in 32
//    or 64 bit, is copied into double buffers of the base, and ProcessBlock runs on them: its
//    inputs and outputs never alias, and a block longer than the maximum block size is processed
//    in pieces. While the host bypass is on, ProcessBlock is not called: the input reaches the
//    output delayed by the reported latency. A block of 0 samples with buffers still reaches
//    ProcessBlock; a call without output buffers only delivers parameter changes.
//  - Latency: SetLatency stores the latency that getLatencySamples reports and asks the host, on
//    the main thread, to restart the component with the latency-changed flag. A call from another
//    thread stores the latency at once and leaves the request for the next idle step.
//  - Idle steps (main thread): OnIdle, every 20 ms on the host's run loop. A host that lends no run
//    loop, neither to the factory nor through the initialize context, gets no timer; instead the
//    base runs one idle step at the end of the main-thread host calls that can change what the idle
//    step reports: initialize, setupProcessing, setActive, setParamNormalized and the state restores
//    setState and setComponentState. It does so only
//    while no idle timer runs, only on the main thread, never from process() and never nested in
//    another idle step. Ardour 7's sessions are such a host: they lend no loop outside the editor,
//    deliver parameter changes through process() only and call setParamNormalized on the main
//    thread when they sync the controller (before saving, for one); a latency change made by
//    automation reaches them at that next main-thread call.
//  - Editor: the plug-in hands the base its editor factory and layout function in its constructor
//    (SetEditorFunctions). createView("editor") then returns a view; each time a host opens it, the
//    factory makes a new graphics context, the layout fills it, the editor is attached with
//    AttachUI (then OnUIOpen runs), and closing detaches it with DetachUI (after OnUIClose).
//    GetUI() is null while none is attached. The base is the editor's delegate (IEditorDelegate):
//    controls reach parameters, SetParameterValueFromUI and OnParamChange through it. Values that
//    arrive through process() only (hosts that automate without calling setParamNormalized) are
//    not handed over themselves: process() marks the parameter as changed, and each idle step,
//    before OnIdle, shows every marked parameter's current value in the editor's controls. So the
//    editor ends on the value a parameter has, whichever thread wrote it last (process(),
//    setParamNormalized, a state or preset restore), and no number of blocks between two idle
//    steps loses a change.
//    Opening: AttachUI switches the marking on before OnUIOpen reads the values, and process()
//    stores a value before it asks whether to mark it; the switch, the question and the value's
//    store and loads (IParam's) are all sequentially consistent, so a value stored as the editor
//    opens is either read by OnUIOpen or marked for the next idle step, never missed by both.
//  - Gestures (main thread): the editor brackets a user's change with Begin- and
//    EndInformHostOfParamChangeFromUI (a press until its release, a wheel step, a choice or a typed
//    value); the host hears beginEdit, then every value as performEdit, then endEdit. A value set
//    outside any gesture (the plug-in menu's toggles, a pushed value) is a gesture of its own.
//  - Destruction (the thread of the host's last release): the idle timer stops before the
//    plug-in's members go.
#include "core/IParam.h"
#include "platform/framework/BlockBuffers.h"
#include "platform/framework/BypassDelay.h"
#include "platform/framework/ChangedParamFlags.h"
#include "platform/framework/ChannelIO.h"
#include "platform/framework/IByteChunk.h"
#include "platform/framework/IEditorUI.h"
#include "platform/framework/IPlugConfig.h"
#include "platform/framework/IPlugConstants.h"
#include "platform/framework/IPreset.h"
#include "platform/graphics/IEditorDelegate.h"
#include "platform/vst3sdk/IAudioProcessor.h"
#include "platform/vst3sdk/IComponent.h"
#include "platform/vst3sdk/IEditController.h"
#include "platform/vst3sdk/IParameterChanges.h"
#include "platform/vst3sdk/IRunLoop.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class IdleTimer;
class IGraphics;

class IPlugVST3 : public vst3::IComponent,
                  public vst3::IAudioProcessor,
                  public vst3::IEditController,
                  public vst3::IProcessContextRequirements,
                  public IEditorDelegate
{
public:
  IPlugVST3(const InstanceInfo& info, const Config& config);
  virtual ~IPlugVST3();

  IPlugVST3(const IPlugVST3&) = delete;
  IPlugVST3& operator=(const IPlugVST3&) = delete;

  // ----- Virtual operations a plug-in overrides -----

  // Main thread: an editor was opened (after its layout ran) or closed.
  virtual void OnUIOpen() {}
  virtual void OnUIClose() {}
  // Every parameter change (index below NParams()) and every action id (from NParams() + 1 on)
  // arrives here with its source; sampleOffset is -1 where no block position applies.
  void OnParamChange(int paramIdx, EParamSource source, int sampleOffset) override;
  // Main thread: appends the plug-in's whole state to chunk; false when it could not.
  virtual bool SerializeState(IByteChunk& chunk) const;
  // Main thread: reads a state from startPos on; returns the position after it (or what the
  // plug-in's format defines for a missing or damaged state).
  virtual int UnserializeState(const IByteChunk& chunk, int startPos);
  // Main thread: restores the component state the host hands to setState; true on success. The
  // default knows no state format and refuses every stream.
  virtual bool SetState(vst3::IBStream* stream);
  // Main thread, every idle step.
  virtual void OnIdle() {}
  // Processing was set up or stopped (sample rate or maximum block size may have changed).
  virtual void OnReset() {}
  // Audio thread: one block of nFrames (at most GetBlockSize()) double samples. inputs and outputs
  // hold one buffer per channel of the configuration with the most channels; NInChansConnected()
  // and NOutChansConnected() tell how many the host connected (unconnected inputs hold zeros,
  // outputs start cleared). The default passes input to output.
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames);
  // Main thread, during initialize: the host id for the host's application name (0 = unknown).
  virtual int IdentifyHost(const char* hostName);
  // Main thread: called once the host has been identified.
  virtual void OnHostIdentified() {}
  // Main thread: creates the audio buses (called by initialize, before the host is identified).
  // The default makes one bus per channel of the configuration with the most buses, bus 0 main and
  // active by default, further buses auxiliary.
  virtual void CreateBuses();
  // Inactive: the host proposes one arrangement per bus. The default accepts the arrangements when
  // they keep every bus's channel count, and refuses anything else.
  virtual bool SetBusArrangements(const vst3::SpeakerArrangement* inputs, int numInputs,
                                  const vst3::SpeakerArrangement* outputs, int numOutputs);
  // The editor delegate: shows a value in the open editor's controls bound to paramIdx; nothing
  // without an editor or off the main thread.
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;
  // Extension interfaces of the plug-in answered after the base's own (kNoInterface by default).
  virtual vst3::tresult QueryExtensionInterface(const vst3::TUID iid, void** obj);
  // The processor's gain reduction as a linear factor (1.0: none), for hosts that display it. Any
  // thread; must not block.
  virtual double GetGainReductionLinear() const { return 1.0; }

  // ----- The base's services -----

  const Config& GetConfig() const { return mConfig; }
  int NParams() const override { return static_cast<int>(mParams.size()); }
  IParam* GetParam(int paramIdx) override;
  const IParam* GetParam(int paramIdx) const;
  int NPresets() const { return static_cast<int>(mPresets.size()); }
  IPreset* GetPreset(int presetIdx);
  const std::vector<IOConfig>& GetIOConfigs() const { return mIOConfigs; }

  double GetSampleRate() const { return mSampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  // The latency reported to the host, in samples.
  int GetLatency() const { return mLatency.load(std::memory_order_relaxed); }
  // Stores the latency to report and asks the host to restart with the latency-changed flag (at
  // once on the main thread, else at the next idle step).
  void SetLatency(int latency);
  // Connected channels of the main input and output bus in the block being processed.
  int NInChansConnected() const { return mInChansConnected; }
  int NOutChansConnected() const { return mOutChansConnected; }
  EAPI GetAPI() const { return kAPIVST3; }
  bool GetHostBypass() const { return mBypassParam.Value() > 0.5; }

  // Host identity: name, id (kHostIdNotSet until identified) and version (0xMMmmpp).
  void SetHost(const char* name, vst3::uint32 version);
  int GetHostId() const { return mHostId; }
  const char* GetHostName() const { return mHostName.c_str(); }
  vst3::uint32 GetHostVersion() const { return mHostVersion; }

  // "v" and the configured version as major.minor.patch ("v2.3.12").
  std::string GetPluginVersionString() const;

  // ----- Preset slots (main thread) -----

  int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }
  // The name of slot presetIdx; "" when there is no such slot.
  const char* GetPresetName(int presetIdx) const;
  // Stores the current state into the current slot through SerializeState (the slot is then in
  // use) and renames the slot when name is not empty.
  void ModifyCurrentPreset(const char* name = nullptr);
  // Applies slot presetIdx through UnserializeState from position 0; when that reads a state
  // (a position of 1 or more), the slot becomes current and the values go to the editor. False
  // for an unused slot or a refused state.
  bool RestorePreset(int presetIdx);

  // ----- Notifications -----

  // Hands every host parameter, in index order, to OnParamChange with source and offset -1.
  void OnParamReset(EParamSource source);
  // Reports every host parameter's normalised value to the host as one edit each (begin, perform,
  // end), as if the user had set them all; nothing without a component handler.
  void InformHostOfAllParams();
  // After a component state was restored: brings the controller side up to date. The controller
  // shares the parameters with the processor, so only the host bypass needs setting.
  void UpdateControllerParams(bool hostBypass);
  // The editor delegate after a state was restored: every parameter's value goes to the editor.
  void OnRestoreState();

  // Whether the editor receives queued messages from the processor (set from the configuration).
  bool GetHasUI() const { return mHasUI; }
  void SetHasUI(bool hasUI) { mHasUI = hasUI; }

  // Channel connections: the host connects the first channels of a direction, as many as it hands
  // buffers for; processing counts them for every block, and a change of arrangements marks them
  // all unconnected until the next block.
  void SetChannelConnections(ERoute direction, int firstChannel, int nChannels, bool connected);
  bool IsChannelConnected(ERoute direction, int channel) const;
  // The most channels any configuration has (the processing buffers have as many).
  int GetMaxNChannels() const { return mMaxChannels; }

  // Main thread: sets a host parameter as the editor does: the value is stored, reported to the
  // host as an edit and, with callHandler, handed to OnParamChange with kParamSourceUI.
  void SetParameterValueFromUI(int paramIdx, double normalizedValue, bool callHandler) override;
  // Main thread: a gesture of the user on the parameter starts or ends; nested gestures of one
  // parameter reach the host as one.
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;

  // ----- The editor (main thread) -----

  // Makes the graphics context for one opening of the editor (owned by the editor view from then
  // on), and fills a new context with the editor's controls.
  using EditorFactoryFunc = std::function<IGraphics*()>;
  using EditorLayoutFunc = std::function<void(IGraphics*)>;
  // The plug-in's editor: called in its constructor. Without both, createView offers no editor.
  void SetEditorFunctions(EditorFactoryFunc makeGraphics, EditorLayoutFunc layout);
  bool HasEditorFunctions() const { return mMakeGraphicsFunc && mLayoutFunc; }
  const EditorFactoryFunc& GetEditorFactory() const { return mMakeGraphicsFunc; }
  const EditorLayoutFunc& GetEditorLayout() const { return mLayoutFunc; }

  // The open editor, or null (see IEditorUI). AttachUI runs OnUIOpen, DetachUI runs OnUIClose.
  IEditorUI* GetUI() const { return mUI; }
  void AttachUI(IEditorUI* ui);
  void DetachUI();

  // The run loop an open editor's frame lends: while no other loop drives the idle timer (Ardour
  // lends its loop only to editors), the timer runs on it until the editor closes. False when the
  // timer already runs or the loop refuses it.
  bool StartIdleTimerOnEditorLoop(vst3::IRunLoop* runLoop);
  void StopIdleTimerOnEditorLoop();
  // The context the host handed to initialize (null before and after).
  vst3::FUnknown* GetHostContext() const { return mHostContext; }

  // One idle step: a latency restart left by another thread is sent, then OnIdle runs. The idle
  // timer calls it, and the base after main-thread host calls when no timer runs.
  void OnIdleTick();
  bool IsIdleTimerRunning() const;
  // Whether the caller runs on the main thread (the thread of initialize, or of construction
  // before that).
  bool IsMainThread() const { return std::this_thread::get_id() == mMainThread.load(); }

  // ----- VST 3 interfaces -----

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override;
  vst3::uint32 release() override;

  vst3::tresult initialize(vst3::FUnknown* context) override;
  vst3::tresult terminate() override;

  vst3::tresult getControllerClassId(vst3::TUID classId) override;
  vst3::tresult setIoMode(vst3::IoMode mode) override;
  vst3::int32 getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
  vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                           vst3::BusInfo* bus) override;
  vst3::tresult getRoutingInfo(vst3::RoutingInfo* inInfo, vst3::RoutingInfo* outInfo) override;
  vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                            vst3::TBool state) override;
  vst3::tresult setActive(vst3::TBool state) override;
  vst3::tresult setState(vst3::IBStream* state) override;
  vst3::tresult getState(vst3::IBStream* state) override;

  vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                   vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
  vst3::tresult getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                  vst3::SpeakerArrangement* arr) override;
  vst3::tresult canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
  vst3::uint32 getLatencySamples() override;
  vst3::tresult setupProcessing(vst3::ProcessSetup* setup) override;
  vst3::tresult setProcessing(vst3::TBool state) override;
  vst3::tresult process(vst3::ProcessData* data) override;
  vst3::uint32 getTailSamples() override;

  vst3::tresult setComponentState(vst3::IBStream* state) override;
  vst3::tresult setControllerState(vst3::IBStream* state) override;
  vst3::tresult getControllerState(vst3::IBStream* state) override;
  vst3::int32 getParameterCount() override;
  vst3::tresult getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo* info) override;
  vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                      vst3::char16* string) override;
  vst3::tresult getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                      vst3::ParamValue* valueNormalized) override;
  vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
  vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
  vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
  vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
  vst3::IPlugView* createView(vst3::FIDString name) override;

  vst3::uint32 getProcessContextRequirements() override;

protected:
  // The idle step that stands in for the timer at the end of main-thread host calls (see above).
  void RunIdleStepAfterHostCall();

  // Bus list operations for CreateBuses and SetBusArrangements.
  void AddAudioBus(ERoute direction, const char* name, vst3::SpeakerArrangement arrangement,
                   vst3::BusType busType, vst3::uint32 flags);
  void RemoveAudioBuses();
  int NAudioBuses(ERoute direction) const { return static_cast<int>(mAudioBuses[direction].size()); }
  vst3::SpeakerArrangement GetBusArrangement(ERoute direction, int busIdx) const;
  // Event buses (MIDI); initialize removes them with the audio buses before CreateBuses.
  void AddEventBus(ERoute direction, const char* name, int nChannels, vst3::BusType busType,
                   vst3::uint32 flags);
  int NEventBuses(ERoute direction) const { return static_cast<int>(mEventBuses[direction].size()); }

private:
  struct AudioBus
  {
    vst3::String128 name;
    vst3::SpeakerArrangement arrangement;
    vst3::BusType busType;
    vst3::uint32 flags;
    bool active;
  };
  struct EventBus
  {
    vst3::String128 name;
    int nChannels;
    vst3::BusType busType;
    vst3::uint32 flags;
    bool active;
  };

  // Reports a host parameter's normalised value to the host: performEdit inside an open gesture,
  // else one edit of its own (begin, perform, end).
  void ReportEditToHost(int paramIdx);
  // Main thread: the parameters that process() marked show their current values in the editor.
  void SendChangedValuesToEditor();
  // The parameter behind a VST 3 parameter id: a host parameter or the bypass; null otherwise.
  IParam* ParamForId(vst3::ParamID id);
  // Starts the idle timer on the context's run loop; false when none was started.
  bool StartIdleTimer(vst3::FUnknown* context);
  void SendPendingLatencyRestart();
  // Audio thread: the last point of each queue reaches its parameter.
  void DeliverParameterChanges(vst3::IParameterChanges* changes);
  template <class Sample> void ProcessAudio(vst3::ProcessData& data);

  std::atomic<vst3::uint32> mRefCount{1};
  const Config mConfig;
  std::vector<IOConfig> mIOConfigs;
  std::vector<std::unique_ptr<IParam>> mParams;
  IParam mBypassParam;
  std::vector<std::unique_ptr<IPreset>> mPresets;
  int mCurrentPresetIdx = 0;
  std::vector<AudioBus> mAudioBuses[2];
  std::vector<EventBus> mEventBuses[2];

  double mSampleRate = kDefaultSampleRate;
  int mBlockSize = kDefaultBlockSize;
  std::atomic<int> mLatency{0};
  std::atomic<bool> mLatencyRestartPending{false};
  bool mHasUI = false;
  bool mInitialized = false;
  std::atomic<std::thread::id> mMainThread;

  // Audio thread: the block buffers, the bypass delay and the connected channels of the block.
  int mMaxChannels = 0;
  BlockBuffers mBuffers;
  BypassDelay mBypassDelay;
  int mInChansConnected = 0;
  int mOutChansConnected = 0;

  std::string mHostName = "Unknown";
  int mHostId = kHostIdNotSet;
  vst3::uint32 mHostVersion = 0;

  vst3::FUnknown* mHostContext = nullptr;
  vst3::IComponentHandler* mComponentHandler = nullptr;
  IdleTimer* mIdleTimer = nullptr;
  bool mIdleTimerOnInitContext = false;
  bool mIdleTimerOnEditorLoop = false;
  bool mInIdleStep = false; // main thread

  IEditorUI* mUI = nullptr; // main thread
  // Whether process() marks changed parameters for the editor: set while one is attached. Stored
  // and loaded sequentially consistent (see Editor above): with weaker orders each side could miss
  // the other's store.
  std::atomic<bool> mMarkChangesForEditor{false};
  // The host parameters process() changed since the last idle step (marked on the audio thread,
  // taken by the idle step).
  ChangedParamFlags mChangedForEditor;
  // Open gestures per host parameter (main thread).
  std::vector<int> mGestureDepth;
  EditorFactoryFunc mMakeGraphicsFunc;
  EditorLayoutFunc mLayoutFunc;
};
