#pragma once
// The per-user key of the stored sign-ins in the Secret Service (libsecret),
// where one runs on the session bus. Internal to the store's protection.

#include <array>
#include <optional>

namespace talvo_konto {

// The key kept in the Secret Service; with `create`, one is made and stored
// when there is none. None when no Secret Service runs or it refuses.
std::optional<std::array<unsigned char, 32>> secret_service_key(bool create);

}  // namespace talvo_konto
