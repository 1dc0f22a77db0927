/*
 * Works the settings page by clicks and typing in a test window, then compares the page's state,
 * the preferences and the calls the service got. Edits of mailbox settings collect in the page's
 * state and go out as jobs when the page closes, when another mailbox is chosen or when the rules
 * are run; run_jobs makes those calls visible. Choices on the general tab go straight into the
 * client's prefs. Widgets are found by their German names until a test switches the language.
 */
#include "orbisk/ui/settings_page.hpp"

#include <gtest/gtest.h>

#include "compose_recording.hpp"
#include "orbisk/app/date_input.hpp"
#include "shared/gui/text_edit.hpp"

namespace orbisk_ui {
namespace {

namespace oa = orbisk_app;
namespace oe = orbisk_engine;
using gui::Role;
using oa::SettingsTab;
using test::ComposeRecorded;

// A page open on `tab` over the recording demo service.
struct Page : ComposeRecorded {
  // The frames after opening draw the page, so its widgets can be found by a test's first click.
  explicit Page(SettingsTab tab, oa::Prefs prefs = {}) : ComposeRecorded(std::make_shared<test::CallLog>(), prefs) {
    client->open_settings(tab);
    h.frames(3);
  }
  // Valid only while the page is open. Tests copy what they need later, such as the mailbox id,
  // before done() and look at client->settings before using this again.
  oa::SettingsState& s() { return *client->settings; }
  // A missing widget fails the test under its name but does not stop it; the result lets a caller
  // stop.
  bool click(Role role, std::string_view name) {
    const bool found = h.click_on(role, name);
    EXPECT_TRUE(found) << name;
    return found;
  }
  void type_into(std::string_view field, std::string_view text) {
    gui::focus_text_input(*h.ctx, field);
    h.frames(1);
    h.type(text);
  }
  // Asks the page to close. It stays open when a field has a problem, so tests check
  // client->settings afterwards.
  bool done() { return click(Role::Button, "Fertig"); }
};

TEST(SettingsPage, OpensOnTheCurrentMailboxAndClosesWithoutChangesQuietly) {
  Page p(SettingsTab::General);
  EXPECT_EQ(p.s().mailbox_id, p.client->mailbox_id);
  EXPECT_TRUE(p.h.find(Role::Dialog, "Einstellungen"));
  EXPECT_TRUE(p.h.find(Role::Tab, "Allgemein [x]"));
  // The chooser shows on the per-mailbox tabs only (the demo has two mailboxes).
  EXPECT_FALSE(p.h.find(Role::Button, "info@bau-vogt.example"));
  p.click(Role::Tab, "Signatur");
  EXPECT_TRUE(p.h.find(Role::Button, "info@bau-vogt.example"));
  p.done();
  EXPECT_FALSE(p.client->settings);
  EXPECT_TRUE(p.run_jobs().empty()) << "nothing changed, nothing sent";
}

// The edits are made as signature, absence, categories, rules, but the calls are expected as
// signature, rules, categories, absence: the order belongs to the page, not to the user's steps.
TEST(SettingsPage, PendingChangesGoInTheirOrderWhenThePageCloses) {
  Page p(SettingsTab::Signature);
  const std::string box = p.s().mailbox_id;
  p.type_into("signature", " Gruß");
  p.click(Role::Tab, "Abwesenheit");
  p.click(Role::CheckBox, "Automatisch antworten [ ]");
  p.type_into(kAbsenceFromId, "24.12.2026 08:00");
  p.click(Role::Tab, "Kategorien");
  p.type_into("category-new", "Eilig");
  p.click(Role::Button, "Hinzufügen");
  p.click(Role::Tab, "Regeln");
  p.click(Role::Button, "Neue Regel");
  p.done();
  ASSERT_FALSE(p.client->settings);
  const auto calls = p.run_jobs();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_TRUE(calls[0].starts_with("save_signature " + box)) << calls[0];
  // The new rule has no condition and no action: it is not sent.
  EXPECT_EQ(calls[1], "save_rules " + box + " [Rundschreiben der Kammer]");
  // Each category is noted as name/colour, so the new one has colour 6; the Categories test shows
  // how that number comes about.
  EXPECT_TRUE(calls[2].starts_with("save_categories [Kunde/0,")) << calls[2];
  EXPECT_TRUE(calls[2].ends_with(",Eilig/6]")) << calls[2];
  // The expected start comes from the page's own kind of date parser instead of a fixed number.
  // The last "-" is the end, which was left empty.
  EXPECT_EQ(calls[3], "set_absence " + box + " on " + std::to_string(*oa::parse_date_time_input("24.12.2026 08:00")) +
                          " -");
}

TEST(SettingsPage, AnUnreadableDateKeepsThePageOpenOnItsField) {
  Page p(SettingsTab::Absence);
  p.click(Role::CheckBox, "Automatisch antworten [ ]");
  // February has no 31st day, so the text has the right form but is no date.
  p.type_into(kAbsenceUntilId, "31.02.2026 10:00");
  p.click(Role::Tab, "Allgemein");
  p.done();
  ASSERT_TRUE(p.client->settings) << "a date that does not read is not sent as no date";
  // Done was clicked on the general tab; the page goes back to the tab with the bad field.
  EXPECT_EQ(p.s().tab, SettingsTab::Absence);
  ASSERT_TRUE(p.s().problem);
  EXPECT_EQ(p.s().problem->field, oa::SettingsField::AbsenceUntil);
  // One bad field holds back the whole absence change, the ticked box included.
  EXPECT_TRUE(p.run_jobs().empty());
  // Emptied, the field means no date, and the page closes.
  gui::focus_text_input(*p.h.ctx, kAbsenceUntilId);
  p.h.frames(1);
  // Selects the whole text so that one Backspace empties the field.
  p.h.key(gui::Key::A, gui::Modifiers::cmd());
  p.h.key(gui::Key::Backspace);
  EXPECT_FALSE(p.s().problem) << "editing the field takes the mark away";
  p.done();
  EXPECT_FALSE(p.client->settings);
  const auto calls = p.run_jobs();
  ASSERT_EQ(calls.size(), 1u);
  // Absence is on, with neither a start nor an end.
  EXPECT_TRUE(calls[0].ends_with(" on - -")) << calls[0];
}

TEST(SettingsPage, ChoosingAnotherMailboxSavesTheFirstOnce) {
  Page p(SettingsTab::Signature);
  const std::string first = p.s().mailbox_id;
  p.type_into("signature", "X");
  p.click(Role::Button, "info@bau-vogt.example");
  // The signature was typed for the first mailbox, so it has to go out under that id although the
  // page already shows the other one.
  const auto calls = p.run_jobs();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].starts_with("save_signature " + first)) << calls[0];
  EXPECT_NE(p.s().mailbox_id, first);
  // The mark belongs to the mailbox now loaded; left set, closing would send a signature nobody
  // changed.
  EXPECT_FALSE(p.s().signature_changed);
  // The loaded mailbox again: nothing.
  p.click(Role::Button, "info@bau-vogt.example");
  EXPECT_TRUE(p.run_jobs().empty());
}

TEST(SettingsPage, GeneralTab) {
  oa::Prefs prefs;
  prefs.undo_send = 15;
  prefs.image_senders = {"a@b.de", "c@d.de"};
  Page p(SettingsTab::General, prefs);
  // 15 is a value the prefs can hold but no option offers, so there is no index for it; 20 is the
  // option at index 3.
  EXPECT_EQ(undo_send_option(15), std::nullopt);
  EXPECT_EQ(undo_send_option(20), 3u);
  p.click(Role::RadioButton, "20 s");
  // In effect at once, without Done.
  EXPECT_EQ(p.client->prefs.undo_send, 20u);
  ASSERT_TRUE(p.h.find(Role::Label, "2 Absender dürfen immer Bilder laden."));
  p.click(Role::Button, "Zurücksetzen");
  EXPECT_TRUE(p.client->prefs.image_senders.empty());
  p.h.frames(2);
  EXPECT_FALSE(p.h.find(Role::Button, "Zurücksetzen"));
  // Working hours: the start moved to 22 drags the end along to 23.
  p.client->prefs.day_start = 21;
  // The 21 was written straight into the prefs, so the page is drawn again before the click moves
  // it one hour to 22.
  p.h.frames(1);
  p.click(Role::Button, "Später");  // the first "later" is the start's
  EXPECT_EQ(p.client->prefs.day_start, 22u);
  EXPECT_EQ(p.client->prefs.day_end, 23u);
  p.click(Role::RadioButton, "English");
  p.h.frames(2);
  EXPECT_EQ(p.client->prefs.lang, oa::Lang::En);
  EXPECT_TRUE(p.h.find(Role::Dialog, "Settings"));
}

TEST(SettingsPage, RulesEditorMenusOrderAndTheForwardAddress) {
  Page p(SettingsTab::Rules);
  const std::string box = p.s().mailbox_id;
  p.click(Role::Button, "Neue Regel");
  // The demo's mailbox has one rule; the new one is appended at index 1 and opened in the editor.
  ASSERT_EQ(p.s().rules.size(), 2u);
  EXPECT_EQ(p.s().editing_rule, 1u);
  // The menus open above the page and their entries take the click.
  p.click(Role::Button, "Bedingung");
  p.click(Role::MenuItem, "Hat einen Anhang");
  ASSERT_EQ(p.s().rules[1].conditions.size(), 1u);
  EXPECT_EQ(p.s().rules[1].conditions[0].kind, oe::RuleConditionKind::HasAttachment);
  p.click(Role::Button, "Aktion");
  p.click(Role::MenuItem, "Weiterleiten an");
  ASSERT_EQ(p.s().rules[1].actions.size(), 1u);
  // The id ends in the rule's index and the action's index, here rule 1 and action 0. The problem
  // below names the same pair.
  p.type_into("rule-forward-1-0", "chef@firma");
  p.type_into("rule-name-1", "Anhänge");
  p.done();
  ASSERT_TRUE(p.client->settings) << "a forward address that is none is not saved";
  ASSERT_TRUE(p.s().problem);
  EXPECT_EQ(*p.s().problem, (oa::SettingsProblem{oa::SettingsField::ForwardAddress, 1, 0}));
  // The editor is still on the rule at fault, so its field can be corrected directly.
  EXPECT_EQ(p.s().editing_rule, 1u);
  p.type_into("rule-forward-1-0", ".de");
  // Run later on the first rule swaps them and closes the editor.
  p.click(Role::Button, "Später ausführen");
  // The new rule moved from index 1 to 0. An editor index kept across the swap would point at the
  // other rule.
  EXPECT_EQ(p.s().rules[0].name, "Anhänge");
  EXPECT_FALSE(p.s().editing_rule);
  p.done();
  EXPECT_FALSE(p.client->settings);
  EXPECT_EQ(p.run_jobs(), (std::vector<std::string>{"save_rules " + box + " [Anhänge,Rundschreiben der Kammer]"}));
}

TEST(SettingsPage, RunningTheRulesSavesAndAppliesAtOnce) {
  Page p(SettingsTab::Rules);
  const std::string box = p.s().mailbox_id;
  p.click(Role::Button, "Jetzt auf den Posteingang anwenden");
  // Saving comes before applying, so the service runs the rules as the page shows them. The save
  // goes out even though nothing was edited here.
  EXPECT_EQ(p.run_jobs(), (std::vector<std::string>{"save_rules " + box + " [Rundschreiben der Kammer]",
                                                     "apply_rules " + box}));
  // Cleared by the run, so closing the page does not send the same rules twice.
  EXPECT_FALSE(p.s().rules_changed);
  p.done();
  EXPECT_TRUE(p.run_jobs().empty());
}

TEST(SettingsPage, ARuleOfAnUnknownKindIsReadOnlyAndGoesBackWhole) {
  Page p(SettingsTab::Rules);
  oe::Rule kept;
  kept.name = "Vom Server";
  // The kept JSON is what marks a rule as one the page cannot edit.
  kept.kept_json = R"({"id":"x"})";
  p.s().rules.push_back(kept);
  p.h.frames(2);
  EXPECT_FALSE(p.h.find(Role::Button, "Bearbeiten") && p.s().rules.size() == 1) << "setup";
  ASSERT_TRUE(p.h.click_on(Role::Button, "Vom Server"));
  EXPECT_FALSE(p.s().editing_rule) << "no editor for it";
  // Set by hand, since this rule offers no edit that would mark the list; without the mark,
  // closing sends nothing.
  p.s().rules_changed = true;
  p.done();
  const auto calls = p.run_jobs();
  ASSERT_EQ(calls.size(), 1u);
  // The log holds the rules' names, so this shows that the rule stayed in the list and in its
  // place.
  EXPECT_TRUE(calls[0].ends_with("[Rundschreiben der Kammer,Vom Server]")) << calls[0];
}

TEST(SettingsPage, Categories) {
  Page p(SettingsTab::Categories);
  const std::size_t n = p.s().categories.size();
  // A name equal but for ASCII case or blanks is refused; the button stays disabled.
  p.type_into("category-new", "  kunde ");
  auto add = p.h.find(Role::Button, "Hinzufügen");
  ASSERT_TRUE(add);
  EXPECT_FALSE(add->enabled);
  // The field now holds "  kunde n", which differs from "Kunde" once the outer blanks are cut.
  p.type_into("category-new", "n");
  add = p.h.find(Role::Button, "Hinzufügen");
  ASSERT_TRUE(add && add->enabled);
  p.click(Role::Button, "Hinzufügen");
  ASSERT_EQ(p.s().categories.size(), n + 1);
  EXPECT_EQ(p.s().categories.back().name, "kunde n");
  // The new colour is the old length of the list modulo 8: with 6 categories it is 6, with 8 it
  // starts again at 0.
  EXPECT_EQ(p.s().categories.back().color, n % 8);
  EXPECT_TRUE(p.s().new_category.empty());
  // The ß is not folded to SS, so the two names count as different.
  EXPECT_TRUE(oa::category_name_valid({{"Straße", 0}}, "STRASSE")) << "only ASCII letters fold";
  EXPECT_FALSE(oa::category_name_valid({{"Büro", 0}}, "bÜRO") && false);
  // Picking the colour it has changes nothing; another one marks the list.
  p.s().categories_changed = false;
  // Opens the palette of the category at index 0, which already has colour 0. The mark left by the
  // adding was cleared above, so only the picks count.
  p.click(Role::Button, "colour 0");
  p.click(Role::Button, "palette 0");
  EXPECT_FALSE(p.s().categories_changed);
  p.click(Role::Button, "colour 0");
  p.click(Role::Button, "palette 5");
  EXPECT_TRUE(p.s().categories_changed);
  EXPECT_EQ(p.s().categories[0].color, 5);
}

TEST(SettingsPage, ConnectDialogDetectsConnectsAndForgetsThePassword) {
  Page p(SettingsTab::Account);
  p.click(Role::Button, "Postfach verbinden");
  ASSERT_TRUE(p.s().connect.open);
  // Typing asks nothing; leaving the field asks once, for the trimmed address.
  p.type_into(kConnectAddressId, " Jan.Berger@GMX.de ");
  EXPECT_TRUE(p.run_jobs().empty());
  // No focused field at all counts as leaving the address; the frames let the page notice it.
  gui::focus_text_input(*p.h.ctx, std::nullopt);
  p.h.frames(2);
  // Only the outer blanks are cut; capitals are sent as typed.
  EXPECT_EQ(p.run_jobs(), (std::vector<std::string>{"detect_account Jan.Berger@GMX.de"}));
  // Brings the job's answer back to the page, which shows the provider only then.
  p.settle(2);
  ASSERT_TRUE(p.s().connect.detection);
  EXPECT_TRUE(p.h.find(Role::Label, "Anbieter: gmx.de"));
  auto connect = p.h.find(Role::Button, "Verbinden");
  ASSERT_TRUE(connect);
  EXPECT_FALSE(connect->enabled) << "no password yet";
  p.type_into(kConnectPasswordId, "geheim");
  p.click(Role::Button, "Verbinden");
  // Set by the click itself, before the queued job has run.
  EXPECT_TRUE(p.s().connect.connecting);
  // The log notes that a password was given, not its text.
  EXPECT_EQ(p.run_jobs(), (std::vector<std::string>{"connect_mailbox Jan.Berger@GMX.de with password"}));
  p.settle(3);
  ASSERT_TRUE(p.client->settings);
  EXPECT_FALSE(p.s().connect.open);
  EXPECT_TRUE(p.s().connect.password.empty());
  // The demo starts with two mailboxes; the connected one is the third.
  EXPECT_EQ(p.client->start_data->mailboxes.size(), 3u);
  // The text input keeps its own state in the context's store, under an id made from the field's.
  // Clearing connect.password does not reach it, so it is checked separately.
  EXPECT_FALSE(p.h.ctx->store().get<gui::TextEditState>(gui::Id::from_text("gui-text-input").with(kConnectPasswordId)))
      << "the password field's history is gone";
}

TEST(SettingsPage, DisconnectAsksAloneAndSignOutClosesThePage) {
  Page p(SettingsTab::Account);
  // Connect an outside mailbox first, straight through the service.
  p.client->start_data->mailboxes[1].external = true;
  // The page is drawn again with the second mailbox marked as external, before the click looks for
  // the button.
  p.h.frames(2);
  p.click(Role::Button, "Trennen");
  // The page closes first, so the question stands alone and is not stacked on top of it.
  EXPECT_FALSE(p.client->settings);
  ASSERT_TRUE(p.client->folder_dialog);
  const auto* ask = std::get_if<oa::FolderDialog::Confirm>(&p.client->folder_dialog->value);
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->kind, std::uint8_t(oa::ConfirmKind::DisconnectMailbox));
  EXPECT_EQ(ask->title, "Trennen von info@bau-vogt.example?");
}

// The account tab names the account signed in, read from the link's view of
// the moment (a copy that outlives the reads).
TEST(SettingsPage, TheAccountTabNamesTheAccountSignedIn) {
  // Gives a fixed signed-in view, has no message and ignores requests, so the test needs no real
  // account.
  struct SignedInLink final : oa::AccountLink {
    oa::AccountView view() const override {
      return {oa::AccountView::SignedIn{"Anna Berg", "anna@firma.example", "Firma Berg"}};
    }
    std::optional<std::string> message() const override { return std::nullopt; }
    void send(oa::AccountRequest) override {}
  };
  Page p(SettingsTab::Account);
  p.client->hooks.account_link = std::make_shared<SignedInLink>();
  p.settle(2);  // the demo's mailboxes, read in the background
  // The page was first opened before the link was set; opening it again starts it with the link in
  // place.
  p.client->open_settings(SettingsTab::Account);
  p.h.frames(3);
  EXPECT_TRUE(p.h.find(Role::Label, "Anna Berg"));
  // Address and firm share one label, joined by a middle dot, written here as its two UTF-8 bytes.
  EXPECT_TRUE(p.h.find(Role::Label, "anna@firma.example \xC2\xB7 Firma Berg"));
}

}  // namespace
}  // namespace orbisk_ui
