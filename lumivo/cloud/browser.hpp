#pragma once
// What the window shows of its cloud documents: the file browser of the
// open-from-cloud dialog (own presentations and those shared with the
// user, filtered by the search text), that dialog itself, the conflict
// dialog after a refused save and the share dialog in its modal.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/cloud/transfer.hpp"
#include "shared/gui/context.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"

namespace lumivo_cloud {

class CloudHost;

// The date of a server time: its first 10 bytes when a character starts
// after them, the whole text when it is exactly 10 bytes, else nothing.
std::string date_part(std::string_view geaendert_am);
// The own files whose lower-cased name holds the lower-cased search text.
std::vector<CloudFileEntry> filter_own_files(std::span<const CloudFileEntry> own, std::string_view search);
// The shared files whose name or owner holds it.
std::vector<talvo_konto_ui::SharedFile> filter_shared_files(std::span<const talvo_konto_ui::SharedFile> shared,
                                                            std::string_view search);
// A shared file as the entry the download takes.
CloudFileEntry entry_of_shared(const talvo_konto_ui::SharedFile& file);

struct BrowserInput {
  bool loading = false;
  std::string_view search;
  std::span<const CloudFileEntry> own;
  const std::expected<std::vector<talvo_konto_ui::SharedFile>, std::string>* shared = nullptr;
  talvo_konto_ui::Language language = talvo_konto_ui::Language::German;
  // "In Talvo liegen noch keine Präsentationen." in the interface language.
  std::string empty_text;
  // Why the list could not be read; then the browser says so (in
  // `list_failed_text`) and offers to try again (`retry_text`) instead of
  // showing lists.
  std::optional<std::string> list_error;
  std::string list_failed_text, retry_text;
};

struct BrowserPick {
  std::optional<CloudFileEntry> file;  // the file the user picked
  bool retry = false;                  // the user asked for the list again
};

// The browser at the cursor; what the user picked in this frame.
BrowserPick talvo_file_browser(gui::Frame& ui, const talvo_konto_ui::AccountColors& colors, const BrowserInput& input);

// Each frame, after the panels: the open-from-cloud dialog, the conflict
// dialog and the share dialog, while the window's own dialog is closed.
void cloud_windows(CloudHost& host, gui::Frame& frame, bool dark);

}  // namespace lumivo_cloud
