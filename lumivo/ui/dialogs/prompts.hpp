#pragma once
// The prompts that decide where and whether the document is saved:
// "Möchten Sie die Änderungen an „{}“ sichern?" before a command that would
// drop the changes, and the place of a first save. (The cloud list and the
// conflict after a refused upload are the window's cloud side's.)
//
// The upload belongs to the cloud side, reached through `cloud_prompts()`;
// by default it is the window's cloud-save command.

#include <functional>

#include "lumivo/ui/dialogs/host.hpp"

namespace lumivo_ui {

struct CloudPrompts {
  // Starts an upload of the document to its cloud file.
  std::function<void(lumivo_app::App&)> save_to_talvo;
  // Whether the window holds a Talvo account object (signed in or not).
  std::function<bool(const lumivo_app::App&)> has_account;
};
CloudPrompts& cloud_prompts();

void save_changes_dialog(DialogUi& ui, AppDialog::UnsavedChanges& d);
void save_location_dialog(DialogUi& ui, AppDialog::SaveLocation& d);

}  // namespace lumivo_ui
