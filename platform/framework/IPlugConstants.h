#pragma once
// Constants the plug-in base shares with the plug-in built on it.
#include "platform/vst3sdk/Vst3Base.h"

// Where a parameter change comes from; the plug-in's handler filters by it.
enum EParamSource
{
  kParamSourceReset = 0,  // every host parameter applied once when the host initialises the component
  kParamSourceHost = 1,   // host automation, on the audio thread, before each block
  kParamSourcePreset = 2, // every parameter applied after a state or preset was loaded
  kParamSourceUI = 3,     // the editor, the plug-in menu and action ids, on the main thread
};

// Direction of a bus or channel list.
enum ERoute
{
  kInput = 0,
  kOutput = 1,
};

// Plug-in formats by index, as the About text names them.
enum EAPI
{
  kAPIVST2 = 0,
  kAPIVST3 = 1,
  kAPIAU = 2,
  kAPIAUv3 = 3,
  kAPIAAX = 4,
  kAPIAPP = 5,
  kAPIWAM = 6,
  kAPIWEB = 7,
};

// The host id until the host has been identified by name.
constexpr int kHostIdNotSet = -1;

// Sample rate and block size until the host sets up processing.
constexpr double kDefaultSampleRate = 44100.0;
constexpr int kDefaultBlockSize = 1024;

// Period of the idle timer on the host's run loop.
constexpr vst3::uint64 kIdleTimerIntervalMs = 20;

// Parameter id of the host bypass switch; the plug-in's own parameters use their index as id.
// Never change it: hosts store automation and state by id.
constexpr vst3::ParamID kBypassParamId = 0x62706173; // 'bpas'
