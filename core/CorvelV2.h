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
#include "core/CorvelV2Params.h"
#include "core/DryDelayLine.h"
#include "core/ICMessageBox.h"
#include "core/IExtPDCHandler.h"
#include "core/IParam.h"
#include "presets/IExtSerializer.h"
#include "presets/IMPlugPaths.h"
#include "presets/IXMLParameters.h"
#include "presets/IXMLPreset.h"
#include "vst3/PlugVST3Binding.h"

#include <atomic>
#include <memory>
#include <mutex>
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
  explicit CorvelV2(const InstanceInfo& info);
  ~CorvelV2() override;

  // Main thread: the whole state as one state chunk (host projects and preset slots).
  bool SerializeState(IByteChunk& chunk) const override;
  int UnserializeState(const IByteChunk& chunk, int startPos) override;

  // Data folders, settings and preset files, for the editor's menu and the parameter-change
  // handler's preset actions (main thread).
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

  // What other parts of the product read.
  double GetGUIScale() const { return mGUIScale; }
  bool IsUIOpen() const { return mUIOpen; }
  int MenuParamBaseId() const { return mMenuParamBaseId; }
  int NMenuParams() const { return static_cast<int>(mMenuParams.size()); }
  const IParam* GetMenuParam(int position) const;

private:
  // Defines the fifteen host parameters, builds the "Init" preset and creates the menu-only
  // parameter. Called once by the constructor.
  void InitParameters();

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

  // Copies of the parameters, at their defaults.
  int32_t mTooltips = 1;
  int32_t mAutoUpdateCheck = 1;
  int32_t mBypass = 0;
  int32_t mQuality = kQualityLow;
  int32_t mLimitSpectrum = 0;
  double mCenterFreq = 1000.0; // Hz
  int32_t mUnitGain = 0;
  int32_t mClipProtection = 1;
  int32_t mChannelMode = kChanStereo;
  int32_t mMonitorMode = kChanStereo;
  double mSlopePercent = 50.0;
  double mMixPercent = 100.0;
  double mGainDb = 0.0;
  int32_t mFilterMode = kFilterModeLP;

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

  // Dry-signal delay per channel. The FFT tilt engine and the two "ZD" filter banks (one per
  // channel) join the members here with the DSP set-up.
  DryDelayLine mDryDelayLines[2];

  // Control indices of the clip indicator and the update icon, stored by the editor layout.
  int32_t mClipLedControlIdx = -1;
  int32_t mUpdateIconControlIdx = -1;

  // Menu-only parameters ("Fixed GUI Scale"); their action ids start at mMenuParamBaseId.
  std::vector<std::unique_ptr<IParam>> mMenuParams;
  int32_t mMenuParamBaseId = -1;
  bool mLayoutDone = false; // main thread
  bool mUIOpen = false;     // main thread: from OnUIOpen to OnUIClose
};
