#pragma once
// The module's plug-in factory: factory information, a registry of classes with their creation
// functions, and the host context that the host may lend it.
#include "platform/vst3sdk/IPluginFactory.h"

#include <atomic>
#include <vector>

namespace vst3
{

// Creates one object of a class and returns it with one reference, or null.
using CreateFunction = FUnknown* (*)(void* context);

class PluginFactory : public IPluginFactory3
{
public:
  // Starts with a reference count of 1, owned by whoever constructs it.
  explicit PluginFactory(const PFactoryInfo& info);

  PluginFactory(const PluginFactory&) = delete;
  PluginFactory& operator=(const PluginFactory&) = delete;

  // Classes are listed in registration order. Returns false for a null record or function.
  bool RegisterClass(const PClassInfo2* info, CreateFunction create, void* context = nullptr);

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;

  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override;
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;
  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  tresult setHostContext(FUnknown* context) override;

  // The context the host lent through setHostContext, or null. No reference is added.
  FUnknown* GetHostContext() const { return mHostContext; }

private:
  virtual ~PluginFactory();

  struct ClassEntry
  {
    PClassInfo2 info;
    CreateFunction create;
    void* context;
  };

  std::atomic<uint32> mRefCount{1};
  PFactoryInfo mInfo;
  std::vector<ClassEntry> mClasses;
  FUnknown* mHostContext = nullptr;
};

// The process-wide factory: set by the module's factory function, cleared when the factory that it
// points at is destroyed, so that the next call of the factory function builds a new one.
extern PluginFactory* gPluginFactory;

// The host context of the process-wide factory, or null (no reference is added).
FUnknown* GetFactoryHostContext();

} // namespace vst3
