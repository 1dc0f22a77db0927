#pragma once
// Vantrel's thin layer over the account session: the authorised request of
// every cloud file transfer and the text a refused one is shown with, the
// request hooks handed to the share dialog and the AI panel, the update
// check, and the two native file dialogs of every open, save and export.
//
// The window's cloud state (file lists, uploads, downloads) belongs to the
// cloud documents library; `CloudState` is the part of it the shell calls,
// so that the shell runs, and is tested, before that library is there.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/gui/context.hpp"
#include "shared/platform/dialogs.hpp"
#include "shared/talvo-konto/http.hpp"
#include "shared/talvo-konto/session.hpp"
#include "shared/talvo-konto/update.hpp"
#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "shared/talvo-konto-ui/panel.hpp"
#include "shared/talvo-konto-ui/share.hpp"
#include "vantrel/cloud/host.hpp"

namespace vantrel_app {

inline constexpr std::string_view kProgramName = "Vantrel";
inline constexpr std::string_view kProgramVersion = "1.0.0";
inline constexpr std::string_view kBuildDate = "2026.11.28";  // the version the update check compares
inline constexpr std::string_view kUpdateFeed = "https://download.morvane.com/talvo/download/mac/quenloft-windows.xml";

// What a cloud request needs of the account session.
class TokenSource {
 public:
  virtual ~TokenSource() = default;
  // The current access token; the error is the session's reason text in
  // the interface's words (empty: the sign-in has ended).
  virtual std::expected<std::string, std::string> access_token() = 0;
  virtual void reject_token(const std::string& token) = 0;
  virtual std::string server() = 0;
};

// The token source of a real session.
class SessionTokens final : public TokenSource {
 public:
  explicit SessionTokens(std::shared_ptr<talvo_konto::Session> s) : session_(std::move(s)) {}
  std::expected<std::string, std::string> access_token() override;
  void reject_token(const std::string& token) override { session_->reject_token(token); }
  std::string server() override { return session_->server(); }

 private:
  std::shared_ptr<talvo_konto::Session> session_;
};

// "Vantrel/1.0.0 (Linux)".
std::string cloud_user_agent();

// One request with the session's bearer token; a first 401 renews the token
// once and repeats. Blocks; runs on worker threads. `path` starts with "/".
std::expected<talvo_konto::HttpResponse, std::string> authorized_request(
    TokenSource& session, std::string_view method, std::string_view path, const talvo_konto::HttpHeaders& headers,
    const std::optional<std::string>& body, std::uint32_t timeout_seconds = 120,
    std::uint64_t max_answer_bytes = talvo_konto::kDefaultAnswerCap);

// A text in the interface's language: the program's own table, else the
// account library's (its session texts, such as an answer too big).
std::string account_text(std::string_view english);

// The text for an answer the caller did not accept: the body's "error"
// member; else, translated, that the answer was too big, that Talvo isn't
// available (a failing server), "Talvo: <status>", or "No connection to Talvo.".
std::string text_cloud_error_text(const talvo_konto::HttpResponse& response);

// The request function of the share dialog: the session's cloud request.
using CloudRequestFn = std::function<std::expected<nlohmann::json, std::string>(
    std::string_view method, std::string_view path, const std::optional<nlohmann::json>& body)>;

// The update check, or none when QUENLOFT_KEINE_UPDATES is set (to anything).
std::optional<talvo_konto::UpdateCheck> start_update_check(gui::Context& ctx);

// The native dialogs; none when cancelled or when no dialog program runs.
std::optional<std::filesystem::path> ask_open_path(const std::vector<platform::dialogs::FileFilter>& filters);
std::optional<std::filesystem::path> ask_save_path(const std::string& name,
                                                   const std::optional<std::filesystem::path>& folder,
                                                   const std::vector<platform::dialogs::FileFilter>& filters);
// Why the last of those dialogs could not be shown, taken once; None when it
// was shown (and answered or cancelled).
enum class DialogFailure : std::uint8_t { None, NotInstalled, Failed };
DialogFailure take_dialog_failure();

// ---------------------------------------------------------------------------
// The window's cloud state as the shell uses it.

struct CloudFile {
  std::string id;
  std::string name;
  std::uint64_t version = 0;
  bool operator==(const CloudFile&) const = default;
};
// A file of the Open from Talvo lists, with the cloud's time stamp.
struct CloudListed {
  CloudFile file;
  std::string changed;
};
struct CloudLink {
  std::string id;
  std::uint64_t version = 0;
  bool operator==(const CloudLink&) const = default;
};
struct ShareInfo {
  std::string owner;  // the name of the person who owns the shared file
  bool editable = false;
  bool operator==(const ShareInfo&) const = default;
};
enum class Conflict : std::uint8_t { None, NewerVersion, ViewOnly, Gone };

namespace cloud_msg {
struct FileListError {
  std::string text;
};
struct Download {
  CloudFile file;
  std::optional<ShareInfo> share;
  std::string bytes;
};
struct SaveOutcome {
  std::expected<CloudFile, std::string> result;
  Conflict conflict = Conflict::None;
  std::uint64_t identity = 0;  // the document the upload was started for
};
struct AccountOutcome {
  std::optional<std::string> message;
};
}  // namespace cloud_msg
using CloudMessage =
    std::variant<cloud_msg::FileListError, cloud_msg::Download, cloud_msg::SaveOutcome, cloud_msg::AccountOutcome>;

// The account session's sign-in (kind 0) and sign-out (kind 1) events.
struct AccountEvent {
  std::uint8_t kind = 0;
};

class CloudState {
 public:
  virtual ~CloudState() = default;
  virtual bool signed_in() const = 0;
  virtual std::optional<std::string> account_name() const = 0;
  virtual std::string server() const = 0;
  virtual void set_language(std::string_view code) = 0;
  // Interactive, the companion app allowed.
  virtual void start_sign_in() = 0;
  virtual std::vector<AccountEvent> take_events() = 0;
  // Starts refreshing the two file lists.
  virtual void spawn_cloud_open() = 0;
  // Every finished job's message without waiting; lists go into the state.
  virtual std::vector<CloudMessage> apply_list() = 0;
  // Jobs started and not yet answered.
  virtual std::size_t outstanding() const = 0;
  virtual void spawn_cloud_save(std::string docx, std::string name, std::optional<CloudLink> link,
                                std::uint64_t identity) = 0;

  // What the title row's account button shows of the session, read under
  // the session's lock.
  virtual talvo_konto_ui::SignInView sign_in_view() const {
    return signed_in() ? talvo_konto_ui::SignInView::signed_in(account_name().value_or(""), "")
                       : talvo_konto_ui::SignInView::not_signed_in();
  }
  virtual talvo_konto_ui::CompanyView company_view() const { return talvo_konto_ui::CompanyView::not_chosen(); }
  virtual std::optional<std::string> session_notice() const { return std::nullopt; }
  // A session action of the account button (find the company by an
  // e-mail address, choose a company, cancel, the browser instead, sign
  // out), started in the background; returns at once.
  // Downloads a file chosen in the Open from Talvo dialog; the window opens
  // it when it arrives.
  virtual void spawn_cloud_download(const CloudFile& file) { (void)file; }
  // What the Open from Talvo window lists: the own files, the files shared
  // with the user, and whether a listing still runs.
  virtual std::vector<CloudListed> own_files() const { return {}; }
  virtual std::vector<talvo_konto_ui::SharedFile> shared_files() const { return {}; }
  // The share dialog's requests, through the account session; without one
  // every request fails with the account library's "no connection" text.
  virtual talvo_konto_ui::ShareRequestFn share_request() const { return talvo_konto_ui::session_share_request({}); }
  virtual bool listing() const { return false; }
  // Why the own files could not be listed, in the interface's words; none
  // while the list is there or still coming.
  virtual std::optional<std::string> list_error() const { return std::nullopt; }
  // The assistant's requests through the account session; none: no assistant.
  virtual std::shared_ptr<const talvo_konto_ui::AiBackend> ai_backend() const { return nullptr; }
  // What the assistant's tools need of the program (texts, the command table).
  virtual std::shared_ptr<vantrel_cloud::Host> tool_host() const { return nullptr; }
  virtual void account_action(const talvo_konto_ui::AccountAction& action) {
    if (action.kind == talvo_konto_ui::AccountAction::Kind::SignIn) start_sign_in();
  }
};

}  // namespace vantrel_app
