// The fifteen host parameters and the menu-only parameter of CorvelV2.
#include "core/CorvelV2.h"
#include "core/ParamShapes.h"

namespace
{
constexpr int kNoParamFlags = 0;
constexpr char kGroupGui[] = "GUI";
constexpr char kGroupProcessing[] = "Processing";
} // namespace

// Called once by the constructor. Every parameter takes its default from the member copy that the
// handler keeps in step, so the members already hold the right values before the first change
// arrives.
void CorvelV2::InitParameters()
{
  const int cannotAutomate = IParam::kFlagCannotAutomate;
  const ShapeLinear linear;
  const ShapePowCurve centreFrequencyCurve(4.0); // more travel for the low frequencies

  // Two-entry enum: value 0 shows "Off" and value 1 shows "On". Atomic members passed as
  // defaultVal are read through their implicit load.
  auto initOnOff = [this](int idx, const char* name, int defaultVal, int flags, const char* group)
  {
    IParam* param = GetParam(idx);
    param->InitEnum(name, defaultVal, 2, "", flags, group);
    param->SetDisplayText(0, "Off");
    param->SetDisplayText(1, "On");
  };
  // Five entries numbered as EChannelMode. "Channel Mode" and "Monitor Mode" share this value set
  // and can both be automated.
  auto initChannelModes = [this](int idx, const char* name, int defaultVal)
  {
    IParam* param = GetParam(idx);
    param->InitEnum(name, defaultVal, 5, "", kNoParamFlags, kGroupProcessing);
    param->SetDisplayText(kChanStereo, "Stereo");
    param->SetDisplayText(kChanLeft, "Left");
    param->SetDisplayText(kChanRight, "Right");
    param->SetDisplayText(kChanMid, "Mid");
    param->SetDisplayText(kChanSide, "Side");
  };

  // 1. The host parameters, in this creation order, with the member copies as defaults.
  GetParam(kGUIScale)->InitDouble("GUI Scale", mGUIScale, 0.5, 3.0, 0.01, "", cannotAutomate, kGroupGui,
                                  &linear, IParam::kUnitCustom);
  initOnOff(kToggleTooltips, "Toggle Tooltips", mTooltips, cannotAutomate, kGroupGui);
  initOnOff(kOnlineUpdateCheck, "Online Update Check", mAutoUpdateCheck, cannotAutomate, kGroupGui);
  initOnOff(kByPass, "ByPass", mBypass, kNoParamFlags, kGroupProcessing);

  IParam* quality = GetParam(kQuality);
  // Cannot be automated, so the handler ignores host automation of "Quality" and rebuilds the
  // engine only for the other sources.
  quality->InitEnum("Quality", mQuality, 5, "", cannotAutomate, kGroupProcessing);
  quality->SetDisplayText(kQualityLow, "Low");
  quality->SetDisplayText(kQualityEco, "Eco");
  quality->SetDisplayText(kQualityMedium, "Medium");
  quality->SetDisplayText(kQualityHigh, "High");
  quality->SetDisplayText(kQualityMax, "Max");

  initOnOff(kLimitFreq, "Limit Spectrum", mLimitSpectrum, kNoParamFlags, kGroupProcessing);
  initOnOff(kAutoGain, "Unit Gain", mUnitGain, kNoParamFlags, kGroupProcessing);
  initOnOff(kCProtection, "Clip Protection", mClipProtection, kNoParamFlags, kGroupProcessing);
  initChannelModes(kChanMode, "Channel Mode", mChannelMode);
  initChannelModes(kChanMonitor, "Monitor Mode", mMonitorMode);

  // Default 1000 Hz, range 10 to 22000 Hz in steps of 1 Hz.
  GetParam(kCFrequency)
      ->InitDouble("Center Frequency", mCenterFreq, 10.0, 22000.0, 1.0, "Hz", kNoParamFlags, kGroupProcessing,
                   &centreFrequencyCurve, IParam::kUnitCustom);
  // The handler maps percent linearly onto mSlopeMinDb..mSlopeMaxDb. For example, 50 % gives 0 dB
  // per octave and 75 % gives 12 × 0.75 − 6 = 3 dB.
  GetParam(kSlope)->InitDouble("Slope", mSlopePercent, 0.0, 100.0, 1.0, "%", kNoParamFlags, kGroupProcessing,
                               &linear, IParam::kUnitCustom);
  GetParam(kMix)->InitDouble("Mix", mMixPercent, 0.0, 100.0, 1.0, "%", kNoParamFlags, kGroupProcessing,
                             &linear, IParam::kUnitCustom);
  GetParam(kGain)->InitDouble("Gain", mGainDb, -24.0, 24.0, 0.1, "dB", kNoParamFlags, kGroupProcessing,
                              &linear, IParam::kUnitCustom);

  IParam* filterMode = GetParam(kDAMode);
  // Can be automated, so the engine rebuild in the handler may run on the audio thread between
  // blocks.
  filterMode->InitEnum("Filter Mode", mFilterMode.load(std::memory_order_relaxed), 3, "", kNoParamFlags,
                       kGroupProcessing);
  filterMode->SetDisplayText(kFilterModeLP, "LP");
  filterMode->SetDisplayText(kFilterModeNP, "NP");
  filterMode->SetDisplayText(kFilterModeZD, "ZD");

  // 2. The "Init" preset from the defaults: the plug-in's own record, one appended slot, and the
  //    base's slot 0.
  FillXMLPreset(mPresetLists.mInitPreset, "Init");
  MakeXMLPreset("Init");
  // The base's slot 0 gets the "Init" record only when mAppendPresets is set.
  if (mAppendPresets) CopyPresetToSlot(mPresetLists.mInitPreset, 0);

  // 3. Menu-only parameters take the action ids from here on.
  mMenuParamBaseId = kActionFixedGuiScale;

  // 4. "Fixed GUI Scale": eleven scales from 50 % to 300 % in steps of 25 %, 100 % by default.
  auto fixedScale = std::make_unique<IParam>();
  // Default entry 2 is "100%". Entries 0 and 10 ("50%", "300%") make the handler use GUI Scale's
  // minimum and maximum, 0.5 and 3.0. Entries 1 to 9 index kFixedGuiScales.
  fixedScale->InitEnum("Fixed GUI Scale", 2, 11, "", kNoParamFlags, "");
  static const char* const kScaleTexts[11] = {"50%",  "75%",  "100%", "125%", "150%", "175%",
                                              "200%", "225%", "250%", "275%", "300%"};
  for (int i = 0; i < 11; ++i)
    fixedScale->SetDisplayText(i, kScaleTexts[i]);
  // As position 0, this parameter's action id is mMenuParamBaseId + 0 = 26. The handler finds it
  // with GetMenuParam(paramIdx - mMenuParamBaseId).
  mMenuParams.push_back(std::move(fixedScale));
}
