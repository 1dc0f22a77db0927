/*
 * Builds the editing state around a draft; the failed-send path starts from the plain one and then
 * marks the draft as changed.
 */
#include "orbisk/app/compose_state.hpp"

namespace orbisk_app {

ComposeState ComposeState::create(orbisk_engine::Draft draft, std::uint64_t window) {
  ComposeState c;
  // Read before `draft` is moved from on the next line.
  c.show_cc_bcc = !draft.cc.empty() || !draft.bcc.empty();
  c.draft = std::move(draft);
  c.client_id = orbisk_engine::new_id();
  c.window = window;
  return c;
}

ComposeState ComposeState::from_failed_send(std::uint64_t window, orbisk_engine::Draft draft, std::string client_id,
                                            std::optional<std::string> send_error) {
  ComposeState c = create(std::move(draft), window);
  c.client_id = std::move(client_id);
  c.send_error = std::move(send_error);
  c.touched = true;
  c.changed_at = 0.0;
  return c;
}

}  // namespace orbisk_app
