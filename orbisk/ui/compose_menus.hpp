#pragma once
// The three pop-up menus of the compose window: From (the sender address),
// Options (read receipt, signature, forwarded attachments) and Send later
// (suggested times, a typed date and time, "Send now"). Each reads and
// writes the draft directly while it is open and reports a change through
// the card's changed request.

#include <optional>
#include <string>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/snooze.hpp"
#include "orbisk/ui/widgets.hpp"

namespace orbisk_ui {

// One address the mail may be sent from.
struct SenderChoice {
  std::string mailbox_id, name, address;
  bool operator==(const SenderChoice&) const = default;
};

// Every sender address of the usable mailboxes, in order; for an answer only
// those of the draft's mailbox.
std::vector<SenderChoice> sender_choices(const orbisk_app::ClientState& client);

// Opens or closes a menu when its button was clicked: a click while it was
// open (the click itself closed it) leaves it closed.
bool toggle_menu(gui::Frame& ui, std::string_view id, bool clicked);

// The From menu's body: the choices by address, the current one ticked; the
// picked one goes into `picked`.
void from_menu(gui::Frame& ui, const std::vector<SenderChoice>& choices, const std::string& current,
               std::optional<SenderChoice>& picked);
// The Options menu's body.
void options_menu(gui::Frame& ui, orbisk_app::Lang lang, orbisk_engine::Draft& draft, bool& changed);
// The Send-later menu's body; `now` decides whether a typed time lies ahead.
void send_later_menu(gui::Frame& ui, orbisk_app::Lang lang, const std::vector<SnoozeChoice>& suggestions,
                     std::optional<orbisk_engine::TimeMs>& send_at, std::string& send_at_input,
                     orbisk_engine::TimeMs now, bool& changed);

// The Send button's label: "Senden", or "Senden am {}" with the date and the
// local time of day of the send time.
std::string send_button_label(orbisk_app::Lang lang, std::optional<orbisk_engine::TimeMs> send_at);

}  // namespace orbisk_ui
