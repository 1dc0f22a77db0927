#pragma once
// The settings page: a modal card ("settings") with six tabs in a column on
// the left — General, Signature, Rules, Categories, Out of office, Account —
// and the chosen tab's body on the right, above the mailbox chooser for the
// per-mailbox tabs. The tabs edit the copies in the client state's
// SettingsState (the General tab the preferences directly); closing the page
// or choosing another mailbox saves what changed.
//
// The tab bodies live in settings_page.cpp (General, Signature, Out of
// office), settings_account.cpp, rules_editor.cpp and categories_tab.cpp.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/widgets.hpp"

namespace orbisk_ui {

// Shown every frame while the client state holds a SettingsState; closes
// (saving pending changes) on "Fertig" / "Done", a click beside the card or
// Escape, or when the Account tab asks for it. A page that cannot save a
// field stays open on that field.
void settings_page(orbisk_app::ClientState& client, gui::Frame& frame);

// The tab bodies, each 506 wide at the cursor.
void settings_general_tab(orbisk_app::ClientState& client, gui::Frame& ui);
// The four languages as a segmented control; a pick is the user's choice.
// On the general tab and on the sign-in card.
void language_switch(orbisk_app::ClientState& client, gui::Frame& ui);
void settings_signature_tab(orbisk_app::ClientState& client, gui::Frame& ui, orbisk_app::SettingsState& settings);
void settings_absence_tab(orbisk_app::ClientState& client, gui::Frame& ui, orbisk_app::SettingsState& settings);
// Returns true when the page is to close (a disconnect or the sign-out).
bool settings_account_tab(orbisk_app::ClientState& client, gui::Frame& ui, orbisk_app::SettingsState& settings);
void settings_rules_tab(orbisk_app::ClientState& client, gui::Frame& ui, orbisk_app::SettingsState& settings);
void settings_categories_tab(orbisk_app::ClientState& client, gui::Frame& ui, orbisk_app::SettingsState& settings);

// ---- pieces, for tests

struct SettingsTabInfo {
  orbisk_app::SettingsTab tab;
  std::string_view german, english;
  std::uint8_t icon;
};
std::span<const SettingsTabInfo> settings_tabs();

// The undo-send choice shown for a stored value: 0, 5, 10, 20, 30 seconds
// select their option, anything else none.
std::optional<std::size_t> undo_send_option(std::uint32_t seconds);
inline constexpr std::uint32_t kUndoSendSeconds[] = {0, 5, 10, 20, 30};

// The ids of the fields a test types into.
inline constexpr std::string_view kAbsenceFromId = "absence-from";
inline constexpr std::string_view kAbsenceUntilId = "absence-until";
inline constexpr std::string_view kConnectAddressId = "connect-address";
inline constexpr std::string_view kConnectPasswordId = "connect-password";

// A red ring around a field the page could not save.
void mark_invalid(gui::Frame& ui, const gui::Rect& field);

}  // namespace orbisk_ui
