#pragma once
// Strong random bytes from the kernel (getrandom), for keys, PKCE verifiers,
// state values and unique names. Errors are logged under "platform::random".

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "shared/platform/error.hpp"

namespace platform {

// Fills `out` with random bytes. Blocks only in the rare case that the
// kernel's generator is not yet seeded after boot.
Result<void> fill_random(std::span<std::uint8_t> out);

// `count` fresh random bytes.
Result<std::vector<std::uint8_t>> random_bytes(std::size_t count);

}  // namespace platform
