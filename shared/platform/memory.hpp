#pragma once
// How much memory this process may still take, for readers that refuse a
// file too large for it before the allocations fail.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The smaller of the room left under the process's address-space limit
// (RLIMIT_AS, as `ulimit -v` sets it) and the memory the system reports as
// available; none when neither is known.
std::optional<std::uint64_t> memory_headroom();

// The same from the texts the system gives: the limit (none: unlimited), the
// process's address space in use, and /proc/meminfo (none: not readable).
std::optional<std::uint64_t> memory_headroom(std::optional<std::uint64_t> address_limit, std::uint64_t address_used,
                                             std::optional<std::string_view> meminfo);

}  // namespace platform
