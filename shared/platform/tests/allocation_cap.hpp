// Allocations through new above a size fail while a test sets it, as they
// do in a process whose address space is capped (ulimit -v), which the
// sanitizer build cannot be. Included by one source file of a test program:
// it replaces the global operator new of that program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <limits>
#include <malloc.h>
#include <new>

namespace platform::testing {

inline std::atomic<std::size_t> g_new_limit{std::numeric_limits<std::size_t>::max()};
// The bytes all allocations through new may hold at once, as a process's
// address-space limit (prlimit --as) caps them; and what they hold now.
inline std::atomic<std::size_t> g_total_limit{std::numeric_limits<std::size_t>::max()};
inline std::atomic<std::size_t> g_total_held{0};

// While it lives, allocations above `bytes` fail.
struct AllocationCap {
  explicit AllocationCap(std::size_t bytes) { g_new_limit = bytes; }
  ~AllocationCap() { g_new_limit = std::numeric_limits<std::size_t>::max(); }
  AllocationCap(const AllocationCap&) = delete;
  AllocationCap& operator=(const AllocationCap&) = delete;
};

}  // namespace platform::testing

// Optimised, g++ sees new's malloc and delete's free meet in inlined code
// and takes them for a mismatch; both are this file's own pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace platform::testing {
inline void* capped_new(std::size_t n) noexcept {
  if (n > g_new_limit.load(std::memory_order_relaxed)) return nullptr;
  void* p = std::malloc(n ? n : 1);
  if (!p) return nullptr;
  const std::size_t got = ::malloc_usable_size(p);
  if (g_total_held.fetch_add(got, std::memory_order_relaxed) + got > g_total_limit.load(std::memory_order_relaxed)) {
    g_total_held.fetch_sub(got, std::memory_order_relaxed);
    std::free(p);
    return nullptr;
  }
  return p;
}
inline void capped_delete(void* p) noexcept {
  if (!p) return;
  g_total_held.fetch_sub(::malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace platform::testing

void* operator new(std::size_t n) {
  if (void* p = platform::testing::capped_new(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return platform::testing::capped_new(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { platform::testing::capped_delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { platform::testing::capped_delete(p); }
void operator delete(void* p) noexcept { platform::testing::capped_delete(p); }
void operator delete(void* p, std::size_t) noexcept { platform::testing::capped_delete(p); }
void operator delete[](void* p) noexcept { platform::testing::capped_delete(p); }
void operator delete[](void* p, std::size_t) noexcept { platform::testing::capped_delete(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
