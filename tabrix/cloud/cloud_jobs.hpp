#pragma once
// The window's cloud worker: one thread named "talvo" takes CloudJob values
// in order, talks to the Talvo file service (or runs a blocking account
// action) and sends a CloudResult back, then wakes the window. The
// interface never waits on the network. A refused save of a newer, view-only
// or vanished file is kept as a new copy.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/gui/context.hpp"
#include "shared/platform/channel.hpp"
#include "shared/platform/threads.hpp"
#include "shared/talvo-konto-ui/share.hpp"
#include "shared/talvo-konto/session.hpp"
#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_cloud {

inline constexpr std::string_view kAppKey = "tabrix";
inline constexpr std::uint32_t kFileTimeoutSeconds = 300;

struct CloudFileRecord {
  std::string id;
  std::string name;
  std::string geaendert_am;  // empty when the service sent none
  std::uint64_t version = 1;
  friend bool operator==(const CloudFileRecord&, const CloudFileRecord&) = default;

  // An object with text "id" and "name"; a version that is not a
  // non-negative integer reads as 1.
  static std::optional<CloudFileRecord> from_json(const nlohmann::json& value);
};

struct SharedAccess {
  std::string owner;
  bool may_edit = false;
  friend bool operator==(const SharedAccess&, const SharedAccess&) = default;
};

namespace job {
struct List {};
struct Open {
  CloudFileRecord file;
  std::optional<SharedAccess> access;
};
struct Save {
  std::string name;
  std::string copy_name;
  std::optional<std::string> file_id;
  tabrix_kern::Workbook workbook;  // persistent: the copy shares the cells
  std::shared_ptr<const tabrix_kern::RecalcResult> results;
  std::uint64_t doc_token = 0;
  std::uint64_t version = 0;
};
struct FindCompany {
  std::string email;
};
struct ChooseCompany {
  std::size_t index = 0;
};
struct SignIn {};
struct SignOut {};
struct UseBrowser {};
struct CancelSignIn {};
}  // namespace job

using CloudJob = std::variant<job::List, job::Open, job::Save, job::FindCompany, job::ChooseCompany, job::SignIn,
                              job::SignOut, job::UseBrowser, job::CancelSignIn>;

namespace result {
struct Lists {
  std::vector<CloudFileRecord> own;
  std::expected<std::vector<talvo_konto_ui::SharedFile>, std::string> shared;
};
struct Opened {
  CloudFileRecord file;
  std::optional<SharedAccess> access;
  std::string bytes;
};
struct Saved {
  CloudFileRecord file;
  std::uint64_t doc_token = 0;
  std::optional<talvo_konto_ui::SaveConflict> conflict;
};
struct SaveFailed {
  std::string message;
  std::uint64_t doc_token = 0;
  // The same save would be refused again (too large, account locked, the
  // workbook cannot be written): no automatic retry until the next edit.
  bool lasting = false;
};
struct Failed {
  std::string message;
};
}  // namespace result

using CloudResult = std::variant<result::Lists, result::Opened, result::Saved, result::SaveFailed, result::Failed>;

// The message for a refused request: 401 and 423 have fixed texts, then the
// answer's non-blank "error", its "message"/"msg"/"error_description", or a
// fixed text.
std::string server_error_text(std::uint16_t status, std::string_view body);

// A request with the bearer token, retried once with a fresh token after a
// 401. A 2xx answer that is not JSON gives null.
std::expected<nlohmann::json, std::string> cloud_json_request(talvo_konto::Session& session, std::string_view method,
                                                              std::string_view path,
                                                              const std::optional<std::string>& body,
                                                              const talvo_konto::HttpHeaders& extra);

std::expected<nlohmann::json, std::string> upload_new_file(talvo_konto::Session& session, std::string bytes,
                                                           std::string_view name);

// One job; account jobs give no result except a failed company lookup.
std::optional<CloudResult> cloud_file_request(const std::shared_ptr<talvo_konto::Session>& session, CloudJob job);

// The thread body: ends when every job sender is gone.
void cloud_worker_loop(platform::Receiver<CloudJob> jobs, platform::Sender<CloudResult> results,
                       std::shared_ptr<talvo_konto::Session> session, gui::Waker waker);

// The UI's ends of a started worker; dropping `jobs` ends the thread.
struct CloudWorker {
  platform::Sender<CloudJob> jobs;
  platform::Receiver<CloudResult> results;
};
platform::Result<CloudWorker> start_cloud_worker_thread(std::shared_ptr<talvo_konto::Session> session, gui::Waker waker);

}  // namespace tabrix_cloud
