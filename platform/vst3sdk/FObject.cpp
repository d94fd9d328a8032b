/*
 * Implements the reference-counted base object: interface queries that answer FUnknown only, an
 * atomic count that deletes the object when it reaches zero, and a list of dependents that hear of
 * each change at once.
 */
#include "platform/vst3sdk/FObject.h"

#include <algorithm>

namespace vst3
{

FObject::~FObject() = default;

tresult FObject::queryInterface(const TUID iid, void** obj)
{
  if (!obj) return kInvalidArgument;
  if (IidEquals(iid, FUnknown::kIid))
  {
    // The returned pointer carries its own reference, which the caller must release.
    addRef();
    *obj = static_cast<FUnknown*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 FObject::addRef()
{
  return ++mRefCount;
}

uint32 FObject::release()
{
  const uint32 count = --mRefCount;
  // A returned 0 means the object is gone; the caller must not touch it afterwards.
  if (count == 0) delete this;
  return count;
}

void FObject::update(FUnknown*, int32) {}

bool FObject::isTypeOf(const char* className, bool) const
{
  return className != nullptr && std::strcmp(className, "FObject") == 0;
}

void FObject::addDependent(IDependent* dependent)
{
  // Null and an already-listed dependent are ignored, so each is told once per change.
  if (dependent && std::find(mDependents.begin(), mDependents.end(), dependent) == mDependents.end())
    mDependents.push_back(dependent);
}

void FObject::removeDependent(IDependent* dependent)
{
  mDependents.erase(std::remove(mDependents.begin(), mDependents.end(), dependent), mDependents.end());
}

void FObject::changed(int32 message)
{
  // A dependent may remove itself while being told, so tell a copy of the list.
  const std::vector<IDependent*> dependents = mDependents;
  for (IDependent* dependent : dependents)
    dependent->update(this, message);
}

void FObject::deferUpdate(int32 message)
{
  // Nothing is deferred: the dependents hear at once.
  changed(message);
}

void FObject::updateDone(int32) {}

bool FObject::isEqualInstance(FUnknown* other) const
{
  return other == static_cast<const FUnknown*>(this);
}

} // namespace vst3
