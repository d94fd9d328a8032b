#pragma once
// Turns the host application's name into a host id once per instance, so that latency reporting,
// bus handling and state restore can adapt to hosts that differ.
#include "platform/framework/IPlugConstants.h"

enum EHost
{
  kHostNotIdentified = -1, // no name looked up yet: no latency is reported
  kHostUnknown = 0,        // a name was looked up and matched no probe
  kHostReaper = 1,
  kHostProTools = 2,
  kHostCubase = 3,
  kHostNuendo = 4,
  kHostCakewalk = 5,
  kHostVegas = 6,
  kHostFL = 7,
  kHostSamplitude = 8,
  kHostAbletonLive = 9,
  kHostTracktion = 10,
  kHostNTracks = 11,
  kHostMelodyne = 12,
  kHostVSTScanner = 13,
  kHostAULab = 14,
  kHostForte = 15,
  kHostChainer = 16,
  kHostAudition = 17,
  kHostOrion = 18,
  kHostBias = 19,
  kHostSAWStudio = 20,
  kHostLogic = 21,
  kHostGarageBand = 22,
  kHostDigitalPerformer = 23,
  kHostStandalone = 24,
  kHostAudioMulch = 25,
  kHostStudioOne = 26,
  kHostVST3TestHost = 27,
  kHostArdour = 28,
  kHostRenoise = 29,
  kHostOpenMPT = 30,
  kHostWaveLab = 31,
  kHostWaveLabElements = 32,
  kHostTwistedWave = 33,
  kHostBitwig = 34,
  kHostWWW = 35,
  kHostReason = 36,
  kHostGoldWave = 37,
  kHostWaveform = 38,
  kHostAudacity = 39,
  kHostAcoustica = 40,
  kHostPluginDoctor = 41,
  kHostIzotopeRX = 42,
  kHostSaviHost = 43,
  kHostBlueCatVSTHost = 44,
  kHostBlueCatVST3Host = 45,
  kHostSadie = 46,
  kHostSpectraLayers = 47,
  kHostVSTHost = 48,
  kHostVSTPluginAnalyser = 49,
  kHostWavosaur = 50,
  kHostMixbus32C = 51,
  kHostKushviewElement = 52,
  kHostJuceVSTHost = 53,
  kHostKompleteKontrol = 54,
  kHostVST3Shell = 55,
  kHostLunaMac = 56,
  kHostAudioGridderServer = 57,
  kHostVSTLive = 58,
  kHostEqualizerAPO = 59,
  kHostArchitect = 60,
  kHostIzotopeVST3Host = 61,
  kHostCantabile3 = 62,
  kHostPluginBuddy = 63,
  kHostFinalCut = 64,
  kHostDaVinciResolve = 65,
  kHostLunaWin = 66,
  kHostDDMFMetaPlugin = 67,
};

static_assert(kHostNotIdentified == kHostIdNotSet,
              "the plug-in base and the product agree on 'not identified'");

// The host id for an application name: the name (its first 255 characters) is lower-cased and
// searched for each probe in a fixed order; the first probe found decides, none gives kHostUnknown.
// Keeps no state.
EHost LookUpHost(const char* name);

// The host's display name for the About text; "Unknown" for kHostUnknown, kHostNotIdentified and
// any value outside 1..67.
const char* GetHostDisplayName(int hostId);
