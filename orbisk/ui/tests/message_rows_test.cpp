/*
 * Checks the rules that turn a conversation summary into a row: sender text, group headings,
 * separator lines, drag and menu targets, markers, hover buttons, category chips and background.
 * All of them are plain functions called with hand-made summaries, so no window is needed and the
 * current time is passed in.
 */
#include "orbisk/ui/message_rows.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "orbisk/engine/recur.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;

oe::Person person(std::string name, std::string address) { return {std::move(name), std::move(address)}; }

oe::ThreadSummary thread(std::string id) {
  oe::ThreadSummary t;
  t.id = std::move(id);
  t.subject = "Angebot";
  t.from = person("Ann Berg", "ann@x.example");
  return t;
}

TEST(MessageRows, SenderTexts) {
  oe::ThreadSummary incoming = thread("a");
  oe::ThreadSummary blank = thread("b");
  blank.from = person("   ", "bea@x.example");
  oe::ThreadSummary own = thread("c");
  own.own = true;
  own.participants = {person("A", "a@x"), person("", "b@x"), person("C", "c@x"), person("D", "d@x"),
                      person("E", "e@x")};
  oe::ThreadSummary nobody = thread("d");
  nobody.from.reset();
  struct Case {
    const oe::ThreadSummary& t;
    std::string_view folder;
    Lang lang;
    std::string text;
    const char* why;
  };
  // The folder alone can switch a row from sender to recipients: the same incoming conversation
  // shows Ann Berg in the inbox and the placeholder in the sent folder, because it has no
  // participants.
  const Case cases[] = {
      {incoming, "eingang", Lang::De, "Ann Berg", "the sender"},
      {blank, "eingang", Lang::De, "bea@x.example", "a blank name shows the address"},
      {own, "eingang", Lang::De, "A, b@x, C", "an own conversation: the first three recipients"},
      {incoming, "gesendet", Lang::En, "(no recipient)", "the sent folder names recipients"},
      {nobody, "entwuerfe", Lang::De, "(kein Empfänger)", "a draft without recipients"},
      {nobody, "eingang", Lang::De, "", "no sender at all"},
  };
  for (const auto& c : cases) EXPECT_EQ(row_sender_text(c.t, c.folder, c.lang), c.text) << c.why;
  // The avatar of an own conversation belongs to the first recipient, matching the first name in
  // the row's text.
  EXPECT_EQ(row_avatar_person(own)->address, "a@x");
  oe::ThreadSummary spaces = thread("e");
  spaces.subject = "  ";
  EXPECT_EQ(row_subject_text(spaces, Lang::De), "(kein Betreff)");
}

TEST(MessageRows, HeadingsSeparatorsAndIds) {
  setenv("TZ", "Europe/Berlin", 1);
  // Noon leaves room on both sides: one and two hours earlier are still today, 24 hours earlier is
  // yesterday. The time zone has to be set before this conversion, as the groups are local days.
  const oe::TimeMs now = *oe::local_to_ms(oe::LocalDateTime{2026, 1, 15, 12, 0, 0, 0});
  std::vector<oe::ThreadSummary> list = {thread("p1"), thread("p2"), thread("t1"), thread("t2"), thread("y1")};
  list[0].pinned = list[1].pinned = true;
  // 400 days old, yet grouped as pinned: the pin takes precedence over the date. Only the first
  // row of each group carries the heading.
  list[0].date = list[1].date = now - 400LL * 86'400'000;
  list[2].date = now - 3'600'000;
  list[3].date = now - 7'200'000;
  list[4].date = now - 86'400'000;
  auto heads = row_headings(list, true, Lang::De, now);
  std::vector<std::optional<std::string>> want = {"Angeheftet", std::nullopt, "Heute", std::nullopt, "Gestern"};
  EXPECT_EQ(heads, want);
  for (const auto& h : row_headings(list, false, Lang::De, now)) EXPECT_FALSE(h) << "no headings unless newest first";

  // t1 and t2 are lit by the selection, p1 as the open conversation. p2 is not lit but loses its
  // line because t1 follows it; y1 at the end keeps its line.
  const auto seps = row_separators(list, {"t1", "t2"}, std::string("p1"));
  EXPECT_EQ(seps, (std::vector<bool>{false, false, false, false, true}))
      << "no line under or above a highlighted row; the last row has no successor";

  // Dragging a selected row takes the whole selection in its own order, t2 before t1, without
  // sorting it by the list.
  EXPECT_EQ(row_drag_ids("t1", {"t2", "t1"}), (std::vector<std::string>{"t2", "t1"}));
  EXPECT_EQ(row_drag_ids("y1", {"t2", "t1"}), std::vector<std::string>{"y1"}) << "an unselected row drags alone";
  EXPECT_EQ(row_menu_ids("t1", {"t1"}), std::vector<std::string>{"t1"});
  EXPECT_EQ(row_menu_ids("t1", {"t1", "t2"}), (std::vector<std::string>{"t1", "t2"}));
  EXPECT_EQ(row_menu_ids("y1", {"t1", "t2"}), std::vector<std::string>{"y1"});
}

TEST(MessageRows, MarkersButtonsChipsAndFill) {
  oe::ThreadSummary t = thread("a");
  t.flagged = t.pinned = t.has_attachment = t.failed = t.invitation = true;
  t.importance = oe::Importance::High;
  std::vector<std::uint8_t> icons;
  for (const auto& m : row_markers(t)) icons.push_back(m.icon);
  EXPECT_EQ(icons, (std::vector<std::uint8_t>{46, 33, 1, 11, 8, 10})) << "the flag left of the pin";

  auto buttons = hover_buttons(t, Lang::De);
  ASSERT_EQ(buttons.size(), 4u);
  EXPECT_EQ(buttons[2].action, oe::ActionKind::Unflag);
  EXPECT_EQ(buttons[3].action, oe::ActionKind::Unpin);
  // Active buttons are those that undo a state the conversation already has; archive is a plain
  // action and never starts out active here.
  EXPECT_TRUE(buttons[2].active && buttons[3].active && !buttons[0].active);
  EXPECT_EQ(hover_buttons(thread("b"), Lang::En)[2].action, oe::ActionKind::Flag);

  t.categories = {"Alt", "Kunde", "Neu"};
  // The chips run from the last category backwards: Neu, then Kunde, while Alt falls away.
  auto chips = row_chips(t, {{"Kunde", 9}});
  ASSERT_EQ(chips.size(), 2u) << "the last two only";
  EXPECT_EQ(chips[0].name, "Neu");
  EXPECT_EQ(chips[0].colours.text, rgb(0x5c6b83)) << "without a definition: grey";
  EXPECT_EQ(chips[1].colours.text, rgb(0xc8861a)) << "colour 9 is pair 1";

  EXPECT_FALSE(row_fill(0, 0));
  EXPECT_EQ(*row_fill(1, 0), kSelectedRowFill);
  EXPECT_EQ(*row_fill(0, 1), rgb(0xf8f4ec));
  // The first argument is the share of selection, the second that of hover. At 0.5 the colour lies
  // halfway between the hover fill (248, 244, 236) and the selected fill, so red falls from 248 to
  // 234.
  EXPECT_EQ(*row_fill(0.5f, 1), (Color{234, 238, 240, 255}));
}

}  // namespace
}  // namespace orbisk_ui
