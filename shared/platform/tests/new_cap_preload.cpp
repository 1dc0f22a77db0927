// The allocation cap of allocation_cap.hpp put on a whole program through
// LD_PRELOAD, for window tests of the real program: allocations through new
// above QUENLOFT_NEW_CAP_MB megabytes fail, and so do those past
// QUENLOFT_NEW_TOTAL_MB megabytes held at once, as they do in a process
// whose address space is capped (ulimit -v, prlimit --as), which a
// sanitizer build cannot be.
// With a sanitizer the variable ASAN_OPTIONS needs verify_asan_link_order=0.

#include <cstdlib>

#include "shared/platform/tests/allocation_cap.hpp"

namespace {

struct CapFromEnvironment {
  CapFromEnvironment() {
    if (const char* mb = std::getenv("QUENLOFT_NEW_CAP_MB"); mb && *mb)
      platform::testing::g_new_limit = std::size_t(std::strtoull(mb, nullptr, 10)) << 20;
    if (const char* mb = std::getenv("QUENLOFT_NEW_TOTAL_MB"); mb && *mb)
      platform::testing::g_total_limit = std::size_t(std::strtoull(mb, nullptr, 10)) << 20;
  }
} cap_from_environment;

}  // namespace
