#pragma once
// PKCE (RFC 7636) and the two small algorithms it rests on, written here:
// SHA-256 (FIPS 180-4) and Base64 (RFC 4648) in the standard and URL-safe
// alphabets, plus the lenient decoder the sign-in store reads back with.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talvo_konto {

enum class Base64Alphabet {
  Standard,  // "+/", used with "=" padding by the sign-in store
  UrlSafe,   // "-_", used without padding for verifier, state and challenge
};

// Base64 of `bytes`; `pad` appends "=" to fill the last group of four.
std::string account_base64_encode(std::span<const std::uint8_t> bytes, Base64Alphabet alphabet, bool pad);
std::string account_base64_encode(std::string_view bytes, Base64Alphabet alphabet, bool pad);

// Accepts both alphabets at once, skips "=" wherever it stands, trims white
// space at both ends and drops leftover bits. Any other character: none.
std::optional<std::vector<std::uint8_t>> account_base64_decode(std::string_view text);

// The 32-byte SHA-256 digest of `bytes`.
std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> bytes);
std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// The S256 challenge of a verifier: unpadded base64url of its SHA-256.
std::string pkce_challenge(std::string_view verifier);

// `n` bytes from the system's strong random source as unpadded base64url
// (32 bytes → 43 characters for a verifier, 16 → 22 for a state).
std::string random_verifier(std::size_t n);

}  // namespace talvo_konto
