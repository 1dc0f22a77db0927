// Put on the real program through LD_PRELOAD by the window tests: its
// allocations through new fail once those it holds would pass
// LUMIVO_HEAP_CAP_MB megabytes, as they do in a process whose address
// space is capped (prlimit --as), which a sanitizer build cannot be. The
// sanitizer's own limits do not serve: past them every allocation of every
// thread fails, and its memory kept after a failure keeps them failing.
// With a sanitizer the variable ASAN_OPTIONS needs verify_asan_link_order=0.

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<std::size_t> g_held{0};
std::size_t g_cap = std::numeric_limits<std::size_t>::max();

struct CapFromEnvironment {
  CapFromEnvironment() {
    if (const char* mb = std::getenv("LUMIVO_HEAP_CAP_MB"); mb && *mb)
      g_cap = std::size_t(std::strtoull(mb, nullptr, 10)) << 20;
  }
} cap_from_environment;

void* take(std::size_t n) noexcept {
  void* p = std::malloc(n ? n : 1);
  if (!p) return nullptr;
  const std::size_t got = malloc_usable_size(p);
  if (g_held.fetch_add(got, std::memory_order_relaxed) + got > g_cap) {
    g_held.fetch_sub(got, std::memory_order_relaxed);
    std::free(p);
    return nullptr;
  }
  return p;
}

void give(void* p) noexcept {
  if (!p) return;
  g_held.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

// Optimised, g++ sees new's malloc and delete's free meet in inlined code
// and takes them for a mismatch; both are this file's own pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
  if (void* p = take(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return take(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return take(n); }
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { give(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
