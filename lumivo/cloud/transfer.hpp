#pragma once
// The window's cloud transfers: one thread per window ("talvo-dateien")
// lists, downloads and uploads presentations through the file interface of
// Talvo, one job at a time in the order sent. The window sends a
// TransferJob and takes the TransferResult in a later frame; it never waits
// for the network.
//
// Every request carries the session's bearer token (through curl's
// configuration file, never its arguments) and is sent once more with a
// fresh token after a 401. All texts here are source texts of the
// program's translation.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "lumivo/model/deck.hpp"
#include "shared/gui/context.hpp"
#include "shared/platform/channel.hpp"
#include "shared/talvo-konto-ui/share.hpp"
#include "shared/talvo-konto/http.hpp"
#include "shared/talvo-konto/session.hpp"

namespace lumivo_cloud {

inline constexpr std::string_view kTransferThreadName = "talvo-dateien";
// Seconds one file request may take.
inline constexpr std::uint32_t kFileRequestSeconds = 600;
// Largest presentation a download takes into memory.
inline constexpr std::uint64_t kMaxCloudDownloadBytes = 1ull << 30;

namespace texts {
inline constexpr std::string_view kUnreachable = "Talvo ist nicht erreichbar.";
inline constexpr std::string_view kOnHold = "Talvo hat Ihr Konto angehalten. Öffnen Sie Talvo, um es freizugeben.";
inline constexpr std::string_view kCouldNot = "Talvo konnte das gerade nicht. Bitte versuchen Sie es später noch einmal.";
inline constexpr std::string_view kNotAccepted = "Talvo hat die Präsentation nicht angenommen.";
inline constexpr std::string_view kUnexpected = "Talvo hat unerwartet geantwortet.";
inline constexpr std::string_view kTooLarge = "Die Präsentation in Talvo ist zu groß, um sie hier zu öffnen.";
}  // namespace texts

// One file of the file interface.
struct CloudFileEntry {
  std::string id;
  std::string name;          // with its extension
  std::string geaendert_am;  // as the server writes it; empty when missing
  std::uint64_t version = 1;
  friend bool operator==(const CloudFileEntry&, const CloudFileEntry&) = default;

  // None without a text "id" and a text "name".
  static std::optional<CloudFileEntry> from_json(const nlohmann::json& value);
};
// The entries of the array's elements that read, in order.
std::vector<CloudFileEntry> parse_cloud_file_list(const nlohmann::json& array);

// ---- jobs and results

// Writes a deck as a PowerPoint package; safe to call on any thread.
using PptxWriter = std::function<std::expected<std::string, std::string>(const lumivo_model::Deck&)>;

namespace job {
struct List {};
struct Download {
  CloudFileEntry entry;
};
struct Upload {
  std::string file_name;
  std::string bytes;
  std::optional<std::string> file_id;  // none: a new file
  std::uint64_t version = 0;           // known version of file_id
  bool overwrite = false;              // no "If-Match" (only with a file id)
  // When set, `bytes` are written from this copy on the transfer thread: a
  // deck with large media takes longer to pack than a frame may.
  std::shared_ptr<const lumivo_model::Deck> deck;
  PptxWriter writer;
};
}  // namespace job
using TransferJob = std::variant<job::List, job::Download, job::Upload>;

namespace result {
struct Listed {
  std::expected<std::vector<talvo_konto_ui::SharedFile>, std::string> shared;
  std::vector<CloudFileEntry> own;
};
struct Downloaded {
  CloudFileEntry entry;
  std::string bytes;
};
struct Saved {
  CloudFileEntry entry;
};
struct Conflict {
  std::uint64_t version = 0;  // what the server holds now
};
struct Refused {
  talvo_konto_ui::SaveConflict conflict;  // ViewOnly or Gone
};
struct SaveFailed {
  std::string text;
};
struct Failed {
  std::string text;
};
}  // namespace result
using TransferResult = std::variant<result::Listed, result::Downloaded, result::Saved, result::Conflict,
                                    result::Refused, result::SaveFailed, result::Failed>;

// ---- requests

// "Lumivo/1.0.0 (Windows)".
std::string transfer_user_agent();

// One request under the session's server with the bearer token and the
// extra headers; after a 401 the token is marked refused and the request
// sent once more with a new one. A failure text when no token can be had or
// the transport failed.
std::expected<talvo_konto::HttpResponse, std::string> file_request(
    talvo_konto::Session& session, std::string_view method, std::string_view path,
    const talvo_konto::HttpHeaders& extra, const std::optional<std::string>& body,
    std::uint64_t max_answer_bytes = talvo_konto::kDefaultAnswerCap);
// The same, but only 2xx answers pass; others (412 too) become their text.
std::expected<talvo_konto::HttpResponse, std::string> accepted_file_request(
    talvo_konto::Session& session, std::string_view method, std::string_view path,
    const talvo_konto::HttpHeaders& extra, const std::optional<std::string>& body,
    std::uint64_t max_answer_bytes = talvo_konto::kDefaultAnswerCap);
// The user text of a failed answer.
std::string cloud_error_text(const talvo_konto::HttpResponse& response);

// The request paths, ids and names percent-encoded.
std::string list_path();
std::string download_path(std::string_view file_id);
std::string create_path(std::string_view file_name);
// "\"v7\"".
std::string if_match_value(std::uint64_t version);

struct TransferLimits {
  std::uint64_t max_download_bytes = kMaxCloudDownloadBytes;
};

// Runs one job on the calling thread.
TransferResult run_transfer_job(const std::shared_ptr<talvo_konto::Session>& session, TransferJob job,
                                const TransferLimits& limits = {});

// ---- the thread

// The window's handle to its transfer thread.
struct CloudWorker {
  platform::Sender<TransferJob> jobs;
  platform::Receiver<TransferResult> results;

  // Both channels and the thread; the thread ends once `jobs` is gone. An
  // error text when the thread could not start.
  static std::expected<CloudWorker, std::string> spawn(std::shared_ptr<talvo_konto::Session> session,
                                                       gui::Context& ctx, TransferLimits limits = {});
  // The window's worker, started first when it has none; none when the
  // thread cannot start.
  static CloudWorker* ensure_started(std::optional<CloudWorker>& slot,
                                     const std::shared_ptr<talvo_konto::Session>& session, gui::Context& ctx);
  // False only when the thread has ended.
  bool send_job(TransferJob job);
  // Every waiting result, in arrival order, without waiting.
  std::vector<TransferResult> drain();
};

// The share code's request function over the session (its cloud request).
talvo_konto_ui::ShareRequestFn share_request_of(const std::shared_ptr<talvo_konto::Session>& session);

}  // namespace lumivo_cloud
