/*
 * Computes SipHash with the caller's round counts: the input is read as little-endian 64-bit
 * words, each mixed into a four-word state that is folded to one word at the end. Both public
 * functions share one core and differ in key, rounds and an optional leading word.
 */
#include "vantrel/doc/siphash.hpp"

#include <bit>
#include <optional>

namespace vantrel_doc {

namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1; v1 = std::rotl(v1, 13); v1 ^= v0; v0 = std::rotl(v0, 32);
    v2 += v3; v3 = std::rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = std::rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = std::rotl(v1, 17); v1 ^= v2; v2 = std::rotl(v2, 32);
  }
};

// Shifts give the same value on any byte order; n must not exceed 8, and 0 gives 0.
std::uint64_t load_le(const std::uint8_t* p, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{p[i]} << (8 * i);
  return v;
}

}  // namespace

namespace {

// SipHash of the little-endian bytes of `prefix` (when set) followed by the data.
std::uint64_t siphash_impl(std::optional<std::uint64_t> prefix, std::span<const std::uint8_t> data,
                           std::uint64_t k0, std::uint64_t k1, int c_rounds, int d_rounds) {
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  const std::size_t n = data.size();
  const std::size_t full = n - n % 8;
  auto compress = [&](std::uint64_t m) {
    s.v3 ^= m;
    for (int i = 0; i < c_rounds; ++i) s.round();
    s.v0 ^= m;
  };
  if (prefix) compress(*prefix);
  for (std::size_t i = 0; i < full; i += 8) compress(load_le(data.data() + i, 8));
  const std::uint64_t total = n + (prefix ? 8 : 0);
  // The low byte of the total length sits above the 0 to 7 leftover bytes, so this word exists
  // even for empty input: 11 bytes after a prefix put 19 in the top byte and bytes 8 to 10 below.
  std::uint64_t last = (std::uint64_t{total & 0xFF} << 56) | load_le(data.data() + full, n - full);
  compress(last);
  s.v2 ^= 0xFF;
  for (int i = 0; i < d_rounds; ++i) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace

std::uint64_t siphash(std::span<const std::uint8_t> data, std::uint64_t k0, std::uint64_t k1,
                      int c_rounds, int d_rounds) {
  return siphash_impl(std::nullopt, data, k0, k1, c_rounds, d_rounds);
}

std::uint64_t siphash13_length_prefixed(std::span<const std::uint8_t> data) {
  return siphash_impl(std::uint64_t{data.size()}, data, 0, 0, 1, 3);
}

}  // namespace vantrel_doc
