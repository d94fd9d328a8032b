#pragma once
// Builds the VST 2 states that hosts saved (big-endian banks) and the opaque chunk of the
// product's VST 2 edition (little-endian: optional 'pfft' magic and version, then presets of
// name length, name, used flag and state chunk), for tests and fuzz seeds.
#include <cstdint>
#include <string>
#include <vector>

namespace corveltest
{

using Bytes = std::vector<uint8_t>;

inline void PutBigEndian(Bytes& out, uint32_t value)
{
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void PutLittleEndian(Bytes& out, uint32_t value)
{
  for (int shift = 0; shift <= 24; shift += 8)
    out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void PutTag(Bytes& out, const char (&tag)[5])
{
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(tag[i]));
}

inline constexpr uint32_t kCorvelUniqueId = 0x4F563530; // 'OV50'

struct BankOptions
{
  bool vstW = false;
  bool bypassed = false;
  uint32_t version = 2;
  uint32_t fxId = kCorvelUniqueId;
};

// 'CcnK' 'FBCh' bank holding one opaque chunk.
inline Bytes ChunkBank(const Bytes& chunk, BankOptions options = {})
{
  Bytes out;
  if (options.vstW)
  {
    PutTag(out, "VstW");
    PutBigEndian(out, 8);
    PutBigEndian(out, 1);
    PutBigEndian(out, options.bypassed ? 1 : 0);
  }
  PutTag(out, "CcnK");
  PutBigEndian(out, static_cast<uint32_t>(152 + chunk.size()));
  PutTag(out, "FBCh");
  PutBigEndian(out, options.version);
  PutBigEndian(out, options.fxId);
  PutBigEndian(out, 0x0002030C);
  PutBigEndian(out, 1);
  if (options.version >= 1)
  {
    PutBigEndian(out, 0);
    out.insert(out.end(), 124, 0);
  }
  PutBigEndian(out, static_cast<uint32_t>(chunk.size()));
  out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

// 'CcnK' 'FxBk' bank of float programs ('FxCk') with the given values each.
inline Bytes ProgramBank(const std::vector<std::vector<float>>& programs, BankOptions options = {})
{
  Bytes out;
  PutTag(out, "CcnK");
  PutBigEndian(out, 0);
  PutTag(out, "FxBk");
  PutBigEndian(out, options.version);
  PutBigEndian(out, options.fxId);
  PutBigEndian(out, 1);
  PutBigEndian(out, static_cast<uint32_t>(programs.size()));
  if (options.version >= 1)
  {
    PutBigEndian(out, 0);
    out.insert(out.end(), 124, 0);
  }
  int number = 0;
  for (const std::vector<float>& values : programs)
  {
    PutTag(out, "CcnK");
    PutBigEndian(out, 0);
    PutTag(out, "FxCk");
    PutBigEndian(out, 1);
    PutBigEndian(out, options.fxId);
    PutBigEndian(out, 1);
    PutBigEndian(out, static_cast<uint32_t>(values.size()));
    std::string name = "Program " + std::to_string(++number);
    name.resize(28, '\0');
    out.insert(out.end(), name.begin(), name.end());
    for (float value : values)
    {
      uint32_t bits = 0;
      static_assert(sizeof(bits) == sizeof(value));
      __builtin_memcpy(&bits, &value, sizeof(bits));
      PutBigEndian(out, bits);
    }
  }
  return out;
}

// The VST 2 edition's opaque chunk: [magic 'pfft' and version 0x00010000], then one preset.
inline Bytes Vst2EditionChunk(const Bytes& stateChunk, bool withMagic, const std::string& name = "Preset 1")
{
  Bytes out;
  if (withMagic)
  {
    PutLittleEndian(out, 0x70666674);
    PutLittleEndian(out, 0x00010000);
  }
  PutLittleEndian(out, static_cast<uint32_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(1); // used
  out.insert(out.end(), stateChunk.begin(), stateChunk.end());
  return out;
}

} // namespace corveltest
