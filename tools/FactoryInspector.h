#pragma once
// Reads a factory the way hosts do: the factory information, then each class through the richest
// class-information call the factory answers (Unicode, then extended, then basic).
#include "platform/vst3sdk/FUID.h"
#include "platform/vst3sdk/IPluginFactory.h"

#include <string>
#include <vector>

namespace corvelhost
{

struct ClassDescription
{
  int index = 0;
  vst3::FUID cid;
  std::string cidText; // 32 upper-case hex digits
  std::string category;
  std::string name;
  std::string subCategories;
  std::string vendor;
  std::string version;
  std::string sdkVersion;
  vst3::uint32 classFlags = 0;
  vst3::int32 cardinality = 0;
  int recordKind = 0; // 3 Unicode, 2 extended, 1 basic
};

struct FactoryDescription
{
  std::string vendor;
  std::string url;
  std::string email;
  vst3::int32 flags = 0;
  std::vector<ClassDescription> classes;
};

// False when the factory information cannot be read.
bool DescribeFactory(vst3::IPluginFactory* factory, FactoryDescription& out, std::string& error);

// The first class of the category, or null.
const ClassDescription* FindClass(const FactoryDescription& factory, const std::string& category);

// Asks a compatibility class for its JSON text; false with the reason in error when it fails.
bool ReadCompatibilityJSON(vst3::IPluginFactory* factory, const ClassDescription& compatibilityClass,
                           std::string& json, std::string& error);

} // namespace corvelhost
