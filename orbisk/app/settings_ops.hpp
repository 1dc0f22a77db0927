#pragma once
// What the settings page's Account and Rules tabs do beyond editing their
// copies: the connect-mailbox dialog's detection and connection, the
// disconnect question, and saving and running the rules at once. The page's
// opening, closing and saving are ClientState operations (client_state.hpp).

#include <optional>
#include <string>

#include "orbisk/app/client_state.hpp"

namespace orbisk_app {

// After the dialog's address field was drawn: while the user types a
// different address the old detection goes; once they stop (`typing` false)
// a valid address not asked about yet is returned for detection, with the
// old answer and error cleared.
std::optional<std::string> connect_detection_due(ConnectDialog& dialog, bool typing);
// "Connect" is enabled: the address may be connected, no request runs, and
// either Microsoft 365 is connected in Talvo or a password is typed.
bool connect_allowed(const ConnectDialog& dialog);
// Submits the connection (with the password except for Microsoft 365).
void connect_mailbox(ClientState& client);
// Closes the dialog, wiping the password and the error; the address and the
// detection stay for the next opening within the page.
void cancel_connect(ConnectDialog& dialog);
// Puts the disconnect question for the mailbox into the dialog slot.
void request_disconnect(ClientState& client, const std::string& mailbox_id, const std::string& address);
// "Run on the inbox now": saves the rules and runs them over the inbox; a
// "Forward to" address that is no address is marked instead.
void save_and_apply_rules(ClientState& client);

}  // namespace orbisk_app
