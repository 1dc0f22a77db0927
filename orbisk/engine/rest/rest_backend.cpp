// The transport of the REST backend: token, request, the one repeat after a
// refused token, statuses and failures as backend errors. Nothing here logs:
// URLs, tokens and bodies stay out of every log.

#include "orbisk/engine/rest/rest_backend.hpp"

#include <fmt/format.h>

#include "orbisk/engine/rest/http_client.hpp"
#include "shared/talvo-konto/session.hpp"

namespace orbisk_engine {

// ---- the account session ------------------------------------------------------

namespace {

// Turns a method, a path and JSON into an authorised HTTP call and folds each outcome into a value
// or a BackendError. Reads and writes both pass through execute, which gets a token from the
// account, performs the request and deals with a 401. http_status_error then judges the final
// status, and only a 2xx body is parsed as the answer. The adapter at the top maps the session's
// errors onto backend errors, so the transport below never sees the session's own types.
class SessionAccount final : public RestAccount {
 public:
  explicit SessionAccount(std::shared_ptr<talvo_konto::Session> s) : session_(std::move(s)) {}
  std::string server() const override { return session_->server(); }
  BackendResult<std::string> access_token() override {
    auto token = session_->access_token();
    if (token) return *token;
    switch (token.error().kind) {
      case talvo_konto::AccountError::Kind::SignedOut: return backend_fail(BackendError::signed_out());
      case talvo_konto::AccountError::Kind::Unavailable:
        return backend_fail(BackendError::unavailable(token.error().text));
      case talvo_konto::AccountError::Kind::Message: return backend_fail(BackendError::failed(token.error().text));
    }
    // Reached only if kind holds none of the enumerators above; without it control would run off
    // the end of a non-void function.
    return backend_fail(BackendError::signed_out());
  }
  void reject_token(const std::string& token) override { session_->reject_token(token); }
  std::string user_agent() const override { return session_->user_agent(); }

 private:
  std::shared_ptr<talvo_konto::Session> session_;
};

}  // namespace

std::shared_ptr<RestAccount> session_account(std::shared_ptr<talvo_konto::Session> session) {
  return std::make_shared<SessionAccount>(std::move(session));
}

// ---- statuses and failures ----------------------------------------------------------

BackendError transport_error(const ClientFailure& failure) {
  // Io and TimedOut get fixed texts and lose their description; only Other passes its description
  // on. All of them end up as unavailable.
  switch (failure.kind) {
    case ClientFailure::Kind::Io: return BackendError::unavailable(std::string(rest_texts::kUnreachable));
    case ClientFailure::Kind::TimedOut: return BackendError::unavailable(std::string(rest_texts::kTimedOut));
    case ClientFailure::Kind::Other: break;
  }
  return BackendError::unavailable(failure.description);
}

namespace mail_api_error {
std::optional<std::string> message(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  // The order of the keys decides. {"error": 5, "msg": "x"} gives "x" because a non-string is
  // skipped, but {"error": "", "msg": "x"} gives none.
  for (const char* key : {"error", "msg", "message"}) {
    auto it = value.find(key);
    if (it == value.end() || !it->is_string()) continue;
    const auto& text = it->get_ref<const std::string&>();
    if (text.empty()) return std::nullopt;
    return text;
  }
  return std::nullopt;
}
}  // namespace mail_api_error

std::optional<Json> parse_answer_json(std::string_view body) { return parse_json(body, 128); }

std::optional<BackendError> http_status_error(std::uint16_t status, std::string_view body) {
  if (status >= 200 && status <= 299) return std::nullopt;
  // 401 and 404 are settled before the body is looked at, so a message sent with them is ignored.
  // For calls made through execute, a 401 here is the answer to the repeated request.
  if (status == 401) return BackendError::failed(std::string(rest_texts::kSignInRefused));
  if (status == 404) return BackendError::not_found();
  std::optional<std::string> message;
  // A body that is not JSON or has no usable message leaves this empty, and the fixed texts below
  // step in.
  if (auto json = parse_answer_json(body)) message = mail_api_error::message(*json);
  // Only these three count as a temporary outage. A 500, or a 3xx that gets this far, is a plain
  // failure even with the same message.
  if (status == 502 || status == 503 || status == 504)
    return BackendError::unavailable(message.value_or(std::string(rest_texts::kNotAvailable)));
  return BackendError::failed(message.value_or(std::string(rest_texts::kDidntWork)));
}

std::string encode_url_part(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three output bytes per input byte is the worst case, so the string never has to grow in the
  // loop.
  out.reserve(text.size() * 3);
  // The byte must be unsigned: with a signed char, values from 0x80 up would shift to a negative
  // index into kHex. 0xC3 gives indexes 12 and 3, hence "%C3"; a slash becomes "%2F" and cannot
  // start a new path segment.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::uint32_t affected_count(const Json& answer) {
  if (!answer.is_object()) return 0;
  auto it = answer.find("betroffen");
  if (it == answer.end()) return 0;
  // Tested first because is_number_integer is also true for unsigned values, and one above the
  // int64 range would be misread there. The cast wraps: 4294967297 becomes 1.
  if (it->is_number_unsigned()) return static_cast<std::uint32_t>(it->get<std::uint64_t>());
  if (it->is_number_integer()) {
    const auto v = it->get<std::int64_t>();
    return v < 0 ? 0 : static_cast<std::uint32_t>(static_cast<std::uint64_t>(v));
  }
  return 0;
}

// ---- RestBackend: transport ----------------------------------------------------------

RestBackend::RestBackend(std::shared_ptr<RestAccount> account, RestOptions options)
    : account_(std::move(account)), options_(std::move(options)), client_(std::make_unique<rest_detail::HttpClient>()) {}

// Defined here because the header only forward-declares HttpClient and EventStream, and unique_ptr
// needs the complete types to delete them.
RestBackend::~RestBackend() = default;

RestBackend::RequestShape RestBackend::read_request() { return {}; }

RestBackend::RequestShape RestBackend::send_request(std::string_view method, const Json& body) {
  RequestShape shape;
  if (method == "DELETE" || method == "PATCH" || method == "PUT") shape.method = std::string(method);
  else shape.method = "POST";
  shape.content_type = "application/json; charset=utf-8";
  shape.body = dump_json(body);
  return shape;
}

RestBackend::RequestShape RestBackend::upload_request(std::string content_type, std::string body) {
  return {"POST", std::move(content_type), std::move(body)};
}

// Succeeds with any HTTP status; the error side covers only a missing token or a failed transfer.
// Callers must therefore put the status through http_status_error before using the body.
BackendResult<RestResponse> RestBackend::execute(const std::string& url, const RequestShape& shape) {
  auto token = account_->access_token();
  if (!token) return backend_fail(token.error());
  const std::string user_agent = account_->user_agent();
  // Builds a new request for each attempt, since the bearer differs. shape is only copied from, so
  // the repeat carries the same method and body as the first try.
  auto run = [&](const std::string& bearer) {
    rest_detail::HttpRequest request;
    request.method = shape.method;
    request.url = url;
    request.headers.push_back("Authorization: Bearer " + bearer);
    if (shape.content_type) request.headers.push_back("content-type: " + *shape.content_type);
    request.body = shape.body;
    return client_->perform(request, options_, user_agent);
  };
  auto answer = run(*token);
  // A failed transfer is not repeated here, so a write whose answer got lost is not sent a second
  // time.
  if (!answer) return backend_fail(transport_error(answer.error()));
  if (answer->status == 401) {
    // The refusal must be reported before the next access_token call, or the account would have no
    // reason to hand out a different token. There is no loop: a second 401 is returned as the
    // answer.
    account_->reject_token(*token);
    token = account_->access_token();
    if (!token) return backend_fail(token.error());
    answer = run(*token);
    if (!answer) return backend_fail(transport_error(answer.error()));
  }
  return std::move(*answer);
}

BackendResult<std::string> RestBackend::get_bytes(const std::string& path) {
  // Server and path are simply joined, so variable pieces of the path must already be
  // percent-encoded.
  auto answer = execute(account_->server() + path, read_request());
  if (!answer) return backend_fail(answer.error());
  if (auto error = http_status_error(answer->status, answer->body)) return backend_fail(*error);
  return std::move(answer->body);
}

BackendResult<Json> RestBackend::get_json(const std::string& path) {
  auto bytes = get_bytes(path);
  if (!bytes) return backend_fail(bytes.error());
  auto json = parse_answer_json(*bytes);
  // A successful status with a body that is not JSON is an error for reads, unlike in send_json.
  if (!json) return backend_fail(BackendError::failed(std::string(rest_texts::kUnexpected)));
  return std::move(*json);
}

BackendResult<Json> RestBackend::send_json(std::string_view method, const std::string& path, const Json& body) {
  // Every write request carries a JSON body, at least "{}".
  const Json out = body.is_null() ? Json::object() : body;
  auto answer = execute(account_->server() + path, send_request(method, out));
  if (!answer) return backend_fail(answer.error());
  if (auto error = http_status_error(answer->status, answer->body)) return backend_fail(*error);
  auto json = parse_answer_json(answer->body);
  // The write has already succeeded at this point, so an unreadable body is no error. Callers
  // cannot tell it from a literal null.
  return json ? std::move(*json) : Json(nullptr);
}

// The new instance starts with its own client, no open stream and no reopening delay.
std::unique_ptr<MailBackend> RestBackend::fork() { return std::make_unique<RestBackend>(account_, options_); }

}  // namespace orbisk_engine
