#include "orbisk/app/settings_state.hpp"

namespace orbisk_app {

SettingsState SettingsState::create(const orbisk_engine::Mailbox* mailbox,
                                    const std::vector<orbisk_engine::Category>& categories) {
  SettingsState s;
  if (mailbox) {
    s.mailbox_id = mailbox->id;
    s.signature = mailbox->signature;
    s.absence = mailbox->absence;
    s.rules = mailbox->rules;
  }
  s.categories = categories;
  return s;
}

}  // namespace orbisk_app
