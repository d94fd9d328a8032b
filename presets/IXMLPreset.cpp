/*
 * Moves parameter values between the plug-in and the XML preset document in three forms: preset
 * files, the XML block inside the state chunk, and value arrays for slot chunks. Writers pair each
 * parameter's name with a value and pass them, with the plug-in's identity, to
 * BuildPresetDocument. Readers load or parse a document, let FindPresetContent pick the content
 * that matches the identity, then walk its Param elements with ForEachParam, find each name by
 * linear search and apply the value through IParam::Set. File operations apply a restriction only
 * when both the caller's flag and mRestrictToList are set; the state read takes its own flag and
 * list.
 */
#include "presets/IXMLPreset.h"

#include "core/IParam.h"
#include "platform/framework/IPlugVST3.h"
#include "presets/CLocaleNumbers.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Walks the "Param" elements from the first one: comments and text between them are skipped, an
// element of another name ends the walk as a failure. For every "Param" with a name, visit gets
// the name and the value of "val" (0.0 when it is missing or no number). A value that is not a
// number cannot be put into any range: such an entry is skipped.
template <class Visit> bool ForEachParam(const TiXmlElement* first, Visit visit)
{
  for (const TiXmlElement* element = first; element; element = element->NextSiblingElement())
  {
    // Values visited before a foreign element have already been applied; the false result does not
    // undo them.
    if (std::strcmp(element->Value(), "Param") != 0) return false;
    const char* name = element->Attribute("name");
    if (!name || !name[0]) continue;
    double value = 0.0;
    // A missing or non-numeric val, such as "abc", is applied as 0.0 rather than skipped.
    if (!ScanDouble(element->Attribute("val"), value)) value = 0.0;
    // Text such as "nan" scans as a NaN and is skipped; infinities are not skipped and reach Set.
    if (std::isnan(value)) continue;
    visit(name, value);
  }
  return true;
}

void ApplyValue(IParam& param, double value)
{
  // Stepped parameters take the nearest step (halves away from zero), then the range clamps.
  param.Set(value);
}
} // namespace

PresetIdentity IXMLPreset::Identity() const
{
  const Config& config = mPlugBase.GetConfig();
  return {config.mfrName, config.pluginName, mPlugBase.GetPluginVersionString()};
}

std::vector<PresetDocumentParam> IXMLPreset::CurrentValues(bool restrictToList) const
{
  std::vector<PresetDocumentParam> params;
  for (int i = 0; i < mPlugBase.NParams(); ++i)
  {
    if (restrictToList)
    {
      bool listed = false;
      // A null mParamList lists nothing, so every parameter is left out; the list must end with
      // kPresetParamListEnd.
      for (const PresetParamSpec* entry = mParamList; entry && entry->index != kPresetParamListEnd; ++entry)
        listed = listed || entry->index == i;
      if (!listed) continue;
    }
    const IParam* param = mPlugBase.GetParam(i);
    params.push_back({param->GetName(), param->Value()});
  }
  return params;
}

int IXMLPreset::FindParamByName(const char* name) const
{
  // For duplicate names the first match wins; the linear search makes a walk over M entries cost M
  // times NParams comparisons.
  for (int i = 0; i < mPlugBase.NParams(); ++i)
    if (std::strcmp(mPlugBase.GetParam(i)->GetName(), name) == 0) return i;
  return -1;
}

bool IXMLPreset::PassesRestriction(int idx, const PresetParamSpec* list) const
{
  if (!list) return false;
  // A first entry of kPresetParamListAllInPresets hands the decision to the parameter's own
  // in-presets flag, and the rest of the list is not read.
  if (list[0].index == kPresetParamListAllInPresets) return mPlugBase.GetParam(idx)->GetInPresets();
  for (const PresetParamSpec* entry = list; entry->index != kPresetParamListEnd; ++entry)
    if (entry->index == idx) return true;
  return false;
}

void IXMLPreset::ApplyDefaultsOfListed(const PresetParamSpec* list)
{
  for (int i = 0; i < mPlugBase.NParams(); ++i)
    if (PassesRestriction(i, list))
    {
      IParam* param = mPlugBase.GetParam(i);
      // Defaults go through ApplyValue, so they are stepped and clamped like values from a file.
      ApplyValue(*param, param->GetDefault());
    }
}

std::string IXMLPreset::DefaultPresetPath(const std::string& folder)
{
  return folder + "/" + kDefaultPresetName + kPresetFileExtension;
}

// ----- Writers -----

bool IXMLPreset::WritePresetFile(const std::string& path, const char* presetName, bool restrict,
                                 bool withData, const char* dataText) const
{
  PresetIdentity identity = Identity();
  if (!mPluginNameOverride.empty()) identity.pluginName = mPluginNameOverride;
  if (!mVersionOverride.empty()) identity.version = mVersionOverride;
  // When withData is false this passes null; when withData is true but no text is given it passes
  // "", so BuildPresetDocument receives the two cases differently.
  const auto doc = BuildPresetDocument(identity, withData ? (dataText ? dataText : "") : nullptr, presetName,
                                       CurrentValues(restrict && mRestrictToList));
  return SavePresetDocument(*doc, path);
}

bool IXMLPreset::WritePresetXMLToChunk(std::span<const double> values, IByteChunk& chunk,
                                       const char* presetName) const
{
  std::vector<PresetDocumentParam> params;
  // One entry for every parameter, in index order; parameters past the end of values get 0.0.
  for (int i = 0; i < mPlugBase.NParams(); ++i)
    params.push_back(
        {mPlugBase.GetParam(i)->GetName(), i < static_cast<int>(values.size()) ? values[i] : 0.0});
  const std::string text = PrintPresetDocument(*BuildPresetDocument(Identity(), nullptr, presetName, params));
  // L is a signed 32-bit field, so longer text cannot be framed; empty text is refused as well.
  if (text.empty() || text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  const int32_t length = static_cast<int32_t>(text.size());
  const int before = chunk.Size();
  if (chunk.Put(&length) < 0 || chunk.PutBytes(text.data(), length) < 0)
  {
    chunk.Resize(before); // no half block
    return false;
  }
  return true;
}

bool IXMLPreset::WriteStateXML(IByteChunk& chunk) const
{
  std::vector<double> values;
  for (int i = 0; i < mPlugBase.NParams(); ++i)
    values.push_back(mPlugBase.GetParam(i)->Value());
  // Slot 0's name goes into the block, matching ReadStateXML, which writes the block's name back
  // into slot 0.
  return WritePresetXMLToChunk(values, chunk, mPlugBase.GetPresetName(0));
}

// ----- Readers -----

bool IXMLPreset::ReadPresetFile(const std::string& path, std::string& presetName, bool defaultMode,
                                bool checkOnly, bool restrict, bool readData, std::string* dataOut)
{
  const FileReadMode mode = defaultMode ? FileReadMode::kDefault
                            : checkOnly ? FileReadMode::kCheckOnly
                                        : FileReadMode::kNormal;
  // The normal mode starts from the defaults of the listed parameters, also when the file then
  // fails.
  if (mode == FileReadMode::kNormal && mRestrictToList && mPlugBase.NParams() > 0)
    ApplyDefaultsOfListed(mParamList);

  TiXmlDocument doc;
  if (!LoadPresetDocumentFile(path, doc)) return false;
  PresetDocumentContent content;
  const bool found = FindPresetContent(doc, Identity(), AcceptedAltNames(), content);
  // The data text and preset name are copied even when no matching content was found, so callers
  // still see them for a refused file.
  if (readData && dataOut && content.data) *dataOut = *content.data;
  if (content.presetName) presetName = *content.presetName;
  if (!found) return false;

  const bool restricted = restrict && mRestrictToList;
  const bool walked = ForEachParam(content.firstParam,
                                   [&](const char* name, double value)
                                   {
                                     const int idx = FindParamByName(name);
                                     // Check-only mode resolves names but applies nothing; its
                                     // result only tells whether the file has matching content and
                                     // a clean Param walk.
                                     if (idx < 0 || mode == FileReadMode::kCheckOnly) return;
                                     IParam* param = mPlugBase.GetParam(idx);
                                     if (mode == FileReadMode::kDefault)
                                     {
                                       // Default mode ignores the restriction and instead skips
                                       // parameters flagged to stay out of the default preset.
                                       if (!param->GetSkipInDefaultPreset()) ApplyValue(*param, value);
                                     }
                                     else if (!restricted || PassesRestriction(idx, mParamList))
                                       ApplyValue(*param, value);
                                   });
  // After a failed walk the values already applied stay, and neither the current preset nor the
  // host is updated.
  if (!walked) return false;

  if (mode == FileReadMode::kDefault)
    mPlugBase.ModifyCurrentPreset(presetName.c_str());
  else if (mode == FileReadMode::kNormal)
  {
    // The name is written into the current preset both before and after restoring that same
    // preset, so it holds after the restore; then the host is told about every parameter.
    mPlugBase.ModifyCurrentPreset(presetName.c_str());
    mPlugBase.RestorePreset(mPlugBase.GetCurrentPresetIdx());
    mPlugBase.ModifyCurrentPreset(presetName.c_str());
    mPlugBase.InformHostOfAllParams();
  }
  return true;
}

bool IXMLPreset::ReadPresetFileValues(const std::string& path, std::span<double> values,
                                      std::string& presetName, bool restrict) const
{
  TiXmlDocument doc;
  if (!LoadPresetDocumentFile(path, doc)) return false;
  const int nValues = static_cast<int>(values.size());
  // As in the normal file read, listed parameters start from their defaults whatever restrict
  // says; here only the array changes, not the live parameters.
  if (mRestrictToList && mPlugBase.NParams() > 0)
    for (int i = 0; i < mPlugBase.NParams() && i < nValues; ++i)
      if (PassesRestriction(i, mParamList)) values[i] = mPlugBase.GetParam(i)->GetDefault();

  PresetDocumentContent content;
  const bool found = FindPresetContent(doc, Identity(), AcceptedAltNames(), content);
  if (content.presetName) presetName = *content.presetName;
  if (!found) return false;

  const bool restricted = restrict && mRestrictToList;
  return ForEachParam(content.firstParam,
                      [&](const char* name, double value)
                      {
                        const int idx = FindParamByName(name);
                        // Indices beyond the array are ignored; a file value of exactly
                        // kNotGivenMarker stays a marker and later becomes the default.
                        if (idx < 0 || idx >= nValues) return;
                        if (!restricted || PassesRestriction(idx, mParamList)) values[idx] = value;
                      });
}

int IXMLPreset::ReadStateXML(const IByteChunk& chunk, int startPos, bool restrict,
                             const PresetParamSpec* paramList)
{
  int32_t length = 0;
  if (startPos < 0 || chunk.Get(&length, startPos) < 0) return 0;
  // The end is formed in 64 bits: a huge L must not wrap around into the chunk.
  const int64_t end = static_cast<int64_t>(startPos) + 4 + length;
  std::string text;
  // A length below 1, or one that runs past the chunk, leaves text empty, and that empty text goes
  // to the parser.
  if (length >= 1 && end <= chunk.Size())
  {
    const char* bytes = reinterpret_cast<const char*>(chunk.GetData()) + startPos + 4;
    // strnlen stops at the first zero byte: with L = 101 and a zero at byte 40, only 40 characters
    // are parsed.
    text.assign(bytes, strnlen(bytes, static_cast<size_t>(length)));
  }
  TiXmlDocument doc;
  if (!ParsePresetDocumentText(text, doc)) return 0;

  PresetDocumentContent content;
  // No alternative names here: a state block must match the plug-in's own identity.
  const bool found = FindPresetContent(doc, Identity(), nullptr, content);
  if (content.presetName)
    if (IPreset* slot = mPlugBase.GetPreset(0)) slot->SetName(content.presetName->c_str());
  if (!found) return 0;

  const bool walked = ForEachParam(content.firstParam,
                                   [&](const char* name, double value)
                                   {
                                     const int idx = FindParamByName(name);
                                     if (idx < 0) return;
                                     // With restrict set and paramList null, nothing passes and no
                                     // value is applied.
                                     if (!restrict || PassesRestriction(idx, paramList))
                                       ApplyValue(*mPlugBase.GetParam(idx), value);
                                   });
  if (!walked) return 0;
  mPlugBase.OnParamReset(kParamSourcePreset);
  // The position right after the text, without the pad byte: for L = 101 at startPos 28 that is 28
  // + 4 + 101 = 133.
  return static_cast<int>(end);
}

// ----- The default preset file -----

bool IXMLPreset::LoadDefaultPreset(const std::string& folder, bool restrict, bool readData,
                                   std::string* dataOut)
{
  std::string presetName;
  // Default mode: the restriction is ignored, skip-in-default flags are honoured, and the file's
  // preset name goes into the current preset.
  return ReadPresetFile(DefaultPresetPath(folder), presetName, true, false, restrict, readData, dataOut);
}

bool IXMLPreset::SaveDefaultPreset(const std::string& folder, bool restrict, bool withData,
                                   const char* dataText) const
{
  return WritePresetFile(DefaultPresetPath(folder), "Init", restrict, withData, dataText);
}
