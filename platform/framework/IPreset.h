#pragma once
// A preset slot: a used flag, a name and a chunk holding a state.
#include "platform/framework/IByteChunk.h"

#include <cstdio>

struct IPreset
{
  static constexpr int kMaxNameLength = 255;

  bool mInitialized = false; // the slot holds a preset
  char mName[kMaxNameLength + 1] = "empty";
  IByteChunk mChunk;

  void SetName(const char* name) { std::snprintf(mName, sizeof(mName), "%s", name ? name : ""); }
};
