/*
 * Pins down the rules behind the settings view and the connect dialog by calling their functions
 * on plain state structs, without a window. Most cases need no backend; the absence case builds a
 * ClientState over the demo service, because the settings are created from its start data. Within
 * a test the steps share one state object, so each expectation depends on the edits before it and
 * reordering them changes what is tested.
 */
#include "orbisk/app/settings_state.hpp"

#include <gtest/gtest.h>

#include "orbisk/app/client_state.hpp"
#include "orbisk/app/date_input.hpp"
#include "orbisk/app/jobs.hpp"
#include "orbisk/engine/demo.hpp"
#include "orbisk/app/settings_ops.hpp"

namespace orbisk_app {
namespace {

using orbisk_engine::Category;
using orbisk_engine::Rule;
using orbisk_engine::RuleAction;
using orbisk_engine::RuleActionKind;
using orbisk_engine::RuleCondition;
using orbisk_engine::RuleConditionKind;

struct SettingsBerlin : ::testing::Test {
  // Pins the zone before the test body, so the typed local times don't depend on the machine; the
  // 1 replaces a TZ already set.
  void SetUp() override { setenv("TZ", "Europe/Berlin", 1); }
};

TEST(SettingsState, CategoryNames) {
  const std::vector<Category> list = {{"Kunde", 0}, {"Büro", 1}, {"", 2}};
  struct Row {
    const char* typed;
    bool ok;
    const char* why;
  };
  const Row rows[] = {
      {"Kunde", false, "the same"},       {"  KUNDE ", false, "ASCII case and blanks"},
      {"Kunden", true, "one more letter"}, {"BÜRO", true, "non-ASCII letters keep their case"},
      {"bÜro", true, "another case of a non-ASCII letter is another name"}, {"BüRO", false, "ASCII letters fold"},
      {" \t ", false, "blank"},
      {"Straße", true, "new"},
  };
  for (const auto& r : rows) EXPECT_EQ(category_name_valid(list, r.typed), r.ok) << r.why;
  SettingsState s;
  s.categories = {{"a", 0}, {"b", 1}, {"c", 2}};
  s.new_category = " Neu ";
  ASSERT_TRUE(add_typed_category(s));
  // The typed blanks are gone, and the colour is the number of categories already there: three
  // before it give 3.
  EXPECT_EQ(s.categories.back(), (Category{"Neu", 3}));
  EXPECT_TRUE(s.new_category.empty());
  EXPECT_TRUE(s.categories_changed);
  // Pads the list with default categories to nine, as only the count matters for the next colour.
  s.categories.resize(9);
  s.new_category = "zehn";
  add_typed_category(s);
  EXPECT_EQ(s.categories.back().color, 1) << "nine before it: 9 mod 8";
}

TEST(SettingsState, RulesSentAndTheForwardAddress) {
  Rule full{"1", "voll", {RuleCondition{RuleConditionKind::From, "x"}}, {RuleAction{RuleActionKind::ForwardTo, "a@b.de"}},
            true, false, ""};
  Rule empty;  // no condition, no action: not sent, not checked
  // Without a condition the rule stays out, so even this malformed address must not raise a
  // problem.
  empty.actions = {RuleAction{RuleActionKind::ForwardTo, "kaputt"}};
  Rule kept;
  // Has neither conditions nor actions, yet counts as sendable through its kept JSON: `full` and
  // `kept` make the 2 below.
  kept.kept_json = R"({"id":"k"})";
  SettingsState s;
  s.rules = {full, empty, kept};
  s.rules_changed = true;
  EXPECT_EQ(s.rules_to_send().size(), 2u);
  EXPECT_FALSE(s.check_pending());
  s.rules[0].actions.push_back(RuleAction{RuleActionKind::ForwardTo, ""});
  const auto problem = s.check_pending();
  ASSERT_TRUE(problem);
  // Rule index 0, action index 1: the empty address just appended, not the valid one before it.
  EXPECT_EQ(*problem, (SettingsProblem{SettingsField::ForwardAddress, 0, 1}));
  s.show_problem(*problem);
  EXPECT_EQ(s.tab, SettingsTab::Rules);
  EXPECT_EQ(s.editing_rule, 0u);
  // The bad address is still there; only the flag differs.
  s.rules_changed = false;
  EXPECT_FALSE(s.check_pending()) << "unchanged rules are not checked";
}

TEST_F(SettingsBerlin, AbsenceDatesAreReadWhenSent) {
  ClientState c(std::make_unique<InlinePool>(
                    std::make_unique<orbisk_engine::DemoBackend>(orbisk_engine::DemoService::create())),
                PlatformHooks{}, Prefs{});
  orbisk_engine::Mailbox box;
  box.id = "p1";
  box.absence.enabled = true;
  box.absence.from = parse_date_time_input("01.01.2027 09:05");
  // Must be filled before `create`, which takes the mailbox and its absence from here.
  c.start_data = orbisk_engine::StartInfo{};
  c.start_data->mailboxes.push_back(box);
  SettingsState s = SettingsState::create(c);
  EXPECT_EQ(s.mailbox_id, "p1") << "no mailbox chosen: the first one";
  EXPECT_EQ(s.absence_from_text, "01.01.2027 09:05");
  EXPECT_EQ(s.absence_until_text, "");
  s.absence_changed = true;
  s.absence_from_text = "24.12.26 08:00";
  s.absence_until_text = "";
  EXPECT_FALSE(s.check_pending());
  const auto sent = s.absence_to_send();
  // The two-digit year 26 is read as 2026, and both notations give the same moment.
  EXPECT_EQ(sent.from, parse_date_time_input("2026-12-24 08:00"));
  EXPECT_FALSE(sent.until) << "an empty field is no date";
  s.absence_until_text = "24.12.2026";
  ASSERT_TRUE(s.check_pending()) << "a date without a time is not taken as no date";
  EXPECT_EQ(s.check_pending()->field, SettingsField::AbsenceUntil);
}

TEST(SettingsState, ConnectDialogDetectionAndButton) {
  ConnectDialog d;
  d.address = " Jan@GMX.de ";
  EXPECT_FALSE(connect_detection_due(d, true)) << "typing";
  // Trimmed but with its case kept. The call also records the address in the dialog, which is why
  // the same call next yields nothing.
  EXPECT_EQ(connect_detection_due(d, false), "Jan@GMX.de");
  EXPECT_FALSE(connect_detection_due(d, false)) << "asked once";
  d.detection = orbisk_engine::DetectedAccount{std::nullopt, "GMX", true, false, false};
  EXPECT_FALSE(connect_allowed(d)) << "no password";
  d.password = "x";
  EXPECT_TRUE(connect_allowed(d));
  d.connecting = true;
  EXPECT_FALSE(connect_allowed(d)) << "twice is impossible";
  d.connecting = false;
  // The password is still set here, so the refusal comes from the missing connection alone.
  d.detection = orbisk_engine::DetectedAccount{std::nullopt, "Microsoft 365", true, true, false};
  EXPECT_FALSE(connect_allowed(d)) << "Microsoft 365 not connected in Talvo";
  d.detection->microsoft_connected = true;
  d.password.clear();
  EXPECT_TRUE(connect_allowed(d)) << "without a password";
  d.address = "jan@web.de";
  // Returns nothing while typing, but still drops a detection that belongs to another address.
  EXPECT_FALSE(connect_detection_due(d, true));
  EXPECT_FALSE(d.detection) << "the old answer goes while a new address is typed";
  ConnectDialog none;
  none.address = "kein-at";
  EXPECT_FALSE(connect_detection_due(none, false)) << "no address, no question";
  d.password = "geheim";
  d.error = "x";
  cancel_connect(d);
  EXPECT_FALSE(d.open);
  EXPECT_TRUE(d.password.empty());
  EXPECT_FALSE(d.error);
  EXPECT_EQ(d.address, "jan@web.de") << "kept for the next opening";
}

}  // namespace
}  // namespace orbisk_app
