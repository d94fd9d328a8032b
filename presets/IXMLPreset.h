#pragma once
// Mixin of the plug-in class: preset documents ("PresetXMLTree", see PresetDocument.h) written to
// and read from files and memory, and the default preset file.
//
// Readers identify a document by maker and plug-in name, find each parameter by its name and
// apply values through the parameter's range and step. A parameter list (PresetParamSpec) can
// restrict writers and readers; this product switches every restriction off.
//
// Main thread only (construction, editor actions, state save and restore). Parameter values are
// written atomically; OnParamChange, reached through ReadStateXML, takes the processing lock
// where it reconfigures the engines. No operation throws or shows a message: failure is the
// result false (0 for ReadStateXML), and what was applied before a failure stays applied.
#include "platform/framework/IByteChunk.h"
#include "presets/PresetDocument.h"
#include "presets/PresetParamList.h"

#include <span>
#include <string>

class IPlugVST3;
class IParam;

class IXMLPreset
{
public:
  static constexpr char kDefaultPresetName[] = "default";
  static constexpr char kPresetFileExtension[] = ".ovs";

  // plug is the owning plug-in; it is only stored here, so it may still be under construction.
  explicit IXMLPreset(IPlugVST3& plug) : mPlugBase(plug) {}
  IXMLPreset(const IXMLPreset&) = delete;
  IXMLPreset& operator=(const IXMLPreset&) = delete;

  // ----- Writers -----

  // Writes every parameter's current value to a preset file (with restrict and mRestrictToList
  // set, only the listed parameters). "Data" is written only with withData. The file is replaced
  // once the new one is complete. True when it was written without error.
  bool WritePresetFile(const std::string& path, const char* presetName, bool restrict, bool withData,
                       const char* dataText) const;
  // Appends the XML block (a 32-bit length L, then the L bytes of the printed document, no NUL)
  // for the given values, one per parameter by index. True when a block was appended.
  bool WritePresetXMLToChunk(std::span<const double> values, IByteChunk& chunk, const char* presetName) const;
  // The same with every parameter's current value and the name of preset slot 0.
  bool WriteStateXML(IByteChunk& chunk) const;

  // ----- Readers -----

  // Reads a preset file. defaultMode applies the values (not those flagged to be skipped in the
  // default preset) without notifying OnParamChange and stores them into the current preset slot
  // under the file's preset name. checkOnly only checks the document. The normal mode applies
  // the values, stores and restores them through the current slot (so every parameter reaches
  // OnParamChange with kParamSourcePreset and the editor) and reports them to the host.
  // presetName receives the document's preset name; dataOut (may be null) the "Data" text when
  // readData is set and the element exists. True on success.
  bool ReadPresetFile(const std::string& path, std::string& presetName, bool defaultMode, bool checkOnly,
                      bool restrict, bool readData, std::string* dataOut);
  // Reads a preset file's values into values (one per parameter, by index) as written, without
  // rounding or clamping; parameters missing from the file keep their entries. No parameter
  // changes. True on success.
  bool ReadPresetFileValues(const std::string& path, std::span<double> values, std::string& presetName,
                            bool restrict) const;
  // Reads the XML block at startPos, renames preset slot 0 to the document's preset name, applies
  // the values (restricted to paramList when restrict is set) and hands every parameter to
  // OnParamChange with kParamSourcePreset. Returns the position after the block, or 0 on failure.
  int ReadStateXML(const IByteChunk& chunk, int startPos, bool restrict, const PresetParamSpec* paramList);

  // ----- The default preset file: folder + "/default.ovs" -----

  bool LoadDefaultPreset(const std::string& folder, bool restrict, bool readData, std::string* dataOut);
  // Writes the current values as the default preset file under the preset name "Init".
  bool SaveDefaultPreset(const std::string& folder, bool restrict, bool withData, const char* dataText) const;

protected:
  std::string mPluginNameOverride;             // when not empty, the file writer's "PluginName"
  std::string mVersionOverride;                // when not empty, the file writer's "PluginVersion"
  const PresetParamSpec* mParamList = nullptr; // restriction of the file writer and readers
  bool mRestrictToList = false;
  const char* const* mAltPluginNames = nullptr; // further names the file readers accept (null-ended)
  bool mAcceptAltNames = false;

private:
  enum class FileReadMode
  {
    kDefault,
    kCheckOnly,
    kNormal,
  };

  PresetIdentity Identity() const;
  std::vector<PresetDocumentParam> CurrentValues(bool restrictToList) const;
  // The lowest-index parameter with this name, or -1.
  int FindParamByName(const char* name) const;
  // Whether parameter idx is among list (a -2 list: every parameter flagged for presets).
  bool PassesRestriction(int idx, const PresetParamSpec* list) const;
  void ApplyDefaultsOfListed(const PresetParamSpec* list);
  const char* const* AcceptedAltNames() const { return mAcceptAltNames ? mAltPluginNames : nullptr; }
  static std::string DefaultPresetPath(const std::string& folder);

  IPlugVST3& mPlugBase;
};
