#pragma once
// Protection of the stored sign-ins: AES-256-GCM with a per-user key. The
// key lives in the Secret Service where one runs on the session bus, else in
// a key file beside the secrets file that only the user can read (0600).
//
// A protected record: "QLK1", one byte naming where the key is ('S' Secret
// Service, 'F' key file), 12 bytes nonce, the ciphertext, 16 bytes tag.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shared/platform/error.hpp"

namespace talvo_konto {

// True when `bytes` start like a protected record.
bool is_protected(std::string_view bytes);

// Protects `plain` with the user's key, creating the key on first use.
platform::Result<std::string> protect(std::string_view plain, const std::filesystem::path& secrets_folder);

// The plain bytes, or none when the key is missing or the record damaged.
std::optional<std::string> unprotect(std::string_view sealed, const std::filesystem::path& secrets_folder);

// True when `sealed` is a record protected by the Secret Service and no
// Secret Service can be asked right now (no session bus, keyring refused):
// the record is out of reach for the moment, not gone.
bool protection_key_unreachable(std::string_view sealed);

// The key file's name inside the secrets folder.
inline constexpr std::string_view kKeyFileName = "anmeldung-schluessel";

}  // namespace talvo_konto
