#pragma once
// The preset document "PresetXMLTree": built and printed for the writers, loaded and checked for
// the readers. One document serves as a preset file (".ovs") and, printed into memory, as the
// XML text inside state chunks and preset slots.
//
//   <?xml version="1.0" ?>
//   <PresetXMLTree version="1">
//       <PluginVendor>Orvanta</PluginVendor>
//       <PluginName>CorvelV2</PluginName>
//       <PluginVersion>v2.3.12</PluginVersion>
//       <Data>...</Data>                      (preset files only, when asked)
//       <Preset name="Init">
//           <Parameter>
//               <Param name="GUI Scale" val="1.000000" />
//               ...
#include <tinyxml.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Who wrote a document, and whom a reader accepts.
struct PresetIdentity
{
  std::string vendor;
  std::string pluginName;
  std::string version;
};

struct PresetDocumentParam
{
  std::string name;
  double value;
};

// Builds the document: dataText null writes no "Data" element; presetName null writes "".
std::unique_ptr<TiXmlDocument> BuildPresetDocument(const PresetIdentity& identity, const char* dataText,
                                                   const char* presetName,
                                                   const std::vector<PresetDocumentParam>& params);

// The printed form: one node per line, four spaces of indent per level, every line ended by "\n".
std::string PrintPresetDocument(const TiXmlDocument& doc);

// Writes the printed form to path. The file is replaced only once the new one is complete: it is
// written beside the target and renamed over it, so a failed write (a full disk, say) leaves the
// previous file as it was. False when the file could not be written.
bool SavePresetDocument(const TiXmlDocument& doc, const std::string& path);

// The largest preset file that is read. The product writes about 2 KB; what is far beyond that is
// no preset of this product, and reading it whole would hold the host's main thread.
inline constexpr size_t kPresetFileLimitBytes = 4 * 1024 * 1024;

// Reads a preset file as the file readers do: the bytes as they are (no byte-order mark honoured),
// line ends normalised to "\n". False when the file cannot be opened, its nesting is out of
// bounds or it does not parse. A FIFO, a device, a folder or a file above kPresetFileLimitBytes
// is not read: one line on stderr says so, and the result is false as for a missing file.
bool LoadPresetDocumentFile(const std::string& path, TiXmlDocument& doc);

// Parses a text from memory (a byte-order mark and the declared encoding are honoured). False
// when its nesting is out of bounds or it does not parse.
bool ParsePresetDocumentText(const std::string& text, TiXmlDocument& doc);

// What the readers take from a document's header, in the order they check it. Fields are set as
// far as the checks got, also when a later check fails.
struct PresetDocumentContent
{
  std::optional<std::string> data;          // the "Data" element's text, when the element exists
  std::optional<std::string> presetName;    // set once the "Preset" element passed its check
  const TiXmlElement* firstParam = nullptr; // the first child element of "Parameter"
};

// Checks the header of a loaded document: root "PresetXMLTree"; "PluginVendor" and "PluginName"
// with the identity's texts (or, for the name, one of altNames, a null-terminated list, when not
// null); "PluginVersion" present (not compared); "Preset" whose first attribute is "name"; its
// "Parameter" whose first child node is an element. True when every check passed.
bool FindPresetContent(const TiXmlDocument& doc, const PresetIdentity& identity, const char* const* altNames,
                       PresetDocumentContent& content);
