#pragma once
// The plug-in's own preset slots, beside the one slot the plug-in base keeps.
#include "platform/framework/IPreset.h"

#include <memory>
#include <vector>

struct PresetListHolder
{
  // Slots appended while presets are appended (one "Init" slot in this product); nothing reads them.
  std::vector<std::unique_ptr<IPreset>> mExtraPresets;
  // Slots made by the preset-folder scan, emptied before each scan.
  std::vector<std::unique_ptr<IPreset>> mScannedPresets;
  // The "Init" slot built from the parameters' defaults and copied into the base's slot 0.
  IPreset mInitPreset;

  // Empties both lists and the "Init" slot's chunk.
  void Clear()
  {
    mExtraPresets.clear();
    mScannedPresets.clear();
    mInitPreset.mChunk.Clear();
  }
};

// The first slot of list whose used flag is clear, or null.
IPreset* FindFirstFreePreset(const std::vector<std::unique_ptr<IPreset>>& list);
