/*
 * Maps errno values to the coarser ErrorKind and to readable text.
 */
#include "shared/platform/sys_error.hpp"

#include <cerrno>
#include <cstring>

namespace platform::detail {

ErrorKind kind_of_errno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return ErrorKind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorKind::PermissionDenied;
    case EEXIST:
      return ErrorKind::AlreadyExists;
    case EFBIG:
    case ENAMETOOLONG:
      return ErrorKind::TooLarge;
    case ETIMEDOUT:
      return ErrorKind::TimedOut;
    // On Linux EWOULDBLOCK and EAGAIN are the same number, so this label covers both; adding a
    // case for EAGAIN would not compile there.
    case EWOULDBLOCK:
    case EBUSY:
      return ErrorKind::Busy;
    case EINVAL:
    case EISDIR:
    case ELOOP:
      return ErrorKind::Invalid;
    default:
      return ErrorKind::Io;
  }
}

std::string errno_text(int err) {
  char buf[256];
  // GNU strerror_r may return a static string instead of filling buf.
  const char* text = strerror_r(err, buf, sizeof buf);
  // The text is copied into a string because it may point into buf, which ends with this call. A
  // null result for 5 gives "error 5".
  return text ? std::string(text) : std::string("error ") + std::to_string(err);
}

}  // namespace platform::detail
