/*
 * Parses a preset-document text under the same limit checks as the preset readers. It copies the
 * root element into a plain tree of names, attribute pairs and child elements, and exposes that
 * tree through C functions. The copy is detached from the parser's document, which dies when
 * parsing returns, so every string pointer handed out lives as long as the tree. Callers parse
 * once, walk the tree with the count and index accessors, and release it.
 */
#include "presets/XmlTreeView.h"

#include "presets/PresetDocument.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

struct CorvelXmlElement
{
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::unique_ptr<CorvelXmlElement>> children;
};

struct CorvelXmlTree
{
  std::unique_ptr<CorvelXmlElement> root;
};

namespace
{
// Recurses once per nesting level, which the parse check keeps within kMaxXmlNesting. Only element
// children are copied; text and comments are dropped.
std::unique_ptr<CorvelXmlElement> Mirror(const TiXmlElement& source)
{
  auto element = std::make_unique<CorvelXmlElement>();
  element->name = source.Value();
  for (const TiXmlAttribute* a = source.FirstAttribute(); a; a = a->Next())
    element->attributes.emplace_back(a->Name(), a->Value());
  for (const TiXmlElement* child = source.FirstChildElement(); child; child = child->NextSiblingElement())
    element->children.push_back(Mirror(*child));
  return element;
}

const std::pair<std::string, std::string>* Attribute(const CorvelXmlElement* element, int index)
{
  // Any index outside 0 to count-1, including a negative one, gives null rather than touching the
  // vector.
  if (!element || index < 0 || index >= static_cast<int>(element->attributes.size())) return nullptr;
  return &element->attributes[static_cast<size_t>(index)];
}
} // namespace

extern "C"
{

  CorvelXmlTree* CorvelXmlTreeParse(const char* text)
  {
    if (!text) return nullptr;
    TiXmlDocument doc;
    // A byte-order mark and the declared encoding are honoured, and a text beyond the nesting,
    // markup or attribute limits fails here.
    if (!ParsePresetDocumentText(text, doc)) return nullptr;
    auto tree = std::make_unique<CorvelXmlTree>();
    // A text that parses but holds no element still yields a tree, whose root is null.
    if (const TiXmlElement* root = doc.FirstChildElement()) tree->root = Mirror(*root);
    return tree.release();
  }

  void CorvelXmlTreeRelease(CorvelXmlTree* tree)
  {
    delete tree;
  }

  const CorvelXmlElement* CorvelXmlTreeRoot(const CorvelXmlTree* tree)
  {
    return tree ? tree->root.get() : nullptr;
  }

  const char* CorvelXmlElementName(const CorvelXmlElement* element)
  {
    return element ? element->name.c_str() : nullptr;
  }

  int CorvelXmlElementChildCount(const CorvelXmlElement* element)
  {
    return element ? static_cast<int>(element->children.size()) : 0;
  }

  const CorvelXmlElement* CorvelXmlElementChild(const CorvelXmlElement* element, int index)
  {
    if (!element || index < 0 || index >= CorvelXmlElementChildCount(element)) return nullptr;
    return element->children[static_cast<size_t>(index)].get();
  }

  int CorvelXmlElementAttributeCount(const CorvelXmlElement* element)
  {
    return element ? static_cast<int>(element->attributes.size()) : 0;
  }

  const char* CorvelXmlElementAttributeName(const CorvelXmlElement* element, int index)
  {
    const auto* attribute = Attribute(element, index);
    return attribute ? attribute->first.c_str() : nullptr;
  }

  const char* CorvelXmlElementAttributeValue(const CorvelXmlElement* element, int index)
  {
    const auto* attribute = Attribute(element, index);
    return attribute ? attribute->second.c_str() : nullptr;
  }

  const char* CorvelXmlElementFindAttribute(const CorvelXmlElement* element, const char* name)
  {
    if (!element || !name) return nullptr;
    for (const auto& attribute : element->attributes)
      if (strcasecmp(attribute.first.c_str(), name) == 0) return attribute.second.c_str();
    return nullptr;
  }

  char* CorvelXmlElementCopyAttribute(const CorvelXmlElement* element, const char* name)
  {
    const char* value = CorvelXmlElementFindAttribute(element, name);
    // Returns a strdup copy that the caller owns, independent of the tree's lifetime.
    return value ? strdup(value) : nullptr;
  }

} // extern "C"
