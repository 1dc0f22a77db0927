#pragma once
// The prompts that decide where and whether the document is saved:
// "Möchten Sie die Änderungen an „{}“ sichern?" before a command that would
// drop the changes, and the place of a first save. (The cloud list and the
// conflict after a refused upload are the window's cloud side's.)
//
// The upload belongs to the window's cloud side, reached through
// `cloud_prompts()` (tests replace it).

#include <functional>

#include "lumivo/ui/dialogs/host.hpp"

namespace lumivo_ui {

struct CloudPrompts {
  // Saves the document to its cloud file and runs `then` once that has
  // ended; false when the document is not in the cloud.
  std::function<bool(lumivo_app::App&, const Command& then)> save_before;
  // Whether the window holds a Talvo account object (signed in or not).
  std::function<bool(const lumivo_app::App&)> has_account;
};
CloudPrompts& cloud_prompts();

void save_changes_dialog(DialogUi& ui, AppDialog::UnsavedChanges& d);
// Overwrite another program's version of the file, save a copy (the save
// dialog; Enter), or cancel (Escape).
void changed_on_disk_dialog(DialogUi& ui, AppDialog::ChangedOnDisk& d);
void save_location_dialog(DialogUi& ui, AppDialog::SaveLocation& d);

}  // namespace lumivo_ui
