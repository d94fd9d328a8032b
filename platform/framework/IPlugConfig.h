#pragma once
// The compile-time configuration a plug-in hands to the plug-in base.

// Per-instance information from the format's glue; VST 3 passes nothing.
struct InstanceInfo
{
};

struct Config
{
  int nParams = 0;               // host parameters the base creates
  int nPresets = 0;              // preset slots the base creates
  const char* channelIOStr = ""; // channel configurations, e.g. "1-1 2-2": "in-out" per configuration
  const char* pluginName = "";
  const char* productName = "";
  const char* mfrName = "";
  int vendorVersion = 0; // 0xMMMMmmpp: major in the upper 16 bits, minor, patch
  int uniqueID = 0;      // four-character code
  int mfrID = 0;         // four-character code
  int latency = 0;       // samples, reported until the plug-in reports another
  bool plugDoesMidiIn = false;
  bool plugDoesMidiOut = false;
  bool plugDoesMPE = false;
  bool plugDoesChunks = false;
  int plugType = 0; // 0 effect, 1 instrument, 2 MIDI effect
  bool plugHasUI = false;
  int plugWidth = 0;
  int plugHeight = 0;
  int plugMinWidth = 0;
  int plugMaxWidth = 0;
  int plugMinHeight = 0;
  int plugMaxHeight = 0;
  bool plugHostResize = false;
  const char* bundleID = "";
};
