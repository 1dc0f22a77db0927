/*
 * Fills byte buffers from getrandom, looping until the whole span is written. A failed call ends
 * the loop with one log line and an Io error, which random_bytes passes on unchanged in place of
 * its vector.
 */
#include "shared/platform/random.hpp"

#include <sys/random.h>

#include <cerrno>

#include "shared/platform/log.hpp"
#include "shared/platform/sys_error.hpp"

namespace platform {

Result<void> fill_random(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    // Large requests may come back short; keep asking for the rest.
    ssize_t n = ::getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      // A signal cut the call off before it wrote anything, so done still marks the right place to
      // resume.
      if (errno == EINTR) continue;
      // Copied before logging, which may itself overwrite errno.
      int err = errno;
      log::get("platform::random")->error("platform: getrandom failed: {}",
                                          detail::errno_text(err));
      return fail(ErrorKind::Io, "Couldn't get random numbers from the system.");
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

Result<std::vector<std::uint8_t>> random_bytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  if (auto ok = fill_random(bytes); !ok) return std::unexpected(ok.error());
  return bytes;
}

}  // namespace platform
