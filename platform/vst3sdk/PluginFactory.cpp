/*
 * Implements the module's factory as a list of registered class records, each with a creation
 * function and its context. The host reads the factory and class records through the three
 * getClassInfo variants, which all draw on the one stored PClassInfo2. It then creates objects by
 * class id through createInstance. The reference count is atomic, and the object deletes itself
 * when the count reaches zero. The destructor drops the held host context and clears the
 * process-wide pointer if that pointer still names this factory.
 */
#include "platform/vst3sdk/PluginFactory.h"

#include "platform/vst3sdk/StringConvert.h"

#include <new>

namespace vst3
{

// Starts null, so GetFactoryHostContext answers null until a factory is installed.
PluginFactory* gPluginFactory = nullptr;

FUnknown* GetFactoryHostContext()
{
  return gPluginFactory ? gPluginFactory->GetHostContext() : nullptr;
}

PluginFactory::PluginFactory(const PFactoryInfo& info) : mInfo(info) {}

PluginFactory::~PluginFactory()
{
  if (mHostContext) mHostContext->release();
  // Another factory may have been installed meanwhile; only a pointer to this object is cleared.
  if (gPluginFactory == this) gPluginFactory = nullptr;
}

bool PluginFactory::RegisterClass(const PClassInfo2* info, CreateFunction create, void* context)
{
  if (!info || !create) return false;
  // The record is copied, so the caller's PClassInfo2 need not outlive the call.
  mClasses.push_back({*info, create, context});
  return true;
}

tresult PluginFactory::queryInterface(const TUID iid, void** obj)
{
  if (!obj) return kInvalidArgument;
  // Every accepted id returns the same IPluginFactory3 pointer. That works because each factory
  // interface extends the previous one, so their slots line up at the start of one vtable.
  if (IidEquals(iid, FUnknown::kIid) || IidEquals(iid, IPluginFactory::kIid) ||
      IidEquals(iid, IPluginFactory2::kIid) || IidEquals(iid, IPluginFactory3::kIid))
  {
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PluginFactory::addRef()
{
  return ++mRefCount;
}

// The decrement's result is kept in a local, because after delete this the member may no longer be
// read.
uint32 PluginFactory::release()
{
  const uint32 count = --mRefCount;
  if (count == 0) delete this;
  return count;
}

tresult PluginFactory::getFactoryInfo(PFactoryInfo* info)
{
  if (!info) return kInvalidArgument;
  *info = mInfo;
  return kResultOk;
}

int32 PluginFactory::countClasses()
{
  return static_cast<int32>(mClasses.size());
}

tresult PluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
  if (!info || index < 0 || index >= countClasses()) return kInvalidArgument;
  // The four fields copied here are the leading fields of PClassInfo2, in the same order, so they
  // are copied one by one.
  const PClassInfo2& src = mClasses[index].info;
  std::memcpy(info->cid, src.cid, sizeof(TUID));
  info->cardinality = src.cardinality;
  std::memcpy(info->category, src.category, sizeof(info->category));
  std::memcpy(info->name, src.name, sizeof(info->name));
  return kResultOk;
}

tresult PluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
  if (!info || index < 0 || index >= countClasses()) return kInvalidArgument;
  *info = mClasses[index].info;
  return kResultOk;
}

tresult PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
  if (!info || index < 0 || index >= countClasses()) return kInvalidArgument;
  const PClassInfo2& src = mClasses[index].info;
  std::memcpy(info->cid, src.cid, sizeof(TUID));
  info->cardinality = src.cardinality;
  std::memcpy(info->category, src.category, sizeof(info->category));
  info->classFlags = src.classFlags;
  std::memcpy(info->subCategories, src.subCategories, sizeof(info->subCategories));
  // The 8-bit fields are not guaranteed to be terminated; convert a terminated copy.
  auto convert = [](const char* field, size_t fieldSize, char16* out, int32 outUnits)
  {
    // Example: name has 64 bytes, so CopyText gets size 65 and copies at most 64 bytes plus a
    // terminator into copy.
    char copy[128];
    CopyText(copy, fieldSize < sizeof(copy) ? fieldSize + 1 : sizeof(copy), field);
    Utf8ToUtf16(copy, out, outUnits);
  };
  convert(src.name, sizeof(src.name), info->name, 64);
  convert(src.vendor, sizeof(src.vendor), info->vendor, 64);
  convert(src.version, sizeof(src.version), info->version, 64);
  convert(src.sdkVersion, sizeof(src.sdkVersion), info->sdkVersion, 64);
  return kResultOk;
}

// The first registered class whose 16-byte id matches is used; later duplicates are never reached.
tresult PluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid) return kInvalidArgument;
  for (const ClassEntry& entry : mClasses)
  {
    if (std::memcmp(entry.info.cid, cid, sizeof(TUID)) != 0) continue;
    // An exception must not cross into the host: a construction that throws is a failed creation.
    FUnknown* instance = nullptr;
    try
    {
      instance = entry.create(entry.context);
    }
    catch (const std::bad_alloc&)
    {
      return kOutOfMemory;
    }
    catch (...)
    {
      return kInternalError;
    }
    // A creation function that returns null is reported as out of memory.
    if (!instance) return kOutOfMemory;
    // The creation reference is dropped: the caller keeps the one queryInterface added.
    const tresult result = instance->queryInterface(iid, obj);
    // On a failed query this release drops the only reference the factory held on the new object.
    instance->release();
    if (result != kResultOk)
    {
      *obj = nullptr;
      return kNoInterface;
    }
    return kResultOk;
  }
  return kNoInterface;
}

tresult PluginFactory::setHostContext(FUnknown* context)
{
  // The new context is referenced before the old one is released, so setting the same context
  // twice never drops its count to zero on the way.
  if (context) context->addRef();
  if (mHostContext) mHostContext->release();
  mHostContext = context;
  return kResultOk;
}

} // namespace vst3
