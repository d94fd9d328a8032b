#pragma once
// A small C interface to a parsed XML text as a read-only tree of elements with their attributes
// (texts, comments and declarations are left out). The module carries it for C callers; nothing
// in the product calls it and the module does not export it.
//
// Every pointer handed out stays valid until the tree is released. Not thread-safe per tree;
// separate trees may be used on separate threads.

#ifdef __cplusplus
extern "C"
{
#endif

  typedef struct CorvelXmlTree CorvelXmlTree;
  typedef struct CorvelXmlElement CorvelXmlElement;

  // Parses text; null when text is null, does not parse, or nests deeper than a preset may.
  CorvelXmlTree* CorvelXmlTreeParse(const char* text);
  // Releases the tree and everything it handed out (but not attribute copies). Null is ignored.
  void CorvelXmlTreeRelease(CorvelXmlTree* tree);

  // The document's first element, or null.
  const CorvelXmlElement* CorvelXmlTreeRoot(const CorvelXmlTree* tree);
  const char* CorvelXmlElementName(const CorvelXmlElement* element);
  int CorvelXmlElementChildCount(const CorvelXmlElement* element);
  // The child element at index (in document order), or null.
  const CorvelXmlElement* CorvelXmlElementChild(const CorvelXmlElement* element, int index);
  int CorvelXmlElementAttributeCount(const CorvelXmlElement* element);
  // Name and value of the attribute at index (in document order), or null.
  const char* CorvelXmlElementAttributeName(const CorvelXmlElement* element, int index);
  const char* CorvelXmlElementAttributeValue(const CorvelXmlElement* element, int index);
  // The value of the first attribute whose name equals name ignoring ASCII case, or null.
  const char* CorvelXmlElementFindAttribute(const CorvelXmlElement* element, const char* name);
  // A copy of that value, allocated with malloc (the caller frees it), or null.
  char* CorvelXmlElementCopyAttribute(const CorvelXmlElement* element, const char* name);

#ifdef __cplusplus
}
#endif
