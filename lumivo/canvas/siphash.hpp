#pragma once
// SipHash-1-3 (one compression round, three finalisation rounds), the keyed
// 64-bit hash the gradient textures are keyed by; with both keys zero it
// equals Python's hash() of bytes under PYTHONHASHSEED=0.

#include <cstdint>
#include <span>

namespace lumivo_canvas {

std::uint64_t siphash13(std::span<const std::uint8_t> data, std::uint64_t k0 = 0, std::uint64_t k1 = 0);

}  // namespace lumivo_canvas
