#pragma once
// The window's cloud documents: saving to Talvo (by command, by the
// autosave timer, before sharing, after a refused save), opening from
// Talvo, the results of the transfer thread applied frame by frame, the
// conflict choices and the share entry.
//
// The document's link (id, name), its owner, the edit right, the recorded
// conflict and the waiting command live in the editing state
// (lumivo_edit::Document, EditState::held_command); what only the cloud
// flow needs lives in CloudDocs. Edit and retry times are seconds on the
// program's one monotonic clock (EditState::clock, seconds_since_start).
//
// Everything here runs on the window's UI thread.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumivo/cloud/transfer.hpp"
#include "lumivo/edit/command.hpp"
#include "shared/gui/context.hpp"
#include "shared/talvo-konto-ui/share_dialog.hpp"

namespace lumivo_cloud {

class CloudHost;

// Autosave waits this long after the last edit.
inline constexpr double kAutosaveDelay = 3.0;

// The open-from-cloud dialog.
struct OpenFromTalvoDialog {
  std::string search;
  std::vector<CloudFileEntry> own;
  bool loading = true;
  bool discard = false;  // the user already gave up the unsaved changes
  bool listed = false;   // the file list came
  std::optional<std::string> list_error;  // why the file list could not be read
};

// "In Talvo liegt jetzt Fassung {}." with the version the server holds.
struct ConflictDialog {
  std::uint64_t server_version = 0;
};

struct CloudDocs {
  std::optional<CloudWorker> worker;  // none until the first job
  // The server version of the linked file, by file id.
  std::optional<std::pair<std::string, std::uint64_t>> link_version;
  std::optional<std::uint64_t> in_flight;  // edit generation the running upload was made from
  bool save_requested = false;
  std::uint32_t failures = 0;  // consecutive failed cloud saves
  double next_retry = 0;
  std::optional<std::string> last_failure;
  std::optional<OpenFromTalvoDialog> open_dialog;
  std::optional<ConflictDialog> conflict;
  std::expected<std::vector<talvo_konto_ui::SharedFile>, std::string> shared;
  std::optional<talvo_konto_ui::ShareDialog> share;
};

// The server version of the window's linked file (1 when not known).
std::uint64_t link_version(CloudHost& host);
void set_link(CloudHost& host, const CloudFileEntry& entry);

// The upload's file name and bytes (always a PowerPoint package): the
// link's name when the file may be overwritten, else the copy name; or the
// writer's text.
std::expected<std::pair<std::string, std::string>, std::string> document_bytes_for_cloud(CloudHost& host);
// The upload's file name alone.
std::string cloud_upload_name(CloudHost& host);
// Whether the upload overwrites the linked file rather than creating one.
bool overwrites_link(CloudHost& host, const std::string& file_name);

// Starts a cloud save, or marks one as requested while one runs.
void save_to_talvo(CloudHost& host, gui::Context& ctx, bool overwrite);
// A new series of attempts: failure count 0, then save_to_talvo.
void save_to_talvo_now(CloudHost& host, gui::Context& ctx, bool overwrite);
// Retry in 5, 10, 20 ... 300 seconds; the first failure of a series shows
// its text.
void report_save_failure(CloudHost& host, gui::Context& ctx, std::string text);
// Seconds to wait after the n-th failure in a row.
double retry_delay(std::uint32_t failures);

// Once per frame: every waiting result, then the autosave timer. A frame
// that applied results asks for the next one, which draws what they changed.
void poll_talvo_transfers(CloudHost& host, gui::Context& ctx);
void apply_transfer_result(CloudHost& host, gui::Context& ctx, TransferResult result);
void open_downloaded(CloudHost& host, gui::Context& ctx, const CloudFileEntry& entry, const std::string& bytes);

// Commands 17 and 18 (open), 57 (save to Talvo), 58 (share) and, for a
// linked document, 5 (save); false for every other command.
bool run_cloud_command(CloudHost& host, gui::Context& ctx, const lumivo_edit::Command& command);
// The user picked a file in the open-from-cloud dialog.
void download_chosen(CloudHost& host, gui::Context& ctx, const CloudFileEntry& entry);
// The user asks the open-from-cloud dialog for the list once more.
void list_again(CloudHost& host, gui::Context& ctx);

// The unsaved-changes prompt's "Sichern" on a cloud document: `then` waits
// for the save to end. False for a document that is not in the cloud.
bool save_to_talvo_before(CloudHost& host, gui::Context& ctx, lumivo_edit::Command then);

// The conflict dialog's three choices.
void conflict_keep_mine(CloudHost& host, gui::Context& ctx);
void conflict_save_copy(CloudHost& host, gui::Context& ctx);
void conflict_later(CloudHost& host);

// The share entry's hint (a shared-table key, English) and whether it is
// enabled.
std::pair<std::string, bool> share_hint(CloudHost& host);
void share_document(CloudHost& host, gui::Context& ctx);

// The title row's save state (German source text); empty for an unlinked
// document.
std::string cloud_save_status(CloudHost& host);

}  // namespace lumivo_cloud
