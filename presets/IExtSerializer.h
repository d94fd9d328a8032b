#pragma once
// Mixin of the plug-in class: the state chunk, in which the plug-in's whole state travels (the
// host's project, the preset slots), and the operations that fill preset slots.
//
// State chunk, appended to a byte buffer; integers little-endian, offsets from its first byte:
//    0  "RIFF"
//    4  size1   bytes from offset 8 to the end, padding included (always even)
//    8  1       version
//   12  "OVCM"
//   16  "OVCS"
//   20  size2   8 + L: bytes from offset 24 to the end of the XML text
//   24  1       version
//   28  L       length of the XML text (signed)
//   32  the printed preset document (L bytes, no NUL), then one zero byte when L is odd
// The layout is stored in hosts' projects: never change it.
//
// Main thread only; no lock (parameter values are read and written atomically).
#include "platform/framework/IByteChunk.h"
#include "presets/PresetListHolder.h"
#include "presets/PresetParamList.h"

#include <initializer_list>
#include <string>

class IPlugVST3;
class IXMLPreset;

// One explicit value for a slot-filling operation: parameter index and value.
struct PresetValue
{
  int index;
  double value;
};

class IExtSerializer
{
public:
  static constexpr int kStateHeaderSize = 28; // up to and without L
  // Entries the slot-filling operations were not given carry this value until they are replaced
  // by the parameter's default; a file value of exactly this also becomes the default.
  static constexpr double kNotGivenMarker = 9.999e-08;

  // plug is the owning plug-in, xml its preset-document mixin; both are only stored here.
  IExtSerializer(IPlugVST3& plug, IXMLPreset& xml) : mPlugBase(plug), mXml(xml) {}
  IExtSerializer(const IExtSerializer&) = delete;
  IExtSerializer& operator=(const IExtSerializer&) = delete;

  // Appends the state chunk of the current values (preset name: that of slot 0). False when the
  // XML block could not be appended or the buffer did not grow.
  bool WriteStateChunk(IByteChunk& chunk) const;
  // Reads a state chunk at pos and applies it. Returns the position after the chunk; pos itself
  // when no chunk starts there; -1 when it is cut short inside the first 28 bytes; pos + 12,
  // pos + 16 or pos + 28 when a version, the second or third tag, or size2 is wrong (nothing
  // applied). A refused or damaged XML block still gives the position after the chunk.
  int ReadStateChunk(const IByteChunk& chunk, int pos);

  // Fills slot: in use, named name (at most 255 characters), its chunk the state chunk of the
  // parameters' defaults overridden by values. Indices must be valid parameter indices.
  void FillXMLPreset(IPreset& slot, const char* name, std::initializer_list<PresetValue> values = {});
  // As FillXMLPreset on a new slot appended to the extra presets (while presets are appended) or
  // on the base's first unused slot (nothing when there is none).
  void MakeXMLPreset(const char* name, std::initializer_list<PresetValue> values = {});
  // Copies source's chunk and name into the base's slot index (which must exist) and marks it used.
  void CopyPresetToSlot(const IPreset& source, int index);
  // Fills slot (nothing when null) from a preset file: parameters the file lacks, and values of
  // exactly kNotGivenMarker, take their defaults; the name is the file's preset name ("" when the
  // read stopped before it). A file that cannot be read leaves the defaults.
  void LoadPresetFileIntoSlot(IPreset* slot, const std::string& path, bool restrict);

  // The plug-in's own preset slots (read-only outside the plug-in).
  const PresetListHolder& GetPresetLists() const { return mPresetLists; }

protected:
  PresetListHolder mPresetLists;
  bool mAppendPresets = false;       // MakeXMLPreset appends a slot instead of taking a free one
  bool mStateRestrictToList = false; // restricts state reads to mStateParamList
  const PresetParamSpec* mStateParamList = nullptr;

private:
  // Appends the chunk header with size1 and size2 still 0; false when the buffer did not grow.
  static bool PutStateHeader(IByteChunk& chunk);
  // Writes size2 and size1 for the chunk that starts at start, padding odd text with a zero byte.
  static bool FinishState(IByteChunk& chunk, int start);
  // The slot chunk for values (one per parameter; markers become defaults).
  void BuildSlotChunk(IPreset& slot, std::vector<double>& values);
  std::vector<double> MarkerValues() const;

  IPlugVST3& mPlugBase;
  IXMLPreset& mXml;
};
