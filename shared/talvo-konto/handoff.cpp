/*
 * Runs the browser part of a sign-in: a loopback listener waits for the redirect that brings back
 * a ticket. start_callback_server must come first, because the port it obtains is part of the
 * redirect address that sign_in_url puts into the page address; the page is then opened in the
 * browser or the companion app. A detached thread runs handle_callback, which answers the browser
 * and yields one outcome for the caller's callback. The random state ties a redirect to this
 * attempt, and the verifier stays in the process while only its challenge goes out.
 */
#include "shared/talvo-konto/handoff.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <nlohmann/json.hpp>

#include "shared/platform/log.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/threads.hpp"
#include "shared/talvo-konto/http.hpp"
#include "shared/talvo-konto/pkce.hpp"
#include "shared/talvo-konto/store.hpp"
#include "shared/talvo-konto/text.hpp"

namespace talvo_konto {
namespace {

auto log() { return platform::log::get("talvo_konto::handoff"); }

// Counts bytes and includes the line feed.
constexpr std::size_t kMaxRequestLine = 8192;

struct PageText {
  const char* title;
  const char* text;  // "{}" is the program's name
};

// A ticket is answered before the program redeems it, which may still
// fail: the page says that the program completes the sign-in, not that it
// succeeded; the program says how it ended.
enum class Page { Completing, Cancelled, Failed };

// Any language other than "de", "tr" and "pl" gets the English text.
PageText page_text(Page page, std::string_view language) {
  const bool de = language == "de", tr = language == "tr", pl = language == "pl";
  switch (page) {
    case Page::Completing:
      if (de) return {"Anmeldung wird abgeschlossen", "Die Anmeldung wird in {} abgeschlossen. Sie können dorthin zurückkehren."};
      if (tr) return {"Oturum açma tamamlanıyor", "Oturum açma {} uygulamasında tamamlanıyor. Oraya geri dönebilirsiniz."};
      if (pl) return {"Kończenie logowania", "Logowanie jest kończone w aplikacji {}. Możesz tam wrócić."};
      return {"Completing the sign-in", "The sign-in is being completed in {}. You can go back there."};
    case Page::Cancelled:
      if (de) return {"Anmeldung abgebrochen", "{} ist nicht mit Talvo verbunden. Sie können dieses Fenster schließen."};
      if (tr) return {"Oturum açma iptal edildi", "{} Talvo'a bağlı değil. Bu pencereyi kapatabilirsiniz."};
      if (pl) return {"Logowanie anulowane", "{} nie jest połączony z Talvo. Możesz zamknąć to okno."};
      return {"Sign-in cancelled", "{} is not connected to Talvo. You can close this window."};
    case Page::Failed:
      if (de)
        return {"Anmeldung fehlgeschlagen",
                "Talvo hat keine Anmeldung geschickt. Bitte versuchen Sie es in {} noch einmal."};
      if (tr)
        return {"Oturum açılamadı",
                "Talvo oturum açma bilgisi göndermedi. Lütfen {} uygulamasında tekrar deneyin."};
      if (pl) return {"Logowanie nie powiodło się", "Talvo nie przesłał logowania. Spróbuj ponownie w aplikacji {}."};
      return {"Sign-in failed", "Talvo didn't send a sign-in. Please try again in {}."};
  }
  return {"", ""};
}

// Replaces the first "{}" only, so a name that itself contains "{}" is not expanded again.
std::string fill(std::string_view pattern, std::string_view name) {
  std::string out(pattern);
  if (auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, name);
  return out;
}

// Loops because send may accept only part of the bytes.
void send_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a connection the browser has already closed into an error return;
    // otherwise SIGPIPE could end the whole process.
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a failed answer changes nothing
    done += std::size_t(n);
  }
}

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();)
    if (!next_code_point(s, i)) return false;
  return true;
}

// One line of at most 8192 bytes, up to the first line feed; a read error
// or the time-out (for the whole line, so a trickling client cannot hold the
// thread) ends it with what was read.
std::string read_request_line(int fd, std::chrono::milliseconds read_timeout) {
  const auto deadline = std::chrono::steady_clock::now() + read_timeout;
  std::string line;
  char buffer[kMaxRequestLine];
  while (line.size() < kMaxRequestLine) {
    // The remaining time is worked out anew each round and set as the receive time-out, so many
    // small pieces share one deadline. 1,500,000 microseconds become 1 s and 500,000 us.
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    // Must stop here: a receive time-out of zero means waiting without limit.
    if (left.count() <= 0) break;
    timeval tv{};
    tv.tv_sec = left.count() / 1000000;
    tv.tv_usec = left.count() % 1000000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // Peeks first, so the bytes stay queued until the end of the line is known; what follows the
    // line feed is never taken.
    ssize_t n = ::recv(fd, buffer, kMaxRequestLine - line.size(), MSG_PEEK);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const void* lf = std::memchr(buffer, '\n', std::size_t(n));
    // Includes the line feed: in "GET / HTTP/1.1\r\nHost" it sits at index 15, so 16 bytes are
    // taken.
    std::size_t take = lf ? std::size_t(static_cast<const char*>(lf) - buffer) + 1 : std::size_t(n);
    ssize_t got = ::recv(fd, buffer, take, 0);
    if (got <= 0) break;
    line.append(buffer, std::size_t(got));
    if (lf) break;
  }
  // An empty line has no target, so the caller answers it with 404 and goes on waiting.
  if (!valid_utf8(line)) return {};
  return line;
}

}  // namespace

// Deletes the file held so far before taking over the other one; self-assignment must not delete
// anything.
RequestFileGuard& RequestFileGuard::operator=(RequestFileGuard&& other) noexcept {
  if (this != &other) {
    if (path_) {
      std::error_code ec;
      std::filesystem::remove(*path_, ec);
    }
    path_ = std::move(other.path_);
    // A moved-from optional still holds a value, so without the reset the other guard would also
    // try to remove a file.
    other.path_.reset();
  }
  return *this;
}

RequestFileGuard::~RequestFileGuard() {
  if (path_) {
    // The overload with an error code does not throw for a file that is already gone or cannot be
    // removed, which matters in a destructor.
    std::error_code ec;
    std::filesystem::remove(*path_, ec);
  }
}

// Leaves malformed escapes as they are and does not turn "+" into a space: "%41+%zz" gives
// "A+%zz".
std::string percent_decode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a trailing "%4" is copied literally.
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  // Repaired only after all escapes are decoded, since one character may span several of them, as
  // "%C3%BC" does for "ü".
  return lossy_utf8(out);
}

// The first piece with the key wins. A piece without "=" is skipped, while "state=" gives an empty
// string and not none. The key is compared without decoding it.
std::optional<std::string> query_param(std::string_view query, std::string_view key) {
  std::size_t start = 0;
  for (;;) {
    auto amp = query.find('&', start);
    std::string_view piece = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    if (auto eq = piece.find('='); eq != std::string_view::npos && piece.substr(0, eq) == key)
      return percent_decode(piece.substr(eq + 1));
    if (amp == std::string_view::npos) return std::nullopt;
    start = amp + 1;
  }
}

std::string escape_html(std::string_view text) {
  std::string out;
  // Going byte by byte is fine for UTF-8, because the replaced characters are ASCII and never
  // occur inside a multi-byte sequence.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Builds the complete HTTP answer, head and body. Title and text are escaped here, so callers pass
// them plain; status goes into the head unchanged.
std::string result_page(std::string_view status, std::string_view title, std::string_view text, bool go_back) {
  const std::string t = escape_html(title), x = escape_html(text);
  std::string body = "<!doctype html><html><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">";
  body += "<title>" + t + "</title>";
  body += "<body style=\"font:15px -apple-system,system-ui,'Segoe UI',sans-serif;display:grid;place-items:center;height:92vh;margin:0;color:#1B1F24;background:#F4F1EA\">";
  body += "<div style=\"text-align:center;padding:28px 32px;max-width:420px;background:#fff;border:1px solid #DDD9CF;border-radius:6px\">";
  body += "<div style=\"width:40px;height:40px;margin:0 auto 14px;border-radius:9px;background:#152641;color:#F4F1EA;font:700 22px/40px -apple-system,system-ui,sans-serif\">T</div>";
  body += "<h1 style=\"font-size:19px;font-weight:700;margin:0 0 6px\">" + t + "</h1>";
  body += "<p style=\"margin:0;color:#5B6475\">" + x + "</p></div>";
  // Goes back after 900 ms, and only if the window has an earlier page to return to.
  if (go_back) body += "<script>if(history.length>1){setTimeout(function(){history.back()},900)}</script>";
  body += "</body></html>";
  std::string answer = "HTTP/1.1 " + std::string(status) + "\r\n";
  answer += "Content-Type: text/html; charset=utf-8\r\n";
  // Must follow the last addition to the body; size() counts bytes, as the header requires.
  answer += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  // The address of this page carries the state and perhaps a ticket, so it is neither to be cached
  // nor passed on as a referrer.
  answer += "Cache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nConnection: close\r\n\r\n";
  return answer + body;
}

// Serves one connection at a time until a redirect with the right state, the time-out or a cancel
// ends the wait. The listener must be non-blocking, or accept would hold the loop and neither
// limit would be noticed. It stays open; closing it is up to the caller.
CallbackOutcome handle_callback(int listener, const std::string& expected_state, const std::string& verifier,
                                const std::atomic<bool>& cancel, const PageSettings& page,
                                std::chrono::milliseconds timeout, const CallbackTimings& timings) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // Checked between connections only, so a connection being read can overrun the limit by up to
    // the read time-out.
    if (std::chrono::steady_clock::now() - start >= timeout) return {CallbackOutcome::Kind::TimedOut, {}, {}};
    if (cancel.load()) return {CallbackOutcome::Kind::NoTicket, {}, {}};
    int conn = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) {
      // No waiting connection and a real accept error are treated alike: pause, then check
      // time-out and cancel again.
      std::this_thread::sleep_for(timings.poll);
      continue;
    }
    // accept4 gives a blocking socket; the read is bounded by a time-out.
    const std::string line = read_request_line(conn, timings.read_timeout);

    // The target is the second word.
    std::string target;
    {
      // For "GET /x?state=1 HTTP/1.1" the loop stops at the second word, "/x?state=1".
      std::size_t i = 0, word = 0;
      while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::size_t from = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > from && ++word == 2) {
          target = line.substr(from, i - from);
          break;
        }
      }
    }
    const auto q = target.find('?');
    const std::string path = target.substr(0, q);
    const std::string query = q == std::string::npos ? std::string() : target.substr(q + 1);
    auto state = query_param(query, "state");
    // A foreign path or state gets a 404 and the wait goes on, so an icon request by the browser
    // or a stray call cannot end the sign-in.
    if (path != kCallbackPath || !state || *state != expected_state) {
      send_all(conn, result_page("404 Not Found", "", "", false));
      ::close(conn);
      continue;
    }
    // An error report takes precedence over a ticket in the same query, and either kind ends the
    // wait without one.
    if (auto fehler = query_param(query, "fehler")) {
      // This case shows no message: the page is blank and merely goes back.
      if (*fehler == "nicht_angemeldet") {
        send_all(conn, result_page("200 OK", "", "", true));
      } else {
        auto t = page_text(Page::Cancelled, page.language);
        send_all(conn, result_page("200 OK", t.title, fill(t.text, page.display_name), true));
      }
      ::close(conn);
      return {CallbackOutcome::Kind::NoTicket, {}, {}};
    }
    auto ticket = query_param(query, "ticket");
    // An empty ticket or one above 511 bytes counts as none and leads to the failure page below.
    if (ticket && !ticket->empty() && ticket->size() <= 511) {
      auto t = page_text(Page::Completing, page.language);
      send_all(conn, result_page("200 OK", t.title, fill(t.text, page.display_name), true));
      ::close(conn);
      // The only outcome that carries the verifier, which belongs with the ticket.
      return {CallbackOutcome::Kind::Ticket, *ticket, verifier};
    }
    // The state was right but brought no usable ticket, so this attempt is over and does not wait
    // for another redirect.
    auto t = page_text(Page::Failed, page.language);
    send_all(conn, result_page("200 OK", t.title, fill(t.text, page.display_name), true));
    ::close(conn);
    return {CallbackOutcome::Kind::NoTicket, {}, {}};
  }
}

platform::Result<std::filesystem::path> write_sign_in_request(const std::filesystem::path& account_dir,
                                                              std::string_view app_key, std::string_view challenge,
                                                              std::string_view redirect, std::string_view state,
                                                              bool silent) {
  // The state names the file, so each attempt has its own.
  const auto path = account_dir / "anmeldung-anfragen" / (std::string(state) + ".json");
  nlohmann::ordered_json request;
  request["app"] = app_key;
  request["challenge"] = challenge;
  request["erstellt"] = unix_now();
  request["redirect"] = redirect;
  request["state"] = state;
  request["still"] = silent;
  // The directory has to exist before the file can be written into it.
  if (auto made = ensure_account_dir(path.parent_path()); !made) return std::unexpected(made.error());
  // The replace handler substitutes invalid UTF-8; the default one would throw.
  auto written = write_file_atomically(path, request.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  if (!written) return std::unexpected(written.error());
  return path;
}

// Until the thread runs, every error path has to close the listener itself; afterwards the thread
// owns it. on_outcome is called on that thread, not on the caller's.
std::expected<PendingSignIn, std::string> start_callback_server(
    std::string_view app_key, const std::optional<std::filesystem::path>& account_dir, const PageSettings& page,
    bool silent, std::function<void(CallbackOutcome)> on_outcome, const CallbackTimings& timings) {
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return std::unexpected("Couldn't start the sign-in: " + std::string(std::strerror(errno)));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // Loopback only, so other machines cannot reach the listener.
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one; getsockname below reads which it was.
  addr.sin_port = 0;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 16) != 0) {
    // Copied before close, which may change errno.
    std::string why = std::strerror(errno);
    ::close(listener);
    return std::unexpected("Couldn't start the sign-in: " + why);
  }
  socklen_t len = sizeof addr;
  if (::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::string why = std::strerror(errno);
    ::close(listener);
    return std::unexpected(why);
  }
  const int port = ntohs(addr.sin_port);
  // handle_callback polls accept and relies on this flag.
  int flags = ::fcntl(listener, F_GETFL);
  if (flags < 0 || ::fcntl(listener, F_SETFL, flags | O_NONBLOCK) != 0) {
    std::string why = std::strerror(errno);
    ::close(listener);
    return std::unexpected(why);
  }

  std::string verifier = random_verifier(32);
  PendingSignIn pending;
  pending.state = random_verifier(16);
  pending.challenge = pkce_challenge(verifier);
  pending.redirect = "http://127.0.0.1:" + std::to_string(port) + std::string(kCallbackPath);
  pending.silent = silent;
  // The request file is optional: if it cannot be written, that is logged and the sign-in goes on
  // without it.
  if (account_dir) {
    auto written = write_sign_in_request(*account_dir, app_key, pending.challenge, pending.redirect, pending.state, silent);
    if (written) pending.request_file = RequestFileGuard(*written);
    else log()->warn("talvo: couldn't write the request for the Talvo app: {}", written.error().message);
  }

  const auto timeout = silent ? timings.silent_timeout : timings.interactive_timeout;
  // The thread works on copies, because pending is handed to the caller; only the cancel flag is
  // shared, so the caller can still stop the wait.
  auto thread = platform::start_thread(
      {.name = "talvo-sign-in", .stack_size = 0},
      [listener, state = pending.state, verifier = std::move(verifier), cancel = pending.cancel, page, timeout,
       timings, on_outcome = std::move(on_outcome)] {
        // The listener is closed before the outcome is reported, so the port is already free when
        // the callback runs.
        CallbackOutcome outcome = handle_callback(listener, state, verifier, *cancel, page, timeout, timings);
        ::close(listener);
        if (on_outcome) on_outcome(std::move(outcome));
      });
  // The thread never ran, so the listener is closed here; the guard in pending deletes the request
  // file on return.
  if (!thread) {
    ::close(listener);
    return std::unexpected(thread.error().message);
  }
  // Nobody joins the thread, so whatever on_outcome uses must live until the outcome arrives.
  thread->detach();
  return pending;
}

// Expects a base address without a trailing slash, since "/?" is appended directly. The values are
// percent-encoded, which keeps the "://" and slashes of the redirect inside their parameter.
std::string sign_in_url(std::string_view server, std::string_view app_key, const PendingSignIn& pending) {
  std::string url(server);
  url += "/?app-anmeldung=1&app=" + percent_encode(app_key);
  url += "&challenge=" + percent_encode(pending.challenge);
  url += "&redirect=" + percent_encode(pending.redirect);
  url += "&state=" + percent_encode(pending.state);
  if (pending.silent) url += "&still=1";
  return url;
}

// The hint goes into the fragment, which browsers do not send to the server. A blank e-mail or an
// address that already has a fragment leaves the address unchanged.
std::string add_email_hint(std::string_view address, std::string_view email) {
  const std::string_view trimmed = trim_unicode(email);
  if (trimmed.empty() || address.find('#') != std::string_view::npos) return std::string(address);
  return std::string(address) + "#email=" + percent_encode(trimmed);
}

std::optional<std::filesystem::path> companion_app_path() {
  // The override is returned without checking that the file exists, unlike the path below.
  if (const char* exe = std::getenv("TALVO_APP_EXE"); exe && *exe) return std::filesystem::path(exe);
  if (const char* local = std::getenv("LOCALAPPDATA"); local && *local) {
    auto path = std::filesystem::path(local) / "Programs" / "Kelid Talvo" / "KelidTalvo.exe";
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
  }
  return std::nullopt;
}

bool companion_app_exists() {
  auto path = companion_app_path();
  std::error_code ec;
  // Checked again because an override from the environment may name a missing file.
  return path && std::filesystem::exists(*path, ec);
}

bool open_companion_app(std::string_view page_address) {
  auto path = companion_app_path();
  if (!path) return false;
  // Encoding keeps the page address, with its own "?" and "&", together as the single url
  // parameter.
  const std::string start = std::string(kAppScheme) + "://open?url=" + percent_encode(page_address);
  auto launched = platform::launch_detached({path->string(), start});
  if (!launched) {
    log()->warn("talvo: the Kelid Talvo app didn't open: {}", launched.error().message);
    return false;
  }
  // True means that the process was launched, not that the app has opened the page.
  return true;
}

bool open_in_browser(std::string_view page_address) {
  auto opened = platform::open_web_address(page_address);
  if (!opened) {
    log()->warn("talvo: the browser didn't open: {}", opened.error().message);
    return false;
  }
  return true;
}

}  // namespace talvo_konto
