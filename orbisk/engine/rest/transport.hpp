#pragma once
// The REST transport of the mail backend: what it needs of the account
// session, the client settings, the status and failure mapping with the user
// texts, and the percent-encoding of path and query pieces.
//
// The user texts are German and produced letter for letter: the mail client's
// interface recognises them by their wording to translate them.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "orbisk/engine/backend.hpp"
#include "orbisk/engine/wire.hpp"

namespace talvo_konto {
class Session;
}

namespace orbisk_engine {

// ---- texts -------------------------------------------------------------------

namespace rest_texts {
inline constexpr std::string_view kUnexpected = "Talvo hat unerwartet geantwortet.";
inline constexpr std::string_view kSignInRefused = "Talvo hat die Anmeldung nicht angenommen. Bitte versuchen Sie es erneut.";
inline constexpr std::string_view kNotAvailable = "Talvo ist gerade nicht verfügbar.";
inline constexpr std::string_view kDidntWork = "Das hat gerade nicht geklappt. Bitte versuchen Sie es später erneut.";
inline constexpr std::string_view kUnreachable = "Talvo ist gerade nicht erreichbar.";
inline constexpr std::string_view kTimedOut = "Talvo hat nicht rechtzeitig geantwortet.";
// The transport's own descriptions of failures the client does not name.
inline constexpr std::string_view kTooLarge = "Die Antwort von Talvo ist zu groß.";
inline constexpr std::string_view kInsecureAddress = "Talvo ist nur über eine sichere Verbindung (https) erreichbar.";
inline constexpr std::string_view kBadAddress = "Die Adresse von Talvo ist ungültig.";
inline constexpr std::string_view kRedirectRefused = "Talvo hat auf eine Adresse umgeleitet, der Orbisk nicht folgt.";
inline constexpr std::string_view kNotSecure = "Die Verbindung zu Talvo ist nicht sicher.";
inline constexpr std::string_view kConnectionFailed = "Die Verbindung zu Talvo ist fehlgeschlagen.";
}  // namespace rest_texts

// ---- the account ---------------------------------------------------------------

// What the REST backend uses of the shared sign-in. Shared by every backend
// instance of the process; implementations are thread-safe.
class RestAccount {
 public:
  virtual ~RestAccount() = default;
  // The server's base address; read anew for every request.
  virtual std::string server() const = 0;
  // The current access token, renewed first when needed.
  virtual BackendResult<std::string> access_token() = 0;
  // The server refused this token with 401.
  virtual void reject_token(const std::string& token) = 0;
  // "Orbisk/0.1.0 (Windows)".
  virtual std::string user_agent() const = 0;
};

// The account session of the suite as the REST backend's account: its
// not-signed-in, temporary and refusal errors become SignedOut, Unavailable
// and Failed.
std::shared_ptr<RestAccount> session_account(std::shared_ptr<talvo_konto::Session> session);

// ---- settings --------------------------------------------------------------------

inline constexpr std::uint64_t kMaxAnswerBytes = 64ull << 20;
// A line of the event stream longer than this ends the stream.
inline constexpr std::size_t kMaxStreamLine = 1u << 20;

struct RestOptions {
  std::chrono::milliseconds call_timeout{120'000};    // whole call, all redirects included
  std::chrono::milliseconds connect_timeout{10'000};
  std::uint64_t max_answer_bytes = kMaxAnswerBytes;
  // Certificates to trust instead of the system's store (a test's own CA).
  // Verification itself is never switched off.
  std::optional<std::string> ca_file;
  // Event stream: the idle limit is max(wait, 30) + 15 s unless set here.
  std::optional<std::chrono::milliseconds> stream_idle_limit;
  // A stream reopened sooner than this after the previous opening waits
  // first, from `reopen_delay` doubling up to `max_reopen_delay`.
  std::chrono::milliseconds short_stream{5'000};
  std::chrono::milliseconds reopen_delay{1'000};
  std::chrono::milliseconds max_reopen_delay{30'000};
  std::function<void(std::chrono::milliseconds)> sleep;  // default: this thread sleeps
};

// ---- statuses and failures ----------------------------------------------------------

struct RestResponse {
  std::uint16_t status = 0;
  std::string body;
};

// A failure of the HTTP client, before any status could be used.
struct ClientFailure {
  enum class Kind : std::uint8_t {
    Io,        // connection failed or broke, host name not found
    TimedOut,  // any of the time limits
    Other,     // bad address, protocol, TLS, redirects, answer too large
  };
  Kind kind = Kind::Other;
  std::string description;  // for Other: one of the texts above (the client's own words go to the log)
};

BackendError transport_error(const ClientFailure& failure);

// None for 2xx, else the error for the status; `body` may carry a message.
std::optional<BackendError> http_status_error(std::uint16_t status, std::string_view body);

// The first of "error", "msg", "message" of an object that is a string; an
// empty string there ends the search with none.
namespace mail_api_error {
std::optional<std::string> message(const Json& value);
}

// Every byte but ASCII letters and digits as "%XX" (upper-case hex).
std::string encode_url_part(std::string_view text);

// The whole body as one JSON value (nesting to 128 levels, only white space
// after it); none otherwise, an empty body included.
std::optional<Json> parse_answer_json(std::string_view body);

}  // namespace orbisk_engine
