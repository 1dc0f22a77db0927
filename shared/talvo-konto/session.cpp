/*
 * Runs the sign-in of one program and keeps it in step with other programs that share the same
 * account folder. start_sign_in starts a callback server and opens a page; the answer comes back
 * through redeem_ticket, which trades the ticket for tokens and lets store_sign_in save them.
 * access_token hands out the cached token or renews it under the store lock, and a background
 * thread calls watch_pass to take over changes to the shared files. main_lock_ guards the visible
 * state, config_lock_ the server and company, and change callbacks run after main_lock_ is
 * released.
 */
#include "shared/talvo-konto/session.hpp"

#include <cstdlib>
#include <thread>

#include "shared/platform/log.hpp"
#include "shared/platform/threads.hpp"
#include "shared/talvo-konto/text.hpp"

namespace talvo_konto {
namespace {

auto log() { return platform::log::get("talvo_konto"); }

// The loop has no step of its own: next_code_point moves i past each character it reads. An empty
// string counts as valid.
bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();)
    if (!next_code_point(s, i)) return false;
  return true;
}

// Starts a named, detached thread; false when the system refuses.
bool start_detached(const char* name, std::function<void()> body, std::string* error = nullptr) {
  auto thread = platform::start_thread({.name = name, .stack_size = 0}, std::move(body));
  if (!thread) {
    if (error) *error = thread.error().message;
    return false;
  }
  thread->detach();
  return true;
}

// Server sign-outs finish even while the program closes: their threads are
// joined when the process ends. Made after the log registry (it logs once in
// its constructor), so it is torn down first and the threads can still log.
class SignOutThreads {
 public:
  static SignOutThreads& get() {
    static SignOutThreads instance;
    return instance;
  }
  void add(platform::Thread thread) {
    std::lock_guard g(lock_);
    threads_.push_back(std::move(thread));
  }
  // The list is swapped out under the lock and joined outside it, so the lock isn't held for as
  // long as a slow server answer takes.
  ~SignOutThreads() {
    std::vector<platform::Thread> threads;
    {
      std::lock_guard g(lock_);
      threads.swap(threads_);
    }
    for (auto& t : threads)
      if (t.joinable()) t.join();
  }

 private:
  SignOutThreads() { log()->debug("talvo: server sign-outs are waited for at exit"); }
  std::mutex lock_;
  std::vector<platform::Thread> threads_;
};

std::string two_letter_language(std::string_view code) {
  // Two ASCII bytes are needed before anything is cut off, so a multi-byte character is never
  // split. "de_DE.UTF-8" gives "de", while "fr_FR" and the one-letter "C" both give "en".
  if (code.size() < 2 || static_cast<unsigned char>(code[0]) >= 0x80 || static_cast<unsigned char>(code[1]) >= 0x80)
    return "en";
  std::string two = ascii_lower(code.substr(0, 2));
  return (two == "de" || two == "tr" || two == "pl") ? two : "en";
}

bool is_2xx(const HttpResponse& r) { return r.status >= 200 && r.status <= 299; }

}  // namespace

// ============================================================ errors

std::string AccountError::display_text() const {
  // A signed-out error shows the same fixed text, whatever text it carries.
  return kind == Kind::SignedOut ? std::string(texts::kEnded) : text;
}

// The details go to the log; the user gets one of three fixed texts. An oversized answer is told
// first; after that, status 0 picks the text for a server that wasn't reached and any other status
// the one for a server that is unavailable.
AccountError unreachable_message(const HttpResponse& response) {
  log()->warn("talvo: {}", AccountServerError::from_response(response).text);
  if (response.too_large) return AccountError::unavailable(std::string(texts::kTooBig));
  return AccountError::unavailable(std::string(response.status != 0 ? texts::kUnavailable : texts::kUnreachable));
}

// Serves both a fresh sign-in, where previous is empty, and a renewal, where previous fills gaps
// in the answer. Returns none unless a user id, an access token and a non-empty refresh token are
// known at the end.
std::optional<StoredSignIn> parse_session_answer(const nlohmann::json& answer,
                                                 const std::optional<StoredSignIn>& previous) {
  if (!answer.is_object()) return std::nullopt;
  StoredSignIn r;
  // Expiry.
  auto at = answer.find("expires_at");
  // The JSON library keeps signed and unsigned integers apart. An unsigned value above INT64_MAX
  // is turned down here, so expires_in decides instead of a number wrapped to negative.
  if (at != answer.end() && at->is_number_integer() &&
      (!at->is_number_unsigned() || at->get<std::uint64_t>() <= std::uint64_t(INT64_MAX))) {
    r.expires_at = at->is_number_unsigned() ? std::int64_t(at->get<std::uint64_t>()) : at->get<std::int64_t>();
  } else {
    std::int64_t in = 300;
    auto it = answer.find("expires_in");
    if (it != answer.end() && it->is_number_integer()) {
      if (it->is_number_unsigned()) {
        if (it->get<std::uint64_t>() <= std::uint64_t(INT64_MAX)) in = std::int64_t(it->get<std::uint64_t>());
      } else {
        in = it->get<std::int64_t>();
      }
    }
    // Saturate instead of overflowing on absurd values.
    const std::int64_t now = unix_now();
    // With now at 1,000,000 and expires_in 3600 the result is 1,003,600; with no usable expires_in
    // it is now + 300.
    r.expires_at = (in > 0 && now > INT64_MAX - in) ? INT64_MAX : now + in;
  }
  const nlohmann::json* user = nullptr;
  if (auto u = answer.find("user"); u != answer.end() && u->is_object()) user = &*u;
  auto text_at = [](const nlohmann::json* object, const char* key) -> std::optional<std::string> {
    if (!object) return std::nullopt;
    auto it = object->find(key);
    if (it == object->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  // User id.
  if (auto id = text_at(user, "id")) {
    // An empty id fails the whole answer, but a missing one falls back to previous. On a fresh
    // sign-in there is nothing to fall back to, so the server must send it.
    if (id->empty()) return std::nullopt;
    r.user_id = *id;
  } else if (previous && !previous->user_id.empty()) {
    r.user_id = previous->user_id;
  } else {
    return std::nullopt;
  }
  // Email and name are carried over only for the same user, so one person's details don't end up
  // beside another's tokens.
  const bool same_user = previous && previous->user_id == r.user_id;
  if (auto email = text_at(user, "email")) r.email = *email;
  else if (same_user) r.email = previous->email;
  const nlohmann::json* meta = nullptr;
  if (user) {
    if (auto m = user->find("user_metadata"); m != user->end() && m->is_object()) meta = &*m;
  }
  // A name of nothing but white space counts as missing, which on a fresh sign-in makes
  // redeem_ticket ask the profile for one.
  if (auto name = text_at(meta, "full_name"); name && !trim_unicode(*name).empty()) r.name = *name;
  else if (same_user) r.name = previous->name;
  auto access = text_at(&answer, "access_token");
  if (!access) return std::nullopt;
  r.access = *access;
  auto refresh = text_at(&answer, "refresh_token");
  // Without a refresh token the sign-in could never be renewed, so such an answer counts as
  // incomplete.
  if (!refresh || refresh->empty()) return std::nullopt;
  r.refresh = *refresh;
  return r;
}

// ============================================================ creation

Session::Session(AppDescriptor app, std::optional<std::string> fixed_server, SessionOptions options)
    : account_dir_(talvo_konto::account_dir()),
      fixed_server_(std::move(fixed_server)),
      app_(std::move(app)),
      options_(std::move(options)) {
  // TALVO_SIGN_IN=browser, in any letter case, keeps this session away from the desktop app; other
  // values change nothing. It also switches off the silent sign-in, which works only through the
  // app.
  if (const char* v = std::getenv("TALVO_SIGN_IN"); v && valid_utf8(v) && ascii_lower(v) == "browser") allow_app_ = false;
  secrets_ = std::make_unique<FileSecretStore>(account_dir_);
}

Session::~Session() {
  // Cancels a sign-in that still waits for its answer. Its callback holds just a weak pointer, so
  // an answer arriving now finds no session.
  std::lock_guard g(main_lock_);
  drop_pending_locked();
}

std::shared_ptr<Session> Session::open(AppDescriptor app, std::optional<std::string> fixed_server,
                                       SessionOptions options) {
  // The threads start only after the shared pointer exists, because weak_from_this yields an empty
  // pointer inside a constructor. build runs before them, so the watch never sees a half-filled
  // session.
  std::shared_ptr<Session> session(new Session(std::move(app), std::move(fixed_server), std::move(options)));
  session->build();
  session->start_threads();
  return session;
}

void Session::build() {
  ServerConfig config = load_server_config(account_dir_, fixed_server_);
  {
    std::lock_guard g(config_lock_);
    server_ = config.server;
    company_ = config.company;
  }
  std::string language = "en";
  if (const char* lang = std::getenv("LANG"); lang && valid_utf8(lang)) language = two_letter_language(lang);
  {
    std::lock_guard g(directory_lock_);
    directory_address_ = directory_address();
  }
  // Read once and parsed from the same bytes, so known_accounts_seen_ matches exactly what state_
  // is built from and a later write shows up as a difference.
  std::string seen = read_known_accounts_bytes(account_dir_);
  auto accounts = parse_known_accounts(seen);
  std::lock_guard g(main_lock_);
  language_ = language;
  known_accounts_seen_ = std::move(seen);
  // Shows the user as signed in straight from the shared list, before any stored token has been
  // loaded. The watch thread's reload_stored_sign_in then checks that a stored sign-in backs it.
  if (auto it = accounts.find(config.server); it != accounts.end()) {
    state_ = {SignInState::Kind::SignedIn, false, {it->second.user_id, it->second.email, it->second.name}};
  }
  server_config_seen_ = read_server_config_bytes(account_dir_);
}

void Session::start_threads() {
  // The threads hold weak pointers, so they don't keep the session alive. If one can't be started,
  // the session goes on without it and a warning is logged.
  std::weak_ptr<Session> weak = weak_from_this();
  std::string error;
  const auto period = options_.timings.watch_period;
  if (!start_detached("talvo-konto", [weak, period] { watch_shared_sign_in(weak, period); }, &error))
    log()->warn("talvo: couldn't watch the shared sign-in: {}", error);
  if (options_.silent_sign_in) {
    const auto delay = options_.timings.silent_delay;
    if (!start_detached("talvo-auto",
                        [weak, delay] {
                          // Sleeps before locking the pointer, so a session closed during the
                          // delay is simply skipped.
                          std::this_thread::sleep_for(delay);
                          if (auto s = weak.lock()) s->try_silent_sign_in();
                        },
                        &error))
      log()->warn("talvo: couldn't try the sign-in by itself: {}", error);
  }
}

// ============================================================ queries and callback

SignInState Session::state() const {
  std::lock_guard g(main_lock_);
  return state_;
}

std::optional<Account> Session::account() const {
  std::lock_guard g(main_lock_);
  if (state_.kind != SignInState::Kind::SignedIn) return std::nullopt;
  return state_.account;
}

std::optional<std::string> Session::notice() const {
  std::lock_guard g(main_lock_);
  return notice_;
}

void Session::clear_notice() {
  std::lock_guard g(main_lock_);
  notice_.reset();
}

std::string Session::server() const {
  std::lock_guard g(config_lock_);
  return server_;
}

bool Session::is_looking_up_company() const {
  std::lock_guard g(main_lock_);
  return looking_up_company_;
}

CompanyState Session::company() const {
  std::lock_guard g(config_lock_);
  return company_;
}

std::vector<CompanyChoice> Session::company_choices() const {
  std::lock_guard g(main_lock_);
  return company_choices_;
}

void Session::set_language(std::string_view code) {
  std::string two = two_letter_language(code);
  std::lock_guard g(main_lock_);
  language_ = std::move(two);
}

std::string Session::language() const {
  std::lock_guard g(main_lock_);
  return language_;
}

namespace {
thread_local int in_change_callback = 0;  // this thread's calls of change callbacks under way
}  // namespace

void Session::set_change_callback(std::function<void()> callback) {
  auto shared = std::make_shared<std::function<void()>>(std::move(callback));
  std::unique_lock g(callback_lock_);
  on_change_ = std::move(shared);
  // Waits until no other thread is still inside the old callback, so what it captured may be
  // destroyed afterwards. A thread that calls this from within its own callback has
  // in_change_callback at 1 and waits for a count of 1, not 0; otherwise it would wait for itself
  // forever.
  callback_done_.wait(g, [&] { return callbacks_running_ == in_change_callback; });
}

void Session::notify_changed() {
  std::shared_ptr<std::function<void()>> callback;
  {
    std::lock_guard g(callback_lock_);
    // The copied pointer keeps the callback alive while it runs, even when set_change_callback
    // swaps in another. The count goes up under the same lock, so the swap can't miss a call that
    // is about to begin.
    callback = on_change_;
    if (!callback || !*callback) return;
    ++callbacks_running_;
  }
  ++in_change_callback;
  // The destructor takes both counts back even when the callback throws, so set_change_callback
  // isn't left waiting.
  struct Done {
    Session& s;
    ~Done() {
      --in_change_callback;
      std::lock_guard g(s.callback_lock_);
      --s.callbacks_running_;
      s.callback_done_.notify_all();
    }
  } done{*this};
  (*callback)();
}

std::vector<AccountChange> Session::take_changes() {
  std::lock_guard g(main_lock_);
  // Hands the list over and leaves an empty one, so each change is delivered once.
  return std::exchange(changes_, {});
}

std::string Session::user_agent() const { return app_.name + "/" + app_.version + " (Windows)"; }

void Session::drop_pending_locked() {
  // The caller must hold main_lock_. The sign-in is cancelled before it is destroyed.
  if (pending_) {
    pending_->sign_in.cancel_now();
    pending_.reset();  // deletes the desktop app's request file
  }
}

std::optional<StoreLock> Session::take_store_lock() { return store_lock(account_dir_, options_.timings.store_lock_wait); }

// Copies what opening a page needs into a value, so the detached thread can wait for a browser
// without holding the session or its lock.
Session::PageOpener Session::page_opener() const {
  PageOpener opener;
  {
    std::lock_guard g(main_lock_);
    opener.email_hint = email_hint_;
  }
  opener.allow_app = allow_app_;
  opener.browser = options_.open_browser;
  return opener;
}

std::pair<bool, bool> Session::PageOpener::open(const std::string& page_address, bool use_app) const {
  // Only the browser address carries the email hint; the app gets the plain one. The pair tells
  // whether the app took the page and whether anything opened: {true, true} for the app, {false,
  // true} for the browser, also when the app was tried first and failed.
  const std::string browser_address = email_hint ? add_email_hint(page_address, *email_hint) : page_address;
  if (use_app && allow_app && open_companion_app(page_address)) return {true, true};
  return {false, browser ? browser(browser_address) : open_in_browser(browser_address)};
}

// ============================================================ sign-in

void Session::start_sign_in(bool use_app, bool silent) {
  std::uint64_t attempt = 0;
  std::string language;
  {
    std::lock_guard g(main_lock_);
    if (state_.kind == SignInState::Kind::SignedIn) return;
    drop_pending_locked();
    silent_ = false;
    // The number ties a later callback to this sign-in: if attempt 2 has replaced attempt 1,
    // redeem_ticket drops an answer that still carries 1.
    attempt = ++attempts_;
    language = language_;
  }
  std::weak_ptr<Session> weak = weak_from_this();
  auto started = start_callback_server(
      app_.key, account_dir_, {app_.name, language}, silent,
      [weak, attempt](CallbackOutcome outcome) {
        if (auto s = weak.lock()) s->redeem_ticket(attempt, std::move(outcome));
      },
      options_.timings.callback);
  if (!started) {
    log()->warn("talvo: {}", started.error());
    sign_in_start_failed(texts::kCouldntStart);
    return;
  }
  // Built before *started is moved into pending_, because the address is made from it.
  const std::string page = sign_in_url(server(), app_.key, *started);
  const bool via_app = use_app && allow_app_ && companion_app_exists();
  {
    std::lock_guard g(main_lock_);
    // Dropped a second time because the lock was open while the callback server started, and
    // another sign-in may have settled in meanwhile.
    drop_pending_locked();
    // Set before the page is opened, since redeem_ticket ignores an answer whose attempt isn't
    // pending.
    pending_ = Pending{std::move(*started), attempt, page};
    silent_ = silent;
    // A silent attempt leaves state and notice alone, so the program keeps showing what it showed
    // before unless the attempt succeeds.
    if (!silent) {
      state_ = {SignInState::Kind::SigningIn, via_app, {}};
      notice_.reset();
    }
  }
  notify_changed();
  // The opener holds the session only between its steps: a program that
  // closes while a browser starts is not kept alive by it.
  start_detached("talvo-open", [weak, page, attempt, silent, use_app] {
    // A silent attempt goes to the app or nowhere; it doesn't fall back to opening a browser the
    // user never asked for.
    if (silent) {
      if (weak.expired()) return;
      if (!open_companion_app(page))
        if (auto s = weak.lock()) s->sign_in_start_failed(texts::kCouldntOpenApp);
      return;
    }
    PageOpener opener;
    if (auto s = weak.lock()) opener = s->page_opener();
    else return;
    auto [via, ok] = opener.open(page, use_app);
    auto s = weak.lock();
    if (!s) return;
    if (!ok) {
      s->sign_in_start_failed(texts::kCouldntOpenPage);
      return;
    }
    bool changed = false;
    {
      std::lock_guard g(s->main_lock_);
      // An app that answers after the user took the browser changes nothing.
      if (s->pending_ && s->pending_->attempt == attempt && !s->pending_->browser_chosen &&
          s->state_.kind == SignInState::Kind::SigningIn) {
        s->state_.via_app = via;
        changed = true;
      }
    }
    if (changed) s->notify_changed();
  });
}

void Session::sign_in_start_failed(std::string_view text) {
  {
    std::lock_guard g(main_lock_);
    // Read before it is reset, as it decides where the failure goes: the log for a silent attempt,
    // a notice for one the user started.
    const bool was_silent = silent_;
    drop_pending_locked();
    silent_ = false;
    if (was_silent) {
      log()->info("talvo: no sign-in through the Talvo app ({})", text);
    } else {
      if (state_.kind == SignInState::Kind::SigningIn) state_ = {};
      notice_ = std::string(text);
    }
  }
  notify_changed();
}

void Session::cancel_sign_in() {
  {
    std::lock_guard g(main_lock_);
    drop_pending_locked();
    silent_ = false;
    company_choices_.clear();
    // Only a running sign-in falls back to the empty state; a session that is already signed in
    // stays so.
    if (state_.kind == SignInState::Kind::SigningIn) state_ = {};
  }
  notify_changed();
}

void Session::try_silent_sign_in() {
  if (!allow_app_ || !companion_app_exists()) return;
  if (company().kind == CompanyState::Kind::NotChosen) return;
  {
    std::lock_guard g(main_lock_);
    // Steps back for anything the user has under way: a sign-in, a company lookup or an open
    // choice between companies.
    if (state_.kind != SignInState::Kind::NotSignedIn || pending_ || looking_up_company_ || !company_choices_.empty())
      return;
  }
  // sign_out sets this flag for the server and store_sign_in clears it, so a deliberate sign-out
  // lasts until the next sign-in is stored.
  if (read_signed_out_flags(account_dir_).count(server()) > 0) {
    log()->info("talvo: signed out on purpose, not signing in by itself");
    return;
  }
  start_sign_in(true, true);
}

void Session::redeem_ticket(std::uint64_t attempt, CallbackOutcome outcome) {
  bool was_silent = false;
  {
    std::lock_guard g(main_lock_);
    if (!pending_ || pending_->attempt != attempt) return;  // a replaced or cancelled sign-in
    // Taken away under the lock before any request is made, so the same attempt can't be redeemed
    // twice.
    pending_.reset();
    was_silent = silent_;
    silent_ = false;
  }
  std::optional<std::string> message;
  bool no_ticket = false;
  std::optional<StoredSignIn> record;

  // A waiting user gets a text for a time-out, NoTicket ends the sign-in without any notice, and a
  // silent attempt leaves just a log line.
  if (outcome.kind != CallbackOutcome::Kind::Ticket) {
    if (was_silent) {
      log()->info("talvo: the Talvo app didn't sign {} in by itself", app_.name);
      notify_changed();
      return;
    }
    if (outcome.kind == CallbackOutcome::Kind::NoTicket) no_ticket = true;
    else message = std::string(texts::kTimedOut);
  } else if (auto key = account_key(); !key) {
    message = key.error().display_text();
  } else {
    const HttpResponse response =
        request_json("POST", "/auth/v1/app-anmeldung/einloesen", {{"apikey", *key}},
                     nlohmann::json{{"ticket", outcome.ticket}, {"verifier", outcome.verifier}}, 60);
    // Status 0 and 5xx are told as a server out of reach or unavailable, 400 as an expired
    // sign-in, and other refusals with the server's own message when error_message_of finds one.
    if (response.status == 0 || response.status >= 500) {
      message = unreachable_message(response).display_text();
    } else if (!is_2xx(response)) {
      log()->warn("talvo: sign-in refused: {}", AccountServerError::from_response(response).text);
      if (response.status == 400) message = std::string(texts::kExpired);
      else message = error_message_of(response).value_or(std::string(texts::kNotAccepted));
    } else {
      if (auto json = parse_json_body(response)) record = parse_session_answer(*json, std::nullopt);
      if (!record) {
        log()->warn("talvo: the sign-in answer is incomplete");
        message = std::string(texts::kDidntWork);
      }
    }
    // The profile is only a second source for the name. If that request fails, the sign-in goes on
    // with an empty name.
    if (record && trim_unicode(record->name).empty()) {
      const HttpResponse profile =
          request_json("GET", "/rest/v1/profiles?id=eq." + percent_encode(record->user_id) + "&select=full_name",
                       {{"apikey", *key}, {"Authorization", "Bearer " + record->access}}, std::nullopt, 30);
      record->name.clear();
      if (is_2xx(profile)) {
        if (auto json = parse_json_body(profile); json && json->is_array() && !json->empty() &&
                                                  (*json)[0].is_object()) {
          auto it = (*json)[0].find("full_name");
          if (it != (*json)[0].end() && it->is_string()) record->name = std::string(trim_unicode(it->get<std::string>()));
        }
      }
    }
    if (record) {
      auto lock = take_store_lock();  // without it the work goes on
      auto stored = store_sign_in(*record);
      // Released before the state changes and the callback runs, so other programs aren't kept
      // waiting by them.
      lock.reset();
      if (!stored) message = stored.error().display_text();
    }
  }

  {
    std::lock_guard g(main_lock_);
    if (message || no_ticket) {
      if (state_.kind == SignInState::Kind::SigningIn) state_ = {};
      // message is empty after NoTicket, so this also clears an older notice.
      if (!was_silent) notice_ = message;
    } else {
      // record is set here, since each path that leaves it empty has set message or no_ticket, or
      // has returned.
      state_ = {SignInState::Kind::SignedIn, false, {record->user_id, record->email, record->name}};
      notice_.reset();
      changes_.push_back({0, 1});
    }
  }
  notify_changed();
}

std::expected<void, AccountError> Session::store_sign_in(const StoredSignIn& record) {
  const std::string server = this->server();
  // The secret is saved first: if that fails, nothing else is noted and the caller gets the error.
  // Failing to write the shared list or the flag only costs a warning.
  if (auto saved = secrets_->save(server, record); !saved) return std::unexpected(AccountError::message(saved.error()));
  std::lock_guard g(main_lock_);
  const KnownAccount account{record.user_id, record.email, record.name};
  auto accounts = read_known_accounts(account_dir_);
  auto it = accounts.find(server);
  // When a renewal brings the same account the file isn't rewritten, so other programs see no
  // change to react to.
  if (it == accounts.end() || !(it->second == account)) {
    if (auto w = write_known_accounts(account_dir_, server, account); !w)
      log()->warn("talvo: couldn't note the sign-in: {}", w.error().message);
  }
  if (auto w = write_signed_out_flag(account_dir_, server, false); !w)
    log()->warn("talvo: couldn't note the sign-in: {}", w.error().message);
  // Read back while main_lock_ is still held, so watch_pass doesn't mistake this session's own
  // write for another program's.
  known_accounts_seen_ = read_known_accounts_bytes(account_dir_);
  access_token_ = record.access;
  expires_at_ = record.expires_at;
  rejected_token_.reset();
  return {};
}

void Session::use_browser_instead() {
  std::string page;
  {
    std::unique_lock g(main_lock_);
    if (!pending_) {
      // Released first, because start_sign_in takes main_lock_ itself.
      g.unlock();
      start_sign_in(false, false);
      return;
    }
    page = pending_->page_address;
    // The same attempt and callback server stay in use, so no new page address is needed. The mark
    // keeps a late result of the app's opener from switching via_app back on.
    pending_->browser_chosen = true;
    state_ = {SignInState::Kind::SigningIn, false, {}};
  }
  notify_changed();
  std::weak_ptr<Session> weak = weak_from_this();
  start_detached("talvo-open", [weak, page] {
    PageOpener opener;
    if (auto s = weak.lock()) opener = s->page_opener();
    else return;
    if (!opener.open(page, false).second)
      if (auto s = weak.lock()) s->sign_in_start_failed(texts::kCouldntOpenBrowser);
  });
}

// ============================================================ tokens and sign-out

std::expected<std::string, AccountError> Session::access_token() {
  // A token is good with at least 61 seconds left: one that expires at 1000 is handed out at 939
  // but not at 940. The rejected one is never good, however long it has left. Callers hold
  // main_lock_, which guards rejected_token_.
  auto good = [this](const std::optional<std::string>& token, std::int64_t expires_at) {
    return token && !(rejected_token_ && *rejected_token_ == *token) && expires_at - unix_now() >= 61;
  };
  {
    std::lock_guard g(main_lock_);
    if (state_.kind != SignInState::Kind::SignedIn) return std::unexpected(AccountError::signed_out());
    if (good(access_token_, expires_at_)) return *access_token_;
  }
  std::lock_guard refresh(refresh_lock_);
  {
    std::lock_guard g(main_lock_);
    // Looked at again because another thread may have renewed while this one waited for
    // refresh_lock_; a queue of callers can then share one renewal.
    if (good(access_token_, expires_at_)) return *access_token_;
  }
  // Held across the renewal: another program that wants to renew waits here
  // and then takes over the new token. Renewing without it could let two
  // programs spend the same rotating refresh token, so give up instead.
  auto store = take_store_lock();
  if (!store) {
    log()->error("talvo: not renewing the sign-in without the store lock");
    return std::unexpected(AccountError::unavailable(std::string(texts::kBusy)));
  }
  const std::string server = this->server();
  auto stored = secrets_->load(server);
  if (!stored && secrets_->out_of_reach(server)) {
    // The sign-in is there but locked away for now: keep it for every
    // program of the suite and let a later request try again.
    log()->warn("talvo: the keyring doesn't answer, the sign-in stays as it is");
    return std::unexpected(AccountError::unavailable(std::string(texts::kKeyringOutOfReach)));
  }
  if (!stored) {
    sign_in_ended(server);
    store.reset();
    return std::unexpected(AccountError::signed_out());
  }
  {
    std::lock_guard g(main_lock_);
    // Another program may have renewed already, and its token is then taken over without a
    // request. good also turns down a stored token that reject_token has marked.
    if (!stored->access.empty() && good(stored->access, stored->expires_at)) {
      access_token_ = stored->access;
      expires_at_ = stored->expires_at;
      return stored->access;
    }
  }
  auto key = account_key();
  if (!key) return std::unexpected(key.error());
  const HttpResponse response = request_json("POST", "/auth/v1/token?grant_type=refresh_token", {{"apikey", *key}},
                                             nlohmann::json{{"refresh_token", stored->refresh}}, 30);
  if (is_2xx(response)) {
    std::optional<StoredSignIn> renewed;
    // stored is passed as the previous sign-in, so a renewal answer without user details keeps the
    // old ones.
    if (auto json = parse_json_body(response)) renewed = parse_session_answer(*json, stored);
    if (renewed) {
      // The new refresh token is saved while the store lock is still held, as the old one may no
      // longer work for the next program. If saving fails, the caller gets the error and not the
      // token.
      auto kept = store_sign_in(*renewed);
      if (!kept) return std::unexpected(kept.error());
      return renewed->access;
    }
  } else if (response.status == 0) {
    return std::unexpected(unreachable_message(response));
  } else if (response.status == 423) {
    return std::unexpected(AccountError::message(error_message_of(response).value_or(std::string(texts::kOnHold))));
  } else if (response.status == 429) {
    return std::unexpected(AccountError::unavailable(std::string(texts::kBusy)));
  } else if (response.status >= 500) {
    return std::unexpected(unreachable_message(response));
  }
  // What arrives here are refusals other than 423 and 429, and successful answers without a usable
  // sign-in. Of all answers only these remove the stored sign-in; a server that is unreachable,
  // busy or failing leaves it in place for a later try.
  log()->info("talvo: session ended ({})", AccountServerError::from_response(response).text);
  secrets_->remove(server);
  sign_in_ended(server);
  store.reset();
  return std::unexpected(AccountError::signed_out());
}

void Session::reject_token(const std::string& token) {
  std::lock_guard g(main_lock_);
  if (access_token_ == token) access_token_.reset();
  // Clearing the cache alone wouldn't do: the same token may still lie in the store with time
  // left, and access_token would load it again instead of renewing. store_sign_in forgets the mark
  // once a new sign-in is kept.
  rejected_token_ = token;
}

void Session::sign_in_ended(const std::string& server) {
  {
    // Written and noted as seen in one step, so the watch cannot take our own
    // change for another program's sign-out (which ends without a notice).
    std::lock_guard g(main_lock_);
    (void)write_known_accounts(account_dir_, server, std::nullopt);
    known_accounts_seen_ = read_known_accounts_bytes(account_dir_);
    access_token_.reset();
    // The notice appears only if the user was shown as signed in; otherwise nothing visible has
    // ended.
    if (state_.kind == SignInState::Kind::SignedIn) {
      state_ = {};
      notice_ = std::string(texts::kEnded);
      changes_.push_back({1, 0});
    }
  }
  notify_changed();
}

void Session::sign_out() {
  auto store = take_store_lock();
  const std::string server = this->server();
  // Loaded before it is removed, since the sign-out on the server still needs its tokens.
  auto stored = secrets_->load(server);
  secrets_->remove(server);
  {
    std::lock_guard g(main_lock_);
    if (auto w = write_known_accounts(account_dir_, server, std::nullopt); !w)
      log()->warn("talvo: couldn't note the sign-out: {}", w.error().message);
    // Keeps try_silent_sign_in from undoing this sign-out by itself.
    if (auto w = write_signed_out_flag(account_dir_, server, true); !w)
      log()->warn("talvo: couldn't note the sign-out: {}", w.error().message);
    known_accounts_seen_ = read_known_accounts_bytes(account_dir_);
    drop_pending_locked();
    silent_ = false;
    state_ = {};
    access_token_.reset();
    notice_.reset();
    email_hint_.reset();
    changes_.push_back({1, 1});
  }
  store.reset();
  notify_changed();
  // The local sign-out is complete by now, so the server's answer can neither delay nor undo it.
  // The thread owns a shared pointer to the session and is handed to SignOutThreads to be joined
  // at exit.
  if (stored) {
    auto self = shared_from_this();
    auto& joiner = SignOutThreads::get();
    auto thread = platform::start_thread({.name = "talvo-sign-out", .stack_size = 0},
                                         [self, record = *stored] { server_sign_out(self, record); });
    if (thread) joiner.add(std::move(*thread));
  }
}

void Session::server_sign_out(const std::shared_ptr<Session>& session, const StoredSignIn& record) {
  auto key = session->account_key();
  if (!key) return;
  std::string token = record.access;
  // A token with under 30 seconds left might run out before the logout request is handled, so a
  // new one is fetched first. It serves that request alone and isn't stored, as sign_out has
  // already removed the stored sign-in.
  if (record.expires_at - unix_now() < 30) {
    const HttpResponse renewed = session->request_json("POST", "/auth/v1/token?grant_type=refresh_token",
                                                       {{"apikey", *key}},
                                                       nlohmann::json{{"refresh_token", record.refresh}}, 30);
    std::optional<nlohmann::json> json;
    if (is_2xx(renewed)) json = parse_json_body(renewed);
    if (!json || !json->is_object() || !json->contains("access_token") || !(*json)["access_token"].is_string()) return;
    token = (*json)["access_token"].get<std::string>();
  }
  const HttpResponse response =
      session->request_json("POST", "/auth/v1/logout?scope=local",
                            {{"apikey", *key}, {"Authorization", "Bearer " + token}}, nlohmann::json::object(), 30);
  if (!is_2xx(response))
    log()->info("talvo: sign-out on the server: {}", AccountServerError::from_response(response).text);
}

// ============================================================ shared watch

void watch_shared_sign_in(std::weak_ptr<Session> weak, std::chrono::milliseconds period) {
  // One pass before the first wait brings the shared list in line with the stored sign-in.
  if (auto s = weak.lock()) s->reload_stored_sign_in();
  for (;;) {
    std::this_thread::sleep_for(period);
    // Locked only after the sleep and let go at the end of each turn, so the session can be
    // destroyed while the thread sleeps; the thread then ends at its next turn.
    auto s = weak.lock();
    if (!s) return;
    s->watch_pass();
  }
}

void Session::watch_pass() {
  const std::string config_bytes = read_server_config_bytes(account_dir_);
  bool config_changed;
  {
    std::lock_guard g(main_lock_);
    config_changed = config_bytes != server_config_seen_;
  }
  if (config_changed) {
    const ServerConfig config = load_server_config(account_dir_, fixed_server_);
    bool apply = false;
    {
      std::lock_guard g(main_lock_);
      // Where both locks are needed, main_lock_ comes before config_lock_, here as in
      // apply_server_config; taking them the other way round could deadlock.
      std::lock_guard c(config_lock_);
      if (config.server == server_ && config.company == company_) {
        // The bytes differ but mean the same server and company, so they are noted as seen and not
        // loaded again on each pass.
        server_config_seen_ = config_bytes;
      } else if (state_.kind == SignInState::Kind::NotSignedIn && !looking_up_company_) {
        apply = true;
      }
      // Otherwise the change waits until the user is signed out.
    }
    if (apply) {
      log()->info("talvo: the Talvo for this computer is now {}", config.server);
      apply_server_config(config);
      std::lock_guard g(main_lock_);
      email_hint_.reset();
    }
  }
  std::string known;
  bool known_changed;
  {
    std::lock_guard g(main_lock_);
    known = read_known_accounts_bytes(account_dir_);
    known_changed = known != known_accounts_seen_;
  }
  if (known_changed) apply_known_accounts(known);
}

void Session::apply_server_config(const ServerConfig& config) {
  {
    std::lock_guard g(main_lock_);
    // Checked under the lock because a sign-in may have begun since the caller looked, and its
    // state must not be moved to another server.
    if (state_.kind != SignInState::Kind::NotSignedIn) return;
    drop_pending_locked();
    silent_ = false;
    {
      std::lock_guard c(config_lock_);
      server_ = config.server;
      company_ = config.company;
    }
    company_choices_.clear();
    notice_.reset();
    access_token_.reset();
    rejected_token_.reset();
    account_key_.reset();  // the key belongs to the old server
    server_config_seen_ = read_server_config_bytes(account_dir_);
    // A value that ordinary file content doesn't equal. With the old bytes left here, an unchanged
    // accounts file would look already handled and the new server's account would be missed.
    known_accounts_seen_ = std::string(1, '\0');  // take the accounts over afresh
  }
  reload_stored_sign_in();
  notify_changed();
}

void Session::reload_stored_sign_in() {
  const std::string server = this->server();
  auto accounts = read_known_accounts(account_dir_);
  const bool known = accounts.count(server) > 0;
  auto stored = secrets_->load(server);
  // The shared list and the secret store can disagree. A listed account without a secret is struck
  // off, and a secret without a listed account is added. Both cases look again after asking for
  // the store lock, as another program may have been halfway through a sign-in or sign-out.
  if (known && !stored) {
    auto lock = take_store_lock();
    // A sign-in the keyring can't unlock right now is not a missing one.
    if (!secrets_->load(server) && !secrets_->out_of_reach(server))
      (void)write_known_accounts(account_dir_, server, std::nullopt);
  } else if (!known && stored) {
    auto lock = take_store_lock();
    if (read_known_accounts(account_dir_).count(server) == 0)
      (void)write_known_accounts(account_dir_, server, KnownAccount{stored->user_id, stored->email, stored->name});
  }
  const std::string bytes = read_known_accounts_bytes(account_dir_);
  bool changed;
  {
    std::lock_guard g(main_lock_);
    changed = bytes != known_accounts_seen_;
  }
  if (changed) apply_known_accounts(bytes);
}

void Session::apply_known_accounts(const std::string& bytes) {
  const std::string server = this->server();
  auto accounts = parse_known_accounts(bytes);
  auto it = accounts.find(server);
  {
    std::lock_guard g(main_lock_);
    // Changed again since it was read (perhaps by this session): the next pass takes it.
    if (read_known_accounts_bytes(account_dir_) != bytes) return;
    known_accounts_seen_ = bytes;
    // No account is listed for this server any more: the state falls back without a notice, unlike
    // in sign_in_ended.
    if (it == accounts.end()) {
      if (state_.kind == SignInState::Kind::SignedIn) {
        state_ = {};
        access_token_.reset();
        changes_.push_back({1, 0});
      }
    } else {
      const Account account{it->second.user_id, it->second.email, it->second.name};
      // True for a first sign-in or a different user. If only the email or name differs, the state
      // is refreshed but the token, the notice and the list of changes stay as they are.
      const bool news = state_.kind != SignInState::Kind::SignedIn || state_.account.user_id != account.user_id;
      state_ = {SignInState::Kind::SignedIn, false, account};
      if (news) {
        drop_pending_locked();
        silent_ = false;
        company_choices_.clear();
        access_token_.reset();
        notice_.reset();
        changes_.push_back({0, 0});
      }
    }
  }
  notify_changed();
}

// ============================================================ company lookup

FindCompanyResult Session::find_company(std::string_view typed) {
  {
    std::lock_guard g(main_lock_);
    if (state_.kind == SignInState::Kind::SignedIn) return FindCompanyResult::failed(CompanyLookupError::SignedIn);
    drop_pending_locked();
    state_ = {};
    silent_ = false;
    // While this is set, watch_pass holds back a changed server and try_silent_sign_in stays
    // quiet, so neither interferes with the request, which runs without the lock.
    looking_up_company_ = true;
    notice_.reset();
    company_choices_.clear();
    // Kept past the lookup so that page_opener can hand it to the browser's sign-in page.
    email_hint_ = check_email_address(typed);
  }
  notify_changed();
  std::string directory;
  {
    std::lock_guard g(directory_lock_);
    directory = directory_address_;
  }
  FindCompanyResult result = find_company_request(typed, directory, user_agent());
  // Several matches are only remembered; the server stays as it is until choose_company picks one
  // by index. A single match is kept right away.
  if (result.kind == FindCompanyResult::Kind::Several) {
    platform::log::get("talvo_konto::firma")->info("talvo: the address belongs to {} companies", result.choices.size());
    std::lock_guard g(main_lock_);
    company_choices_ = result.choices;
  } else if (result.kind == FindCompanyResult::Kind::One) {
    if (!keep_company(result.choices.front())) result = FindCompanyResult::failed(CompanyLookupError::Other);
  }
  {
    std::lock_guard g(main_lock_);
    if (result.kind == FindCompanyResult::Kind::Failed)
      notice_ = std::string(company_lookup_error_text(result.error));
    looking_up_company_ = false;
  }
  notify_changed();
  return result;
}

std::expected<CompanyChoice, CompanyLookupError> Session::choose_company(std::size_t index) {
  std::optional<CompanyChoice> choice;
  {
    std::lock_guard g(main_lock_);
    if (state_.kind == SignInState::Kind::SignedIn) return std::unexpected(CompanyLookupError::SignedIn);
    // Copied out first, since the list is emptied whatever the index. With two choices, index 2 is
    // out of range and ends in Other, and a second call finds nothing left to choose from.
    if (index < company_choices_.size()) choice = company_choices_[index];
    company_choices_.clear();
    notice_.reset();
  }
  std::expected<CompanyChoice, CompanyLookupError> result = std::unexpected(CompanyLookupError::Other);
  if (choice) result = keep_company(*choice);
  if (!result) {
    std::lock_guard g(main_lock_);
    notice_ = std::string(company_lookup_error_text(result.error()));
  }
  notify_changed();
  return result;
}

std::expected<CompanyChoice, CompanyLookupError> Session::keep_company(const CompanyChoice& choice) {
  // Written before it is applied, so a failed write leaves the running session on its old server
  // instead of on one the next start wouldn't know.
  if (auto written = write_server_config(account_dir_, choice); !written) {
    log()->warn("talvo: couldn't keep the company: {}", written.error().message);
    return std::unexpected(CompanyLookupError::Other);
  }
  log()->info("talvo: the company's Talvo is {}", choice.server);
  apply_server_config({choice.server, CompanyState::company(choice.code, choice.name)});
  return choice;
}

}  // namespace talvo_konto
