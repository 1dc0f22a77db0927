#pragma once
// The prompts that decide where and whether the document is saved, and the
// cloud open dialog: "Möchten Sie die Änderungen an „{}“ sichern?" before a
// command that would drop the changes, the place of a first save, the list
// of presentations in Talvo and the answer to a newer cloud version.
//
// The transfers themselves belong to the window's cloud side, reached
// through `cloud_prompts()`; until it sets them the defaults queue the
// cloud-save command and draw the listing the dialog holds.

#include <functional>
#include <string>
#include <vector>

#include "lumivo/ui/dialogs/host.hpp"

namespace lumivo_ui {

struct CloudPrompts {
  // Starts an upload of the document; while one runs it only notes that
  // another is due. `overwrite`: replace the newer version in Talvo.
  std::function<void(lumivo_app::App&, bool overwrite)> save_to_talvo;
  // Starts the download of the chosen presentation.
  std::function<void(lumivo_app::App&, const lumivo_edit::CloudFileEntry&)> download;
  // Whether the window holds a Talvo account object (signed in or not).
  std::function<bool(const lumivo_app::App&)> has_account;
};
CloudPrompts& cloud_prompts();

// The entries whose name holds every word of the query, letter case ignored.
std::vector<const lumivo_edit::CloudFileEntry*> filter_cloud_files(const std::vector<lumivo_edit::CloudFileEntry>& files,
                                                                   std::string_view query);

void save_changes_dialog(DialogUi& ui, AppDialog::UnsavedChanges& d);
void save_location_dialog(DialogUi& ui, AppDialog::SaveLocation& d);
void open_from_cloud_dialog(DialogUi& ui, AppDialog::OpenFromCloud& d);
void cloud_conflict_dialog(DialogUi& ui, AppDialog::CloudConflict& d);

}  // namespace lumivo_ui
