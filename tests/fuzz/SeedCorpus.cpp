// Writes the fuzz targets' seed corpus, made by the product itself: component states (plain, with
// changed values, of another plug-in, and wrapped in the VST 2 banks hosts convert old projects
// to) and preset files.
//   fuzz_seed_corpus OUTDIR   -> OUTDIR/set_state/*, OUTDIR/preset_file/*
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/Vst2Bank.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace
{
namespace fs = std::filesystem;
using corveltest::Bytes;

void Write(const fs::path& path, const Bytes& bytes)
{
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The component state as the plug-in's getState writes it: the state chunk, then the host bypass.
Bytes ComponentState(CorvelV2& plug, int32_t hostBypass)
{
  IByteChunk chunk;
  plug.SerializeState(chunk);
  chunk.Put(&hostBypass);
  return Bytes(chunk.GetData(), chunk.GetData() + chunk.Size());
}
} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::cerr << "usage: fuzz_seed_corpus OUTDIR\n";
    return 2;
  }
  corvelfuzz::UsePrivateDataHome();
  const fs::path out = argv[1];
  fs::create_directories(out / "set_state");
  fs::create_directories(out / "preset_file");

  CorvelV2* plug = MakePluginInstance();
  const Bytes defaults = ComponentState(*plug, 0);
  Write(out / "set_state/default", defaults);
  Write(out / "preset_file/default.ovs", {});
  plug->WritePresetFile((out / "preset_file/default.ovs").string(), "Init", false, false, nullptr);

  plug->GetParam(kSlope)->Set(80);
  plug->GetParam(kCFrequency)->Set(1500);
  plug->GetParam(kDAMode)->Set(kFilterModeZD);
  plug->GetParam(kGain)->Set(-3.5);
  plug->GetParam(kGUIScale)->Set(1.5);
  const Bytes changed = ComponentState(*plug, 1);
  Write(out / "set_state/changed", changed);
  plug->WritePresetFile((out / "preset_file/changed.ovs").string(), "Changed <&>", false, true, "some data");

  const Bytes chunkOnly(changed.begin(), changed.end() - 4);
  Write(out / "set_state/vst2-bank", corveltest::ChunkBank(corveltest::Vst2EditionChunk(chunkOnly, true)));
  Write(out / "set_state/vst2-bank-no-magic",
        corveltest::ChunkBank(corveltest::Vst2EditionChunk(chunkOnly, false), {.vstW = true}));
  Write(out / "set_state/vst2-programs", corveltest::ProgramBank({{0.5f, 0.25f}}));

  Bytes foreign = defaults;
  const std::string text(foreign.begin(), foreign.end());
  foreign[text.find("<PluginName>CorvelV2<") + 18] = 'X';
  Write(out / "set_state/foreign", foreign);

  static_cast<vst3::IComponent*>(plug)->release();
  return 0;
}
