#include "shared/platform/large_buffer.hpp"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this a block is not worth a mapping of its own.
constexpr std::size_t kLargeBlock = std::size_t(4) << 20;

std::size_t mapped_size(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* allocate_large(std::size_t bytes) {
  if (bytes < kLargeBlock) return ::operator new(bytes);
  const std::size_t size = mapped_size(bytes);
  // One huge page more than needed, so that a huge-page aligned start fits;
  // the parts before and after it go back at once.
  const std::size_t reserved = size + kHugePage;
  void* raw = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto at = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t start = (at + kHugePage - 1) / kHugePage * kHugePage;
  if (start > at) munmap(raw, start - at);
  if (const std::size_t tail = at + reserved - (start + size); tail > 0) {
    munmap(reinterpret_cast<void*>(start + size), tail);
  }
  void* block = reinterpret_cast<void*>(start);
  // A hint only: without transparent huge pages the block has small pages.
  madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void free_large(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes < kLargeBlock) {
    ::operator delete(block);
    return;
  }
  munmap(block, mapped_size(bytes));
}

void release_free_memory() { malloc_trim(0); }

}  // namespace platform
