/*
 * Builds a FactoryDescription from a plug-in factory: the factory's own information first, then
 * one ClassDescription per class. Each class is read through the Unicode call when IPluginFactory3
 * is offered and answers, else the extended call, else the basic one, and recordKind records which
 * call answered. FindClass picks the first described class of a category, and
 * ReadCompatibilityJSON creates an instance of such a class and collects the JSON it writes into a
 * memory stream.
 */
#include "tools/FactoryInspector.h"

#include "platform/vst3sdk/IPluginCompatibility.h"
#include "platform/vst3sdk/InterfacePtr.h"
#include "platform/vst3sdk/StringConvert.h"
#include "tools/MemoryStream.h"

namespace corvelhost
{

namespace
{
// An 8-bit field that need not be terminated.
std::string FieldText(const char* field, size_t size)
{
  // strnlen stops at the first NUL or at size, so a full field without a terminator yields all
  // size bytes.
  return std::string(field, strnlen(field, size));
}

void SetIdentity(ClassDescription& out, const char* cid, vst3::int32 cardinality, const char* category)
{
  out.cid = vst3::FUID::FromTuid(cid);
  // 32 hex digits plus the terminator.
  char text[33];
  out.cid.ToString(text);
  out.cidText = text;
  out.cardinality = cardinality;
  // The category field is a fixed 32 bytes in every class-information record.
  out.category = FieldText(category, 32);
}
} // namespace

bool DescribeFactory(vst3::IPluginFactory* factory, FactoryDescription& out, std::string& error)
{
  if (!factory)
  {
    error = "no factory";
    return false;
  }
  // Zero-initialised, so a field the factory leaves unwritten reads as an empty string.
  vst3::PFactoryInfo info{};
  if (factory->getFactoryInfo(&info) != vst3::kResultOk)
  {
    error = "the factory does not describe itself";
    return false;
  }
  out.vendor = FieldText(info.vendor, sizeof(info.vendor));
  out.url = FieldText(info.url, sizeof(info.url));
  out.email = FieldText(info.email, sizeof(info.email));
  out.flags = info.flags;

  // Either query may give null; a null interface sends that class on to the next, plainer call.
  auto factory2 = vst3::InterfacePtr<vst3::IPluginFactory2>::Query(factory);
  auto factory3 = vst3::InterfacePtr<vst3::IPluginFactory3>::Query(factory);
  const vst3::int32 count = factory->countClasses();
  for (vst3::int32 i = 0; i < count; ++i)
  {
    ClassDescription desc;
    desc.index = i;
    // Fresh records per class, so nothing from a previous class can leak into this one.
    vst3::PClassInfoW infoW{};
    vst3::PClassInfo2 info2{};
    vst3::PClassInfo info1{};
    if (factory3 && factory3->getClassInfoUnicode(i, &infoW) == vst3::kResultOk)
    {
      SetIdentity(desc, infoW.cid, infoW.cardinality, infoW.category);
      // These Unicode fields are 64 UTF-16 units each.
      desc.name = vst3::Utf16ToUtf8(infoW.name, 64);
      desc.subCategories = FieldText(infoW.subCategories, sizeof(infoW.subCategories));
      desc.vendor = vst3::Utf16ToUtf8(infoW.vendor, 64);
      desc.version = vst3::Utf16ToUtf8(infoW.version, 64);
      desc.sdkVersion = vst3::Utf16ToUtf8(infoW.sdkVersion, 64);
      desc.classFlags = infoW.classFlags;
      desc.recordKind = 3;
    }
    else if (factory2 && factory2->getClassInfo2(i, &info2) == vst3::kResultOk)
    {
      SetIdentity(desc, info2.cid, info2.cardinality, info2.category);
      desc.name = FieldText(info2.name, sizeof(info2.name));
      desc.subCategories = FieldText(info2.subCategories, sizeof(info2.subCategories));
      desc.vendor = FieldText(info2.vendor, sizeof(info2.vendor));
      desc.version = FieldText(info2.version, sizeof(info2.version));
      desc.sdkVersion = FieldText(info2.sdkVersion, sizeof(info2.sdkVersion));
      desc.classFlags = info2.classFlags;
      desc.recordKind = 2;
    }
    else if (factory->getClassInfo(i, &info1) == vst3::kResultOk)
    {
      SetIdentity(desc, info1.cid, info1.cardinality, info1.category);
      desc.name = FieldText(info1.name, sizeof(info1.name));
      // The basic record has no subcategories, vendor or versions, so those stay empty apart from
      // the vendor fallback below.
      desc.recordKind = 1;
    }
    else
      continue;
    // Hosts show the factory's vendor where a class names none.
    if (desc.vendor.empty()) desc.vendor = out.vendor;
    // A class that no call describes is skipped, so index keeps the factory's numbering and may
    // have gaps.
    out.classes.push_back(desc);
  }
  // True even when the factory has no classes.
  return true;
}

const ClassDescription* FindClass(const FactoryDescription& factory, const std::string& category)
{
  for (const ClassDescription& desc : factory.classes)
    if (desc.category == category) return &desc;
  return nullptr;
}

bool ReadCompatibilityJSON(vst3::IPluginFactory* factory, const ClassDescription& compatibilityClass,
                           std::string& json, std::string& error)
{
  void* obj = nullptr;
  // A success code with a null object is treated as failure too.
  if (factory->createInstance(compatibilityClass.cid.GetTuid(), vst3::IPluginCompatibility::kIid.bytes,
                              &obj) != vst3::kResultOk ||
      !obj)
  {
    error = "the compatibility class cannot be created";
    return false;
  }
  auto compat =
      vst3::InterfacePtr<vst3::IPluginCompatibility>::Adopt(static_cast<vst3::IPluginCompatibility*>(obj));
  MemoryStream stream;
  stream.SetWriteOnly(true); // as strict as the strictest host
  const vst3::tresult result = compat->getCompatibilityJSON(&stream);
  if (result != vst3::kResultOk)
  {
    error = "getCompatibilityJSON failed with result " + std::to_string(result);
    return false;
  }
  // Whatever the class wrote into the stream, taken as text.
  json = stream.Text();
  return true;
}

} // namespace corvelhost
