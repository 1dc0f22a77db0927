/*
 * Sends requests with the account session's token, turns failures into text for the user, starts
 * the update check and asks for file paths. A request takes its bearer token from a TokenSource
 * and goes out through the HTTP library; a refused one still comes back as a plain response, which
 * the caller can pass to text_cloud_error_text. The two dialog helpers share one atomic value: a
 * dialog that could not be shown leaves its reason there, and take_dialog_failure hands it out and
 * clears it.
 */
#include "vantrel/app/cloud.hpp"

#include <atomic>

#include <cstdlib>

#include "shared/platform/log.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "vantrel/app/texts.hpp"

namespace vantrel_app {

namespace {

using talvo_konto::HttpResponse;

std::string trim_trailing_slashes(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

std::string reason_or_ended(const std::string& reason) {
  return reason.empty() ? account_text(talvo_konto::texts::kEnded) : reason;
}

}  // namespace

std::expected<std::string, std::string> SessionTokens::access_token() {
  auto token = session_->access_token();
  if (token) return *token;
  // The session's reason in the interface's words (its language follows the
  // interface's).
  return std::unexpected(talvo_konto_ui::session_text(session_->language(), token.error().display_text()));
}

std::string cloud_user_agent() {
  return std::string(kProgramName) + "/" + std::string(kProgramVersion) + " (Linux)";
}

// Sends at most two requests. Only a missing token gives the unexpected branch; an HTTP status of
// whatever kind, a second 401 included, is returned as a response, so callers must check the
// status themselves.
std::expected<HttpResponse, std::string> authorized_request(TokenSource& session, std::string_view method,
                                                            std::string_view path,
                                                            const talvo_konto::HttpHeaders& headers,
                                                            const std::optional<std::string>& body,
                                                            std::uint32_t timeout_seconds,
                                                            std::uint64_t max_answer_bytes) {
  auto token = session.access_token();
  if (!token) return std::unexpected(reason_or_ended(token.error()));
  const std::string agent = cloud_user_agent();
  for (int attempt = 0;; ++attempt) {
    // The server may end in slashes while the path begins with one: "host//" and "/files" give
    // "host/files".
    const std::string url = trim_trailing_slashes(session.server()) + std::string(path);
    talvo_konto::HttpHeaders h;
    h.emplace_back("Authorization", "Bearer " + *token);
    for (const auto& pair : headers) h.push_back(pair);
    HttpResponse response = talvo_konto::http_request(method, url, h, body, agent, timeout_seconds, max_answer_bytes);
    if (response.status != 401 || attempt > 0) return response;
    // The refused token is reported before a new one is asked for, or the session could hand out
    // the same one again.
    session.reject_token(*token);
    token = session.access_token();
    if (!token) return std::unexpected(reason_or_ended(token.error()));
  }
}

// A result equal to the English text counts as no entry in the program's own table, so the account
// library is then asked in the interface's language.
std::string account_text(std::string_view english) {
  const std::string_view own = tr(english);
  if (own != english) return std::string(own);
  return std::string(talvo_konto_ui::account_tr(talvo_konto_ui::language_from_byte(vantrel_ui::ui_language()), english));
}

// The body's own words win over the status: a 503 with a string in "error" shows that string, one
// without it the text for an unavailable server. A 404 without such a string reads "Talvo: 404",
// and status 0 means that no answer came.
std::string text_cloud_error_text(const HttpResponse& response) {
  if (auto json = talvo_konto::parse_json_body(response); json && json->is_object()) {
    auto it = json->find("error");
    if (it != json->end() && it->is_string()) return it->get<std::string>();
  }
  if (response.too_large) return account_text(talvo_konto::texts::kTooBig);
  if (response.status >= 500) return account_text(talvo_konto::texts::kUnavailable);
  if (response.status != 0) return "Talvo: " + std::to_string(response.status);
  return std::string(tr("No connection to Talvo."));
}

std::optional<talvo_konto::UpdateCheck> start_update_check(gui::Context& ctx) {
  if (std::getenv("QUENLOFT_KEINE_UPDATES") != nullptr) return std::nullopt;
  // The callback keeps its own copy of the waker, since it is called later, after this function
  // has returned.
  gui::Waker waker = ctx.waker();
  auto check = talvo_konto::start_update_check_thread(kBuildDate, std::string(kUpdateFeed),
                                                      std::string(kProgramName) + "/" + std::string(kProgramVersion),
                                                      [waker] { waker.request_repaint(); });
  if (!check.receiver) return std::nullopt;
  return check;
}

namespace {
std::atomic<DialogFailure> last_dialog_failure{DialogFailure::None};

void note_dialog_failure(const platform::Error& error) {
  last_dialog_failure = error.kind == platform::ErrorKind::NotFound ? DialogFailure::NotInstalled
                                                                     : DialogFailure::Failed;
}
}  // namespace

DialogFailure take_dialog_failure() { return last_dialog_failure.exchange(DialogFailure::None); }

std::optional<std::filesystem::path> ask_open_path(const std::vector<platform::dialogs::FileFilter>& filters) {
  platform::dialogs::FileDialog d;
  d.filters = filters;
  auto chosen = platform::dialogs::open_file(d);
  // Cancelling is no error here: it arrives as a successful result without a path. Both cases
  // return none, and the noted failure tells them apart.
  if (!chosen) {
    platform::log::get("vantrel_app")->warn("vantrel: the open dialog failed: {}", chosen.error().message);
    note_dialog_failure(chosen.error());
    return std::nullopt;
  }
  return *chosen;
}

std::optional<std::filesystem::path> ask_save_path(const std::string& name,
                                                   const std::optional<std::filesystem::path>& folder,
                                                   const std::vector<platform::dialogs::FileFilter>& filters) {
  platform::dialogs::FileDialog d;
  d.filters = filters;
  d.suggested_name = name;
  d.start_folder = folder;
  auto chosen = platform::dialogs::save_file(d);
  if (!chosen) {
    platform::log::get("vantrel_app")->warn("vantrel: the save dialog failed: {}", chosen.error().message);
    note_dialog_failure(chosen.error());
    return std::nullopt;
  }
  return *chosen;
}

}  // namespace vantrel_app
