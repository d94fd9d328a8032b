#pragma once
// Host parameter indices, action ids and the value sets of the enumerated parameters.
// Parameter indices are also the VST 3 parameter ids: never reorder them.

enum EParams
{
  kGUIScale = 0,
  kByPass = 1,
  kToggleTooltips = 2,
  kQuality = 3,
  kSlope = 4,
  kCFrequency = 5,
  kCProtection = 6,
  kAutoGain = 7,
  kLimitFreq = 8,
  kChanMode = 9,
  kChanMonitor = 10,
  kMix = 11,
  kGain = 12,
  kDAMode = 13,
  kOnlineUpdateCheck = 14,
  kNumParams = 15,
};

// Pseudo parameter indices with which the editor and the plug-in menu request actions.
enum EActions
{
  kActionAbout = 16,
  kActionCheckForUpdate = 17,
  kActionTitleClick = 18,
  kActionLoadPreset = 19,
  kActionSavePreset = 20,
  kActionSaveDefaultPreset = 21,
  kActionScanPresets = 22,
  kActionGuiScaleChanged = 23,
  kActionResetGuiScale = 24,
  kActionMinGuiScale = 25,
  kActionFixedGuiScale = 26, // also the id of the first menu-only parameter
};

// Values of "Channel Mode" and "Monitor Mode".
enum EChannelMode
{
  kChanStereo = 0,
  kChanLeft = 1,
  kChanRight = 2,
  kChanMid = 3,
  kChanSide = 4,
};

// Values of "Filter Mode".
enum EFilterMode
{
  kFilterModeLP = 0,
  kFilterModeNP = 1,
  kFilterModeZD = 2,
};

// Values of "Quality": FFT block sizes 256, 512, 1024, 2048 and 4096.
enum EQuality
{
  kQualityLow = 0,
  kQualityEco = 1,
  kQualityMedium = 2,
  kQualityHigh = 3,
  kQualityMax = 4,
};

// Control tags the editor layout gives; -1 for every other control.
enum EControlTag
{
  kTagTitleClick = 0, // hidden click area over the title
  kTagInfoMenu = 1,   // plug-in menu button
  kTagPresetMenu = 3, // looked up by the preset actions; no control of this editor carries it
  kTagClipLed = 5,    // clip indicator
};
