#pragma once
// What this library needs of the program above it: the interface texts, the
// command table, and the authorised request of every cloud file transfer.
// The application shell implements it; tests put a fake in its place.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/talvo-konto/http.hpp"

namespace vantrel_cloud {

class Host {
 public:
  virtual ~Host() = default;
  // An English interface key in the interface language. GUI thread only.
  virtual std::string tr(std::string_view english) const = 0;
  // The ids of the program's command table, in table order.
  virtual std::vector<std::string> command_ids() const = 0;
  // One request below the file service's base address with the session's
  // bearer token; the error is a message for the user. Any thread.
  virtual std::expected<talvo_konto::HttpResponse, std::string> authorized_request(
      std::string_view method, std::string_view path, const talvo_konto::HttpHeaders& headers,
      const std::optional<std::string>& body, std::uint64_t max_answer_bytes) = 0;
  // The user's text for an answer that was not accepted. Any thread.
  virtual std::string cloud_error_text(const talvo_konto::HttpResponse& response) const = 0;
};

}  // namespace vantrel_cloud
