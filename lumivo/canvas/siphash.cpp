/*
 * Reads the input as little-endian 64-bit words and mixes them one at a time into four lanes
 * seeded from the two keys, then folds the lanes together by XOR. Bytes beyond the last full word
 * share a final word with the length, so that word is mixed in even for empty input.
 */
#include "lumivo/canvas/siphash.hpp"

#include <bit>

namespace lumivo_canvas {

namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  void compress(std::uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  }
};

}  // namespace

std::uint64_t siphash13(std::span<const std::uint8_t> data, std::uint64_t k0, std::uint64_t k1) {
  State s{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
          k1 ^ 0x7465646279746573ull};
  const std::size_t whole = data.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    std::uint64_t m = 0;
    for (int k = 0; k < 8; ++k) m |= std::uint64_t(data[i + k]) << (8 * k);
    s.compress(m);
  }
  // With 11 bytes, 8 to 10 fill bits 0 to 23 and 11 goes in the top byte.
  std::uint64_t last = std::uint64_t(data.size() & 0xff) << 56;
  for (std::size_t k = 0; whole + k < data.size(); ++k) last |= std::uint64_t(data[whole + k]) << (8 * k);
  s.compress(last);
  s.v2 ^= 0xff;
  s.round();
  s.round();
  s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace lumivo_canvas
