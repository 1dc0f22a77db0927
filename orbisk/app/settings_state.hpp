#pragma once
// The settings page's state while it is open: copies of the current
// mailbox's signature, out-of-office reply and rules and of the account's
// categories, what the user changed, and the tab shown. Menus of the message
// list open the page on a tab, or add a rule to a page already open.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orbisk/engine/model.hpp"

namespace orbisk_app {

enum class SettingsTab : std::uint8_t { General = 0, Signature = 1, Rules = 2, Categories = 3, Absence = 4, Account = 5 };

struct SettingsState {
  std::string mailbox_id;
  std::string signature;
  orbisk_engine::Absence absence;
  std::vector<orbisk_engine::Rule> rules;
  std::vector<orbisk_engine::Category> categories;
  SettingsTab tab = SettingsTab::General;
  std::optional<std::size_t> editing_rule;  // index into `rules`
  bool signature_changed = false;
  bool absence_changed = false;
  bool rules_changed = false;
  bool categories_changed = false;

  // A fresh page for `mailbox` (none: empty copies) and the account's
  // categories: tab General, nothing edited.
  static SettingsState create(const orbisk_engine::Mailbox* mailbox,
                              const std::vector<orbisk_engine::Category>& categories);

  // Something was changed and not saved yet.
  bool unsaved() const { return signature_changed || absence_changed || rules_changed || categories_changed; }
};

}  // namespace orbisk_app
