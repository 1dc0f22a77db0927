/*
 * Holds the part of the settings page that needs no client: filling the edited copies from a
 * mailbox, checking them, and shaping them for sending. Loading clears the per-mailbox flags,
 * editing helpers set them, and check_pending uses them to decide what to check before a save.
 * Indices in `editing_rule` and `problem` point into `rules`, so operations that reorder or remove
 * rules must drop them. Dates are edited as text and become dates again only in absence_to_send.
 */
#include "orbisk/app/settings_state.hpp"

#include <algorithm>

#include "orbisk/app/date_input.hpp"
#include "orbisk/app/list_ops.hpp"
#include "orbisk/engine/text.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_app {

namespace oe = orbisk_engine;

void wipe_text(std::string& text) {
  // Must come before clear, which sets the length to zero and would leave the fill no characters
  // to overwrite.
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

// Covers the page being dropped with the dialog still open, since the dialog is a member of
// SettingsState.
ConnectDialog::~ConnectDialog() { wipe_text(password); }

// Categories belong to the account, so they and their flag survive a change of mailbox. Pending
// per-mailbox edits are lost here; callers save them first.
void SettingsState::load_mailbox(const oe::Mailbox& m) {
  mailbox_id = m.id;
  signature = m.signature;
  rules = m.rules;
  absence = m.absence;
  absence_from_text = absence.from ? date_time_input_text(*absence.from, lang) : std::string();
  absence_until_text = absence.until ? date_time_input_text(*absence.until, lang) : std::string();
  signature_changed = rules_changed = absence_changed = false;
  editing_rule.reset();
  problem.reset();
}

void SettingsState::load_mailbox(const oe::StartInfo* start, const std::string& id) {
  if (!start) return;
  for (const auto& m : start->mailboxes)
    if (m.id == id) return load_mailbox(m);
}

std::vector<oe::Rule> SettingsState::rules_to_send() const { return complete_rules(rules); }

// The position reported counts in `rules`, not in the shorter list that is sent: if rule 0 has no
// action and rule 1 forwards to a bad address, the answer is rule 1, which is what the editor
// needs.
std::optional<SettingsProblem> SettingsState::check_rules() const {
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const oe::Rule& r = rules[i];
    // Rules left out of the list sent, and rules kept as read, are not checked.
    if (!r.kept_json.empty() || r.conditions.empty() || r.actions.empty()) continue;
    for (std::size_t j = 0; j < r.actions.size(); ++j)
      if (r.actions[j].kind == oe::RuleActionKind::ForwardTo && !oe::parse_address(r.actions[j].value))
        return SettingsProblem{SettingsField::ForwardAddress, i, j};
  }
  return std::nullopt;
}

// Runs even when the reply is switched off, because absence_to_send sends the dates either way.
std::optional<SettingsProblem> SettingsState::check_absence() const {
  // An empty field is no date; a text that does not parse is not taken as
  // one, which would widen the period the reply is sent in.
  const auto bad = [](const std::string& typed) {
    return !oe::text::trim(typed).empty() && !parse_date_time_input(typed);
  };
  if (bad(absence_from_text)) return SettingsProblem{SettingsField::AbsenceFrom};
  if (bad(absence_until_text)) return SettingsProblem{SettingsField::AbsenceUntil};
  return std::nullopt;
}

// Unchanged areas are skipped, so a stored value that would not pass cannot keep the page from
// closing.
std::optional<SettingsProblem> SettingsState::check_pending() const {
  if (rules_changed)
    if (auto p = check_rules()) return p;
  if (absence_changed)
    if (auto p = check_absence()) return p;
  return std::nullopt;
}

void SettingsState::show_problem(const SettingsProblem& p) {
  problem = p;
  if (p.field == SettingsField::ForwardAddress) {
    tab = SettingsTab::Rules;
    editing_rule = p.rule;
  } else {
    tab = SettingsTab::Absence;
  }
}

// The typed texts replace the dates loaded with the mailbox. Call it after check_absence has
// passed, since unreadable text would otherwise go out as no date.
oe::Absence SettingsState::absence_to_send() const {
  oe::Absence a = absence;
  a.from = parse_date_time_input(absence_from_text);
  a.until = parse_date_time_input(absence_until_text);
  return a;
}

// The new rule has no condition or action yet, so rules_to_send leaves it out until it has both.
// It goes to the end, which keeps the index in `problem` valid.
void add_rule(SettingsState& s) {
  oe::Rule r;
  r.enabled = true;
  r.stop = false;
  s.rules.push_back(std::move(r));
  s.editing_rule = s.rules.size() - 1;
  s.rules_changed = true;
}

void delete_rule(SettingsState& s, std::size_t index) {
  if (index >= s.rules.size()) return;
  s.rules.erase(s.rules.begin() + std::ptrdiff_t(index));
  s.editing_rule.reset();
  s.rules_changed = true;
  // The marked index may no longer fit: with rule 2 marked, deleting rule 0 moves that rule to 1.
  // Marks on the date fields are unaffected.
  if (s.problem && s.problem->field == SettingsField::ForwardAddress) s.problem.reset();
}

void swap_rules(SettingsState& s, std::size_t a, std::size_t b) {
  // Also catches a step above the first rule, where 0 - 1 wraps to the largest size_t.
  if (a >= s.rules.size() || b >= s.rules.size()) return;
  std::swap(s.rules[a], s.rules[b]);
  s.editing_rule.reset();
  s.rules_changed = true;
  if (s.problem && s.problem->field == SettingsField::ForwardAddress) s.problem.reset();
}

oe::RuleAction new_rule_action(oe::RuleActionKind kind, std::string_view first_folder,
                               std::string_view first_category) {
  oe::RuleAction a{kind, {}};
  if (kind == oe::RuleActionKind::Move) a.value = first_folder;
  if (kind == oe::RuleActionKind::SetCategory) a.value = first_category;
  return a;
}

// With "Work" in the list, " work " is refused. Letters outside ASCII keep their case, so "BÜRO"
// is accepted beside "Büro".
bool category_name_valid(const std::vector<oe::Category>& categories, std::string_view typed) {
  const std::string_view name = oe::text::trim(typed);
  if (name.empty()) return false;
  return std::none_of(categories.begin(), categories.end(), [&](const oe::Category& c) {
    return platform::equal_ignoring_ascii_case(c.name, name);
  });
}

bool add_typed_category(SettingsState& s) {
  if (!category_name_valid(s.categories, s.new_category)) return false;
  // Taken from the count before the new entry is added: with 9 categories the tenth gets 9 % 8 =
  // 1. Colours already in use are not looked at.
  const auto colour = std::uint8_t(s.categories.size() % 8);
  s.categories.push_back(oe::Category{std::string(oe::text::trim(s.new_category)), colour});
  s.new_category.clear();
  s.categories_changed = true;
  return true;
}

}  // namespace orbisk_app
