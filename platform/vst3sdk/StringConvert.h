#pragma once
// Conversions between the 8-bit texts of the product (UTF-8) and the UTF-16 texts of the binary
// interface. Every writer cuts to the destination's size and always terminates.
#include "platform/vst3sdk/Vst3Base.h"

#include <string>

namespace vst3
{

// UTF-8 to UTF-16 into dst of dstUnits units (terminator included); invalid bytes become U+FFFD.
// A surrogate pair is never split by the cut.
void Utf8ToUtf16(const char* src, char16* dst, int32 dstUnits);

// UTF-16 (zero-terminated or ending after maxUnits units) to UTF-8; lone surrogates become U+FFFD.
std::string Utf16ToUtf8(const char16* src, int32 maxUnits);

// Cuts a UTF-8 text to at most maxBytes bytes without splitting a character.
std::string TruncateUtf8(const std::string& text, size_t maxBytes);

// Copies an 8-bit text into a fixed field of fieldSize bytes, cut and terminated.
void CopyText(char* field, size_t fieldSize, const char* src);

} // namespace vst3
