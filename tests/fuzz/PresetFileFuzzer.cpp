// Fuzz target: arbitrary bytes as a preset file, read by every file reader of the plug-in (check,
// values only, and the normal read that applies them through the preset slot). Whatever the
// bytes, no crash, no read outside a buffer, every parameter in its range, and the state still
// saves and restores. One plug-in serves the whole run: after each input its default state is
// read back and must give the defaults back.
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

std::string gPresetPath;
// Lives for the whole process; reachable to the end, so the leak checker leaves it alone.
CorvelV2* gPlug = nullptr;
std::vector<uint8_t> gDefaultState;
std::vector<double> gDefaultValues;

std::vector<uint8_t> SaveState(const CorvelV2& plug)
{
  IByteChunk chunk;
  if (!plug.SerializeState(chunk)) __builtin_trap();
  return std::vector<uint8_t>(chunk.GetData(), chunk.GetData() + chunk.Size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  corvelfuzz::UsePrivateDataHome();
  gPresetPath = std::string(std::getenv("XDG_DATA_HOME")) + "/fuzz-input.ovs";
  gPlug = MakePluginInstance();
  gDefaultState = SaveState(*gPlug);
  gDefaultValues = corvelfuzz::ParameterValues(*gPlug);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FILE* file = std::fopen(gPresetPath.c_str(), "wb");
  if (!file) __builtin_trap();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) __builtin_trap();
  std::fclose(file);

  CorvelV2* plug = gPlug;
  std::string name, dataText;
  plug->ReadPresetFile(gPresetPath, name, false, true, false, true, &dataText);
  std::vector<double> values(static_cast<size_t>(plug->NParams()), 0.0);
  plug->ReadPresetFileValues(gPresetPath, values, name, false);
  IPreset slot;
  plug->LoadPresetFileIntoSlot(&slot, gPresetPath, false);
  if (plug->UnserializeState(slot.mChunk, 0) < 1) __builtin_trap(); // a slot always holds a state
  plug->ReadPresetFile(gPresetPath, name, false, false, false, true, &dataText);
  corvelfuzz::CheckParameters(*plug);

  IByteChunk saved;
  if (!plug->SerializeState(saved) || plug->UnserializeState(saved, 0) != saved.Size()) __builtin_trap();

  IByteChunk defaults;
  defaults.PutBytes(gDefaultState.data(), static_cast<int>(gDefaultState.size()));
  if (plug->UnserializeState(defaults, 0) != defaults.Size()) __builtin_trap();
  corvelfuzz::CheckDefaultsAreBack(*plug, gDefaultValues, SaveState(*plug), gDefaultState);
  return 0;
}
