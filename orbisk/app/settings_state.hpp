#pragma once
// The settings page's state while it is open: the tab shown, copies of the
// loaded mailbox's signature, out-of-office reply and rules and of the
// account's categories as the user edits them, the pending-change flags, and
// the connect-mailbox dialog. Edits reach the service only when the page
// closes or another mailbox is chosen (save_pending_changes); the General
// tab writes the preferences directly and the Account tab's actions go out
// at once.
//
// Menus of the message list open the page on a tab, or add a rule to a page
// already open. The operations that need the whole client are in
// settings_ops.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbisk/app/lang.hpp"
#include "orbisk/engine/backend.hpp"
#include "orbisk/engine/model.hpp"

namespace orbisk_app {

struct ClientState;

enum class SettingsTab : std::uint8_t { General = 0, Signature = 1, Rules = 2, Categories = 3, Absence = 4, Account = 5 };

// The connect-mailbox dialog of the Account tab. The password lives only
// here: it is emptied when the dialog closes or connects, and dropped with
// the page.
struct ConnectDialog {
  ConnectDialog() = default;
  ConnectDialog(const ConnectDialog&) = default;
  ConnectDialog(ConnectDialog&&) = default;
  ConnectDialog& operator=(const ConnectDialog&) = default;
  ConnectDialog& operator=(ConnectDialog&&) = default;
  ~ConnectDialog();  // overwrites the password's characters

  bool open = false;
  bool connecting = false;  // a connect request is under way
  std::string address;
  std::string password;
  std::string last_detected;  // the trimmed address the last detection asked about
  std::optional<orbisk_engine::DetectedAccount> detection;
  std::optional<std::string> error;
};

// A field the page cannot save as typed; the page stays open on its tab and
// marks it until it is edited.
enum class SettingsField : std::uint8_t { AbsenceFrom, AbsenceUntil, ForwardAddress };
struct SettingsProblem {
  SettingsField field = SettingsField::AbsenceFrom;
  std::size_t rule = 0, action = 0;  // ForwardAddress: where
  bool operator==(const SettingsProblem&) const = default;
};

struct SettingsState {
  SettingsTab tab = SettingsTab::General;
  std::string mailbox_id;  // the mailbox whose settings are loaded
  std::string signature;
  std::vector<orbisk_engine::Rule> rules;
  std::optional<std::size_t> editing_rule;  // index into `rules`: its editor is open
  std::vector<orbisk_engine::Category> categories;
  std::string new_category;  // the "New category" field
  orbisk_engine::Absence absence;  // `enabled` is the on switch
  std::string absence_from_text, absence_until_text;  // as typed, local time
  ConnectDialog connect;
  bool signature_changed = false;
  bool absence_changed = false;
  bool rules_changed = false;
  bool categories_changed = false;
  std::optional<SettingsProblem> problem;  // set when a save was refused
  Lang lang = Lang::De;  // the interface's language when opened: the form of the date fields

  // A fresh page at General: the current mailbox (else the first one) loaded,
  // the account's categories copied, nothing edited.
  static SettingsState create(const ClientState& client);

  // Copies in the mailbox's signature, rules and out-of-office reply and
  // clears the per-mailbox flags and the open rule editor; nothing when the
  // id is not among `start`'s mailboxes.
  void load_mailbox(const orbisk_engine::StartInfo* start, const std::string& id);
  void load_mailbox(const orbisk_engine::Mailbox& mailbox);

  // The rules as they are sent: every rule with at least one condition and
  // one action, in list order; a rule kept whole as read always goes.
  std::vector<orbisk_engine::Rule> rules_to_send() const;
  // A "Forward to" address of a rule that is sent and is no address.
  std::optional<SettingsProblem> check_rules() const;
  // An out-of-office date that is not empty and does not parse.
  std::optional<SettingsProblem> check_absence() const;
  // The first field of a changed area that cannot be saved as typed.
  std::optional<SettingsProblem> check_pending() const;
  // Marks the field and shows its tab (and its rule's editor).
  void show_problem(const SettingsProblem& problem);
  // The out-of-office reply as it is sent: the period read from the fields.
  orbisk_engine::Absence absence_to_send() const;
  // Submits one job per changed area (signature, rules, categories,
  // out-of-office reply, in that order) and clears the flags. When a field
  // cannot be saved, nothing is submitted: the page shows that field's tab,
  // marks it and answers false.
  bool save_pending_changes(ClientState& client);

  // Something was changed and not saved yet.
  bool unsaved() const { return signature_changed || absence_changed || rules_changed || categories_changed; }
};

// Overwrites a secret's characters before emptying it.
void wipe_text(std::string& text);

// The rules editor's list changes; each marks the rules changed and closes
// the open editor (add opens the new rule's).
void add_rule(SettingsState& settings);
void delete_rule(SettingsState& settings, std::size_t index);
void swap_rules(SettingsState& settings, std::size_t a, std::size_t b);
// A new action of `kind`: Move to the first folder offered, Set category to
// the first category, the others without a value.
orbisk_engine::RuleAction new_rule_action(orbisk_engine::RuleActionKind kind, std::string_view first_folder,
                                          std::string_view first_category);

// A new category's name is its trimmed text: not empty, and no existing
// name of the same length equals it when ASCII letters are compared without
// case.
bool category_name_valid(const std::vector<orbisk_engine::Category>& categories, std::string_view typed);
// Appends the category typed into `new_category` (when valid) with the next
// colour of the palette, empties the field and marks the list changed.
bool add_typed_category(SettingsState& settings);

}  // namespace orbisk_app
