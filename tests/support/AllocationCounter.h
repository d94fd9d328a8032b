#pragma once
// Counts the heap allocations a program makes while a counting window is open, for the tests that
// hold the audio path to allocating nothing.
//
// The counting comes from replacements of the global allocation functions (operator new and
// delete in every form, and malloc, calloc and realloc where no sanitizer owns them), which live in
// AllocationCounter.cpp. They replace the allocator of the whole program, so that file is built
// once, as the object library corvel_allocation_counter (tests/CMakeLists.txt), and linked only into
// the programs that count: a folder's CMakeLists.txt names them after corvel_test_folder(). A
// bundle the program loads allocates through the same replacements.

namespace corveltest
{

// Opens a counting window for its lifetime; a new window starts again from zero.
class AllocationCounter
{
public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // Allocations made since the window opened, on any thread.
  long Count() const;
};

} // namespace corveltest
