/*
 * Maps a host application's name to a host id, and an id back to a display name, through one
 * ordered table of probes. LookUpHost lower-cases at most 255 characters of the name and returns
 * the id of the first probe found anywhere in it as a substring. GetHostDisplayName walks the same
 * table for the first row with the id. Neither function keeps state, so the order of rows is the
 * only thing that links them.
 */
#include "core/HostIdentification.h"

#include <cctype>
#include <cstring>
#include <string>

namespace
{
// One table row: the text to search for, the id it yields and the name shown for that id. Two rows
// may share an id ("kv_elementfx" and "element"), and then both carry the same display name.
struct HostProbe
{
  const char* probe; // lower case, searched as a plain substring
  EHost id;
  const char* displayName;
};

// Tested in this order. The order carries decisions: "vst live" before "live", "wavelab elements"
// before "wavelab" and "element", and "standalone" and "www" last, so that a name holding any
// other probe resolves to that host.
constexpr HostProbe kHostProbes[] = {
    {"vst live", kHostVSTLive, "VST Live"},
    {"reaper", kHostReaper, "Reaper"},
    {"protools", kHostProTools, "Protools"},
    {"cubase", kHostCubase, "Cubase"},
    {"nuendo", kHostNuendo, "Nuendo"},
    {"cakewalk", kHostCakewalk, "Cakewalk"},
    {"vegas", kHostVegas, "Vegas"},
    {"fruity", kHostFL, "FL Studio"},
    {"samplitude", kHostSamplitude, "Samplitude"},
    {"live", kHostAbletonLive, "Ableton Live"},
    {"tracktion", kHostTracktion, "Tracktion"},
    {"ntracks", kHostNTracks, "n-Track Studio"},
    {"melodyne", kHostMelodyne, "Melodyne"},
    {"vstmanlib", kHostVSTScanner, "Vst-Scanner"},
    {"aulab", kHostAULab, "Aulab"},
    {"forte", kHostForte, "Forte"},
    {"chainer", kHostChainer, "Chainer"},
    {"audition", kHostAudition, "Audition"},
    {"orion", kHostOrion, "Orion"},
    {"bias", kHostBias, "Bias"},
    {"sawstudio", kHostSAWStudio, "Sawstudio"},
    {"logic", kHostLogic, "Logic Pro"},
    {"garageband", kHostGarageBand, "Garageband"},
    {"digital", kHostDigitalPerformer, "Digital Performer"},
    {"audiomulch", kHostAudioMulch, "Audiomulch"},
    {"presonus", kHostStudioOne, "Studio One"},
    {"vst3plugintesthost", kHostVST3TestHost, "Vst3 Test Host"},
    {"ardour", kHostArdour, "Ardour"},
    {"renoise", kHostRenoise, "Renoise"},
    {"openmpt", kHostOpenMPT, "OpenMPT"},
    {"wavelab elements", kHostWaveLabElements, "Wavelab Elements"},
    {"wavelab", kHostWaveLab, "Wavelab"},
    {"twistedwave", kHostTwistedWave, "TwistedWave"},
    {"bitwig studio", kHostBitwig, "Bitwig Studio"},
    {"reason", kHostReason, "Reason"},
    {"gwvst", kHostGoldWave, "GoldWave"},
    {"waveform", kHostWaveform, "Waveform"},
    {"audacity", kHostAudacity, "Audacity"},
    {"acoustica", kHostAcoustica, "Acoustica"},
    {"plugindoctor", kHostPluginDoctor, "Plugindoctor"},
    {"izotope rx", kHostIzotopeRX, "Izotope RX"},
    {"savihost", kHostSaviHost, "Savihost"},
    {"blue cat's vst host", kHostBlueCatVSTHost, "Blue Cat's Vst Host"},
    {"blue cat's vst3 host", kHostBlueCatVST3Host, "Blue Cat's Vst3 Host"},
    {"sadie", kHostSadie, "Sadie"},
    {"spectralayers", kHostSpectraLayers, "SpectraLayers"},
    {"vsthost", kHostVSTHost, "VSTHost"},
    {"vst plugin analyser", kHostVSTPluginAnalyser, "VST Plugin Analyser"},
    {"wavosaur", kHostWavosaur, "Wavosaur"},
    {"mixbus32c", kHostMixbus32C, "Mixbus32C"},
    {"kv_elementfx", kHostKushviewElement, "Kushview Element"},
    {"element", kHostKushviewElement, "Kushview Element"},
    {"juce vst host", kHostJuceVSTHost, "Juce VST Host"},
    {"komplete kontrol", kHostKompleteKontrol, "NI Komplete Kontrol"},
    {"vst3shell", kHostVST3Shell, "VST3Shell"},
    {"com.uaudio.luna", kHostLunaMac, "UAD Luna Mac"},
    {"audiogridderserver", kHostAudioGridderServer, "AudioGridderServer"},
    {"equalizer apo", kHostEqualizerAPO, "Equalizer APO"},
    {"architect", kHostArchitect, "Architect"},
    {"izotope vst3 host", kHostIzotopeVST3Host, "Izotope VST3 Host"},
    {"cantabile 3", kHostCantabile3, "Cantabile 3"},
    {"plugin buddy", kHostPluginBuddy, "Plugin Buddy"},
    {"finalcut", kHostFinalCut, "FinalCut"},
    {"dream ii", kHostDaVinciResolve, "DaVinci Resolve"},
    {"ua vst3 host", kHostLunaWin, "UAD Luna Win"},
    {"metaplugin", kHostDDMFMetaPlugin, "DDMF MetaPlugin"},
    {"standalone", kHostStandalone, "Standalone"},
    {"www", kHostWWW, "WWW"},
};

// The longest prefix of the name that is read: strnlen stops there, so the name is never read past
// 255 bytes even without a terminator within them.
constexpr size_t kMaxLookUpLength = 255;
} // namespace

// A null name leaves the lowered text empty, and no probe is empty, so it gives kHostUnknown.
// Example: "Live Rig" becomes "live rig"; "vst live" and every earlier probe are absent, "live" is
// found, and the result is kHostAbletonLive.
EHost LookUpHost(const char* name)
{
  std::string lower;
  if (name)
  {
    const size_t length = strnlen(name, kMaxLookUpLength);
    lower.reserve(length);
    for (size_t i = 0; i < length; ++i)
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  }
  // A linear scan where the first hit wins, so a name holding "wavelab elements" stops at that row
  // before "wavelab" or "element" are tried.
  for (const HostProbe& entry : kHostProbes)
    if (lower.find(entry.probe) != std::string::npos) return entry.id;
  return kHostUnknown;
}

// Takes a plain int, so any value may be passed; kHostUnknown and kHostNotIdentified have no row,
// and they and every unlisted value fall through to "Unknown".
const char* GetHostDisplayName(int hostId)
{
  for (const HostProbe& entry : kHostProbes)
    if (entry.id == hostId) return entry.displayName;
  return "Unknown";
}
