#pragma once
// The window's cloud documents: the account session, the file lists the
// "Open from Talvo" dialog shows, and the workers that list, download and
// save on threads named "talvo". Each worker sends exactly one CloudMsg; the
// shell drains them once per frame with apply_list. Nothing here blocks.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/gui/context.hpp"
#include "shared/platform/channel.hpp"
#include "shared/talvo-konto-ui/share.hpp"
#include "shared/talvo-konto/session.hpp"
#include "vantrel/cloud/host.hpp"

namespace vantrel_cloud {

using talvo_konto_ui::SaveConflict;
using talvo_konto_ui::SharedFile;

struct CloudFile {
  std::string id;
  std::string name;     // with the extension
  std::string changed;  // "2026-11-28 10:15" or empty
  // From the shared list: the owner's name and the access right (1 edit, 0 view).
  std::optional<std::pair<std::string, std::uint8_t>> shared;
  std::uint64_t version = 1;
  bool operator==(const CloudFile&) const = default;

  // An entry of a file list or of a save answer; none without a text
  // "name" or a usable "id".
  static std::optional<CloudFile> from_json(const nlohmann::json& value);
  static CloudFile from_shared(const SharedFile& file);
};

// Reads a list with from_json; elements without an entry are skipped.
std::vector<CloudFile> cloud_files_from_json(const nlohmann::json& list);

namespace cloud_msg {
struct MyFiles {
  std::expected<std::vector<CloudFile>, std::string> files;
  bool is_error() const { return !files.has_value(); }
};
struct SharedFiles {
  std::vector<SharedFile> files;  // empty when the request failed
};
struct Downloaded {
  CloudFile file;
  std::string bytes;  // a DOCX file
};
struct DownloadFailed {
  std::string text;
};
struct Saved {
  std::expected<CloudFile, std::string> result;
  std::optional<SaveConflict> conflict;
  std::uint64_t tag = 0;  // the document the save was started for
};
struct AccountActionDone {
  std::optional<std::string> error;
};
}  // namespace cloud_msg

using CloudMsg = std::variant<cloud_msg::MyFiles, cloud_msg::SharedFiles, cloud_msg::Downloaded,
                              cloud_msg::DownloadFailed, cloud_msg::Saved, cloud_msg::AccountActionDone>;

// The title bar's view of the account.
namespace account_status {
struct LookingUp {};
struct Choices {
  std::vector<std::string> names;
};
struct NoCompany {};
struct Company {
  std::string code, name;
};
struct CompanyOther {};
}  // namespace account_status
using AccountStatus = std::variant<account_status::LookingUp, account_status::Choices, account_status::NoCompany,
                                   account_status::Company, account_status::CompanyOther>;

// A saved document's link to its cloud file.
struct SaveLink {
  std::string id;
  std::uint64_t version = 0;
};

class CloudState {
 public:
  // `session` may be none (tests of the file workers); the account parts
  // then report "not signed in".
  CloudState(std::shared_ptr<Host> host, std::shared_ptr<talvo_konto::Session> session, gui::Waker waker);
  // Opens the program's session ("vantrel", "Vantrel", "1.0.0"), which starts
  // the silent sign-in, and repaints the window on each of its changes.
  // `make_host` gives the program's side for that session.
  static std::unique_ptr<CloudState> open(
      const std::function<std::shared_ptr<Host>(std::shared_ptr<talvo_konto::Session>)>& make_host,
      gui::Context& ctx);

  bool signed_in() const;
  AccountStatus company_status() const;
  const std::shared_ptr<talvo_konto::Session>& session() const { return session_; }

  // Both file lists again.
  void spawn_cloud_open();
  void spawn_cloud_download(const CloudFile& file);
  // Without a link the document becomes a new file. `tag` comes back in Saved.
  void spawn_cloud_save(std::string bytes, std::string name, std::optional<SaveLink> link, std::uint64_t tag);
  void spawn_account_action(std::string email);

  // Every message there now, in arrival order; the lists are applied here.
  std::vector<CloudMsg> apply_list();

  std::vector<CloudFile> my_files;
  // Why the last listing of my_files failed; my_files is then empty, never
  // an older list shown as if it were current.
  std::optional<std::string> list_error;
  std::vector<SharedFile> shared_files;
  std::uint64_t pending = 0;

 private:
  // Runs `body` on a new thread "talvo"; when none starts, `failed` is sent
  // from here instead, so pending still comes down.
  void spawn(std::function<CloudMsg()> body, CloudMsg failed);
  CloudState(std::shared_ptr<Host> host, std::shared_ptr<talvo_konto::Session> session, gui::Waker waker,
             std::pair<platform::Sender<CloudMsg>, platform::Receiver<CloudMsg>> channel);

  std::shared_ptr<Host> host_;
  std::shared_ptr<talvo_konto::Session> session_;
  gui::Waker waker_;
  platform::Sender<CloudMsg> sender_;
  platform::Receiver<CloudMsg> receiver_;
};

}  // namespace vantrel_cloud
