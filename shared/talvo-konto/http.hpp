#pragma once
// HTTP for the account client and the programs' cloud calls. Every request
// runs the system's curl program on a generated configuration file in a
// private per-request folder; nothing here speaks HTTP itself. The request
// never fails with an error value: status 0 and an empty body mean that no
// answer was obtained, and the reason went to the log ("talvo_konto::http").

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace talvo_konto {

struct HttpResponse {
  std::uint16_t status = 0;  // 0: no answer (no connection, time-out, curl missing)
  std::string body;          // bytes exactly as received
  bool too_large = false;    // status 0 because the answer passed the caller's cap
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Answers larger than this are refused (status 0) unless the caller asks for
// another cap; downloads of cloud files pass their own.
inline constexpr std::uint64_t kDefaultAnswerCap = 32ull << 20;

// One blocking exchange. Headers are sent in the given order after an empty
// "Expect:". A present but empty body is still sent (as an empty upload).
// `max_answer_bytes` 0 means no cap. A bearer token ("Authorization") is
// never sent over plain http to a host that is not loopback.
HttpResponse http_request(std::string_view method, std::string_view url, const HttpHeaders& headers,
                          const std::optional<std::string>& body, std::string_view user_agent,
                          std::uint32_t timeout_seconds, std::uint64_t max_answer_bytes = kDefaultAnswerCap);

// The curl program to run: "/usr/bin/curl" when that is a regular file, else
// curl.exe under $SystemRoot/System32 when there, else "curl" from PATH.
std::filesystem::path curl_path();

// The RFC 3986 unreserved set is kept, every other byte becomes %XX.
std::string percent_encode(std::string_view value);

// A value of the curl configuration: quoted, with backslash and double quote
// escaped and tab, CR and LF turned into blanks, so it stays on its line.
std::string quote_config_value(std::string_view value);
// "key = \"value\"" and a line feed.
std::string config_line(std::string_view key, std::string_view value);

// Deepest nesting of arrays and objects accepted in an answer.
inline constexpr int kMaxJsonDepth = 256;
// True when no array or object in `text` is nested deeper than `max_depth`.
bool json_nesting_within(std::string_view text, int max_depth);

// The body as one JSON document, or the reader's error text.
std::optional<nlohmann::json> parse_json_body(const HttpResponse& response, std::string* error = nullptr);

// The message of a JSON error answer ("message", "msg", "error_description").
std::optional<std::string> error_message_of(const HttpResponse& response);

struct AccountServerError {
  std::string text;  // "HTTP {status} {code}: {message}"
  static AccountServerError from_response(const HttpResponse& response);
};

// True for "localhost", 127.0.0.0/8 and [::1] in the host of an http(s) URL.
bool is_loopback_url(std::string_view url);

}  // namespace talvo_konto
