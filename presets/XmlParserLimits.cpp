#include "presets/XmlParserLimits.h"

#include <cctype>
#include <cstring>

namespace
{
class Scanner
{
public:
  // The parser reads up to the first NUL, so the scan ends there too.
  Scanner(const char* text, size_t length) : mText(text), mEnd(text + length)
  {
    if (const void* nul = std::memchr(text, 0, length)) mEnd = static_cast<const char*>(nul);
  }

  bool Run()
  {
    for (const char* p = mText; p < mEnd; ++p)
    {
      p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(mEnd - p)));
      if (!p) break;
      if (++mMarkup > kMaxXmlMarkup) return false;
      p = Construct(p);
      if (mDepth > kMaxXmlNesting || mTooManyAttributes) return false;
      if (!p) return !mTooManyAttributes; // the text ends inside a construct: the parser stops too
    }
    return true;
  }

private:
  bool StartsWith(const char* p, const char* prefix) const
  {
    const size_t n = std::strlen(prefix);
    return static_cast<size_t>(mEnd - p) >= n && std::memcmp(p, prefix, n) == 0;
  }

  // The position of the first character of terminator at or after p, or null.
  const char* Find(const char* p, const char* terminator) const
  {
    if (p >= mEnd) return nullptr;
    return static_cast<const char*>(
        memmem(p, static_cast<size_t>(mEnd - p), terminator, std::strlen(terminator)));
  }

  static bool StartsName(unsigned char c) { return c >= 127 || std::isalpha(c) || c == '_'; }

  // p is at a '<'; returns the position of the construct's last character, or null at the end.
  const char* Construct(const char* p)
  {
    if (StartsWith(p, "<!--"))
    {
      const char* end = Find(p + 4, "-->");
      return end ? end + 2 : nullptr;
    }
    if (StartsWith(p, "<![CDATA["))
    {
      const char* end = Find(p + 9, "]]>");
      return end ? end + 2 : nullptr;
    }
    if (StartsWith(p, "</"))
    {
      if (mDepth > 0) --mDepth;
      return Find(p + 2, ">");
    }
    if (p + 1 < mEnd && StartsName(static_cast<unsigned char>(p[1]))) return StartTag(p + 1);
    // "<?...>", "<!...>" and anything else the parser takes as an unknown node up to '>'.
    return Find(p + 1, ">");
  }

  // An element's start tag: quoted attribute values hide '>' and "/>"; "/>" ends an empty element.
  const char* StartTag(const char* p)
  {
    ++mDepth;
    char quote = 0;
    int attributes = 0;
    for (; p < mEnd; ++p)
    {
      if (quote)
      {
        if (*p == quote) quote = 0;
      }
      else if (*p == '"' || *p == '\'')
        quote = *p;
      else if (*p == '=' && ++attributes > kMaxXmlAttributes)
      {
        mTooManyAttributes = true;
        return nullptr;
      }
      else if (*p == '>')
      {
        if (p[-1] == '/') --mDepth;
        return p;
      }
    }
    return nullptr;
  }

  const char* mText;
  const char* mEnd;
  int mDepth = 0;
  int mMarkup = 0;
  bool mTooManyAttributes = false;
};
} // namespace

bool XmlWithinParserLimits(const char* text, size_t length)
{
  if (!text) return true;
  return Scanner(text, length).Run();
}
