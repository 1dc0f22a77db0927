#pragma once
// The mail being written: the draft the save and send jobs carry, with the
// editing state the compose window keeps around it. Only what the controller
// needs is filled in here; the compose window adds its behaviour on top.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orbisk/engine/model.hpp"

namespace orbisk_app {

using ContactSuggestion = orbisk_engine::Contact;

struct ComposeState {
  orbisk_engine::Draft draft;
  std::optional<double> changed_at;  // GUI time of the newest unsaved change
  std::optional<std::pair<std::size_t, std::size_t>> body_selection;
  std::optional<std::pair<std::size_t, std::size_t>> pending_selection;
  std::string to_input, cc_input, bcc_input;
  std::vector<ContactSuggestion> suggestions;
  std::string last_query;
  std::vector<std::string> uploads;  // file names still uploading
  std::string send_at_input;
  std::string client_id;             // identifies this send to the service
  std::optional<std::string> earlier_subject;
  std::optional<std::string> send_error;
  std::uint64_t window = 0;
  std::uint64_t contacts_tag = 0;
  bool show_cc_bcc = false;
  bool touched = false;
  bool stored = true;
  bool subject_warned = false;
  bool focus_pending = true;
  std::uint8_t focused_field = 255;

  // A form showing `draft`, without unsaved changes, with a fresh client id.
  static ComposeState create(orbisk_engine::Draft draft, std::uint64_t window);
  // A draft whose send failed: keeps the send's client id, shows the error
  // and is saved again at the next autosave tick.
  static ComposeState from_failed_send(std::uint64_t window, orbisk_engine::Draft draft, std::string client_id,
                                       std::optional<std::string> send_error);

  // Unsaved changes wait.
  bool changed() const { return changed_at.has_value(); }
};

}  // namespace orbisk_app
