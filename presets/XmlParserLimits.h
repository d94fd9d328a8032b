#pragma once
// The XML parser descends once per nesting level of elements, on the caller's stack, and tens of
// thousands of levels overflow it; and it compares every new attribute of an element with all the
// earlier ones, so tens of thousands of attributes take seconds to minutes. A hostile state or
// preset file could crash or hang the host: texts are checked here before they are parsed.
#include <cstddef>

// Deepest element nesting a preset document may have (it needs four levels).
inline constexpr int kMaxXmlNesting = 32;
// Most markup openings ('<') a preset document may have (the product's documents have about 25).
// This bounds the depth also where the check below reads a construct differently from the parser.
inline constexpr int kMaxXmlMarkup = 2048;
// Most attributes one element may have (the product's elements have at most two).
inline constexpr int kMaxXmlAttributes = 64;

// True when the text's element nesting stays within kMaxXmlNesting, it holds at most
// kMaxXmlMarkup '<' characters and no start tag has more than kMaxXmlAttributes '=' outside its
// quoted values (every attribute needs one). Reads the text the way the parser does: comments, CDATA
// sections, declarations and other "<!"/"<?" constructs nest nothing, quoted attribute values
// inside a start tag hide their characters, "/>" closes an empty element and "</" ends one.
// Stops at the first NUL or after length bytes.
bool XmlWithinParserLimits(const char* text, size_t length);
