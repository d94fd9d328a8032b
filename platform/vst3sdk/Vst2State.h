#pragma once
// Reader of the states that VST 2 hosts saved: banks of parameter programs ('FxBk') or one opaque
// chunk ('FBCh'), optionally behind the 'VstW' header of Steinberg hosts. A VST 3 plug-in that
// replaces a VST 2 one hands its setState stream here first.
#include "platform/vst3sdk/IBStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vst3
{

struct Vst2Program
{
  std::vector<float> values;  // 'FxCk': one value per parameter
  std::vector<uint8_t> chunk; // 'FPCh': the plug-in's own chunk
  int32 fxUniqueID = 0;
  int32 fxVersion = 0;
  std::string name; // at most 28 characters
};

struct Vst2State
{
  std::vector<Vst2Program> programs; // 'FxBk' only
  std::vector<uint8_t> chunk;        // 'FBCh' only: the plug-in's opaque chunk
  int32 fxUniqueID = 0;
  int32 fxVersion = 0;
  int32 currentProgram = 0;
  bool isBypassed = false; // from the 'VstW' header
};

// Reads a VST 2 bank from the stream's current position (it does not seek to the start first).
// With expectedUniqueId, a bank or program of another plug-in is refused. Returns false for
// anything that is not a complete bank; every read must deliver all its bytes, so a stream cut
// short is refused instead of leaving fields unset. Memory grows only with the bytes that actually
// arrive, whatever sizes the stream claims.
bool LoadVst2State(IBStream* stream, Vst2State& state, const int32* expectedUniqueId = nullptr);

} // namespace vst3
