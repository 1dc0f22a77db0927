/*
 * Drives the whole shell through simulated keys, clicks and clock steps, then checks the client
 * state and what the frames drew. Each fixture holds the client, the shell with its page hooks,
 * and a harness `h` that feeds input and runs frames. Most tests follow the same path: set client
 * state or send input, run frames, then read `threads`, `multi_selection`, `toasts` or the
 * accessibility nodes. State written straight into the client reaches the drawn nodes only with a
 * later frame, and work handed to the background needs `settle()` before its results can be read.
 */
#include "orbisk/ui/shell.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "client_fixture.hpp"
#include "shared/gui/panels.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using orbisk_app::ReadingPanePosition;
using test::ShellFixture;

// A shell with no account link (the `nullptr`), settled in the constructor so that a test's first
// line already finds the start data and the thread list loaded. The preferences are passed before
// the first frame, so layout tests see them applied from the start.
struct Working : ShellFixture {
  explicit Working(orbisk_app::Prefs p = {}, gui::Vec2 size = {1280, 800}) : ShellFixture(nullptr, std::move(p), size) {
    settle();
  }
};

// The arguments are the current index, the list length and the direction, `true` being down. With
// five entries, no cursor or a stale 7 gives 0, moving down from 4 stays at 4, and moving up from
// 0 stays at 0. An empty list has no index to give, hence `nullopt`.
TEST(Shell, CursorIndices) {
  EXPECT_EQ(next_cursor(std::nullopt, 5, true), 0u);
  EXPECT_EQ(next_cursor(7, 5, true), 0u) << "a cursor not in the list starts over";
  EXPECT_EQ(next_cursor(4, 5, true), 4u) << "the last one stays";
  EXPECT_EQ(next_cursor(0, 5, false), 0u);
  EXPECT_EQ(next_cursor(3, 5, false), 2u);
  EXPECT_EQ(next_cursor(std::nullopt, 0, true), std::nullopt);
}

// The arguments are the start, the present time and the length of the hold. The remainder is
// rounded up: 9.8 s left reads as 10 and 0.5 s as 1, so the display reaches 0 only when the hold
// is over. At 112 the remainder would be -2 and is held at 0.
TEST(Shell, HeldSendCountdown) {
  EXPECT_EQ(held_seconds_left(100, 100, 10), 10u);
  EXPECT_EQ(held_seconds_left(100, 100.2, 10), 10u);
  EXPECT_EQ(held_seconds_left(100, 109.5, 10), 1u);
  EXPECT_EQ(held_seconds_left(100, 112, 10), 0u) << "never below 0";
}

TEST(Shell, ArrowKeysMoveTheCursorAndOpenConversations) {
  Working fx;
  auto& c = *fx.client;
  ASSERT_GE(c.threads.size(), 3u);
  fx.h.key(gui::Key::ArrowDown);
  ASSERT_TRUE(c.selected_thread);
  EXPECT_EQ(*c.selected_thread, c.threads[0].id);
  ASSERT_TRUE(c.open_conversation);
  EXPECT_EQ(c.open_conversation->thread_id, c.threads[0].id);
  // Shift keeps the anchor row and adds the next one, so rows 0 and 1 are selected. The plain Down
  // after it moves on from the extended end, not from the anchor, and shrinks the selection to row
  // 2 alone.
  fx.h.key(gui::Key::ArrowDown, gui::Modifiers::from_keys(false, false, true));
  EXPECT_EQ(c.multi_selection, (std::vector<std::string>{c.threads[0].id, c.threads[1].id})) << "Shift extends";
  fx.h.key(gui::Key::ArrowDown);
  EXPECT_EQ(c.multi_selection, std::vector<std::string>{c.threads[2].id});
  // Moves the cursor to the end by hand, so that the next Down has nowhere to go. The index stays
  // on the last row, and that row's conversation is opened in place of the one from row 2.
  c.selected_thread = c.threads.back().id;
  fx.h.key(gui::Key::ArrowDown);
  EXPECT_EQ(c.open_conversation->thread_id, c.threads.back().id) << "the last one is opened again";
  fx.h.key(gui::Key::Escape);
  EXPECT_FALSE(c.open_conversation);
  EXPECT_TRUE(c.multi_selection.empty());
}

TEST(Shell, LetterKeysActOnTheSelection) {
  Working fx;
  auto& c = *fx.client;
  std::string unread_id, read_id;
  for (const auto& t : c.threads) {
    if (t.unread && unread_id.empty()) unread_id = t.id;
    if (!t.unread && read_id.empty()) read_id = t.id;
  }
  ASSERT_FALSE(unread_id.empty());
  ASSERT_FALSE(read_id.empty());
  // A mixed selection shows that U decides once for the whole group, not per conversation: a plain
  // toggle would turn the read one unread on the first press. The second press finds no unread one
  // left and goes the other way.
  c.multi_selection = {unread_id, read_id};
  fx.h.key(gui::Key::U);
  for (const auto& t : c.threads)
    if (t.id == unread_id || t.id == read_id) { EXPECT_EQ(t.unread, 0u) << "one unread: all are marked read"; }
  fx.h.key(gui::Key::U);
  for (const auto& t : c.threads)
    if (t.id == unread_id) { EXPECT_GT(t.unread, 0u) << "all read: all are marked unread"; }
  fx.h.key(gui::Key::Insert);
  for (const auto& t : c.threads)
    if (t.id == read_id) { EXPECT_TRUE(t.flagged); }
  // Counted just before the key, since archiving takes both selected conversations out of the
  // loaded list: with 10 loaded, 8 remain.
  std::size_t before = c.threads.size();
  fx.h.key(gui::Key::E);
  EXPECT_EQ(c.threads.size(), before - 2) << "archived out of the inbox";
}

// Keys that reach one frame act in the order they came, each on what the
// one before left: E archives the conversation selected before Down moves
// on, and two presses of Down go two conversations on.
TEST(Shell, TheKeysOfOneFrameActInTheOrderTheyCame) {
  Working fx;
  auto& c = *fx.client;
  ASSERT_GE(c.threads.size(), 4u);
  const std::string first = c.threads[0].id, second = c.threads[1].id;
  c.selected_thread = first;
  c.multi_selection = {first};
  // `press_key` on the backend only queues the event, so both presses wait for the first of the
  // frames that follow. Sending them with `h.key`, as other tests do, would not put them into one
  // frame.
  fx.h.hb->press_key(gui::kRootViewport, gui::Key::E);
  fx.h.hb->press_key(gui::kRootViewport, gui::Key::ArrowDown);
  fx.h.frames(4);
  const auto in_list = [&](const std::string& id) {
    return std::any_of(c.threads.begin(), c.threads.end(), [&](const auto& t) { return t.id == id; });
  };
  EXPECT_FALSE(in_list(first)) << "archived: the one selected when E was pressed";
  EXPECT_TRUE(in_list(second));
  ASSERT_TRUE(c.selected_thread);
  // The archived row has shifted the list, so the position is looked up again by id. The assertion
  // then makes sure that two more rows exist below; near the end the cursor would stop early, and
  // `at + 2` would index past the list. From row 0, for example, two presses must land on row 2.
  const std::string from = *c.selected_thread;
  std::size_t at = 0;
  while (at < c.threads.size() && c.threads[at].id != from) ++at;
  ASSERT_LT(at + 2, c.threads.size());
  fx.h.hb->press_key(gui::kRootViewport, gui::Key::ArrowDown);
  fx.h.hb->press_key(gui::kRootViewport, gui::Key::ArrowDown);
  fx.h.frames(4);
  ASSERT_TRUE(c.selected_thread);
  EXPECT_EQ(*c.selected_thread, c.threads[at + 2].id) << "two presses, two steps";
}

TEST(Shell, KeysInATextFieldAreNoShortcuts) {
  Working fx;
  auto& c = *fx.client;
  gui::focus_text_input(*fx.h.ctx, kSearchBoxId);
  // The focus request needs a frame before the keys that follow can belong to the box.
  fx.h.frames(1);
  c.multi_selection = {c.threads[0].id};
  std::size_t before = c.threads.size();
  // Outside a text field these two characters are shortcuts, E to archive and "/" to jump to the
  // search box. The selection set above gives E a target, so an unchanged count shows that the key
  // was held back and not merely without effect.
  fx.h.type("e/");
  fx.h.key(gui::Key::E);
  EXPECT_EQ(c.threads.size(), before);
  EXPECT_EQ(c.search_text, "e/") << "the field took the letters";
  c.focus_search = false;
  fx.h.key(gui::Key::F, gui::Modifiers::from_keys(false, true, false));
  EXPECT_TRUE(gui::text_input_has_focus(*fx.h.ctx, kSearchBoxId)) << "Ctrl+F works while typing";
}

// A search for "Stundenzettel" with another conversation open: Enter keeps
// the keys in the box, so the next Backspace edits the query; and with the
// box left, Delete and Backspace act on no conversation but a hit the list
// lights (the one open before the search is out of sight).
TEST(Shell, AfterASearchTheKeysDeleteOnlyAHitInSight) {
  Working fx;
  auto& c = *fx.client;
  std::string other;
  // Picks a conversation other than `t-stunden`, so that the one left open is not among the hits
  // the query brings up.
  for (const auto& t : c.threads)
    if (t.id != "t-stunden" && other.empty()) other = t.id;
  ASSERT_FALSE(other.empty());
  c.multi_selection = {other};
  c.open_thread(c.mailbox_id, other, c.folder);
  fx.settle();
  ASSERT_TRUE(c.open_conversation);
  const std::size_t before = c.threads.size();
  // Looks in `c.threads`, which stays apart from `c.search_hits`: the inbox can be checked for
  // losses while the list on screen shows hits.
  const auto in_inbox = [&](const std::string& id) {
    return std::any_of(c.threads.begin(), c.threads.end(), [&](const oe::ThreadSummary& t) { return t.id == id; });
  };
  fx.h.key(gui::Key::F, gui::Modifiers::from_keys(false, true, false));
  fx.h.type("Stundenzettel");
  fx.h.key(gui::Key::Enter);
  fx.settle();
  ASSERT_TRUE(c.search_hits);
  ASSERT_FALSE(c.search_hits->empty());
  EXPECT_TRUE(gui::text_input_has_focus(*fx.h.ctx, kSearchBoxId)) << "the box keeps the keys after Enter";
  fx.h.key(gui::Key::Backspace);
  fx.settle();
  EXPECT_EQ(c.search_text, "Stundenzette") << "Backspace edits the query";
  EXPECT_TRUE(in_inbox(other));
  // The streamed text is evaluated only when the check fails, so `front()` is not called on an
  // empty list. An unexpected toast here would mean that Backspace had acted on a conversation.
  EXPECT_TRUE(c.toasts.empty()) << c.toasts.front().text;
  // Out of the box, the keys find no target: the open conversation is no hit.
  fx.h.type("l");
  // `nullopt` takes the focus away from any field. Without this step Backspace and Delete would go
  // on editing the query and prove nothing about the conversation. The "l" typed before restores
  // the full query, so hits are still showing.
  gui::focus_text_input(*fx.h.ctx, std::nullopt);
  fx.h.frames(1);
  for (const gui::Key k : {gui::Key::Backspace, gui::Key::Delete}) fx.h.key(k);
  fx.settle();
  EXPECT_TRUE(in_inbox(other)) << "the conversation open before the search stays";
  EXPECT_EQ(c.threads.size(), before);
  EXPECT_TRUE(c.toasts.empty());
  // A hit opened and lit in the list is the target.
  ASSERT_TRUE(c.search_hits);
  // Copied, not referenced, so that the hit stays valid even if opening it or deleting it replaces
  // the list of hits.
  const oe::SearchHit hit = c.search_hits->front();
  c.open_thread(hit.mailbox_id, hit.thread_id, hit.folder);
  fx.settle();
  fx.h.key(gui::Key::Delete);
  fx.settle();
  EXPECT_FALSE(c.toasts.empty()) << "the hit went to the trash";
  EXPECT_TRUE(in_inbox(other));
}

TEST(Shell, SlashAndPagesAndNewItems) {
  Working fx;
  auto& c = *fx.client;
  fx.h.type("/");
  EXPECT_TRUE(gui::text_input_has_focus(*fx.h.ctx, kSearchBoxId)) << "the request reached the search box";
  EXPECT_EQ(c.search_text, "") << "the \"/\" that asked for the box is not typed into it";
  fx.h.type("a/");
  EXPECT_EQ(c.search_text, "a/") << "in the box \"/\" is a character";
  gui::focus_text_input(*fx.h.ctx, std::nullopt);
  fx.h.key(gui::Key::Num2, gui::Modifiers::from_keys(false, true, false));
  EXPECT_EQ(c.prefs.page, orbisk_app::Page::Calendar);
  fx.h.key(gui::Key::Num1, gui::Modifiers::from_keys(false, true, false));
  EXPECT_EQ(c.prefs.page, orbisk_app::Page::Mail);
  // The hooks capture these two locals by reference, so changing `settings` later changes what the
  // shell is told without installing a hook again. The pair shows that Ctrl+N asks `settings_open`
  // first and reaches `open_new_compose` only when the answer is no.
  bool settings = true;
  int composes = 0;
  fx.shell.pages.settings_open = [&](const orbisk_app::ClientState&) { return settings; };
  fx.shell.pages.open_new_compose = [&](orbisk_app::ClientState&) { ++composes; };
  fx.h.key(gui::Key::N, gui::Modifiers::from_keys(false, true, false));
  EXPECT_EQ(composes, 0) << "Ctrl+N waits while the settings page is open";
  settings = false;
  fx.h.key(gui::Key::N, gui::Modifiers::from_keys(false, true, false));
  EXPECT_EQ(composes, 1);
}

// The sidebar takes 232 of the 880 points, and the stored width of 120 is below what the list
// accepts. It is raised to 300 both on screen and in the preferences, so the next layout starts
// from the corrected value.
TEST(Shell, RightLayoutClampsTheListWidth) {
  orbisk_app::Prefs p;
  p.list_width = 120;
  p.sidebar_width = 232;
  Working fx(p, {880, 700});
  EXPECT_FLOAT_EQ(fx.client->prefs.list_width, 300) << "a narrow page keeps the list at 300 and stores it";
  auto list = fx.h.find(gui::Role::Panel, "mail-list");
  ASSERT_TRUE(list);
  EXPECT_FLOAT_EQ(list->rect->width(), 300);
}

TEST(Shell, BottomLayoutKeepsTheListAt160OnALowWindow) {
  orbisk_app::Prefs p;
  p.reading_pane = ReadingPanePosition::Bottom;
  Working fx(p, {1280, 400});
  auto list = fx.h.find(gui::Role::Panel, "mail-list-top");
  ASSERT_TRUE(list);
  EXPECT_FLOAT_EQ(list->rect->height(), 160);
}

// No conversation is open after settling, so neither the side list nor the top list may exist as a
// separate panel. Their absence is what tells this layout from the Right and Bottom ones.
TEST(Shell, OffLayoutShowsTheListAloneUntilAConversationOpens) {
  orbisk_app::Prefs p;
  p.reading_pane = ReadingPanePosition::Off;
  Working fx(p);
  EXPECT_FALSE(fx.h.find(gui::Role::Panel, "mail-list"));
  EXPECT_FALSE(fx.h.find(gui::Role::Panel, "mail-list-top"));
}

TEST(Shell, NoRepaintOnceTheFadesEnd) {
  Working fx;
  fx.h.advance(2.0, 10);
  const std::uint64_t before = fx.h.ctx->frame_nr(gui::kRootViewport);
  for (int i = 0; i < 3; ++i) {
    // Moves the clock without drawing, then makes a pass that may draw only if something asked for
    // it. An animation or timer still asking for repaints would raise the frame number during
    // these 15 seconds.
    fx.h.hb->advance(5);
    fx.h.ctx->run_once(fx.h, false);
  }
  EXPECT_EQ(fx.h.ctx->frame_nr(gui::kRootViewport), before) << "an idle working window draws nothing";
}

TEST(Toasts, OrderButtonsAndTakeBack) {
  Working fx;
  auto& c = *fx.client;
  const double now = fx.h.ctx->now();
  oe::Draft held;
  held.subject = "Angebot";
  // The held send starts at the present time, so its card shows the full 10 seconds. It lives in
  // its own list and is drawn above the toasts, which follow from newest to oldest.
  c.held_sends.push_back({held, "cid", now});
  c.show_toast("Gespeichert");
  orbisk_app::MailToast undo;
  undo.text = "Konversation archiviert";
  undo.undo = oe::MailAction{};
  c.toasts.push_back(undo);
  orbisk_app::MailToast error;
  error.text = "Fehler";
  error.error = true;
  c.toasts.push_back(error);
  fx.h.frames(2);
  std::vector<std::string> order;
  for (const auto& n : fx.h.access().nodes())
    if (n.role == gui::Role::Label && (n.name.starts_with("E-Mail wird gesendet") || n.name == "Gespeichert" ||
                                       n.name == "Konversation archiviert" || n.name == "Fehler"))
      order.push_back(n.name);
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], "E-Mail wird gesendet (10 s)");
  EXPECT_EQ(order[1], "Fehler") << "newest first";
  EXPECT_EQ(order[3], "Gespeichert");
  // Each card's fill, as the frame drew it: the error red, the others navy.
  ImDrawData* data = fx.h.ctx->last_draw_data(gui::kRootViewport);
  ASSERT_TRUE(data);
  // Counts the vertices that carry exactly this colour and lie inside the card. The accessibility
  // tree knows no colours, so the draw lists are the place to check them; more than zero means
  // that the card has that fill.
  const auto fill_inside = [&](const gui::Rect& card, gui::Color32 colour) {
    int n = 0;
    for (int l = 0; l < data->CmdListsCount; ++l)
      for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
        n += v.col == colour.to_imgui() && card.contains({v.pos.x, v.pos.y});
    return n;
  };
  for (const auto& n : fx.h.access().nodes()) {
    if (n.role != gui::Role::Label || !n.rect ||
        std::find(order.begin(), order.end(), n.name) == order.end())
      continue;
    const bool error_card = n.name == "Fehler";
    EXPECT_GT(fill_inside(*n.rect, error_card ? gui::Color32{0xA2, 0x44, 0x2C, 255} : gui::Color32{0x15, 0x26, 0x41, 255}), 0)
        << n.name;
    // The opposite colour must be absent as well, otherwise a card drawn partly or twice in both
    // fills would pass.
    EXPECT_EQ(fill_inside(*n.rect, error_card ? gui::Color32{0x15, 0x26, 0x41, 255} : gui::Color32{0xA2, 0x44, 0x2C, 255}), 0)
        << n.name;
  }
  int undo_buttons = 0;
  for (const auto& n : fx.h.access().nodes()) undo_buttons += n.role == gui::Role::Button && n.name == "Rückgängig";
  EXPECT_EQ(undo_buttons, 2) << "the held send and the toast with an undo step";
  // OK belongs to the error toast, so the toasts go from three to two while the held send is
  // untouched.
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "OK"));
  EXPECT_EQ(c.toasts.size(), 2u);
  fx.h.frames(3);  // the stack settles to its new height
  // The held send's Undo is the first one drawn.
  auto first_undo = fx.h.find(gui::Role::Button, "Rückgängig");
  // Undo on the held send takes the draft back out of `held_sends` and into a compose window, so
  // the message is not lost.
  fx.h.click(first_undo->rect->center());
  EXPECT_TRUE(c.held_sends.empty());
  ASSERT_TRUE(c.compose);
  EXPECT_EQ(c.compose->draft.subject, "Angebot") << "open again for editing";
}

TEST(Toasts, ExpireAfterTheirLifetimes) {
  Working fx;
  auto& c = *fx.client;
  c.show_toast("Kurz");
  fx.h.frames(1);
  // After 3 s the toast must still be there, and one more second takes it past its 3.5 s. The two
  // steps bracket the lifetime without depending on the exact frame in which it ends.
  fx.h.advance(3.0, 3);
  EXPECT_EQ(c.toasts.size(), 1u);
  fx.h.advance(1.0, 2);
  EXPECT_TRUE(c.toasts.empty()) << "a plain toast stays about 3.5 s";
}

}  // namespace
}  // namespace orbisk_ui
