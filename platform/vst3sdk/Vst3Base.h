#pragma once
// Basic types, result codes, identifiers and the root interface of the VST 3 binary interface on
// Linux x86_64. Written from the published binary facts; every interface declared under
// platform/vst3sdk follows the same rules:
//  - only pure virtual methods, in slot order, single inheritance from the documented base;
//  - no virtual destructor (it would add two vtable slots and shift every later one), so the
//    destructors are protected and non-virtual;
//  - the calling convention is the ordinary System V one: no decoration on Linux.
#include <cstdint>
#include <cstring>

namespace vst3
{

using int8 = char;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TBool = uint8_t;
using tresult = int32_t;
using TSize = int64_t;
using char8 = char;
using char16 = char16_t; // UTF-16 code unit; wchar_t is 4 bytes on Linux and must not be used
using TChar = char16;
using String128 = char16[128];
using CString = const char8*;
using FIDString = const char8*;
using TUID = char[16];

using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using TSamples = int64;
using SpeakerArrangement = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;

// Result codes: Linux and macOS use these small values (Windows uses COM HRESULTs instead).
enum : tresult
{
  kNoInterface = -1,
  kResultOk = 0,
  kResultTrue = 0,
  kResultFalse = 1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kInternalError = 4,
  kNotInitialized = 5,
  kOutOfMemory = 6,
};

// A 16-byte identifier. On Linux each of the four 32-bit words is stored most significant byte
// first, words in order, so the bytes read left to right give the 32 hex digits of the words.
struct Iid
{
  char bytes[16];
};

constexpr Iid MakeIid(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
{
  Iid id{};
  const uint32 words[4] = {l1, l2, l3, l4};
  for (int w = 0; w < 4; ++w)
    for (int b = 0; b < 4; ++b)
      id.bytes[w * 4 + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
  return id;
}

// Compares a host- or plug-in-supplied 16-byte identifier with a known one; null never matches.
inline bool IidEquals(const void* candidate, const Iid& known)
{
  return candidate != nullptr && std::memcmp(candidate, known.bytes, 16) == 0;
}

// The root interface: reference counting and interface query. A new object has a reference
// count of 1; queryInterface adds a reference on success and stores null on failure.
class FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

  virtual tresult queryInterface(const TUID iid, void** obj) = 0; // slot 0
  virtual uint32 addRef() = 0;                                    // slot 1
  virtual uint32 release() = 0;                                   // slot 2

protected:
  ~FUnknown() = default;
};

} // namespace vst3
