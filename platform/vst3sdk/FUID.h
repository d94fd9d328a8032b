#pragma once
// A 16-byte class or interface identifier with its 32-digit text form.
#include "platform/vst3sdk/Vst3Base.h"

namespace vst3
{

class FUID
{
public:
  FUID() = default;
  // Four 32-bit words, each stored most significant byte first.
  FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4);
  explicit FUID(const Iid& iid);

  static FUID FromTuid(const char* bytes16);
  // Parses 32 hexadecimal digits (either case, no separators); false leaves the id unchanged.
  bool FromString(const char* text);
  // Writes the 16 bytes in storage order as 32 upper-case hex digits plus a terminating zero.
  void ToString(char out[33]) const;

  const char* GetTuid() const { return mData; }
  void CopyTo(char* out16) const { std::memcpy(out16, mData, 16); }
  bool operator==(const FUID& other) const { return std::memcmp(mData, other.mData, 16) == 0; }

private:
  char mData[16] = {};
};

} // namespace vst3
