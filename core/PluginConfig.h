#pragma once
// The product's identity and its compile-time plug-in configuration.
#include "platform/framework/IPlugConfig.h"

// A four-character code as a 32-bit number, first character in the most significant byte.
constexpr int FourCharCode(const char (&code)[5])
{
  return static_cast<int>((static_cast<unsigned>(static_cast<unsigned char>(code[0])) << 24) |
                          (static_cast<unsigned>(static_cast<unsigned char>(code[1])) << 16) |
                          (static_cast<unsigned>(static_cast<unsigned char>(code[2])) << 8) |
                          static_cast<unsigned>(static_cast<unsigned char>(code[3])));
}

inline constexpr char kPluginName[] = "CorvelV2";
inline constexpr char kProductName[] = "CorvelV2";
inline constexpr char kMfrName[] = "Orvanta";
inline constexpr char kVersionText[] = "2.3.12";
inline constexpr int kVendorVersion = 0x0002030C; // major 2 (upper 16 bits), minor 3, patch 12
inline constexpr int kUniqueId = FourCharCode("OV50");
inline constexpr int kMfrId = FourCharCode("OVRA");
inline constexpr char kChannelIO[] = "1-1 2-2"; // mono in and out, or stereo in and out
inline constexpr char kBundleId[] = "com.Orvanta.vst3.CorvelV2";
inline constexpr int kNumPresets = 1;
inline constexpr int kEditorWidth = 420;
inline constexpr int kEditorHeight = 400;

// The configuration record handed to the plug-in base.
Config MakePluginConfig();
