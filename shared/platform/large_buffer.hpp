#pragma once
// Memory for large short-lived buffers, such as a sort's copies of a million
// rows. Each new page costs the system a fault, which for fresh buffers of
// tens of megabytes costs more than filling them; blocks of several megabytes
// therefore come in huge pages where the system offers them (one fault maps
// 2 MB). Smaller blocks come from the ordinary heap.

#include <cstddef>
#include <new>
#include <vector>

namespace platform {

// `bytes` of memory aligned for any type (at least
// __STDCPP_DEFAULT_NEW_ALIGNMENT__); throws std::bad_alloc when there is none.
void* allocate_large(std::size_t bytes);
// Gives back a block of allocate_large with the same `bytes`.
void free_large(void* block, std::size_t bytes) noexcept;

template <class T>
struct LargeAllocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the heap's alignment must suffice");
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(allocate_large(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { free_large(p, n * sizeof(T)); }
  friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// Hands the heap's free memory back to the system, in every thread's arena.
// The window's frames keep theirs between frames (see the toolkit's frame
// loop), so what a one-off job freed, such as opening a large workbook on
// other threads, would otherwise stay counted against the process.
void release_free_memory();

}  // namespace platform
