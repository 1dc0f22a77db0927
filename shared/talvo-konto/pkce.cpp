/*
 * Makes the random texts and the hash that a PKCE sign-in needs, on its own Base64 and SHA-256.
 * random_verifier encodes random bytes as URL-safe text; pkce_challenge then hashes the characters
 * of that text, not the bytes behind it, and encodes the digest the same way. The decoder reads
 * both Base64 alphabets, with or without padding. No function keeps state between calls.
 */
#include "shared/talvo-konto/pkce.hpp"

#include <cstdlib>
#include <cstring>

#include "shared/platform/random.hpp"

namespace talvo_konto {
namespace {

// A character's position is its 6-bit value. The two tables differ only at 62 and 63, and
// base64_value must agree with both.
constexpr std::string_view kStandard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlSafe = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Both alphabets are accepted, even mixed in one text, so the decoder needs no alphabet argument.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// ---------------------------------------------------------------- SHA-256

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must lie between 1 and 31; 0 would shift by 32, which is undefined for a 32-bit value.
constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Folds one block into `h` in place, so blocks must come in message order. The sums rely on
// unsigned wrap-around modulo 2^32.
void compress(std::uint32_t h[8], const std::uint8_t block[64]) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // SHA-256 reads words with the high byte first, whatever the machine's byte order. The casts
    // come before the shifts so that a high byte is not shifted into the sign of an int.
    w[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
           std::uint32_t(block[4 * i + 2]) << 8 | std::uint32_t(block[4 * i + 3]);
  }
  for (int i = 16; i < 64; ++i) {
    std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // `k` is the eighth working variable, since `h` already names the state.
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // The order matters: each variable takes its neighbour's old value, so `e` must be set from
    // `d` before `d` is overwritten.
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
  h[5] += f;
  h[6] += g;
  h[7] += k;
}


}  // namespace

std::string account_base64_encode(std::span<const std::uint8_t> bytes, Base64Alphabet alphabet, bool pad) {
  const std::string_view table = alphabet == Base64Alphabet::Standard ? kStandard : kUrlSafe;
  std::string out;
  // Room for the padded length: 32 bytes give 44, of which 43 are used without padding.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t v = std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += table[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  // One byte fills two characters, with four zero bits at the end: "M" (77) gives the values 19
  // and 16, so "TQ" or "TQ==".
  if (rest == 1) {
    std::uint32_t v = std::uint32_t(bytes[i]) << 16;
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    if (pad) out += "==";
  } else if (rest == 2) {
    std::uint32_t v = std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8;
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    if (pad) out += '=';
  }
  return out;
}

std::string account_base64_encode(std::string_view bytes, Base64Alphabet alphabet, bool pad) {
  return account_base64_encode(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), alphabet, pad);
}

// Fails only on a character outside both alphabets, which includes white space inside the text.
// Empty text gives an empty vector, and "=" is skipped wherever it stands.
std::optional<std::vector<std::uint8_t>> account_base64_decode(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') continue;
    int v = base64_value(c);
    if (v < 0) return std::nullopt;
    buffer = (buffer << 6) | std::uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(std::uint8_t(buffer >> bits));
      // Keeps just the bits not yet written, so the buffer never holds more than 12. Bits left at
      // the end are dropped: "TQ" yields 77 and leaves four.
      buffer &= (1u << bits) - 1;
    }
  }
  return out;
}

std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> bytes) {
  std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::size_t i = 0;
  for (; i + 64 <= bytes.size(); i += 64) compress(h, bytes.data() + i);
  // Final one or two blocks: the rest, a 1 bit, zeros, the bit length.
  std::uint8_t tail[128] = {};
  const std::size_t rest = bytes.size() - i;
  // An empty span may have a null pointer, which memcpy must not get even for zero bytes.
  if (rest > 0) std::memcpy(tail, bytes.data() + i, rest);
  tail[rest] = 0x80;
  // The 9 are the 0x80 byte and the eight length bytes: a rest of 55 still fits one block, 56
  // needs two.
  const std::size_t tail_len = rest + 9 <= 64 ? 64 : 128;
  const std::uint64_t bit_len = std::uint64_t(bytes.size()) * 8;
  // Written from the last byte backwards, high byte first: for a 3-byte message, tail[63] becomes
  // 24.
  for (int b = 0; b < 8; ++b) tail[tail_len - 1 - b] = std::uint8_t(bit_len >> (8 * b));
  compress(h, tail);
  if (tail_len == 128) compress(h, tail + 64);
  std::array<std::uint8_t, 32> digest{};
  for (int w = 0; w < 8; ++w) {
    digest[4 * w] = std::uint8_t(h[w] >> 24);
    digest[4 * w + 1] = std::uint8_t(h[w] >> 16);
    digest[4 * w + 2] = std::uint8_t(h[w] >> 8);
    digest[4 * w + 3] = std::uint8_t(h[w]);
  }
  return digest;
}

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
  return sha256(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The result has 43 characters for a verifier of any length, as the digest is 32 bytes.
std::string pkce_challenge(std::string_view verifier) {
  auto digest = sha256(verifier);
  return account_base64_encode(std::span<const std::uint8_t>(digest), Base64Alphabet::UrlSafe, false);
}

// `n` counts random bytes, not characters: 16 give 22 characters, 32 give 43.
std::string random_verifier(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  // Without strong randomness no sign-in can be safe; getrandom only fails
  // on a broken system.
  if (!platform::fill_random(bytes)) std::abort();
  return account_base64_encode(std::span<const std::uint8_t>(bytes), Base64Alphabet::UrlSafe, false);
}

}  // namespace talvo_konto
