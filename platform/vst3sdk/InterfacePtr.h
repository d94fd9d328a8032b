#pragma once
// Owns one reference to a VST 3 interface and releases it when it goes.
#include "platform/vst3sdk/Vst3Base.h"

#include <utility>

namespace vst3
{

template <class I> class InterfacePtr
{
public:
  InterfacePtr() = default;
  // Takes over a reference the caller already holds (a new object or a queryInterface result).
  static InterfacePtr Adopt(I* ptr)
  {
    InterfacePtr p;
    p.mPtr = ptr;
    return p;
  }
  // Adds a reference of its own.
  static InterfacePtr Share(I* ptr)
  {
    if (ptr) ptr->addRef();
    return Adopt(ptr);
  }
  // Asks any interface for I; empty when the object does not offer it.
  template <class From> static InterfacePtr Query(From* from)
  {
    void* obj = nullptr;
    if (from && from->queryInterface(I::kIid.bytes, &obj) == kResultOk && obj)
      return Adopt(static_cast<I*>(obj));
    return {};
  }

  InterfacePtr(const InterfacePtr& other) : mPtr(other.mPtr)
  {
    if (mPtr) mPtr->addRef();
  }
  InterfacePtr(InterfacePtr&& other) noexcept : mPtr(std::exchange(other.mPtr, nullptr)) {}
  InterfacePtr& operator=(InterfacePtr other) noexcept
  {
    std::swap(mPtr, other.mPtr);
    return *this;
  }
  ~InterfacePtr() { Reset(); }

  void Reset()
  {
    if (mPtr) std::exchange(mPtr, nullptr)->release();
  }
  I* Get() const { return mPtr; }
  I* operator->() const { return mPtr; }
  explicit operator bool() const { return mPtr != nullptr; }

private:
  I* mPtr = nullptr;
};

} // namespace vst3
