/*
 * Frames the XML preset document in the RIFF-style state chunk and fills preset slots with such
 * chunks. Writing appends a 28-byte header with both sizes still 0, lets the XML mixin append the
 * length-prefixed text, then FinishState patches size2 and size1 and pads odd text. Reading checks
 * the tags and versions, passes offset 28 to the XML mixin and moves past the chunk by size1. Slot
 * filling starts every parameter at kNotGivenMarker, overwrites the given ones and turns the rest
 * into defaults before building the chunk.
 */
#include "presets/IExtSerializer.h"

#include "core/IParam.h"
#include "platform/framework/IPlugVST3.h"
#include "presets/IXMLPreset.h"

#include <climits>
#include <cstring>

namespace
{
constexpr char kTagRiff[4] = {'R', 'I', 'F', 'F'};
constexpr char kTagOvcm[4] = {'O', 'V', 'C', 'M'};
constexpr char kTagOvcs[4] = {'O', 'V', 'C', 'S'};
constexpr uint32_t kStateVersion = 1;

bool TagAt(const IByteChunk& chunk, int64_t pos, const char (&tag)[4])
{
  // The bounds are tested in 64 bits before the compare, so a tag that would run past the end does
  // not match.
  return pos >= 0 && pos + 4 <= chunk.Size() && std::memcmp(chunk.GetData() + pos, tag, 4) == 0;
}

uint32_t U32At(const IByteChunk& chunk, int pos)
{
  uint32_t value = 0;
  chunk.Get(&value, pos);
  return value;
}

void PutU32At(IByteChunk& chunk, int pos, uint32_t value)
{
  std::memcpy(chunk.GetData() + pos, &value, sizeof(value));
}

// A position as the 32-bit result; one that does not fit counts as a chunk cut short.
int ToPosition(int64_t pos)
{
  return (pos > INT_MAX || pos < INT_MIN) ? -1 : static_cast<int>(pos);
}
} // namespace

bool IExtSerializer::PutStateHeader(IByteChunk& chunk)
{
  const uint32_t zero = 0;
  // Appends the 28 header bytes in layout order; && stops at the first Put that fails.
  return chunk.PutBytes(kTagRiff, 4) >= 0 && chunk.Put(&zero) >= 0 && chunk.Put(&kStateVersion) >= 0 &&
         chunk.PutBytes(kTagOvcm, 4) >= 0 && chunk.PutBytes(kTagOvcs, 4) >= 0 && chunk.Put(&zero) >= 0 &&
         chunk.Put(&kStateVersion) >= 0;
}

bool IExtSerializer::FinishState(IByteChunk& chunk, int start)
{
  if (chunk.Size() < start + kStateHeaderSize) return false;
  // Size minus offset 24 is 8 + L: with L = 101 the chunk holds 28 + 4 + 101 = 133 bytes, so size2
  // = 109.
  const uint32_t size2 = static_cast<uint32_t>(chunk.Size() - (start + 24));
  PutU32At(chunk, start + 20, size2);
  bool grown = true;
  // size2 has the same parity as L, since 8 is even; it is written before the pad byte is added,
  // so it never counts that byte.
  if (size2 % 2 != 0)
  {
    const uint8_t padding = 0;
    grown = chunk.Put(&padding) >= 0;
  }
  // size1 is taken after padding and so includes it: 134 - 8 = 126 in the example above.
  PutU32At(chunk, start + 4, static_cast<uint32_t>(chunk.Size() - (start + 8)));
  return grown;
}

bool IExtSerializer::WriteStateChunk(IByteChunk& chunk) const
{
  const int start = chunk.Size();
  if (!PutStateHeader(chunk))
  {
    chunk.Resize(start);
    return false;
  }
  // FinishState runs even when the XML block failed, so the sizes still fit the bytes present; the
  // result is then false.
  const bool xmlAppended = mXml.WriteStateXML(chunk);
  return FinishState(chunk, start) && xmlAppended;
}

int IExtSerializer::ReadStateChunk(const IByteChunk& chunk, int pos)
{
  const int64_t n = chunk.Size();
  const int64_t at = pos;
  if (n == 0 || pos < 0 || !TagAt(chunk, at, kTagRiff)) return pos;
  if (at + 12 > n) return -1;
  if (U32At(chunk, pos + 8) != kStateVersion) return ToPosition(at + 12);
  if (!TagAt(chunk, at + 12, kTagOvcm)) return ToPosition(at + 12);
  if (!TagAt(chunk, at + 16, kTagOvcs)) return ToPosition(at + 16);
  if (at + 28 > n) return -1;
  if (U32At(chunk, pos + 20) == 0 || U32At(chunk, pos + 24) != kStateVersion) return ToPosition(at + 28);

  // The XML block's own length decides how much text is read; size1 only says where the chunk
  // ends, and size2 is only tested for 0. A refused XML block still gives the position after.
  mXml.ReadStateXML(chunk, pos + 28, mStateRestrictToList, mStateParamList);
  const int32_t size1 = static_cast<int32_t>(U32At(chunk, pos + 4));
  // An odd size1 is rounded up past a pad byte: 125 at pos 0 gives 0 + 8 + 125 + 1 = 134.
  // ReadStateXML's own result is not used.
  return ToPosition(at + 8 + size1 + size1 % 2);
}

std::vector<double> IExtSerializer::MarkerValues() const
{
  return std::vector<double>(static_cast<size_t>(mPlugBase.NParams()), kNotGivenMarker);
}

void IExtSerializer::BuildSlotChunk(IPreset& slot, std::vector<double>& values)
{
  const int start = slot.mChunk.Size();
  if (!PutStateHeader(slot.mChunk))
  {
    slot.mChunk.Resize(start);
    return;
  }
  for (int i = 0; i < mPlugBase.NParams(); ++i)
    if (values[i] == kNotGivenMarker) values[i] = mPlugBase.GetParam(i)->GetDefault();
  mXml.WritePresetXMLToChunk(values, slot.mChunk, slot.mName);
  FinishState(slot.mChunk, start);
}

void IExtSerializer::FillXMLPreset(IPreset& slot, const char* name, std::initializer_list<PresetValue> values)
{
  // The slot is marked used before its chunk is built, so a slot whose chunk fails still counts as
  // taken.
  slot.mInitialized = true;
  slot.SetName(name);
  std::vector<double> all = MarkerValues();
  for (const PresetValue& value : values)
    if (value.index >= 0 && value.index < mPlugBase.NParams()) all[value.index] = value.value;
  BuildSlotChunk(slot, all);
}

void IExtSerializer::MakeXMLPreset(const char* name, std::initializer_list<PresetValue> values)
{
  IPreset* slot = nullptr;
  if (mAppendPresets)
  {
    mPresetLists.mExtraPresets.push_back(std::make_unique<IPreset>());
    slot = mPresetLists.mExtraPresets.back().get();
  }
  else
  {
    // Takes the lowest-index slot not yet marked used; with none free the preset is dropped.
    for (int i = 0; i < mPlugBase.NPresets() && !slot; ++i)
      if (!mPlugBase.GetPreset(i)->mInitialized) slot = mPlugBase.GetPreset(i);
  }
  if (slot) FillXMLPreset(*slot, name, values);
}

void IExtSerializer::CopyPresetToSlot(const IPreset& source, int index)
{
  IPreset* slot = mPlugBase.GetPreset(index);
  if (!slot) return;
  slot->mChunk.Clear();
  slot->mChunk.PutChunk(source.mChunk);
  slot->mInitialized = true;
  slot->SetName(source.mName);
}

void IExtSerializer::LoadPresetFileIntoSlot(IPreset* slot, const std::string& path, bool restrict)
{
  if (!slot) return;
  slot->mInitialized = true;
  std::vector<double> values = MarkerValues();
  std::string name;
  // The result is ignored: a failed read leaves the markers, which BuildSlotChunk turns into
  // defaults, and an empty name.
  mXml.ReadPresetFileValues(path, values, name, restrict);
  slot->SetName(name.c_str());
  BuildSlotChunk(*slot, values);
}
