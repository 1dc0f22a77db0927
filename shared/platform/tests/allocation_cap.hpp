// Allocations through new above a size fail while a test sets it, as they
// do in a process whose address space is capped (ulimit -v), which the
// sanitizer build cannot be. Included by one source file of a test program:
// it replaces the global operator new of that program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace platform::testing {

inline std::atomic<std::size_t> g_new_limit{std::numeric_limits<std::size_t>::max()};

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
void* operator new(std::size_t n) {
  if (n > platform::testing::g_new_limit.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (n > platform::testing::g_new_limit.load(std::memory_order_relaxed)) return nullptr;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
