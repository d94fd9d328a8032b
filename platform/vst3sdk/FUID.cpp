/*
 * Stores 16-byte identifiers and converts them between raw bytes, four 32-bit words and 32-digit
 * hex text.
 */
#include "platform/vst3sdk/FUID.h"

#include <cstdio>

namespace vst3
{

FUID::FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4) : FUID(MakeIid(l1, l2, l3, l4)) {}

FUID::FUID(const Iid& iid)
{
  std::memcpy(mData, iid.bytes, 16);
}

FUID FUID::FromTuid(const char* bytes16)
{
  FUID id;
  if (bytes16) std::memcpy(id.mData, bytes16, 16);
  return id;
}

namespace
{
int HexDigitValue(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
} // namespace

bool FUID::FromString(const char* text)
{
  if (!text) return false;
  char parsed[16];
  for (int i = 0; i < 16; ++i)
  {
    // A string shorter than 32 digits stops at its terminator, which is no hex digit, so nothing
    // past it is read.
    const int hi = HexDigitValue(text[2 * i]);
    if (hi < 0) return false;
    const int lo = HexDigitValue(text[2 * i + 1]);
    if (lo < 0) return false;
    // For example "0A" gives hi 0 and lo 10, so the byte is 0x0A.
    parsed[i] = static_cast<char>(hi * 16 + lo);
  }
  if (text[32] != '\0') return false;
  std::memcpy(mData, parsed, 16);
  return true;
}

void FUID::ToString(char out[33]) const
{
  for (int i = 0; i < 16; ++i)
    std::snprintf(out + 2 * i, 3, "%02X", static_cast<unsigned>(static_cast<uint8_t>(mData[i])));
  out[32] = '\0';
}

} // namespace vst3
