/*
 * Checks what the conversation menus offer and what choosing an entry does. Entries depend on the
 * target ids, the folder, the open conversation and whether the full or the short menu is wanted,
 * so most tests set that state and compare lists of labels. The last test goes through a real
 * right click to the recorded action or to the confirmation dialog.
 */
#include "orbisk/ui/mail_menus.hpp"

#include <gtest/gtest.h>

#include "orbisk/ui/message_rows.hpp"
#include "recording_backend.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using test::Recorded;

// Separators become "-", so one comparison covers the entries, their order and the place of the
// dividing line.
std::vector<std::string> labels(const std::vector<MenuEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.kind == MenuDo::Separator ? "-" : e.label);
  return out;
}

oe::ThreadSummary summary(std::string id, std::uint32_t unread, bool flagged, bool pinned) {
  oe::ThreadSummary t;
  t.id = std::move(id);
  t.unread = unread;
  t.flagged = flagged;
  t.pinned = pinned;
  t.from = oe::Person{"Ann", "ann@x.example"};
  return t;
}

struct MenuCase : ::testing::Test {
  Recorded fx;
  // This reference is bound to the client inside fx, so fx must stay declared before it: members
  // are initialised in order of declaration.
  orbisk_app::ClientState& c = *fx.client;
  void SetUp() override {
    c.threads = {summary("a", 1, false, false), summary("b", 0, true, false), summary("own", 0, false, true)};
    c.threads[2].own = true;
    // An open conversation could add the answer entries at the top, so the fixture starts with
    // none.
    c.open_conversation.reset();
  }
};

TEST_F(MenuCase, EntriesByTargetsAndFolder) {
  struct Case {
    std::string folder;
    std::vector<std::string> ids;
    bool full;
    std::vector<std::string> want;
    const char* why;
  };
  // The part common to the full menus, between the entries that depend on the conversations' state
  // and those that depend on the folder.
  const std::vector<std::string> tail_full = {"Nachverfolgen", "Zurückstellen", "Kategorie", "Verschieben", "Archivieren"};
  auto full = [&](std::vector<std::string> head, std::vector<std::string> end) {
    head.insert(head.end(), tail_full.begin(), tail_full.end());
    head.insert(head.end(), end.begin(), end.end());
    return head;
  };
  // One conversation is enough to tip a label. With a unread and b flagged, the pair gets "mark as
  // read" and "remove flag", but "pin", as neither is pinned. The rule entry needs exactly one
  // conversation with a foreign sender.
  const Case cases[] = {
      {"eingang", {"a", "b"}, true,
       full({"Als gelesen markieren", "Markierung entfernen", "Oben anheften"}, {"Als Spam markieren", "-", "Löschen"}),
       "any unread and any flagged decide the labels; no rule for two"},
      {"eingang", {"a"}, false, {"Markieren", "Oben anheften", "Als Spam markieren", "Regel für diesen Absender …", "-", "Löschen"},
       "the toolbar's short menu"},
      {"spam", {"own"}, true,
       full({"Als ungelesen markieren", "Markieren", "Nicht mehr anheften"}, {"Kein Spam", "-", "Endgültig löschen"}),
       "junk: not junk and delete for good; no rule for an own conversation"},
      {"papierkorb", {"b"}, false, {"Markierung entfernen", "Oben anheften", "Als Spam markieren", "Regel für diesen Absender …", "-", "Endgültig löschen"},
       "trash: delete for good"},
      {"archiv", {"x", "y"}, true,
       full({"Als ungelesen markieren", "Markieren", "Oben anheften"}, {"Als Spam markieren", "-", "Löschen"}),
       "ids missing from the list count as read, unflagged, unpinned, no sender"},
  };
  for (const auto& k : cases) {
    c.folder = k.folder;
    EXPECT_EQ(labels(message_menu_entries(c, k.ids, k.full)), k.want) << k.why;
  }
}

TEST_F(MenuCase, AnswersOnlyForTheOpenConversationWithMessages) {
  orbisk_app::OpenConversation open;
  open.thread_id = "a";
  c.open_conversation = open;
  EXPECT_EQ(labels(message_menu_entries(c, {"a"}, true)).front(), "Als gelesen markieren") << "no message loaded yet";
  // A single message, even an empty one, is enough for the answer entries; the matching id alone
  // was not.
  c.open_conversation->messages.emplace_back();
  auto entries = labels(message_menu_entries(c, {"a"}, true));
  EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 4),
            (std::vector<std::string>{"Antworten", "Allen antworten", "Weiterleiten", "-"}));
  EXPECT_NE(labels(message_menu_entries(c, {"a"}, false)).front(), "Antworten") << "never in the short menu";
  EXPECT_NE(labels(message_menu_entries(c, {"b"}, true)).front(), "Antworten") << "another row";
}

TEST_F(MenuCase, RuleForTheSenderKeepsAnOpenSettingsPage) {
  // A blank name would leave the rule without a readable title, so the address is used instead.
  EXPECT_EQ(rule_for_sender({"  ", "bea@x"}).name, "bea@x");
  const oe::Rule rule = rule_for_sender({"Ann", "ann@x"});
  EXPECT_EQ(rule.name, "Ann");
  ASSERT_EQ(rule.conditions.size(), 1u);
  EXPECT_EQ(rule.conditions[0].kind, oe::RuleConditionKind::From);
  EXPECT_EQ(rule.conditions[0].value, "ann@x");
  EXPECT_EQ(rule.actions[0].value, "archiv");
  EXPECT_TRUE(rule.enabled && !rule.stop && rule.id.empty());

  c.settings = orbisk_app::SettingsState::create(c);
  c.settings->signature = "changed, not saved";
  c.settings->signature_changed = true;
  // The old count is also the index of the appended rule: with 2 rules before, the new one sits at
  // index 2 and is the one being edited.
  const std::size_t rules = c.settings->rules.size();
  open_rule_for_sender(c, {"Ann", "ann@x"});
  EXPECT_EQ(c.settings->signature, "changed, not saved") << "the unsaved edit stays";
  EXPECT_EQ(c.settings->rules.size(), rules + 1);
  EXPECT_EQ(c.settings->editing_rule, rules);
  EXPECT_TRUE(c.settings->rules_changed);
  EXPECT_EQ(c.settings->tab, orbisk_app::SettingsTab::Rules);
}

TEST(MailMenus, CategoryToggles) {
  std::vector<oe::ThreadSummary> list(3);
  list[0].id = "a", list[0].categories = {"Kunde", "Neu", "Kunde"};
  list[1].id = "b", list[1].categories = {"Neu"};
  list[2].id = "c";
  auto calls = [](const std::vector<CategoryCall>& cs) {
    std::vector<std::string> out;
    for (const auto& k : cs) out.push_back(k.id + "=" + test::joined(k.categories));
    return out;
  };
  // The names follow the list and not the order of the ids: a gives its three, then b its one,
  // although b was asked for first. Duplicates stay, and the unknown id zz adds nothing.
  EXPECT_EQ(applied_category_names(list, {"b", "a", "zz"}), (std::vector<std::string>{"Kunde", "Neu", "Kunde", "Neu"}));
  // Each call carries the complete new category list for its conversation, not a difference. The
  // last argument tells whether the category is set already: true removes it, false appends it.
  EXPECT_EQ(calls(category_toggle_calls(list, {"a", "c"}, "Kunde", true)), (std::vector<std::string>{"a=Neu", "c="}))
      << "both copies go; an unchanged list is sent all the same";
  EXPECT_EQ(calls(category_toggle_calls(list, {"b", "c", "zz"}, "Kunde", false)),
            (std::vector<std::string>{"b=Neu,Kunde", "c=Kunde"}))
      << "an id missing from the list gets no guessed list";
  EXPECT_EQ(calls(category_toggle_calls(list, {"b"}, "neu", false)), std::vector<std::string>{"b=Neu,neu"})
      << "names are compared exactly";
  // Colour 9 wraps to pair 1, since 9 mod 8 = 1.
  EXPECT_EQ(category_pair({{"X", 9}}, "X").text, rgb(0xc8861a));
}

TEST(MailMenus, MoveEntries) {
  Recorded fx;
  auto& c = *fx.client;
  // The entries are computed anew on each call, so they follow the changes made to the folder and
  // mailbox below.
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& e : move_menu_entries(c)) out.push_back(e.folder.id + ":" + std::string(oe::action_word(e.action.kind)));
    return out;
  };
  // Archive, junk and trash each have an action of their own; the other folders share the general
  // move. The folder being shown is left out.
  EXPECT_EQ(names(), (std::vector<std::string>{"archiv:archivieren", "spam:spam", "papierkorb:loeschen",
                                               "o-projekte:verschieben", "o-lieferanten:verschieben"}));
  c.folder = "archiv";
  EXPECT_EQ(names().front(), "eingang:verschieben") << "the inbox is a move target elsewhere";
  // A mailbox id that is not known gives an empty menu and no error.
  c.mailbox_id = "nope";
  EXPECT_TRUE(names().empty());
}

TEST(MailMenus, ContextMenuDeletesAtOnceOrAsksFirst) {
  Recorded fx;
  auto& c = *fx.client;
  const std::string id = c.threads[0].id;
  // The row is always the first of the current list, so this works again after the folder has
  // changed. A failed ASSERT leaves only the lambda.
  auto right_click_then = [&](std::string_view entry) {
    auto row = fx.h.find(gui::Role::Button, row_sender_text(c.threads[0], c.folder, c.lang()) + ": " + c.threads[0].subject);
    ASSERT_TRUE(row);
    fx.h.click(row->rect->center(), gui::PointerButton::Secondary);
    ASSERT_TRUE(fx.h.click_on(gui::Role::MenuItem, entry)) << entry;
  };
  right_click_then("Löschen");
  EXPECT_EQ(fx.run_jobs(), std::vector<std::string>{"action loeschen " + id});

  c.open_folder(c.mailbox_id, "spam");
  fx.settle();
  ASSERT_FALSE(c.threads.empty());
  const std::string junk = c.threads[0].id;
  right_click_then("Endgültig löschen");
  EXPECT_TRUE(fx.run_jobs().empty()) << "nothing until confirmed";
  ASSERT_TRUE(c.folder_dialog);
  auto* confirm = std::get_if<orbisk_app::FolderDialog::Confirm>(&c.folder_dialog->value);
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->title, "Endgültig löschen?");
  // The dialog keeps the ids of its targets, so the confirmation refers to the conversation that
  // was clicked.
  EXPECT_EQ(confirm->thread_ids, std::vector<std::string>{junk});
}

}  // namespace
}  // namespace orbisk_ui
