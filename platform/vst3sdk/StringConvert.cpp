/*
 * Converts between UTF-8 and UTF-16 by way of code points. DecodeUtf8 turns one UTF-8 sequence
 * into a code point, and Utf8ToUtf16 writes it as one unit or a surrogate pair. Utf16ToUtf8 joins
 * surrogate pairs and hands each code point to AppendUtf8. TruncateUtf8 and CopyText cut 8-bit
 * text to fit a byte limit or field.
 */
#include "platform/vst3sdk/StringConvert.h"

namespace vst3
{

namespace
{
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at text[i], advancing i; malformed input yields U+FFFD and one byte.
char32_t DecodeUtf8(const unsigned char* text, size_t& i)
{
  const unsigned char lead = text[i];
  int extra = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead < 0x80)
  {
    ++i;
    return lead;
  }
  // The lead byte's high bits give the sequence length: 110xxxxx for two bytes, 1110xxxx for
  // three, 11110xxx for four.
  if ((lead & 0xE0) == 0xC0)
  {
    extra = 1;
    cp = lead & 0x1F;
    minimum = 0x80;
  }
  else if ((lead & 0xF0) == 0xE0)
  {
    extra = 2;
    cp = lead & 0x0F;
    minimum = 0x800;
  }
  else if ((lead & 0xF8) == 0xF0)
  {
    extra = 3;
    cp = lead & 0x07;
    minimum = 0x10000;
  }
  else
  {
    // A stray continuation byte or a lead of 0xF8 or above.
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k)
  {
    const unsigned char c = text[i + k];
    if ((c & 0xC0) != 0x80) // also stops at the terminating zero
    {
      // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh on
      // the next call.
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += extra + 1;
  // Overlong forms, values above U+10FFFF and surrogates are refused after the whole sequence is
  // consumed. For example, C0 80 decodes to 0, which is below the minimum 0x80, so the result is
  // U+FFFD.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
  if (cp < 0x80)
    out += static_cast<char>(cp);
  else if (cp < 0x800)
  {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else if (cp < 0x10000)
  {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else
  {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
} // namespace

void Utf8ToUtf16(const char* src, char16* dst, int32 dstUnits)
{
  if (!dst || dstUnits <= 0) return;
  int32 used = 0;
  if (src)
  {
    const auto* text = reinterpret_cast<const unsigned char*>(src);
    size_t i = 0;
    while (text[i] != 0)
    {
      const char32_t cp = DecodeUtf8(text, i);
      const int32 units = cp >= 0x10000 ? 2 : 1;
      // One unit stays reserved for the terminator. With dstUnits 64 at most 63 units are written,
      // and a pair that would need units 63 and 64 is dropped whole.
      if (used + units > dstUnits - 1) break;
      if (units == 2)
      {
        // Example: U+1F600 gives v = 0xF600, so the high unit is 0xD800 + 0x3D = 0xD83D and the
        // low unit is 0xDC00 + 0x200 = 0xDE00.
        const char32_t v = cp - 0x10000;
        dst[used++] = static_cast<char16>(0xD800 + (v >> 10));
        dst[used++] = static_cast<char16>(0xDC00 + (v & 0x3FF));
      }
      else
        dst[used++] = static_cast<char16>(cp);
    }
  }
  // A null src yields an empty, terminated string.
  dst[used] = 0;
}

std::string Utf16ToUtf8(const char16* src, int32 maxUnits)
{
  std::string out;
  if (!src) return out;
  for (int32 i = 0; i < maxUnits && src[i] != 0; ++i)
  {
    char32_t cp = src[i];
    // A pair is joined only when its low unit also lies within maxUnits.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < maxUnits && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF)
    {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i + 1] - 0xDC00);
      ++i;
    }
    else if (cp >= 0xD800 && cp <= 0xDFFF)
      cp = kReplacement;
    AppendUtf8(out, cp);
  }
  return out;
}

std::string TruncateUtf8(const std::string& text, size_t maxBytes)
{
  if (text.size() <= maxBytes) return text;
  // Example: "aé" is 61 C3 A9. With maxBytes 2, text[2] is the continuation A9, so cut backs up to
  // 1 and the result is "a".
  size_t cut = maxBytes;
  // Step back over continuation bytes so the cut lands on a character boundary.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return text.substr(0, cut);
}

void CopyText(char* field, size_t fieldSize, const char* src)
{
  if (!field || fieldSize == 0) return;
  size_t n = 0;
  if (src)
    while (n + 1 < fieldSize && src[n] != '\0')
    {
      field[n] = src[n];
      ++n;
    }
  // This always runs, so a null src leaves an empty field.
  field[n] = '\0';
}

} // namespace vst3
