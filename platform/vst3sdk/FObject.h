#pragma once
// A reference-counted base object for plug-in-side helper classes, with run-time type tests by
// class name and a minimal dependency mechanism.
#include "platform/vst3sdk/Vst3Base.h"

#include <atomic>
#include <vector>

namespace vst3
{

// Receives change messages from the objects it depends on.
class IDependent : public FUnknown
{
public:
  virtual void update(FUnknown* changedUnknown, int32 message) = 0; // slot 3

protected:
  ~IDependent() = default;
};

// Virtual operations in table order: interface query, add reference, release, dependent update,
// destructor, class name, is-a by name, type test, then the dependency operations.
// The reference count starts at 1 and the object deletes itself when release reaches 0.
class FObject : public IDependent
{
public:
  FObject() = default;
  FObject(const FObject&) = delete;
  FObject& operator=(const FObject&) = delete;

  // Answers FUnknown only; derived classes answer their interfaces first and fall back to this.
  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;
  void update(FUnknown* changedUnknown, int32 message) override;

  virtual ~FObject();

  virtual const char* isA() const { return "FObject"; }
  virtual bool isA(const char* className) const { return isTypeOf(className, false); }
  virtual bool isTypeOf(const char* className, bool askBaseClass = true) const;

  virtual void addDependent(IDependent* dependent);
  virtual void removeDependent(IDependent* dependent);
  // Sends the message to every dependent at once; this object keeps no deferred queue.
  virtual void changed(int32 message);
  virtual void deferUpdate(int32 message);
  virtual void updateDone(int32 message);
  virtual bool isEqualInstance(FUnknown* other) const;

  uint32 GetRefCount() const { return mRefCount.load(); }

private:
  std::atomic<uint32> mRefCount{1};
  std::vector<IDependent*> mDependents;
};

} // namespace vst3
