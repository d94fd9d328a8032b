/*
 * Null entries are stepped over rather than dereferenced or returned.
 */
#include "presets/PresetListHolder.h"

IPreset* FindFirstFreePreset(const std::vector<std::unique_ptr<IPreset>>& list)
{
  for (const std::unique_ptr<IPreset>& preset : list)
    if (preset && !preset->mInitialized) return preset.get();
  return nullptr;
}
