/*
 * The compatibility object answers for its own class in queryInterface and isTypeOf, then defers
 * to FObject. getCompatibilityJSON writes text built from the string forms of the audio module
 * class ID and the VST 2 class ID.
 */
#include "vst3/PlugVST3Compatibility.h"

#include "vst3/ClassIds.h"

#include <cstdio>
#include <cstring>
#include <string>

vst3::tresult IPlugVST3_Compatibility::queryInterface(const vst3::TUID iid, void** obj)
{
  // A null out-pointer is refused before any reference is added.
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::IidEquals(iid, vst3::IPluginCompatibility::kIid))
  {
    addRef();
    *obj = static_cast<vst3::IPluginCompatibility*>(this);
    return vst3::kResultOk;
  }
  return FObject::queryInterface(iid, obj);
}

bool IPlugVST3_Compatibility::isTypeOf(const char* className, bool askBaseClass) const
{
  if (!className) return false;
  if (std::strcmp(className, "IPlugVST3_Compatibility") == 0) return true;
  return askBaseClass && FObject::isTypeOf(className, true);
}

std::string IPlugVST3_Compatibility::BuildCompatibilityJSON()
{
  // Each buffer holds a FUID's 32-character string plus its terminator.
  char newId[33];
  char oldId[33];
  GetProcessorClassID().ToString(newId);
  GetVST2ClassID().ToString(oldId);
  char text[1024];
  // The 1024 bytes hold both 32-character IDs and the fixed text with room to spare, so snprintf
  // does not truncate.
  std::snprintf(text, sizeof(text), "[{\"New\": \"%s\", \"Old\" : [\"%s\", ] , }]", newId, oldId);
  return text;
}

vst3::tresult IPlugVST3_Compatibility::getCompatibilityJSON(vst3::IBStream* stream)
{
  if (!stream) return vst3::kInvalidArgument;
  std::string text = BuildCompatibilityJSON();
  return stream->write(text.data(), static_cast<vst3::int32>(text.size()), nullptr);
}
