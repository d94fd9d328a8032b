#pragma once
// CorvelV2, the tilt equaliser: one object per plug-in instance, processor and edit controller in
// one, built on the VST 3 plug-in base.
//
// Threads: construction runs under the module's instance-creation lock on the host's thread; the
// editor hooks, the idle handler and initialisation run on the main thread; block processing on
// the audio thread. The one-byte request flags are written by the main thread (and, for
// mClipLedUpdate, the audio thread) and read and cleared by the idle handler, with relaxed atomic
// loads and stores and no lock. mProcessMutex is a plain mutex: no code path takes it twice on one
// thread.
#include "core/CorvelV2EditorEntry.h"
#include "core/CorvelV2Params.h"
#include "core/DryDelayLine.h"
#include "core/ICMessageBox.h"
#include "core/IExtPDCHandler.h"
#include "core/IParam.h"
#include "dsp/FftTiltEngine.h"
#include "dsp/TiltFilterBank.h"
#include "presets/IExtSerializer.h"
#include "presets/IMPlugPaths.h"
#include "presets/IXMLParameters.h"
#include "presets/IXMLPreset.h"
#include "vst3/PlugVST3Binding.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Bases in order: the plug-in base with the product's VST 3 binding layer, then the maker's
// mixins, which carry data and non-virtual operations only.
class CorvelV2 : public PlugVST3Binding,
                 private IMPlugPaths,
                 private IExtPDCHandler,
                 private IXMLPreset,
                 public IXMLParameters,
                 public IExtSerializer,
                 private ICMessageBox
{
public:
  // editor: the editor's factory and layout (CorvelV2EditorEntry.h); without them no editor is offered.
  explicit CorvelV2(const InstanceInfo& info, const CorvelV2EditorEntry& editor = {});
  ~CorvelV2() override;

  // Main thread: the whole state as one state chunk (host projects and preset slots).
  bool SerializeState(IByteChunk& chunk) const override;
  int UnserializeState(const IByteChunk& chunk, int startPos) override;

  // Data folders, settings and preset files, for the editor's menu and the parameter-change
  // handler's preset actions (main thread).
  using ICMessageBox::QueueMessageBox;
  using IMPlugPaths::GetDataFolder;
  using IMPlugPaths::GetPresetFolder;
  using IMPlugPaths::ReadIniInt;
  using IXMLPreset::LoadDefaultPreset;
  using IXMLPreset::ReadPresetFile;
  using IXMLPreset::ReadPresetFileValues;
  using IXMLPreset::ReadStateXML;
  using IXMLPreset::SaveDefaultPreset;
  using IXMLPreset::WritePresetFile;
  using IXMLPreset::WritePresetXMLToChunk;
  using IXMLPreset::WriteStateXML;
  // Rebuilds the scanned presets: every regular file of the data folder whose name holds ".ovs"
  // and that passes a check-only read becomes one slot, in alphabetical order (main thread).
  void ScanPresetFolder();

  // Main thread, after the layout of a newly opened editor ran: pushes every host parameter's
  // normalised value to the editor in index order, then marks the editor open.
  void OnUIOpen() override;
  void OnUIClose() override;
  // Host identification by the host's application name.
  int IdentifyHost(const char* hostName) override;

  // The single entry of every parameter change (index below kNumParams) and every action id
  // (kActionAbout and up), with its source. Host automation (kParamSourceHost) arrives on the audio
  // thread before the block and is ignored for parameters that cannot be automated; every other
  // source comes on the main thread. Engine reconfiguration happens under mProcessMutex; the
  // latency is recomputed after every accepted change.
  void OnParamChange(int paramIdx, EParamSource source, int sampleOffset) override;
  // Main thread, every idle step: reports a changed latency; with the editor open it also carries
  // out the requests of the handler and of block processing.
  void OnIdle() override;
  // Processing was set up or stopped: a new sample rate or maximum block size redesigns the engines
  // under mProcessMutex and reports the new latency after releasing it.
  void OnReset() override;
  // Audio thread: one block through the tilt of the current "Filter Mode", under mProcessMutex.
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;

  // Main thread: sets host parameter paramIdx from the plug-in side without calling
  // OnParamChange: the host hears it as an edit and the editor shows it. value is plain, or
  // normalised when normalized is set; an unchanged value does nothing.
  void PushParameterValue(int paramIdx, bool normalized, double value);
  // Main thread: tooltips and the enabled state of the controls that only the FFT modes use
  // ("Quality", "Unit Gain", "Limit Spectrum"), once the editor's layout ran. The first form acts on
  // the attached editor; the second on an editor being laid out, which is attached only after its
  // layout, so that it opens with the right states.
  void UpdateControlStates();
  void UpdateControlStates(IEditorUI& ui);

  // What other parts of the product read.
  double GetGUIScale() const { return mGUIScale; }
  bool IsUIOpen() const { return mUIOpen; }
  int MenuParamBaseId() const { return mMenuParamBaseId; }
  int NMenuParams() const { return static_cast<int>(mMenuParams.size()); }
  const IParam* GetMenuParam(int position) const;
  IParam* GetMenuParam(int position);

  // What the editor layout stores (main thread).
  void SetLayoutDone(bool done) { mLayoutDone = done; }
  void SetClipLedControlIdx(int32_t idx) { mClipLedControlIdx = idx; }
  void SetUpdateIconControlIdx(int32_t idx) { mUpdateIconControlIdx = idx; }

private:
  // Defines the fifteen host parameters, builds the "Init" preset and creates the menu-only
  // parameter. Called once by the constructor.
  void InitParameters();

  // Signal path and latency (CorvelV2Processing.cpp).
  void InitDSP();
  // With mProcessMutex held: redesigns for mLastSampleRate; true when a latency report is due.
  bool ResetDSP();
  void ProcessKernel(double** inputs, double** outputs, int nFrames, int nIn, int nOut) noexcept;
  // "ZD": both filter banks over a block into wet0 and wet1 (the encode buffers), on the Mid/Side
  // pair when midSide is set.
  void RunFilterBanks(const double* in0, const double* in1, double* wet0, double* wet1, int nFrames,
                      bool midSide) noexcept;
  int32_t CalcLatency() const;
  void AlignDryDelays(int32_t latency);
  // Both filter banks, then the engine's design fields.
  void ConfigureTilt();
  void ConfigureFilterBanks();
  void WriteEngineFields();
  // Clears both banks' stored design so that the next configuration designs anew, and resets them.
  void ForceFilterBankRedesign();
  // The kernel's buffers (Mid/Side pair, the engine's spare output), sized for the maximum block size.
  void AllocateBlockBuffers();
  // The latency step after every handled parameter change.
  void RefreshLatency();

  // Dispatcher pieces (CorvelV2Dispatcher.cpp). Reconfigure: filter banks, engine fields, dry
  // delays; mProcessMutex held.
  void ReconfigureLocked();
  // The editor's control states follow a change at once on the main thread, else at the next idle
  // step.
  void RequestControlStates();
  // The file named by the editor's preset menu (the control tagged kTagPresetMenu); false when the
  // editor has none.
  bool GetPresetMenuPath(std::string& path) const;

  // Sample rate and block size of the last reset.
  double mLastSampleRate = 0.0;
  int32_t mLastBlockSize = 0;

  // Requests for the idle handler (one byte each).
  std::atomic<bool> mAboutRequested{false};
  std::atomic<bool> mUpdateCheckRequested{false};

  // Keeps block processing, reset and engine reconfiguration apart.
  std::mutex mProcessMutex;

  std::atomic<bool> mClipLedUpdate{false};
  std::atomic<bool> mRescaleRequested{false};
  double mGUIScale = 1.0; // editor scale, kept equal to "GUI Scale"

  // Copies of the parameters, at their defaults. Those that reconfigure the engines change only
  // under mProcessMutex; the others are single values that the handler stores and the kernel reads
  // whole (atomics, relaxed).
  int32_t mTooltips = 1;
  std::atomic<int32_t> mAutoUpdateCheck{1};
  std::atomic<int32_t> mBypass{0};
  int32_t mQuality = kQualityLow;
  int32_t mLimitSpectrum = 0;
  double mCenterFreq = 1000.0; // Hz
  std::atomic<int32_t> mUnitGain{0};
  std::atomic<int32_t> mClipProtection{1};
  int32_t mChannelMode = kChanStereo;
  std::atomic<int32_t> mMonitorMode{kChanStereo};
  double mSlopePercent = 50.0;
  std::atomic<double> mMixPercent{100.0};
  std::atomic<double> mGainDb{0.0};
  // Changed under mProcessMutex (by automation on the audio thread too); the editor's control states
  // read it on the main thread without the lock, so it is held whole.
  std::atomic<int32_t> mFilterMode{kFilterModeLP};

  // Slope range and slope, dB per octave.
  double mSlopeMinDb = -6.0;
  double mSlopeMaxDb = 6.0;
  double mSlopeDb = 0.0;

  // Clip indicator refresh and smoothing; set from the sample rate when the DSP is set up.
  double mRefreshPeriodMs = 100.0;
  int32_t mSamplesPerRefresh = 0;
  int32_t mRefreshCounter = 0;
  double mClipAttackCoef = 0.0;
  double mClipReleaseCoef = 0.0;
  double mMixCoef = 0.0;
  std::atomic<double> mClipEnvelope{0.0}; // 0..1, written by the audio thread
  double mMixSmoothed = 0.0;

  // The "LP"/"NP" engine; created by InitDSP, rebuilt when "Quality", "Filter Mode" or the
  // sample rate change (under mProcessMutex).
  std::unique_ptr<FftTiltEngine> mTiltEngine;
  // Dry-signal delay per channel.
  DryDelayLine mDryDelayLines[2];
  // The "ZD" filters, one per channel.
  TiltFilterBank mFilterBanks[2];
  // The Mid/Side-encoded pair that the engines read instead of the input (audio thread).
  std::vector<double> mEncodeBuffers[2];
  // Where the engine writes its second channel when the block has one output: two inputs still
  // run the engine on two channels, and the single output must keep the first (audio thread).
  std::vector<double> mSpareEngineOutput;
  // The block's delayed dry pair, and its wet pair where the channel mode or "Unit Gain" change it.
  std::vector<double> mDryBuffers[2];
  std::vector<double> mWetBuffers[2];
  // A "Filter Mode" change off the main thread leaves the editor's control states to the idle step
  // (set with release after the mode was stored, taken with acquire before it is read).
  std::atomic<bool> mControlStatesPending{false};

  // The update checks this instance waits for (tickets of the background check; 0: none). Main
  // thread: set when the idle handler starts or joins a check, cleared when it takes the outcome.
  uint64_t mAutoCheckTicket = 0;
  uint64_t mOnDemandCheckTicket = 0;

  // Control indices of the clip indicator and the update icon, stored by the editor layout.
  int32_t mClipLedControlIdx = -1;
  int32_t mUpdateIconControlIdx = -1;

  // Menu-only parameters ("Fixed GUI Scale"); their action ids start at mMenuParamBaseId.
  std::vector<std::unique_ptr<IParam>> mMenuParams;
  int32_t mMenuParamBaseId = -1;
  bool mLayoutDone = false; // main thread
  bool mUIOpen = false;     // main thread: from OnUIOpen to OnUIClose
};
