#pragma once
// Shared pieces of the presets tests: a CorvelV2 that records what it hands to its handler and to
// the editor, documents built from the product's own layout, and XML blocks.
#include "core/CorvelV2.h"
#include "tests/support/TempDataHome.h"

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace presetstest
{

class RecordingPlug : public CorvelV2
{
public:
  struct Change
  {
    int idx;
    EParamSource source;
  };

  RecordingPlug() : CorvelV2(InstanceInfo{}) {}

  void OnParamChange(int idx, EParamSource source, int) override { mChanges.push_back({idx, source}); }
  void SendParameterValueFromDelegate(int idx, double, bool) override { mSentToEditor.push_back(idx); }

  std::vector<Change> mChanges;
  std::vector<int> mSentToEditor;
};

// Releases the plug-in object the way a host does.
struct PlugDeleter
{
  void operator()(CorvelV2* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};
using RecordingPlugPtr = std::unique_ptr<RecordingPlug, PlugDeleter>;

inline RecordingPlugPtr MakeRecordingPlug()
{
  return RecordingPlugPtr(new RecordingPlug());
}

// The fifteen parameter values of a plug-in, by index.
inline std::vector<double> ValuesOf(const CorvelV2& plug)
{
  std::vector<double> values;
  for (int i = 0; i < plug.NParams(); ++i)
    values.push_back(plug.GetParam(i)->Value());
  return values;
}

inline std::vector<double> Defaults(const CorvelV2& plug)
{
  std::vector<double> values;
  for (int i = 0; i < plug.NParams(); ++i)
    values.push_back(plug.GetParam(i)->GetDefault());
  return values;
}

// A document in the product's layout with the given pieces in place.
struct DocParts
{
  std::string vendor = "<PluginVendor>Orvanta</PluginVendor>";
  std::string name = "<PluginName>CorvelV2</PluginName>";
  std::string version = "<PluginVersion>v2.3.12</PluginVersion>";
  std::string presetOpen = "<Preset name=\"From a test\">";
  std::string parameters = "<Param name=\"Slope\" val=\"60\" />";
};

inline std::string Document(const DocParts& parts)
{
  return "<?xml version=\"1.0\" ?>\n<PresetXMLTree version=\"1\">\n" + parts.vendor + "\n" + parts.name +
         "\n" + parts.version + "\n" + parts.presetOpen + "\n<Parameter>\n" + parts.parameters +
         "\n</Parameter>\n</Preset>\n</PresetXMLTree>\n";
}

inline std::string DocumentWithParams(const std::string& params)
{
  DocParts parts;
  parts.parameters = params;
  return Document(parts);
}

// An XML block: a 32-bit length, then the bytes.
inline IByteChunk XmlBlock(const std::string& text, int32_t length)
{
  IByteChunk chunk;
  chunk.Put(&length);
  chunk.PutBytes(text.data(), static_cast<int>(text.size()));
  return chunk;
}

inline IByteChunk XmlBlock(const std::string& text)
{
  return XmlBlock(text, static_cast<int32_t>(text.size()));
}

inline void WriteFile(const std::filesystem::path& path, const std::string& content)
{
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace presetstest
