#pragma once
// The per-user key of the stored sign-ins in the Secret Service (libsecret),
// where one runs on the session bus. Internal to the store's protection.

#include <array>
#include <optional>

namespace talvo_konto {

// The key kept in the Secret Service; with `create`, one is made and stored
// when there is none. None when no Secret Service runs or it refuses.
// `unreachable` (when given) is set when no Secret Service answers or the
// keyring refused to look: the key may well exist, it just can't be had now.
std::optional<std::array<unsigned char, 32>> secret_service_key(bool create, bool* unreachable = nullptr);

}  // namespace talvo_konto
