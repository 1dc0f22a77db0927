#pragma once
// The sign-in hand-off: a loopback callback server with PKCE verifier,
// challenge and state; the sign-in page address; the request file and start
// address of the Talvo desktop app; the browser launch; and the small result
// page the callback answers with, in four languages.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shared/platform/error.hpp"

namespace talvo_konto {

inline constexpr std::string_view kCallbackPath = "/talvo-anmeldung";
inline constexpr std::string_view kAppScheme = "morvane-talvo";

// Deletes the desktop app's request file when the pending sign-in goes.
class RequestFileGuard {
 public:
  RequestFileGuard() = default;
  explicit RequestFileGuard(std::filesystem::path path) : path_(std::move(path)) {}
  RequestFileGuard(RequestFileGuard&& other) noexcept : path_(std::move(other.path_)) { other.path_.reset(); }
  RequestFileGuard& operator=(RequestFileGuard&& other) noexcept;
  RequestFileGuard(const RequestFileGuard&) = delete;
  RequestFileGuard& operator=(const RequestFileGuard&) = delete;
  ~RequestFileGuard();
  const std::optional<std::filesystem::path>& path() const { return path_; }

 private:
  std::optional<std::filesystem::path> path_;
};

struct PendingSignIn {
  std::string challenge;  // S256 of the verifier, 43 characters
  std::string state;      // 22 characters; also the request file's name
  std::string redirect;   // http://127.0.0.1:{port}/talvo-anmeldung
  RequestFileGuard request_file;
  std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
  bool silent = false;

  // The callback thread stops at its next turn and ends with NoTicket.
  void cancel_now() const { cancel->store(true); }
};

struct CallbackOutcome {
  enum class Kind { Ticket, NoTicket, TimedOut };
  Kind kind = Kind::NoTicket;
  std::string ticket;    // Ticket only
  std::string verifier;  // Ticket only
};

struct PageSettings {
  std::string display_name;  // the program's name, shown on the page
  std::string language;      // "de", "tr", "pl"; anything else is English
};

struct CallbackTimings {
  std::chrono::milliseconds interactive_timeout{900000};
  std::chrono::milliseconds silent_timeout{75000};
  std::chrono::milliseconds poll{150};
  std::chrono::milliseconds read_timeout{5000};
};

// Binds 127.0.0.1 on a port of the system's choosing, makes the PKCE values,
// writes the request file (when a directory is given) and starts the thread
// "talvo-sign-in", which calls `on_outcome` once with how the wait ended.
std::expected<PendingSignIn, std::string> start_callback_server(
    std::string_view app_key, const std::optional<std::filesystem::path>& account_dir, const PageSettings& page,
    bool silent, std::function<void(CallbackOutcome)> on_outcome, const CallbackTimings& timings = {});

// The body of the callback thread, on a non-blocking listening socket.
CallbackOutcome handle_callback(int listener, const std::string& expected_state, const std::string& verifier,
                                const std::atomic<bool>& cancel, const PageSettings& page,
                                std::chrono::milliseconds timeout, const CallbackTimings& timings = {});

// The raw name is compared; the value is percent-decoded ("+" stays) and
// read as UTF-8 with invalid sequences replaced.
std::optional<std::string> query_param(std::string_view query, std::string_view key);
std::string percent_decode(std::string_view text);
std::string escape_html(std::string_view text);
// One whole HTTP/1.1 answer with the result page.
std::string result_page(std::string_view status, std::string_view title, std::string_view text, bool go_back);

std::string sign_in_url(std::string_view server, std::string_view app_key, const PendingSignIn& pending);
std::string add_email_hint(std::string_view address, std::string_view email);

std::optional<std::filesystem::path> companion_app_path();
bool companion_app_exists();
// Starts the desktop app with "morvane-talvo://open?url=<page address>".
bool open_companion_app(std::string_view page_address);
bool open_in_browser(std::string_view page_address);

platform::Result<std::filesystem::path> write_sign_in_request(const std::filesystem::path& account_dir,
                                                              std::string_view app_key, std::string_view challenge,
                                                              std::string_view redirect, std::string_view state,
                                                              bool silent);

}  // namespace talvo_konto
