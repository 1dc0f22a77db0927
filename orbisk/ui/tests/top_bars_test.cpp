/*
 * Drives the shell's top bars through a test harness with a recording backend: a test changes the
 * client state or sends input, runs frames, and then looks widgets up by role and visible name.
 * Those names are German unless a test switches the language. A lookup sees what the last frame
 * laid out, so frames have to run between a change and its check. The reserve for the window
 * buttons is a global shared by the tests, and those that set it put it back to 0.
 */
#include "orbisk/ui/top_bars.hpp"

#include <gtest/gtest.h>

#include <set>

#include "orbisk/app/mail_app.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/text.hpp"
#include "recording_backend.hpp"
#include "shared/gui/text_edit.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using test::Recorded;

TEST(TopBars, SearchWidthAndTitle) {
  EXPECT_EQ(search_field_width(200), 160) << "a narrow window keeps 160";
  EXPECT_EQ(search_field_width(600), 270);
  EXPECT_EQ(search_field_width(2000), 380) << "a wide one stops at 380";
  Recorded fx;
  auto& c = *fx.client;
  EXPECT_EQ(mail_title(c, Lang::De), "Posteingang");
  // A result list that is present but empty still counts as an open search; only reset() brings
  // the folder's title back.
  c.search_hits = std::vector<oe::SearchHit>{};
  EXPECT_EQ(mail_title(c, Lang::En), "Search");
  c.search_hits.reset();
  // With an unknown mailbox there is no folder name to show, so the title falls back to a general
  // one.
  c.mailbox_id = "nope";
  EXPECT_EQ(mail_title(c, Lang::De), "E-Mail");
}

TEST(TopBars, TheToolbarActsOnlyOnASelectionOfTheFolder) {
  Recorded fx;
  auto& c = *fx.client;
  // Runs frames first, so that a state change made just before the call has reached the buttons. A
  // button that is not found counts as not enabled.
  auto enabled = [&](std::string_view name) {
    fx.h.frames(2);
    auto n = fx.h.find(gui::Role::Button, name);
    return n && n->enabled;
  };
  EXPECT_FALSE(enabled("Löschen")) << "nothing selected";
  EXPECT_TRUE(enabled("Aktualisieren"));
  // This selection stays set through the steps below, so it is the open search, and later the
  // drafts folder, that disables the buttons.
  c.multi_selection = {c.threads[0].id};
  EXPECT_TRUE(enabled("Löschen"));
  c.search_hits = std::vector<oe::SearchHit>{};
  EXPECT_FALSE(enabled("Archivieren")) << "search results shown";
  EXPECT_TRUE(enabled("Aktualisieren"));
  c.search_hits.reset();
  c.folder = "entwuerfe";
  EXPECT_FALSE(enabled("Mehr")) << "the drafts folder";
}

// At the smallest window (980 x 600) the toolbar's buttons stay beside the
// search field, never on it, with and without an open search, with the own
// title bar's buttons at the bar's end and without, and with a folder name
// too long for the bar.
TEST(TopBars, AtTheSmallestWindowNoButtonCoversTheSearchField) {
  Recorded fx(std::make_shared<test::CallLog>(), {}, {980, 600});
  auto& c = *fx.client;
  c.multi_selection = {c.threads[0].id};
  struct Case {
    float reserve;
    std::string typed;
    bool long_title;
  };
  // The long title has to come last: its folder is added to the mailbox and selected, and neither
  // is undone for a following case.
  for (const Case& k : {Case{0, "", false}, Case{0, "rechnung", false}, Case{138, "", false},
                        Case{138, "rechnung", false}, Case{138, "", true}}) {
    SCOPED_TRACE(std::to_string(int(k.reserve)) + " " + k.typed + (k.long_title ? " long title" : ""));
    orbisk_app::window_button_reserve = k.reserve;
    if (k.long_title)
      c.start_data->mailboxes[0].folders.push_back(
          {"lang", "Angebote und Rechnungen der Baustelle Lindenstraße 2026"});
    if (k.long_title) c.folder = "lang";
    const std::string typed = k.typed;
    c.search_text = typed;
    fx.h.frames(3);
    std::optional<gui::Rect> field;
    // Matched by its beginning, because the field's name goes on with examples of search terms.
    for (const auto& n : fx.h.access().nodes())
      if (n.role == gui::Role::TextInput && n.name.starts_with("Suchen")) field = n.rect;
    ASSERT_TRUE(field);
    EXPECT_GE(field->width(), 120.f) << "room to type";
    std::vector<gui::AccessNode> buttons;
    for (const auto& n : fx.h.access().nodes()) {
      // Skips buttons that start below the search field's lower edge, as they belong to the
      // content under the bar.
      if (n.role != gui::Role::Button || !n.rect || n.rect->min.y > field->max.y) continue;
      if (n.rect->max.x <= field->min.x) continue;  // the column left of the bar
      EXPECT_GE(n.rect->min.x, field->max.x) << n.name << " lies on the search field";
      // Two buttons are apart when one ends before the other begins. Each new button is compared
      // with those already collected, so every pair is checked once.
      for (const auto& other : buttons)
        EXPECT_TRUE(n.rect->max.x <= other.rect->min.x || other.rect->max.x <= n.rect->min.x)
            << n.name << " lies on " << other.name;
      buttons.push_back(n);
    }
    // A minimum count, since the checks in the loop would pass unnoticed if no button were found.
    EXPECT_GE(buttons.size(), 9u) << "the eight toolbar buttons and Refresh";
    const auto trash = fx.h.find(gui::Role::Button, "Löschen");
    ASSERT_TRUE(trash && trash->rect);
    EXPECT_GE(trash->rect->min.x, field->max.x) << "the trash icon lies on the search field";
    const auto title = fx.h.find(gui::Role::Label, mail_title(c, Lang::De));
    ASSERT_TRUE(title && title->rect);
    EXPECT_LE(title->rect->max.x, field->min.x) << "the title reaches under the search field";
  }
  orbisk_app::window_button_reserve = 0;
}

TEST(TopBars, FlagAndReadLabelsFollowTheSelection) {
  Recorded fx;
  auto& c = *fx.client;
  std::string flagged, plain;
  // Picks one flagged thread and one that is neither flagged nor unread, so the selection below is
  // mixed in its flags.
  for (const auto& t : c.threads) {
    if (t.flagged && flagged.empty()) flagged = t.id;
    if (!t.flagged && !t.unread && plain.empty()) plain = t.id;
  }
  ASSERT_FALSE(flagged.empty());
  ASSERT_FALSE(plain.empty());
  c.multi_selection = {flagged, plain};
  fx.h.frames(2);
  // One flagged thread in a mixed selection is enough for the button to offer removal.
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Markierung entfernen"));
  // The threads have to change before run_jobs() below lets the backend work: the list does not
  // wait for the answer.
  for (const auto& t : c.threads) {
    if (t.id == flagged || t.id == plain) {
      EXPECT_FALSE(t.flagged);
    }
  }
  // Both threads go out in a single call, not one call each.
  auto calls = fx.run_jobs();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].starts_with("action entmarkieren ")) << calls[0];
  // Clears the unread count of the other selected thread by hand. With both read, the button has
  // to offer marking as unread.
  for (auto& t : c.threads)
    if (t.id == flagged) t.unread = 0;
  fx.h.frames(2);
  EXPECT_TRUE(fx.h.find(gui::Role::Button, "Als ungelesen markieren")) << "all selected are read";
}

TEST(TopBars, SearchStartsOnEnterOnly) {
  Recorded fx;
  auto& c = *fx.client;
  gui::focus_text_input(*fx.h.ctx, kSearchBoxId);
  // The focus request needs a frame to take effect before typed text can reach the field.
  fx.h.frames(1);
  fx.h.type("Angebot");
  gui::focus_text_input(*fx.h.ctx, std::nullopt);
  fx.h.frames(2);
  EXPECT_FALSE(c.searching) << "leaving the field does not search";
  gui::focus_text_input(*fx.h.ctx, kSearchBoxId);
  fx.h.frames(1);
  fx.h.key(gui::Key::Enter);
  EXPECT_TRUE(c.searching);
  fx.settle();
  ASSERT_TRUE(c.search_hits);
  EXPECT_TRUE(fx.h.find(gui::Role::Button, "Suche schließen"));
  gui::focus_text_input(*fx.h.ctx, kSearchBoxId);
  fx.h.frames(1);
  // Seven presses, one for each letter of "Angebot". No Enter follows, so the emptied field alone
  // has to drop the results.
  for (int i = 0; i < 7; ++i) fx.h.key(gui::Key::Backspace);
  EXPECT_TRUE(c.search_text.empty());
  EXPECT_FALSE(c.search_hits) << "an emptied field shows the folder at once";
  fx.h.type("   ");
  fx.h.key(gui::Key::Enter);
  EXPECT_FALSE(c.searching) << "blanks start no search";
}

TEST(TopBars, DragMovesTheWindowAndADoubleClickMaximises) {
  Recorded fx;
  auto* hb = fx.h.hb;
  const gui::ViewportId root = gui::kRootViewport;
  // A running count of the move requests, so later checks compare with the total so far, not with
  // zero.
  auto moves = [&] { return fx.h.ctx->viewport_info(root)->move_requests; };
  // An empty part of the bar: right of the toolbar's left end, left of the refresh button.
  auto title = fx.h.find(gui::Role::Label, "Posteingang");
  ASSERT_TRUE(title);
  const gui::Vec2 empty{title->rect->max.x + 4, 28};
  hb->push(root, gui::PointerMovedEvent{empty});
  hb->push(root, gui::PointerButtonEvent{empty, gui::PointerButton::Primary, true, 1, {}});
  fx.h.frames(2);
  for (int i = 1; i <= 4; ++i) {
    // Four steps of (10, 5) end at (40, 20) from the start, where the button is released. All of
    // them together may request only one move.
    hb->push(root, gui::PointerMovedEvent{{empty.x + 10.f * float(i), empty.y + 5.f * float(i)}});
    fx.h.frames(1);
  }
  hb->push(root, gui::PointerButtonEvent{{empty.x + 40, empty.y + 20}, gui::PointerButton::Primary, false, 1, {}});
  fx.h.frames(2);
  EXPECT_EQ(moves(), 1u) << "one drag, one move";

  // The last argument is the click count: a double click is sent as a first click and then one
  // with count 2.
  hb->click(root, empty, gui::PointerButton::Primary, 1);
  hb->click(root, empty, gui::PointerButton::Primary, 2);
  fx.h.frames(4);
  EXPECT_EQ(fx.h.ctx->viewport_info(root)->maximized, true);
  fx.h.frames(40);
  hb->click(root, empty, gui::PointerButton::Primary, 1);
  hb->click(root, empty, gui::PointerButton::Primary, 2);
  fx.h.frames(4);
  EXPECT_EQ(fx.h.ctx->viewport_info(root)->maximized, false) << "and back";


  auto search = fx.h.find(gui::Role::TextInput, "Suchen (von:, betreff:, hat:anhang …)");
  ASSERT_TRUE(search);
  fx.h.click(search->rect->center());
  // Still the 1 from the drag above, so the double clicks have not requested a move either.
  EXPECT_EQ(moves(), 1u) << "a click on the search box does not move the window";
}

TEST(TopBars, TheOwnTitleBarKeepsTheRightEndFree) {
  // Set before the fixture is built, because the lookups below follow without another frame.
  orbisk_app::window_button_reserve = 138;
  Recorded fx;
  auto refresh = fx.h.find(gui::Role::Button, "Aktualisieren");
  auto top = fx.h.find(gui::Role::Panel, "mail-top");
  // Put back before the assertions, since a failing ASSERT leaves the test at once and would pass
  // 138 on to later tests.
  orbisk_app::window_button_reserve = 0;
  ASSERT_TRUE(refresh && top);
  // 18 is the margin at the bar's end, 138 the reserve, and half a pixel allows for rounding.
  EXPECT_LE(refresh->rect->max.x, top->rect->max.x - 18 - 138 + 0.5f);
  Recorded plain;
  refresh = plain.h.find(gui::Role::Button, "Aktualisieren");
  // top still comes from the first fixture; the comparison works because both windows have the
  // same default size.
  EXPECT_NEAR(refresh->rect->max.x, top->rect->max.x - 18, 0.5f) << "with system decorations it reaches the edge";
}

TEST(TopBars, CalendarBar) {
  Recorded fx;
  auto& c = *fx.client;
  oe::LocalDate first{2025, 12, 29};
  std::uint32_t days = 7;
  // first and days are captured by reference, so the page draws whatever the test has put into
  // them.
  fx.shell.pages.calendar_page = [&](orbisk_app::ClientState& cs, gui::Frame& f) {
    calendar_top_panel(f, [&](const gui::Rect& r) { calendar_top_bar_content(cs, cs.lang(), first, days, f, r); });
  };
  c.prefs.page = orbisk_app::Page::Calendar;
  c.calendar.view = orbisk_app::CalendarView::Week;
  c.calendar.date = {2026, 1, 1};
  fx.h.frames(3);
  // Seven days from 29 December end on 4 January: the title names the last day shown, not the day
  // after it.
  EXPECT_EQ(calendar_title(Lang::De, orbisk_app::CalendarView::Week, c.calendar.date, first, 7),
            date_range_text(Lang::De, first, {2026, 1, 4}));
  EXPECT_EQ(calendar_title(Lang::En, orbisk_app::CalendarView::Month, {2026, 3, 2}, {2026, 2, 23}, 42), "March 2026")
      << "the month of the date, not of the first day";
  ASSERT_TRUE(fx.h.find(gui::Role::RadioButton, "Liste"));
  c.calendar.hours_scrolled = true;
  // Kept to compare with after the click, as only a rise matters and not the number itself.
  const auto generation = c.calendar.generation;
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Heute"));
  EXPECT_FALSE(c.calendar.hours_scrolled);
  EXPECT_GT(c.calendar.generation, generation) << "the range is loaded again";
  ASSERT_TRUE(fx.h.click_on(gui::Role::RadioButton, "Tag"));
  EXPECT_EQ(c.prefs.calendar_view, orbisk_app::CalendarView::Day) << "in the same frame";
  c.calendar.date = {2026, 1, 31};
  c.calendar.view = orbisk_app::CalendarView::Month;
  // 31 January plus one month would be 31 February, which does not exist; landing on the 1st
  // avoids that.
  c.calendar_step(+1);
  EXPECT_EQ(c.calendar.date, (oe::LocalDate{2026, 2, 1})) << "a month step lands on the 1st";
  c.prefs.lang = Lang::En;
  fx.h.frames(2);
  EXPECT_TRUE(fx.h.find(gui::Role::RadioButton, "Agenda"));
}

// Stepping through the weeks and months, the titles differ in width, but
// "Heute", "Zurück" and "Weiter" stay where they were: quick clicks on
// "Weiter" all meet it.
TEST(TopBars, TheCalendarControlsKeepTheirPlaceFromPeriodToPeriod) {
  Recorded fx;
  auto& c = *fx.client;
  oe::LocalDate first{2026, 1, 5};
  std::uint32_t days = 7;
  fx.shell.pages.calendar_page = [&](orbisk_app::ClientState& cs, gui::Frame& f) {
    calendar_top_panel(f, [&](const gui::Rect& r) { calendar_top_bar_content(cs, cs.lang(), first, days, f, r); });
  };
  c.prefs.page = orbisk_app::Page::Calendar;
  struct Row {
    orbisk_app::CalendarView view;
    std::uint32_t days, step;
  };
  // Each row holds the view, the days it shows and the days to step. 31 is at least as long as any
  // month, so each step reaches a later month, though it may skip one.
  for (const Row& row : {Row{orbisk_app::CalendarView::Week, 7, 7}, Row{orbisk_app::CalendarView::Day, 1, 1},
                         Row{orbisk_app::CalendarView::Month, 42, 31}}) {
    c.calendar.view = row.view;
    days = row.days;
    // Sets keep distinct values only, so their sizes tell how many positions and widths occurred
    // in the 40 steps.
    std::set<float> forward_x, titles;
    for (int i = 0; i < 40; ++i) {
      first = orbisk_app::add_days({2026, 1, 5}, std::int64_t(i) * row.step);
      c.calendar.date = first;
      fx.h.frames(1);
      auto forward = fx.h.find(gui::Role::Button, "Weiter");
      // Looked up by the text calendar_title returns, so the bar also has to show exactly that
      // title in each period.
      auto title = fx.h.find(gui::Role::Label, calendar_title(Lang::De, row.view, first, first, row.days));
      ASSERT_TRUE(forward && title) << i;
      forward_x.insert(forward->rect->min.x);
      titles.insert(title->rect->width());
    }
    // Without titles of different widths, a button that stays in place would prove nothing.
    EXPECT_GT(titles.size(), 3u) << "the titles differ in width";
    EXPECT_EQ(forward_x.size(), 1u) << "Weiter moved with the title, view " << int(row.view);
  }
}

}  // namespace
}  // namespace orbisk_ui
