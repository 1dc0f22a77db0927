#pragma once
// The error value of the platform layer: a kind callers can branch on and a
// full sentence for the user. Internal detail goes to the log, not here.

#include <expected>
#include <string>

namespace platform {

enum class ErrorKind {
  NotFound,
  PermissionDenied,
  AlreadyExists,
  TooLarge,
  Damaged,      // input that is not what it claims to be
  Unsupported,  // well-formed input we do not handle (encryption, unknown method)
  TimedOut,
  Busy,         // a lock held elsewhere
  Invalid,      // a caller's argument that cannot be used
  Io,
};

struct Error {
  ErrorKind kind = ErrorKind::Io;
  std::string message;  // a sentence for the user
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(ErrorKind kind, std::string message) {
  return std::unexpected(Error{kind, std::move(message)});
}

}  // namespace platform
