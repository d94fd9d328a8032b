/*
 * Fills the configuration record from the product constants, with no latency, no MIDI and state
 * saved as chunks.
 */
#include "core/PluginConfig.h"

#include "core/CorvelV2Params.h"

Config MakePluginConfig()
{
  Config config;
  config.nParams = kNumParams;
  config.nPresets = kNumPresets;
  config.channelIOStr = kChannelIO;
  config.pluginName = kPluginName;
  config.productName = kProductName;
  config.mfrName = kMfrName;
  config.vendorVersion = kVendorVersion;
  config.uniqueID = kUniqueId;
  config.mfrID = kMfrId;
  config.latency = 0;
  config.plugDoesMidiIn = false;
  config.plugDoesMidiOut = false;
  config.plugDoesMPE = false;
  config.plugDoesChunks = true;
  config.plugType = 0;
  config.plugHasUI = true;
  config.plugWidth = kEditorWidth;
  config.plugHeight = kEditorHeight;
  // The resize limits span half to double the default editor size: 420 wide gives 210..840, and
  // 400 high gives 200..800.
  config.plugMinWidth = 210;
  config.plugMaxWidth = 840;
  config.plugMinHeight = 200;
  config.plugMaxHeight = 800;
  config.plugHostResize = false;
  config.bundleID = kBundleId;
  return config;
}
