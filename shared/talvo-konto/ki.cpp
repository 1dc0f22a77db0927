// The session's requests to its server: anonymous JSON requests, the account
// key, requests with the bearer token, the cloud API and the AI endpoint.
#include "shared/platform/log.hpp"
#include "shared/talvo-konto/session.hpp"

namespace talvo_konto {
namespace {

bool is_2xx(const HttpResponse& r) { return r.status >= 200 && r.status <= 299; }

// A body that doesn't parse, an empty one included, becomes JSON null, so callers cannot tell it
// from a literal null in the answer.
nlohmann::json body_or_null(const HttpResponse& r) {
  auto json = parse_json_body(r);
  return json ? std::move(*json) : nlohmann::json(nullptr);
}

// Only `text` is lowered, so `needle` must already be lower case: "%2e" finds "%2E", but a needle
// "%2E" would find nothing. The bound is written as a sum because a subtraction would wrap around
// when the text is shorter than the needle.
bool contains_ci(std::string_view text, std::string_view needle) {
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < needle.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(text[i + k])) == needle[k];
    if (same) return true;
  }
  return false;
}

}  // namespace

// The path is later appended to the server's address and sent with the bearer token, so
// cloud_request asks here before anything else happens.
bool is_api_path(std::string_view path) {
  if (path.size() < 5 || !path.starts_with("/api/")) return false;
  for (char c : path) {
    // As a signed char, a UTF-8 byte from 0x80 up would be negative and count as a control
    // character; unsigned, it passes.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '#' || c == '\\') return false;
  }
  // From here on only the part before the query is judged: "/api/x?next=%2Fa" passes, "/api/x%2Fa"
  // does not.
  const std::string_view route = path.substr(0, path.find('?'));
  // Encoded dots, slashes and backslashes could be decoded into a step out
  // of the API on the way.
  if (contains_ci(route, "%2e") || contains_ci(route, "%2f") || contains_ci(route, "%5c")) return false;
  // Starts behind the leading slash and compares whole segments: "/api/../x" fails at its second
  // segment, while "/api/a..b" passes.
  std::size_t start = 1;
  for (;;) {
    auto slash = route.find('/', start);
    std::string_view segment = route.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment == "." || segment == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// Adds no Authorization header of its own. The headers come by value because a content type may be
// appended to them.
HttpResponse Session::request_json(std::string_view method, std::string_view path, HttpHeaders headers,
                                   const std::optional<nlohmann::json>& body, std::uint32_t timeout_seconds) {
  std::optional<std::string> text;
  if (body) {
    text = dump_compact(*body);
    headers.emplace_back("Content-Type", "application/json");
  }
  return http_request(method, server() + std::string(path), headers, text, user_agent(), timeout_seconds);
}

// The first key obtained is kept for later calls. The lock is not held during the request, which
// may take 30 seconds; two threads may therefore both ask, and the later answer is stored.
// Failures are not stored, so the next call asks again.
std::expected<std::string, AccountError> Session::account_key() {
  {
    std::lock_guard g(main_lock_);
    if (account_key_) return *account_key_;
  }
  const HttpResponse response = request_json("GET", "/api/konto-konfig", {}, std::nullopt, 30);
  if (!is_2xx(response)) return std::unexpected(unreachable_message(response));
  if (auto json = parse_json_body(response); json && json->is_object()) {
    auto it = json->find("anonKey");
    // An empty key counts as missing; stored, it would be handed out by every later call.
    if (it != json->end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
      std::lock_guard g(main_lock_);
      account_key_ = it->get<std::string>();
      return *account_key_;
    }
  }
  platform::log::get("talvo_konto")->warn("talvo: the server {} sent no account key", server());
  return std::unexpected(AccountError::unavailable(std::string(texts::kUnavailable)));
}

// An error here means that no token was to be had. Every HTTP outcome, status 0 and a second 401
// included, comes back as a response, so callers must look at the status themselves.
std::expected<HttpResponse, AccountError> Session::authorized_request(std::string_view method, std::string_view path,
                                                                      const std::optional<std::string>& body,
                                                                      std::uint32_t timeout_seconds) {
  const std::string url = server() + std::string(path);
  const std::string agent = user_agent();
  auto token = access_token();
  if (!token) return std::unexpected(token.error());
  // Built anew for each attempt, since the repeat carries a different token.
  auto headers_for = [&](const std::string& t) {
    HttpHeaders h = {{"Authorization", "Bearer " + t}, {"Accept", "application/json"}};
    if (body) h.emplace_back("Content-Type", "application/json");
    return h;
  };
  HttpResponse response = http_request(method, url, headers_for(*token), body, agent, timeout_seconds);
  if (response.status != 401) return response;
  // Once: renew and repeat; a second 401 is the answer.
  reject_token(*token);
  // Asked only after the refused token was reported. If this fails, the caller gets the token's
  // error and not the 401 answer.
  auto renewed = access_token();
  if (!renewed) return std::unexpected(renewed.error());
  return http_request(method, url, headers_for(*renewed), body, agent, timeout_seconds);
}

// Status 0 in the error means a refused path, no token or no answer; any other value is the
// server's own status.
std::expected<nlohmann::json, CloudError> Session::cloud_request(std::string_view method, std::string_view path,
                                                                 const std::optional<nlohmann::json>& body) {
  if (!is_api_path(path)) return std::unexpected(CloudError{"", std::string(texts::kNoSuchAddress), 0});
  std::optional<std::string> text;
  if (body) text = dump_compact(*body);
  auto response = authorized_request(method, path, text, 30);
  if (!response) {
    const auto& e = response.error();
    std::string message = e.kind == AccountError::Kind::SignedOut ? std::string(texts::kSignInAgain) : e.text;
    return std::unexpected(CloudError{"", std::move(message), 0});
  }
  // A success with an empty or unreadable body is still a success and yields null.
  if (is_2xx(*response)) return body_or_null(*response);
  const nlohmann::json json = body_or_null(*response);
  std::string code;
  std::optional<std::string> candidate;
  if (json.is_object()) {
    if (auto it = json.find("code"); it != json.end() && it->is_string()) code = it->get<std::string>();
    if (auto it = json.find("error"); it != json.end() && it->is_string()) candidate = it->get<std::string>();
  }
  // A string under "error" wins; the keys of error_message_of are only the fallback.
  if (!candidate) candidate = error_message_of(*response);
  std::string message;
  // A 502 with an HTML page has no usable text and becomes "Talvo: 502"; only status 0 reads as a
  // missing connection.
  if (candidate && response->status != 0) message = *candidate;
  else if (response->status != 0) message = "Talvo: " + std::to_string(response->status);
  else message = std::string(texts::kNoConnection);
  return std::unexpected(CloudError{std::move(code), std::move(message), response->status});
}

// False means that the server answered and the AI is not on offer: 403, 404, or a 2xx without a
// true "an". No answer and other statuses are errors, so a passing outage is not taken for a no.
std::expected<bool, AccountError> Session::ai_available() {
  auto response = authorized_request("GET", "/api/quenloft/ki", std::nullopt, 20);
  if (!response) return std::unexpected(response.error());
  // Must come before the last line, which would turn a missing answer into the text "HTTP 0 : ".
  if (response->status == 0) return std::unexpected(unreachable_message(*response));
  if (response->status == 403 || response->status == 404) return false;
  if (is_2xx(*response)) {
    auto json = parse_json_body(*response);
    if (!json || !json->is_object()) return false;
    auto it = json->find("an");
    // The type is checked first because get<bool> throws on anything but a boolean; a number 1
    // counts as false.
    return it != json->end() && it->is_boolean() && it->get<bool>();
  }
  return std::unexpected(AccountError::unavailable(AccountServerError::from_response(*response).text));
}

std::expected<nlohmann::json, AccountError> Session::ai_request(const nlohmann::json& request) {
  // The 200 seconds hold for each attempt, so a renewal after a 401 can make the call last longer.
  auto response = authorized_request("POST", "/api/quenloft/ki", dump_compact(request), 200);
  if (!response) return std::unexpected(response.error());
  if (is_2xx(*response)) return body_or_null(*response);
  std::optional<std::string> candidate;
  if (auto json = parse_json_body(*response); json && json->is_object()) {
    if (auto it = json->find("error"); it != json->end() && it->is_string()) candidate = it->get<std::string>();
  }
  if (!candidate) candidate = error_message_of(*response);
  // The server's own words win even for a failing server: a 503 with {"error":"busy"} gives
  // "busy", not the general message.
  if (candidate && response->status != 0) return std::unexpected(AccountError::message(*candidate));
  // No answer, one past the cap, or a failing server that says nothing: the
  // user reads why in words, the technical text goes to the log.
  if (response->status == 0 || response->status >= 500) return std::unexpected(unreachable_message(*response));
  return std::unexpected(AccountError::unavailable(AccountServerError::from_response(*response).text));
}

}  // namespace talvo_konto
