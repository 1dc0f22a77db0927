#pragma once
// The mail being written: the draft the save and send jobs carry, with the
// editing state the compose window keeps around it. The client state holds
// at most one (`ClientState::compose`); the compose window is shown exactly
// while it exists. The operations that open, save, send and close it are the
// client state's (compose_ops.cpp); the typed recipients are recipients.hpp's.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orbisk/engine/model.hpp"

namespace orbisk_app {

using ContactSuggestion = orbisk_engine::Contact;

// A file whose upload runs, under the attach step's own number: two files of
// the same name are two uploads, and sending waits for both.
struct PendingUpload {
  std::uint64_t number = 0;
  std::string name;
  bool operator==(const PendingUpload&) const = default;
};

struct ComposeState {
  orbisk_engine::Draft draft;
  std::optional<double> changed_at;  // GUI time of the newest unsaved change
  // Character indices (cursor, anchor) of the body editor's last selection,
  // and the one it takes over after a markup insertion.
  std::optional<std::pair<std::size_t, std::size_t>> body_selection;
  std::optional<std::pair<std::size_t, std::size_t>> pending_selection;
  std::string to_input, cc_input, bcc_input;  // typed, not yet recipients
  std::vector<ContactSuggestion> suggestions;  // of the newest answered contact request
  std::string last_query;
  std::vector<PendingUpload> uploads;  // running, in the order started
  std::string send_at_input;
  std::string client_id;             // identifies this send to the service
  std::optional<std::string> earlier_subject;
  std::optional<std::string> send_error;
  std::uint64_t window = 0;
  std::uint64_t contacts_tag = 0;
  std::uint64_t upload_counter = 0;  // last upload number given out
  bool show_cc_bcc = false;
  bool touched = false;
  bool stored = true;
  // The newest text is in the local draft file only: its save failed.
  bool kept_locally = false;
  bool subject_warned = false;
  bool focus_pending = true;
  std::uint8_t focused_field = 255;  // 0 To, 1 Cc, 2 Bcc, 255 none

  // A form showing `draft`, without unsaved changes, with a fresh client id;
  // stored (callers opening a mail not yet saved clear that).
  static ComposeState create(orbisk_engine::Draft draft, std::uint64_t window);
  // A draft whose send failed: keeps the send's client id, shows the error
  // and is saved again at the next autosave tick.
  static ComposeState from_failed_send(std::uint64_t window, orbisk_engine::Draft draft, std::string client_id,
                                       std::optional<std::string> send_error);

  // Unsaved changes wait.
  bool changed() const { return changed_at.has_value(); }
};

// What the compose card asks for in one frame; the compose window clears
// them before drawing and acts on them afterwards.
struct ComposeRequests {
  bool changed = false;  // any edit of the draft
  bool attach = false;   // the Attach button
  bool send = false;     // Send, Send anyway or Ctrl+Enter
  bool discard = false;
  bool close = false;    // close and keep the draft
};

}  // namespace orbisk_app
