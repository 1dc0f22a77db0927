#pragma once
// The pending modal dialog of the client state, drawn once per frame above
// every other screen: the confirmations (empty or delete a folder, delete
// for good, delete a calendar, discard a draft, disconnect a mailbox, open a
// suspicious link), the folder name dialog (new or rename) and the scope
// question of a repeating event. The dialog is taken out of its slot each
// frame and put back until the user decides, cancels or dismisses it; a
// decision is carried out through the controller and empties the slot.

#include <string>
#include <string_view>

#include "orbisk/app/client_state.hpp"
#include "shared/gui/context.hpp"

namespace orbisk_ui {

// The id of the name dialog's field (it holds the keyboard focus).
inline constexpr std::string_view kFolderNameFieldId = "folder-name-field";

// Draws the pending dialog, if any, and acts on the user's decision.
void folder_dialogs(orbisk_app::ClientState& client, gui::Frame& frame);

// ---- decisions, for tests

// A name the dialog accepts: something besides white space.
bool folder_name_submittable(std::string_view name);
// The series dialog's answer: 0, 1, 2 a scope; 254 nothing chosen; 255 cancelled.
inline constexpr std::uint8_t kSeriesNothing = 254;
inline constexpr std::uint8_t kSeriesCancelled = 255;

// Carries out a confirmed confirmation.
void confirm_decided(orbisk_app::ClientState& client, const orbisk_app::FolderDialog::Confirm& confirm);
// Creates or renames the folder under the trimmed name.
void folder_name_decided(orbisk_app::ClientState& client, const orbisk_app::FolderDialog::Name& dialog);

}  // namespace orbisk_ui
