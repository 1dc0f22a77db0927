#pragma once
// Turning an operating-system error number into the platform's error value.
// Internal to shared/platform: the modules use it to pick the kind; the
// sentence for the user is always their own.

#include <string>

#include "shared/platform/error.hpp"

namespace platform::detail {

// The error kind that best describes errno value `err` (ENOENT → NotFound ...).
ErrorKind kind_of_errno(int err);

// The system's text for errno value `err`, for log lines only.
std::string errno_text(int err);

}  // namespace platform::detail
