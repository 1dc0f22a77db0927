#pragma once
// SipHash over a byte string with a 128-bit key given as two 64-bit halves.
// Pictures are named by SipHash-1-3 with a zero key; 2-4 is here so the
// implementation can be checked against the published reference vectors.

#include <cstdint>
#include <span>

namespace vantrel_doc {

// Test seam: any key and round counts, to check the core against the
// published SipHash-2-4 vectors.
std::uint64_t siphash(std::span<const std::uint8_t> data, std::uint64_t k0, std::uint64_t k1,
                      int c_rounds, int d_rounds);

// SipHash-1-3 with a zero key over the data's length as eight little-endian
// bytes followed by the data, without copying the data.
std::uint64_t siphash13_length_prefixed(std::span<const std::uint8_t> data);

inline std::uint64_t siphash13(std::span<const std::uint8_t> data, std::uint64_t k0 = 0,
                               std::uint64_t k1 = 0) {
  return siphash(data, k0, k1, 1, 3);
}

}  // namespace vantrel_doc
