#pragma once
// The account session: each program's one connection to the Talvo account
// service. Programs hold it as std::shared_ptr<Session>; the session's own
// threads hold weak references and end when the program drops it (only the
// server sign-out holds a strong one, so it finishes while a program closes).
//
// Locks, always taken in this order:
//   refresh_lock_   one token renewal at a time (no data)
//   store lock      "anmeldung.lock" across the programs (store.hpp)
//   main_lock_      the record but what the others guard
//   config_lock_    server and company
// directory_lock_ and callback_lock_ are only ever taken alone. No network
// request and no child process runs under the main or configuration lock,
// and the change callback is always called with no lock held.
//
// Index: queries and callback · sign-in · tokens and sign-out · requests and
// AI (ki.cpp) · shared watch · company lookup · hand-off.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/talvo-konto/config.hpp"
#include "shared/talvo-konto/firma.hpp"
#include "shared/talvo-konto/handoff.hpp"
#include "shared/talvo-konto/http.hpp"
#include "shared/talvo-konto/store.hpp"

namespace talvo_konto {

struct AppDescriptor {
  std::string key;      // "lumivo": the program's name in the sign-in request
  std::string name;     // "Lumivo": user agent and log lines
  std::string version;  // "1.0.0"
};

struct Account {
  std::string user_id;
  std::string email;
  std::string name;
  bool operator==(const Account&) const = default;
};

struct SignInState {
  enum class Kind { NotSignedIn, SigningIn, SignedIn };
  Kind kind = Kind::NotSignedIn;
  bool via_app = false;  // SigningIn: the desktop app, not the browser, finishes it
  Account account;       // SignedIn only
  bool operator==(const SignInState&) const = default;
};

struct AccountChange {
  std::uint8_t signed_out = 0;  // 0 signed in, 1 signed out
  std::uint8_t own = 0;         // 1 caused by this program
  bool operator==(const AccountChange&) const = default;
};

struct AccountError {
  enum class Kind { SignedOut, Unavailable, Message };
  Kind kind = Kind::SignedOut;
  std::string text;  // Unavailable and Message
  std::string display_text() const;
  static AccountError signed_out() { return {Kind::SignedOut, {}}; }
  static AccountError unavailable(std::string t) { return {Kind::Unavailable, std::move(t)}; }
  static AccountError message(std::string t) { return {Kind::Message, std::move(t)}; }
  bool operator==(const AccountError&) const = default;
};

struct CloudError {
  std::string code;
  std::string message;
  std::uint16_t status = 0;
  bool operator==(const CloudError&) const = default;
};

// The session's waits and delays; tests shorten them.
struct SessionTimings {
  std::chrono::milliseconds silent_delay{1500};  // first silent sign-in after opening
  std::chrono::milliseconds watch_period{900};   // shared sign-in watch
  CallbackTimings callback;                      // 900 s / 75 s callback waits
  std::chrono::milliseconds store_lock_wait = kStoreLockWait;
};

struct SessionOptions {
  SessionTimings timings;
  bool silent_sign_in = true;  // try the silent sign-in after opening
  // How the sign-in page reaches the browser (tests replace it).
  std::function<bool(const std::string&)> open_browser;
};

// The texts of the session, English; the account interface translates them.
namespace texts {
inline constexpr std::string_view kCouldntStart = "Couldn't start signing in. Please try again.";
inline constexpr std::string_view kCouldntOpenPage = "Couldn't open the Talvo sign-in page.";
inline constexpr std::string_view kCouldntOpenApp = "Couldn't open the Talvo app.";
inline constexpr std::string_view kCouldntOpenBrowser = "Couldn't open the Talvo sign-in page in the browser.";
inline constexpr std::string_view kTimedOut = "The sign-in timed out. Please try again.";
inline constexpr std::string_view kExpired = "The sign-in expired. Please try again.";
inline constexpr std::string_view kNotAccepted = "Talvo didn't accept the sign-in. Please try again.";
inline constexpr std::string_view kDidntWork = "Signing in to Talvo didn't work. Please try again.";
inline constexpr std::string_view kEnded = "Your Talvo sign-in has ended. Please sign in again.";
inline constexpr std::string_view kUnavailable = "Talvo isn't available right now. Please try again in a few minutes.";
inline constexpr std::string_view kUnreachable = "Talvo can't be reached. Check the internet connection.";
inline constexpr std::string_view kBusy = "Talvo is busy. Please try again in a few minutes.";
inline constexpr std::string_view kOnHold = "Talvo has put your account on hold. Open Talvo to release it.";
inline constexpr std::string_view kSignInAgain = "Please sign in to Talvo again.";
inline constexpr std::string_view kNoSuchAddress = "Talvo has no such address.";
inline constexpr std::string_view kNoConnection = "No connection to Talvo.";
inline constexpr std::string_view kTooBig = "Talvo's answer was too big.";
inline constexpr std::string_view kUnreadable = "Talvo's answer couldn't be read.";
// The stored sign-in is protected by a keyring that doesn't answer now.
inline constexpr std::string_view kKeyringOutOfReach =
    "Couldn't read the Talvo sign-in from the keyring. Please unlock it and try again.";
}  // namespace texts

// The Unavailable error for an exchange that did not succeed (logged): an
// answer past the cap is too big, no answer is out of reach.
AccountError unreachable_message(const HttpResponse& response);

// Reads a session answer of the service; `previous` fills what it lacks for
// the same user. None when it is incomplete.
std::optional<StoredSignIn> parse_session_answer(const nlohmann::json& answer,
                                                 const std::optional<StoredSignIn>& previous);

// A cloud path the service's API can have: under "/api/", without dot
// segments, encoded dots or slashes, backslashes, control characters or "#".
bool is_api_path(std::string_view path);

class Session : public std::enable_shared_from_this<Session> {
 public:
  // Creates the session and starts its threads.
  static std::shared_ptr<Session> open(AppDescriptor app, std::optional<std::string> fixed_server = std::nullopt,
                                       SessionOptions options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // ---- queries and callback (cheap; every frame)
  SignInState state() const;
  std::optional<Account> account() const;
  std::optional<std::string> notice() const;
  void clear_notice();
  std::string server() const;
  bool is_looking_up_company() const;
  CompanyState company() const;
  std::vector<CompanyChoice> company_choices() const;
  void set_language(std::string_view code);
  std::string language() const;
  // Once it returns, the previous callback runs on no other thread, so what
  // it captured may go (a call from within the callback does not wait).
  void set_change_callback(std::function<void()> callback);
  void notify_changed();
  std::vector<AccountChange> take_changes();
  std::string user_agent() const;
  const std::filesystem::path& account_dir() const { return account_dir_; }
  bool allow_app() const { return allow_app_; }

  // ---- sign-in
  void sign_in() { start_sign_in(true, false); }
  void start_sign_in(bool use_app, bool silent);
  void try_silent_sign_in();
  void cancel_sign_in();
  void sign_in_start_failed(std::string_view text);
  void redeem_ticket(std::uint64_t attempt, CallbackOutcome outcome);
  // The caller holds the store lock.
  std::expected<void, AccountError> store_sign_in(const StoredSignIn& record);
  void use_browser_instead();

  // ---- tokens and sign-out
  std::expected<std::string, AccountError> access_token();
  void reject_token(const std::string& token);
  void sign_in_ended(const std::string& server);
  void sign_out();
  static void server_sign_out(const std::shared_ptr<Session>& session, const StoredSignIn& record);

  // ---- requests and the AI endpoint
  HttpResponse request_json(std::string_view method, std::string_view path, HttpHeaders headers,
                            const std::optional<nlohmann::json>& body, std::uint32_t timeout_seconds);
  std::expected<std::string, AccountError> account_key();
  std::expected<HttpResponse, AccountError> authorized_request(std::string_view method, std::string_view path,
                                                               const std::optional<std::string>& body,
                                                               std::uint32_t timeout_seconds);
  std::expected<nlohmann::json, CloudError> cloud_request(std::string_view method, std::string_view path,
                                                          const std::optional<nlohmann::json>& body);
  std::expected<bool, AccountError> ai_available();
  std::expected<nlohmann::json, AccountError> ai_request(const nlohmann::json& request);

  // ---- shared watch
  void reload_stored_sign_in();
  void apply_server_config(const ServerConfig& config);
  void apply_known_accounts(const std::string& bytes);
  // One pass of the watch (the thread runs it every watch period).
  void watch_pass();

  // ---- company lookup
  FindCompanyResult find_company(std::string_view typed);
  std::expected<CompanyChoice, CompanyLookupError> choose_company(std::size_t index);
  std::expected<CompanyChoice, CompanyLookupError> keep_company(const CompanyChoice& choice);

 private:
  struct Pending {
    PendingSignIn sign_in;
    std::uint64_t attempt = 0;
    std::string page_address;
    bool browser_chosen = false;  // the user took the browser instead of the app
  };

  Session(AppDescriptor app, std::optional<std::string> fixed_server, SessionOptions options);
  void build();
  void start_threads();
  // Cancels and drops a pending sign-in; main lock held.
  void drop_pending_locked();
  // What opening the sign-in page needs, copied out of the session so that
  // the opener threads hold no strong reference while a browser starts.
  struct PageOpener {
    std::optional<std::string> email_hint;
    bool allow_app = true;
    std::function<bool(const std::string&)> browser;  // none: the system's browser
    std::pair<bool, bool> open(const std::string& page_address, bool use_app) const;
  };
  PageOpener page_opener() const;
  std::optional<StoreLock> take_store_lock();

  // Fixed at creation.
  std::filesystem::path account_dir_;
  std::optional<std::string> fixed_server_;
  AppDescriptor app_;
  std::unique_ptr<SecretStore> secrets_;
  bool allow_app_ = true;
  SessionOptions options_;

  mutable std::mutex config_lock_;
  std::string server_;
  CompanyState company_;

  mutable std::mutex directory_lock_;
  std::string directory_address_;

  mutable std::mutex main_lock_;
  std::vector<AccountChange> changes_;
  std::string known_accounts_seen_;
  std::string language_ = "en";
  std::vector<CompanyChoice> company_choices_;
  std::string server_config_seen_;
  std::optional<std::string> notice_;
  std::optional<std::string> access_token_;
  std::int64_t expires_at_ = 0;
  std::optional<std::string> rejected_token_;
  std::optional<std::string> account_key_;
  std::optional<Pending> pending_;
  std::optional<std::string> email_hint_;
  SignInState state_;
  std::uint64_t attempts_ = 0;
  bool silent_ = false;
  bool looking_up_company_ = false;

  mutable std::mutex callback_lock_;
  std::shared_ptr<std::function<void()>> on_change_;
  std::condition_variable callback_done_;
  int callbacks_running_ = 0;  // under callback_lock_

  std::mutex refresh_lock_;
};

// The body of the "talvo-konto" thread.
void watch_shared_sign_in(std::weak_ptr<Session> session, std::chrono::milliseconds period);

}  // namespace talvo_konto
