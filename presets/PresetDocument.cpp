#include "presets/PresetDocument.h"

#include "presets/CLocaleNumbers.h"
#include "presets/LocalFileRead.h"
#include "presets/XmlParserLimits.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr char kRootName[] = "PresetXMLTree";

TiXmlElement* AddTextElement(TiXmlNode& parent, const char* name, const std::string& text)
{
  auto* element = new TiXmlElement(name);
  element->LinkEndChild(new TiXmlText(text.c_str()));
  parent.LinkEndChild(element);
  return element;
}

// A child node of parent named name that is an element, or null.
const TiXmlElement* ChildElement(const TiXmlNode* parent, const char* name)
{
  const TiXmlNode* node = parent ? parent->FirstChild(name) : nullptr;
  return node ? node->ToElement() : nullptr;
}

bool HasText(const TiXmlElement* element, const std::string& text)
{
  const char* actual = element ? element->GetText() : nullptr;
  return actual && text == actual;
}

bool HasOneOfTexts(const TiXmlElement* element, const char* const* texts)
{
  const char* actual = element ? element->GetText() : nullptr;
  if (!actual || !texts) return false;
  for (; *texts; ++texts)
    if (std::strcmp(actual, *texts) == 0) return true;
  return false;
}

// Opens a file beside path that no one else uses: path, then ".tmp-", the process id and a
// counter. The creation mode 0666 is reduced by the process's file-creation mask, as for fopen.
FILE* OpenSiblingTemporary(const std::string& path, std::string& tempPath)
{
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    tempPath = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0)
    {
      FILE* file = fdopen(fd, "wb");
      if (!file)
      {
        close(fd);
        unlink(tempPath.c_str());
      }
      return file;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// "\r\n" and a lone "\r" become "\n". The text between carriage returns is copied in whole runs:
// most files have none.
std::string WithNormalisedLineEnds(const std::string& bytes)
{
  size_t cr = bytes.find('\r');
  if (cr == std::string::npos) return bytes;
  std::string text;
  text.reserve(bytes.size());
  size_t from = 0;
  for (; cr != std::string::npos; cr = bytes.find('\r', from))
  {
    text.append(bytes, from, cr - from);
    text += '\n';
    from = cr + 1;
    if (from < bytes.size() && bytes[from] == '\n') ++from;
  }
  text.append(bytes, from, std::string::npos);
  return text;
}

// Zero bytes behind a text for the parser. It steps over a UTF-8 sequence as a whole, by the
// length its first byte announces (up to 4), so a sequence cut short by the end of the text would
// take it past a single terminating zero and on through whatever memory follows.
constexpr size_t kParserPadding = 8;

bool ParseChecked(const std::string& text, TiXmlDocument& doc, TiXmlEncoding encoding)
{
  // The parser reads up to the first NUL; so does the check.
  std::string padded(text.c_str());
  if (!XmlWithinParserLimits(padded.c_str(), padded.size())) return false;
  padded.append(kParserPadding, '\0');
  doc.Parse(padded.c_str(), nullptr, encoding);
  return !doc.Error();
}
} // namespace

std::unique_ptr<TiXmlDocument> BuildPresetDocument(const PresetIdentity& identity, const char* dataText,
                                                   const char* presetName,
                                                   const std::vector<PresetDocumentParam>& params)
{
  auto doc = std::make_unique<TiXmlDocument>();
  doc->LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
  auto* root = new TiXmlElement(kRootName);
  root->SetAttribute("version", "1");
  doc->LinkEndChild(root);
  AddTextElement(*root, "PluginVendor", identity.vendor);
  AddTextElement(*root, "PluginName", identity.pluginName);
  AddTextElement(*root, "PluginVersion", identity.version);
  if (dataText) AddTextElement(*root, "Data", dataText);
  auto* preset = new TiXmlElement("Preset");
  preset->SetAttribute("name", presetName ? presetName : "");
  root->LinkEndChild(preset);
  auto* parameters = new TiXmlElement("Parameter");
  preset->LinkEndChild(parameters);
  for (const PresetDocumentParam& param : params)
  {
    auto* element = new TiXmlElement("Param");
    element->SetAttribute("name", param.name.c_str());
    element->SetAttribute("val", FormatDoubleFixed(param.value).c_str());
    parameters->LinkEndChild(element);
  }
  return doc;
}

std::string PrintPresetDocument(const TiXmlDocument& doc)
{
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  printer.SetLineBreak("\n");
  doc.Accept(&printer);
  return printer.Str();
}

bool SavePresetDocument(const TiXmlDocument& doc, const std::string& path)
{
  std::string tempPath;
  FILE* file = OpenSiblingTemporary(path, tempPath);
  if (!file) return false;
  bool written = doc.SaveFile(file);
  written = std::fflush(file) == 0 && written && !std::ferror(file);
  written = std::fclose(file) == 0 && written;
  if (written && std::rename(tempPath.c_str(), path.c_str()) == 0) return true;
  std::remove(tempPath.c_str());
  return false;
}

bool LoadPresetDocumentFile(const std::string& path, TiXmlDocument& doc)
{
  std::string bytes;
  if (ReadLocalFile(path, kPresetFileLimitBytes, bytes) != LocalFileRead::kRead) return false;
  return ParseChecked(WithNormalisedLineEnds(bytes), doc, TIXML_ENCODING_LEGACY);
}

bool ParsePresetDocumentText(const std::string& text, TiXmlDocument& doc)
{
  return ParseChecked(text, doc, TIXML_DEFAULT_ENCODING);
}

bool FindPresetContent(const TiXmlDocument& doc, const PresetIdentity& identity, const char* const* altNames,
                       PresetDocumentContent& content)
{
  const TiXmlElement* root = doc.FirstChildElement(kRootName);
  if (!root) return false;
  if (!HasText(ChildElement(root, "PluginVendor"), identity.vendor)) return false;
  const TiXmlElement* pluginName = ChildElement(root, "PluginName");
  if (!HasText(pluginName, identity.pluginName) && !HasOneOfTexts(pluginName, altNames)) return false;
  if (!ChildElement(root, "PluginVersion")) return false;
  if (const TiXmlElement* data = ChildElement(root, "Data"))
    content.data = data->GetText() ? data->GetText() : "";
  const TiXmlElement* preset = ChildElement(root, "Preset");
  const TiXmlAttribute* first = preset ? preset->FirstAttribute() : nullptr;
  if (!first || std::strcmp(first->Name(), "name") != 0) return false;
  content.presetName = first->Value();
  const TiXmlNode* parameters = preset->FirstChild("Parameter");
  const TiXmlNode* firstChild = parameters ? parameters->FirstChild() : nullptr;
  content.firstParam = firstChild ? firstChild->ToElement() : nullptr;
  return content.firstParam != nullptr;
}
