#pragma once
// Allocator for the arrays that the FFT reads and writes with vector loads: storage aligned to whole
// cache lines, so no 256-bit load or store of a complex pair splits a line.

#include <cstddef>
#include <new>
#include <vector>

template <typename T> struct FftAlignedAllocator
{
  using value_type = T;
  static constexpr std::align_val_t kAlignment{64};

  FftAlignedAllocator() noexcept = default;
  template <typename U> FftAlignedAllocator(const FftAlignedAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) { return static_cast<T*>(::operator new[](count * sizeof(T), kAlignment)); }
  void deallocate(T* pointer, std::size_t) noexcept { ::operator delete[](pointer, kAlignment); }

  template <typename U> bool operator==(const FftAlignedAllocator<U>&) const noexcept { return true; }
};

// Growable array of doubles for samples and interleaved (real, imaginary) spectra.
using FftDoubleArray = std::vector<double, FftAlignedAllocator<double>>;
