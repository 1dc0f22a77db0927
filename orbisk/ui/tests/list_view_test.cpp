/*
 * Exercises the conversation list on three levels: text functions, direct calls of the click and
 * open functions on the client state, and pointer or key input through the harness. The state
 * shared by all of them is the client's threads, its multi-selection, the selected thread that
 * serves as the anchor for ranges, and the open conversation. Actions are queued as jobs; run_jobs
 * runs them and returns the recorded calls as lines such as "action markieren <id>", so a test
 * drains the queue before the step it wants to measure.
 */
#include "orbisk/ui/list_view.hpp"

#include <gtest/gtest.h>

#include "recording_backend.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using test::Recorded;

// A row is found by its accessible name, "sender: subject", built with the same function as the
// row's own sender text. The result is empty when the row is not on screen, and rows with equal
// sender and subject cannot be told apart.
std::optional<gui::AccessNode> row_node(Recorded& fx, const oe::ThreadSummary& t) {
  return fx.h.find(gui::Role::Button, row_sender_text(t, fx.client->folder, fx.client->lang()) + ": " + t.subject);
}

// The row must be visible, since the click goes to real coordinates. A failed ASSERT here leaves
// only this helper, so the calling test runs on without the click having happened.
void click_row(Recorded& fx, std::size_t i, gui::Modifiers m = {}) {
  const auto node = row_node(fx, fx.client->threads[i]);
  ASSERT_TRUE(node) << "row " << i << " is not shown";
  const gui::Vec2 p = {node->rect->min.x + 120, node->rect->center().y + 20};
  fx.h.move(p);
  // The modifiers travel with the button events themselves, so press and release both carry them.
  fx.h.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, true, 1, m});
  fx.h.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, false, 1, m});
  fx.h.frames(3);
}

// A button of that name inside the rectangle (the toolbar has namesakes).
std::optional<gui::AccessNode> button_in(Recorded& fx, std::string_view name, const gui::Rect& r) {
  for (const auto& n : fx.h.access().nodes())
    if (n.role == gui::Role::Button && n.name == name && n.rect && r.contains(n.rect->center())) return n;
  return std::nullopt;
}

// Positions are looked up in the current list, so the same numbers can mean other conversations
// once rows have been removed.
std::vector<std::string> ids_at(const Recorded& fx, std::initializer_list<std::size_t> at) {
  std::vector<std::string> out;
  for (auto i : at) out.push_back(fx.client->threads[i].id);
  return out;
}

// A conversation dragged onto "Archiv" lands there, also when the frames
// were slow and its moves came in one frame with the release.
TEST(ListView, AConversationDroppedOnAFolderLandsThere) {
  for (const bool held : {false, true}) {
    Recorded fx;
    // A copy, because the drop may take the row out of the list while its id is still needed for
    // the final check.
    const oe::ThreadSummary t = fx.client->threads[2];
    const auto row = row_node(fx, t);
    ASSERT_TRUE(row);
    const auto folder = fx.h.find(gui::Role::Button, "Archiv");  // the first mailbox's
    ASSERT_TRUE(folder && folder->rect) << "no Archiv in the sidebar";
    const gui::Vec2 from{row->rect->min.x + 120, row->rect->center().y}, to = folder->rect->center();
    fx.h.move(from);
    fx.h.hb->push(gui::kRootViewport, gui::PointerButtonEvent{from, gui::PointerButton::Primary, true, 1, {}});
    fx.h.frames(2);
    // The pointer covers the way in four equal steps. In the held case no frame runs between them,
    // so the moves and the release wait together in the queue and the drag must be recognised from
    // that one batch.
    for (int i = 1; i <= 4; ++i) {
      fx.h.hb->push(gui::kRootViewport, gui::PointerMovedEvent{from + (to - from) * (float(i) / 4)});
      if (!held) fx.h.frames(2);
    }
    fx.h.hb->push(gui::kRootViewport, gui::PointerButtonEvent{to, gui::PointerButton::Primary, false, 1, {}});
    fx.h.frames(4);
    EXPECT_EQ(test::joined(fx.run_jobs()), "action archivieren " + t.id) << (held ? "held" : "slow");
  }
}

TEST(ListView, HeaderAndEmptyTexts) {
  EXPECT_EQ(search_header_text(Lang::De, 0), "Nichts gefunden");
  EXPECT_EQ(search_header_text(Lang::De, 12), "12 Treffer");
  EXPECT_EQ(search_header_text(Lang::En, 59), "59 hits");
  // 60 is where the wording changes: 59 is still given as an exact count, while from 60 on the
  // header speaks of the newest hits.
  EXPECT_EQ(search_header_text(Lang::De, 60), "Die 60 neuesten Treffer");
  EXPECT_EQ(filter_options(Lang::De, "entwuerfe").size(), 1u) << "drafts offer only Alle";
  EXPECT_EQ(filter_options(Lang::En, "eingang").back().second, "To me");
  EXPECT_EQ(empty_list_text(Lang::De, 0, "eingang"), "Alles erledigt. Hier ist nichts mehr.");
  EXPECT_EQ(empty_list_text(Lang::De, 1, "eingang"), "Keine E-Mails für diesen Filter.") << "the filter text wins";
  // Only the inbox has the "all done" text; the archive gets the plain sentence about an empty
  // folder.
  EXPECT_EQ(empty_list_text(Lang::En, 0, "archiv"), "This folder is empty.");
}

TEST(ListView, ClicksOnTheSelection) {
  Recorded fx;
  auto& c = *fx.client;
  // A copy of the rows in display order, which apply_row_click uses to work out ranges; the
  // expectations stay valid whatever happens to the client's own list.
  const auto shown = c.threads;
  ASSERT_GE(shown.size(), 9u);
  const gui::Modifiers shift = gui::Modifiers::from_keys(false, false, true);
  const gui::Modifiers ctrl = gui::Modifiers::from_keys(false, true, false);

  // The anchor, row 7, is deliberately not part of this selection: the range must start from
  // selected_thread and not from a selected row. It also runs upwards, yet the result is in list
  // order, 3 to 7.
  c.multi_selection = ids_at(fx, {0, 1, 2, 4, 8});
  c.selected_thread = shown[7].id;
  apply_row_click(c, {shown[3].id, shift}, shown);
  EXPECT_EQ(c.multi_selection, ids_at(fx, {3, 4, 5, 6, 7})) << "anchor 7 to 3 replaces the selection";
  EXPECT_EQ(c.selected_thread, shown[7].id) << "the anchor stays";
  EXPECT_FALSE(c.open_conversation) << "no conversation opens";

  apply_row_click(c, {shown[5].id, ctrl}, shown);
  EXPECT_EQ(c.multi_selection, ids_at(fx, {3, 4, 6, 7})) << "Ctrl removes a selected row";
  EXPECT_EQ(c.selected_thread, shown[5].id) << "and makes it the anchor";
  // The anchor is row 5 by now. Had Shift won, the range 1 to 5 would end with row 5; finding row
  // 1 at the back shows that it was appended to the existing selection.
  apply_row_click(c, {shown[1].id, gui::Modifiers::from_keys(false, true, true)}, shown);
  EXPECT_EQ(c.multi_selection.back(), shown[1].id) << "Ctrl wins over Shift";

  // An anchor that is no longer in the list gives no range to build, so the click must fall back
  // to selecting and opening its own row.
  c.selected_thread = "gone";
  apply_row_click(c, {shown[2].id, shift}, shown);
  EXPECT_EQ(c.multi_selection, ids_at(fx, {2})) << "a vanished anchor: a plain click";
  ASSERT_TRUE(c.open_conversation);
  EXPECT_EQ(c.open_conversation->thread_id, shown[2].id);

  c.multi_selection = ids_at(fx, {0, 1, 2, 3, 4});
  apply_row_click(c, {shown[6].id, {}}, shown);
  EXPECT_EQ(c.multi_selection, ids_at(fx, {6}));
  EXPECT_EQ(c.open_conversation->thread_id, shown[6].id);
}

TEST(ListView, AnUntouchedComposeClosesWhenAConversationOpens) {
  Recorded fx;
  auto& c = *fx.client;
  c.compose = orbisk_app::ComposeState::create(oe::Draft{}, 1);
  // A compose window closes only if it is both unsaved and untouched. The two cases below change
  // one condition each: first touched, then a draft that already has an id.
  c.compose->stored = false;
  open_from_list(c, c.mailbox_id, c.threads[0].id, c.folder);
  EXPECT_FALSE(c.compose) << "a new mail nobody wrote in";
  c.compose = orbisk_app::ComposeState::create(oe::Draft{}, 2);
  c.compose->stored = false;
  c.compose->touched = true;
  open_from_list(c, c.mailbox_id, c.threads[1].id, c.folder);
  EXPECT_TRUE(c.compose) << "an edited one stays";
  // A draft opened from the drafts folder, untouched, while the inbox shows.
  oe::Draft server;
  server.id = "draft-elsewhere";
  c.compose = orbisk_app::ComposeState::create(server, 3);
  open_from_list(c, c.mailbox_id, c.threads[2].id, c.folder);
  ASSERT_TRUE(c.compose) << "a saved draft stays, whatever folder it is in";
  EXPECT_EQ(c.compose->draft.id, "draft-elsewhere");
}

TEST(ListView, PointerClicksSelectAndOpen) {
  // The tall window keeps the rows clicked below on screen; click_row fails for a row that is not
  // shown.
  Recorded fx(std::make_shared<test::CallLog>(), {}, {1280, 1400});
  auto& c = *fx.client;
  click_row(fx, 1);
  EXPECT_EQ(c.multi_selection, ids_at(fx, {1}));
  ASSERT_TRUE(c.open_conversation);
  EXPECT_EQ(c.open_conversation->thread_id, c.threads[1].id);
  click_row(fx, 3, gui::Modifiers::from_keys(false, true, false));
  EXPECT_EQ(c.multi_selection, ids_at(fx, {1, 3}));
  EXPECT_EQ(c.open_conversation->thread_id, c.threads[1].id) << "Ctrl-click leaves the reading pane";
  // The Ctrl+click moved the anchor to row 3, so the range is 3 to 5 and row 1 drops out, although
  // its conversation remains open.
  click_row(fx, 5, gui::Modifiers::from_keys(false, false, true));
  EXPECT_EQ(c.multi_selection, ids_at(fx, {3, 4, 5}));
  fx.h.frames(2);
  EXPECT_TRUE(row_node(fx, c.threads[4])->selected);
  EXPECT_FALSE(row_node(fx, c.threads[0])->selected);
}

// The deletions among the calls of the queued jobs (opening a conversation
// also marks it read).
std::vector<std::string> deletions(Recorded& fx) {
  std::vector<std::string> out;
  for (auto& line : fx.run_jobs())
    if (line.starts_with("action loeschen")) out.push_back(line);
  return out;
}

// The rows lit in the list, in list order.
std::vector<std::string> lit_rows(Recorded& fx) {
  // Two frames bring the accessible nodes up to date with the last change of the selection;
  // without them the previous highlight could be read.
  fx.h.frames(2);
  std::vector<std::string> out;
  for (const auto& t : fx.client->threads)
    if (auto n = row_node(fx, t); n && n->selected) out.push_back(t.id);
  return out;
}

TEST(ListView, WhatIsLitIsWhatDeleteRemoves) {
  Recorded fx(std::make_shared<test::CallLog>(), {}, {1280, 1400});
  auto& c = *fx.client;
  // Click, Ctrl+click a second row, Shift+click two rows further.
  click_row(fx, 1);
  click_row(fx, 2, gui::Modifiers::from_keys(false, true, false));
  click_row(fx, 4, gui::Modifiers::from_keys(false, false, true));
  ASSERT_TRUE(c.open_conversation);
  EXPECT_EQ(c.open_conversation->thread_id, c.threads[1].id) << "the reading pane stays";
  const auto lit = lit_rows(fx);
  EXPECT_EQ(lit, ids_at(fx, {2, 3, 4}));
  // Jobs queued by the clicks are run and dropped here, so that what follows stems from the Delete
  // key.
  fx.run_jobs();
  fx.h.key(gui::Key::Delete);
  // The three ids are expected in a single call, in list order, and not as three calls.
  EXPECT_EQ(deletions(fx), std::vector<std::string>{"action loeschen " + test::joined(lit)});

  // Ctrl+click takes the open row out of the selection: nothing selected,
  // the open conversation is lit and is what Delete removes.
  click_row(fx, 0);
  click_row(fx, 0, gui::Modifiers::from_keys(false, true, false));
  EXPECT_TRUE(c.multi_selection.empty());
  const auto open = lit_rows(fx);
  EXPECT_EQ(open, ids_at(fx, {0}));
  fx.run_jobs();
  fx.h.key(gui::Key::Delete);
  EXPECT_EQ(deletions(fx), std::vector<std::string>{"action loeschen " + test::joined(open)});
}

TEST(ListView, HoverButtonsActOnTheirRow) {
  Recorded fx;
  auto& c = *fx.client;
  // A copy, since archiving removes the row from the list and a reference into it would no longer
  // name this conversation.
  const oe::ThreadSummary target = c.threads[1];
  const auto node = row_node(fx, target);
  ASSERT_TRUE(node);
  fx.h.move(node->rect->center());
  ASSERT_TRUE(button_in(fx, "Archivieren", *node->rect)) << "the row shows its buttons while hovered";
  auto flag = button_in(fx, "Markieren", *node->rect);
  ASSERT_TRUE(flag);
  fx.h.move(flag->rect->center());
  fx.h.click(flag->rect->center());
  // The flag is set in the list before the job has run; the row does not wait for the answer.
  EXPECT_TRUE(c.threads[1].flagged);
  EXPECT_TRUE(c.multi_selection.empty()) << "a hover button is no row click";
  EXPECT_EQ(fx.run_jobs(), std::vector<std::string>{"action markieren " + target.id});
  fx.h.move(row_node(fx, target)->rect->center());
  const auto archive = button_in(fx, "Archivieren", *node->rect);
  ASSERT_TRUE(archive);
  fx.h.move(archive->rect->center());
  fx.h.click(archive->rect->center());
  // The row also leaves the list at once, but the notice appears only after the job has run and
  // frames have picked up its answer.
  EXPECT_TRUE(std::none_of(c.threads.begin(), c.threads.end(), [&](const auto& t) { return t.id == target.id; }));
  fx.pool->run_all();  // the notice comes with the job's answer
  fx.h.frames(2);
  auto toast = std::find_if(c.toasts.begin(), c.toasts.end(),
                            [](const auto& t) { return t.text == "Unterhaltung archiviert"; });
  ASSERT_NE(toast, c.toasts.end());
  EXPECT_TRUE(toast->undo) << "with its undo step";
}

TEST(ListView, ErrorDraftsAndSearchModes) {
  Recorded fx;
  auto& c = *fx.client;
  // The threads are still in the state; the error alone keeps their rows from being drawn.
  c.list_error = "Talvo ist gerade nicht erreichbar.";
  fx.h.frames(2);
  EXPECT_FALSE(row_node(fx, c.threads[0])) << "no rows under an error";
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Erneut versuchen"));
  // Retry starts loading immediately, whereas the error is checked only after the answer has been
  // settled.
  EXPECT_TRUE(c.list_loading);
  fx.settle();
  EXPECT_FALSE(c.list_error);

  c.open_folder(c.mailbox_id, "entwuerfe");
  fx.settle();
  ASSERT_FALSE(c.threads.empty());
  const auto draft = row_node(fx, c.threads[0]);
  ASSERT_TRUE(draft);
  fx.h.move(draft->rect->center());
  EXPECT_FALSE(button_in(fx, "Archivieren", *draft->rect)) << "drafts have no hover buttons";

  // Three empty hits are enough: having a hit list at all switches the header to search, whatever
  // the hits contain.
  c.search_hits = std::vector<oe::SearchHit>(3);
  fx.h.frames(2);
  EXPECT_TRUE(fx.h.find(gui::Role::Label, "Suche"));
}

}  // namespace
}  // namespace orbisk_ui
