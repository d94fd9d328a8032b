#pragma once
// The XML parser descends once per nesting level of elements, on the caller's stack, and tens of
// thousands of levels overflow it: a hostile state or preset file could crash the host. Texts
// are checked here before they are parsed.
#include <cstddef>

// Deepest element nesting a preset document may have (it needs four levels).
inline constexpr int kMaxXmlNesting = 32;
// Most markup openings ('<') a preset document may have (the product's documents have about 25).
// This bounds the depth also where the check below reads a construct differently from the parser.
inline constexpr int kMaxXmlMarkup = 2048;

// True when the text's element nesting stays within kMaxXmlNesting and it holds at most
// kMaxXmlMarkup '<' characters. Reads the text the way the parser does: comments, CDATA
// sections, declarations and other "<!"/"<?" constructs nest nothing, quoted attribute values
// inside a start tag hide their characters, "/>" closes an empty element and "</" ends one.
// Stops at the first NUL or after length bytes.
bool XmlNestingWithinLimits(const char* text, size_t length);
