// The replaced global allocation functions behind corveltest::AllocationCounter. Built once and
// linked only into the programs that count allocations (see AllocationCounter.h).
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements pair operator new with free(); GCC cannot tell that they are the replacements.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace
{
// These are atomic because allocations can happen on any thread. Relaxed ordering suffices because
// the count is only read back as a total.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void Count()
{
  // Counts nothing while no window is open.
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
}

void* Allocate(std::size_t size)
{
  Count();
  // A zero-byte request becomes one byte, so malloc still returns a usable pointer and operator
  // new does not throw on a null.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
  Count();
  const std::size_t align = static_cast<std::size_t>(alignment);
  // aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded up: 20
  // bytes at alignment 16 gives (20 + 15) / 16 * 16 = 32.
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}
} // namespace

namespace corveltest
{

AllocationCounter::AllocationCounter()
{
  // Reset before counting is switched on, so a new window starts from zero.
  gAllocations = 0;
  gCounting = true;
}

AllocationCounter::~AllocationCounter()
{
  gCounting = false;
}

long AllocationCounter::Count() const
{
  return gAllocations.load();
}

} // namespace corveltest

// The throwing forms turn a null result into std::bad_alloc, while the nothrow forms below pass
// the null through.
void* operator new(std::size_t size)
{
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
  if (void* p = AllocateAligned(size, alignment)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
  return operator new(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
  return AllocateAligned(size, alignment);
}
// Every form ends in free(), since plain and aligned allocations alike come from malloc or
// aligned_alloc.
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete[](void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
  std::free(p);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// C allocations too, forwarded to the C library's allocator.
extern "C"
{
  void* __libc_malloc(std::size_t);
  void* __libc_calloc(std::size_t, std::size_t);
  void* __libc_realloc(void*, std::size_t);

  // The C allocators are counted too. They forward to glibc's __libc_ entry points, which does not
  // call back into these replacements. This is built only without a sanitizer, because sanitizers
  // supply their own malloc.
  void* malloc(std::size_t size)
  {
    Count();
    return __libc_malloc(size);
  }
  void* calloc(std::size_t count, std::size_t size)
  {
    Count();
    return __libc_calloc(count, size);
  }
  void* realloc(void* p, std::size_t size)
  {
    Count();
    return __libc_realloc(p, size);
  }
}
#endif
