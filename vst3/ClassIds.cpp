/*
 * Builds the module's three class IDs. The two native classes take fixed leading words plus the
 * maker and product codes from the plug-in configuration. The VST 2 class ID is written out as 32
 * hex digits and parsed back into a FUID.
 */
#include "vst3/ClassIds.h"

#include "core/PluginConfig.h"

#include <cctype>
#include <cstdio>
#include <cstring>

vst3::FUID GetProcessorClassID()
{
  return vst3::FUID(0xF2AEE70D, 0x00DE4F4E, static_cast<vst3::uint32>(kMfrId),
                    static_cast<vst3::uint32>(kUniqueId));
}

vst3::FUID GetCompatibilityClassID()
{
  return vst3::FUID(0xF2AEE70F, 0x00DE4F4F, static_cast<vst3::uint32>(kMfrId),
                    static_cast<vst3::uint32>(kUniqueId));
}

vst3::FUID GetVST2ClassID()
{
  return MakeVST2ClassID(static_cast<vst3::uint32>(kUniqueId), kPluginName);
}

vst3::FUID MakeVST2ClassID(vst3::uint32 vst2UniqueId, const char* pluginName)
{
  constexpr unsigned kVstLetters = 0x565354; // 'V', 'S', 'T': the effect (component) form
  char text[33];
  // This writes the first 14 digits: 6 for the letters and 8 for the unique ID. at then marks
  // where the name digits start.
  int at = std::snprintf(text, sizeof(text), "%06X%08X", kVstLetters, static_cast<unsigned>(vst2UniqueId));
  const size_t nameLength = pluginName ? std::strlen(pluginName) : 0;
  // Nine name bytes at two digits each make the other 18, so the text is exactly 32 digits plus a
  // terminator in the 33-byte buffer. A null or short name pads with 00.
  for (size_t i = 0; i < 9; ++i)
  {
    const unsigned char c = i < nameLength ? static_cast<unsigned char>(pluginName[i]) : 0;
    at += std::snprintf(text + at, sizeof(text) - static_cast<size_t>(at), "%02X",
                        static_cast<unsigned>(std::tolower(c)));
  }
  vst3::FUID id;
  id.FromString(text);
  return id;
}
