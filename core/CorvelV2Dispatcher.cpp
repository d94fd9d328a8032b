// The parameter-change handler of CorvelV2: parameter values into members, engine reconfiguration
// and the actions the editor and the plug-in menu request.
#include "core/CorvelV2.h"
#include "core/PresetNameFromPath.h"

#include <mutex>

namespace
{
// "Fixed GUI Scale" entries 1 to 9; entry 0 is the minimum and entry 10 the maximum of "GUI Scale".
constexpr double kFixedGuiScales[] = {0.0, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 0.0};
constexpr int kNumFixedGuiScales = 11;

// Sources 0, 2 and 3 pass; host automation only for parameters that may be automated.
bool AcceptsSource(const IParam* param, EParamSource source)
{
  switch (source)
  {
  case kParamSourceReset:
  case kParamSourcePreset:
  case kParamSourceUI:
    return true;
  case kParamSourceHost:
    return param && param->GetCanAutomate();
  default:
    return false;
  }
}
} // namespace

void CorvelV2::OnParamChange(int paramIdx, EParamSource source, int)
{
  IParam* param = GetParam(paramIdx);
  if (!AcceptsSource(param, source)) return;
  const double v = param ? param->Value() : 0.0;
  const int32_t intValue = static_cast<int32_t>(v);

  switch (paramIdx)
  {
  case kGUIScale:
    if (v != mGUIScale)
    {
      mGUIScale = v;
      mRescaleRequested.store(true, std::memory_order_relaxed);
    }
    break;
  case kByPass:
    mBypass.store(intValue, std::memory_order_relaxed);
    break;
  case kToggleTooltips:
    if (intValue != mTooltips)
    {
      mTooltips = intValue;
      if (IEditorUI* ui = GetUI())
      {
        if (IsMainThread())
          ui->EnableTooltips(mTooltips > 0);
        else
          mControlStatesPending.store(true, std::memory_order_release);
      }
    }
    break;
  case kQuality:
  {
    std::lock_guard<std::mutex> lock(mProcessMutex);
    if (intValue != mQuality)
    {
      mQuality = intValue;
      mTiltEngine->Setup(mQuality, mFilterMode.load(std::memory_order_relaxed), mLastSampleRate);
      ReconfigureLocked();
    }
    break;
  }
  case kSlope:
  {
    std::lock_guard<std::mutex> lock(mProcessMutex);
    if (v != mSlopePercent)
    {
      mSlopePercent = v;
      mSlopeDb = (mSlopeMaxDb - mSlopeMinDb) * v / 100.0 + mSlopeMinDb;
      ReconfigureLocked();
    }
    break;
  }
  case kCFrequency:
  {
    std::lock_guard<std::mutex> lock(mProcessMutex);
    if (v != mCenterFreq)
    {
      mCenterFreq = v;
      ReconfigureLocked();
    }
    break;
  }
  case kCProtection:
    mClipProtection.store(intValue, std::memory_order_relaxed);
    break;
  case kAutoGain:
    mUnitGain.store(intValue, std::memory_order_relaxed);
    break;
  case kLimitFreq:
  {
    std::lock_guard<std::mutex> lock(mProcessMutex);
    if (intValue != mLimitSpectrum)
    {
      mLimitSpectrum = intValue;
      ReconfigureLocked();
    }
    break;
  }
  case kChanMode:
  {
    std::lock_guard<std::mutex> lock(mProcessMutex);
    if (intValue != mChannelMode)
    {
      mChannelMode = intValue;
      ReconfigureLocked();
    }
    break;
  }
  case kChanMonitor:
    mMonitorMode.store(intValue, std::memory_order_relaxed);
    break;
  case kMix:
    mMixPercent.store(v, std::memory_order_relaxed);
    break;
  case kGain:
    mGainDb.store(v, std::memory_order_relaxed);
    break;
  case kDAMode:
  {
    bool changed = false;
    {
      std::lock_guard<std::mutex> lock(mProcessMutex);
      if (intValue != mFilterMode.load(std::memory_order_relaxed))
      {
        // From host automation this rebuilds the engine on the audio thread, between blocks.
        mFilterMode.store(intValue, std::memory_order_relaxed);
        mTiltEngine->Setup(mQuality, intValue, mLastSampleRate);
        ReconfigureLocked();
        changed = true;
      }
    }
    if (changed) RequestControlStates();
    break;
  }
  case kOnlineUpdateCheck:
    mAutoUpdateCheck.store(intValue, std::memory_order_relaxed);
    break;
  case kActionAbout:
    if (GetUI() && !mAboutRequested.load(std::memory_order_relaxed))
      mAboutRequested.store(true, std::memory_order_relaxed);
    break;
  case kActionCheckForUpdate:
    if (GetUI() && !mUpdateCheckRequested.load(std::memory_order_relaxed))
      mUpdateCheckRequested.store(true, std::memory_order_relaxed);
    break;
  case kActionLoadPreset:
  {
    std::string path;
    if (GetUI() && GetPresetMenuPath(path))
    {
      std::string presetName; // dropped
      ReadPresetFile(path, presetName, false, false, false, false, nullptr);
    }
    break;
  }
  case kActionSavePreset:
  {
    std::string path;
    if (GetUI() && GetPresetMenuPath(path))
    {
      const std::string presetName = PresetNameFromPath(path);
      WritePresetFile(path, presetName.c_str(), false, false, nullptr);
    }
    break;
  }
  case kActionSaveDefaultPreset:
    if (GetUI()) SaveDefaultPreset(std::string(mPresetFolder), false, false, nullptr);
    break;
  case kActionScanPresets:
    if (GetUI()) ScanPresetFolder();
    break;
  case kActionGuiScaleChanged:
    if (IEditorUI* ui = GetUI())
    {
      mGUIScale = ui->GetDrawScale();
      PushParameterValue(kGUIScale, false, mGUIScale);
    }
    break;
  case kActionResetGuiScale:
    mGUIScale = 1.0;
    PushParameterValue(kGUIScale, false, mGUIScale);
    mRescaleRequested.store(true, std::memory_order_relaxed);
    break;
  case kActionMinGuiScale:
    mGUIScale = GetParam(kGUIScale)->GetMin();
    PushParameterValue(kGUIScale, false, mGUIScale);
    mRescaleRequested.store(true, std::memory_order_relaxed);
    break;
  case kActionFixedGuiScale:
  {
    const IParam* fixedScale = GetMenuParam(paramIdx - mMenuParamBaseId);
    const int entry = fixedScale ? fixedScale->Int() : -1;
    const IParam* guiScale = GetParam(kGUIScale);
    if (entry == 0)
      mGUIScale = guiScale->GetMin();
    else if (entry == kNumFixedGuiScales - 1)
      mGUIScale = guiScale->GetMax();
    else if (entry > 0 && entry < kNumFixedGuiScales)
      mGUIScale = kFixedGuiScales[entry];
    else
      mGUIScale = guiScale->GetDefault();
    PushParameterValue(kGUIScale, false, mGUIScale);
    mRescaleRequested.store(true, std::memory_order_relaxed);
    break;
  }
  default: // 15, kActionTitleClick and ids above the last action: nothing but the latency step
    break;
  }
  RefreshLatency();
}

void CorvelV2::ReconfigureLocked()
{
  // The banks are configured, not reset: their filter state carries on.
  ConfigureTilt();
  AlignDryDelays(CalcLatency());
}

void CorvelV2::RequestControlStates()
{
  // Host automation arrives on the audio thread; the editor is touched on the main thread only.
  // Released after "Filter Mode" was stored: the idle step that takes the request (acquire) reads
  // that mode or a later one, never the one before it.
  if (IsMainThread())
    UpdateControlStates();
  else
    mControlStatesPending.store(true, std::memory_order_release);
}

void CorvelV2::UpdateControlStates()
{
  if (IEditorUI* ui = GetUI()) UpdateControlStates(*ui);
}

void CorvelV2::UpdateControlStates(IEditorUI& ui)
{
  if (!mLayoutDone || ui.NControls() < 1) return;
  ui.EnableTooltips(mTooltips > 0);
  // Only the FFT modes use these. Automation may change the mode on the audio thread meanwhile; the
  // idle step after such a change brings the states up to date.
  const bool disable = mFilterMode.load(std::memory_order_relaxed) > kFilterModeNP;
  for (const int paramIdx : {kQuality, kAutoGain, kLimitFreq})
    ui.DisableControlsForParam(paramIdx, disable);
}

void CorvelV2::PushParameterValue(int paramIdx, bool normalized, double value)
{
  const IParam* param = GetParam(paramIdx);
  if (!param) return;
  if (normalized)
  {
    if (value == param->GetNormalized()) return;
    SetParameterValueFromUI(paramIdx, value, false);
  }
  else
  {
    if (value == param->Value()) return;
    SetParameterValueFromUI(paramIdx, param->ToNormalized(value), false);
  }
  SendParameterValueFromDelegate(paramIdx, value, normalized);
}

bool CorvelV2::GetPresetMenuPath(std::string&) const
{
  // No control of this product's editor carries kTagPresetMenu, so there is never a preset menu to
  // name a file.
  return false;
}
