/*
 * Describes the factory and its two classes once per process, and creates plug-in objects for the
 * host. GetModuleFactory registers each class record together with its creation function. The
 * factory later calls CreateProcessorInstance or CreateCompatibilityInstance, and each hands back
 * a new object through the interface its class serves. The vendor URL and email must be defined by
 * the build, or compilation stops.
 */
#include "vst3/ModuleFactory.h"

#include "core/CorvelV2.h"
#include "core/PluginConfig.h"
#include "editor/EditorEntry.h"
#include "platform/vst3sdk/PluginFactory.h"
#include "platform/vst3sdk/StringConvert.h"
#include "vst3/ClassIds.h"
#include "vst3/PlugVST3Compatibility.h"

#include <mutex>

#ifndef CORVEL_VENDOR_URL
#error "CORVEL_VENDOR_URL must come from the build settings"
#endif
#ifndef CORVEL_VENDOR_EMAIL
#error "CORVEL_VENDOR_EMAIL must come from the build settings"
#endif

namespace
{
constexpr char kSubCategories[] = "Fx|EQ";
constexpr char kSdkVersion[] = "VST 3.7.11";

// Both class records differ only in ID and category. Name, version, subcategories and SDK text are
// shared, and the vendor field is left empty.
vst3::PClassInfo2 MakeClassRecord(const vst3::FUID& cid, const char* category)
{
  vst3::PClassInfo2 info{};
  cid.CopyTo(info.cid);
  info.cardinality = vst3::PClassInfo::kManyInstances;
  vst3::CopyText(info.category, sizeof(info.category), category);
  vst3::CopyText(info.name, sizeof(info.name), kPluginName);
  info.classFlags = vst3::kSimpleModeSupported;
  vst3::CopyText(info.subCategories, sizeof(info.subCategories), kSubCategories);
  vst3::CopyText(info.vendor, sizeof(info.vendor), "");
  vst3::CopyText(info.version, sizeof(info.version), kVersionText);
  vst3::CopyText(info.sdkVersion, sizeof(info.sdkVersion), kSdkVersion);
  return info;
}

std::mutex& InstanceCreationLock()
{
  // The mutex is a function-local static, so it is constructed on first use. It therefore exists
  // before any creation, whatever order static objects are initialised in.
  static std::mutex gInstanceCreationLock;
  return gInstanceCreationLock;
}
} // namespace

const vst3::PFactoryInfo& GetFactoryInfoRecord()
{
  static const vst3::PFactoryInfo info = []
  {
    vst3::PFactoryInfo record{};
    vst3::CopyText(record.vendor, sizeof(record.vendor), kMfrName);
    vst3::CopyText(record.url, sizeof(record.url), CORVEL_VENDOR_URL);
    vst3::CopyText(record.email, sizeof(record.email), CORVEL_VENDOR_EMAIL);
    record.flags = vst3::PFactoryInfo::kUnicode;
    return record;
  }();
  return info;
}

const vst3::PClassInfo2& GetProcessorClassRecord()
{
  // The record is built on the first call and lives for the whole process. That keeps the address
  // handed to RegisterClass valid.
  static const vst3::PClassInfo2 record = MakeClassRecord(GetProcessorClassID(), "Audio Module Class");
  return record;
}

const vst3::PClassInfo2& GetCompatibilityClassRecord()
{
  static const vst3::PClassInfo2 record =
      MakeClassRecord(GetCompatibilityClassID(), "Plugin Compatibility Class");
  return record;
}

CorvelV2* MakePluginInstance()
{
  std::lock_guard<std::mutex> lock(InstanceCreationLock());
  return new CorvelV2(InstanceInfo{}, MakeEditorEntry());
}

vst3::FUnknown* CreateProcessorInstance(void*)
{
  // The object's construction reference passes to the caller through its processor interface.
  return static_cast<vst3::IAudioProcessor*>(MakePluginInstance());
}

vst3::FUnknown* CreateCompatibilityInstance(void*)
{
  // Each call makes a separate compatibility object. Its destructor is private, so the object ends
  // only through release.
  return static_cast<vst3::IPluginCompatibility*>(new IPlugVST3_Compatibility());
}

vst3::IPluginFactory* GetModuleFactory()
{
  if (vst3::gPluginFactory)
  {
    vst3::gPluginFactory->addRef();
    return vst3::gPluginFactory;
  }
  auto* factory = new vst3::PluginFactory(GetFactoryInfoRecord());
  // The global is set before registration, so later calls find this factory.
  vst3::gPluginFactory = factory;
  factory->RegisterClass(&GetProcessorClassRecord(), CreateProcessorInstance);
  factory->RegisterClass(&GetCompatibilityClassRecord(), CreateCompatibilityInstance);
  return factory;
}
