/*
 * Declares the plug-in factory interfaces and the fixed-layout records that the host reads from
 * them. IPluginFactory2 and IPluginFactory3 each add slots after those of their base, so one
 * object can answer all three. The class records grow in the same way: each of the three shares
 * its leading fields, which lets a newer record be cut down to an older one.
 */
#pragma once
// Plug-in factory interfaces and their class-information records.
#include "platform/vst3sdk/Vst3Base.h"

#include <cstddef>

namespace vst3
{

// All strings are fixed 8-bit arrays copied whole; the flags field holds a combination of the
// values below.
struct PFactoryInfo
{
  enum : int32
  {
    kNoFlags = 0,
    kClassesDiscardable = 1,
    kLicenseCheck = 2,
    kComponentNonDiscardable = 8,
    kUnicode = 16,
  };
  char8 vendor[64];
  char8 url[256];
  char8 email[128];
  int32 flags;
};

struct PClassInfo
{
  enum : int32
  {
    // Used as a cardinality to mean no limit on the number of instances.
    kManyInstances = 0x7FFFFFFF
  };
  TUID cid;
  int32 cardinality;
  char8 category[32];
  char8 name[64];
};

struct PClassInfo2
{
  TUID cid;
  int32 cardinality;
  char8 category[32];
  char8 name[64];
  uint32 classFlags;
  char8 subCategories[128];
  char8 vendor[64];
  char8 version[64];
  char8 sdkVersion[64];
};

// Only name, vendor, version and sdkVersion are UTF-16 here; category and sub-categories stay 8-bit.
struct PClassInfoW
{
  TUID cid;
  int32 cardinality;
  char8 category[32];
  char16 name[64];
  uint32 classFlags;
  char8 subCategories[128];
  char16 vendor[64];
  char16 version[64];
  char16 sdkVersion[64];
};

// Each size is the plain sum of the fields with no padding, for example PClassInfo is 16 + 4 + 32
// + 64 = 116. A change of type or padding breaks the build instead of the host's reading of these
// records.
static_assert(sizeof(PFactoryInfo) == 452);
static_assert(sizeof(PClassInfo) == 116);
static_assert(sizeof(PClassInfo2) == 440);
static_assert(sizeof(PClassInfoW) == 696);
static_assert(offsetof(PClassInfo2, classFlags) == 116 && offsetof(PClassInfo2, sdkVersion) == 376);
// With 16-bit name, vendor and version arrays, classFlags follows 16 + 4 + 32 + 128 = 180 bytes,
// and sdkVersion starts at 180 + 4 + 128 + 128 + 128 = 568.
static_assert(offsetof(PClassInfoW, classFlags) == 180 && offsetof(PClassInfoW, sdkVersion) == 568);

// Component class flags.
enum : uint32
{
  // Bit values for PClassInfo2::classFlags and PClassInfoW::classFlags.
  kDistributable = 1,
  kSimpleModeSupported = 2,
};

class IPluginFactory : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;          // slot 3
  virtual int32 countClasses() = 0;                                // slot 4
  virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0; // slot 5
  // cid and iid point at 16-byte identifiers.
  virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0; // slot 6

protected:
  ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory
{
public:
  static constexpr Iid kIid = MakeIid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

  // Fills the same record as getClassInfo, extended with flags, sub-categories, vendor and
  // versions.
  virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0; // slot 7

protected:
  ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2
{
public:
  static constexpr Iid kIid = MakeIid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

  virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0; // slot 8
  // The context is expected to answer queryInterface for host-side interfaces.
  virtual tresult setHostContext(FUnknown* context) = 0;                   // slot 9

protected:
  ~IPluginFactory3() = default;
};

} // namespace vst3
