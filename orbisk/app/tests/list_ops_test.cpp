/*
 * Checks the calendar arithmetic, the reminder selection and the small list operations behind the
 * mail views, then draws two toast cards without a screen. The date tests share a fixture that
 * fixes the time zone, because their expected values depend on when Berlin changes its clocks. The
 * list tests build their input by hand and look at what remains and in which order. The drawing
 * test renders one frame and searches its vertices for the two fill colours.
 */
#include "orbisk/app/list_ops.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <imgui.h>

#include "orbisk/app/calendar_state.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/panels.hpp"

namespace orbisk_app {
namespace {

using namespace orbisk_engine;

// Local time is Berlin's for these tests; each test runs in a process of its own.
struct OrbiskBerlin : ::testing::Test {
  void SetUp() override { setenv("TZ", "Europe/Berlin", 1); }
};

TEST_F(OrbiskBerlin, DayStartsAcrossDaylightSavingTime) {
  struct Row {
    LocalDate base;
    int short_day;  // index of the day with 23 or 25 hours, or -1
    int hours;
  };
  const Row rows[] = {
      {{2026, 3, 26}, 3, 23},  // Sunday 29 March: clocks go forward
      {{2026, 10, 22}, 3, 25}, // Sunday 25 October: clocks go back
      {{2026, 6, 1}, -1, 24},
  };
  for (const auto& r : rows) {
    // Both offsets are included, so 0 to 6 gives seven midnights and six gaps to measure. From 26
    // March, index 3 is the 29th, and the gap up to the next midnight is 23 hours.
    auto days = day_starts(r.base, 0, 6);
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days[0], local_date_to_ms(r.base).value());
    for (int i = 0; i < 6; ++i) {
      const auto hours = (days[std::size_t(i) + 1] - days[std::size_t(i)]) / 3'600'000;
      EXPECT_EQ(hours, i == r.short_day ? r.hours : 24) << r.base.month << " day " << i;
      const auto local = local_datetime_from_ms(days[std::size_t(i)]).value();
      // Stepping by a fixed 24 hours would fail here: from midnight on 29 March it arrives at
      // 01:00 on the 30th.
      EXPECT_EQ(local.hour, 0u);
    }
  }
  // Offsets before the base date.
  auto back = day_starts({2026, 3, 30}, -1, 0);
  EXPECT_EQ(back[1] - back[0], 23 * 3'600'000);
}

TEST_F(OrbiskBerlin, VisibleRanges) {
  struct Row {
    LocalDate date;
    CalendarView view;
    LocalDate first;
    std::uint32_t days;
  };
  // The month view spans 42 days, six full weeks, even for June 2026, which would fit into five.
  // It starts on the Monday of the week holding the 1st: 1 July 2026 is a Wednesday, so the grid
  // begins on 29 June.
  const Row rows[] = {
      {{2026, 3, 29}, CalendarView::Week, {2026, 3, 23}, 7},       // a Sunday belongs to the week before
      {{2026, 3, 29}, CalendarView::WorkWeek, {2026, 3, 23}, 5},
      {{2026, 6, 10}, CalendarView::Day, {2026, 6, 10}, 1},
      {{2026, 6, 10}, CalendarView::Month, {2026, 6, 1}, 42},      // 1 June 2026 is a Monday
      {{2026, 7, 31}, CalendarView::Month, {2026, 6, 29}, 42},
      {{2026, 7, 31}, CalendarView::Agenda, {2026, 7, 31}, 30},
  };
  for (const auto& r : rows) {
    auto [first, days] = visible_range(r.date, r.view);
    EXPECT_EQ(first, r.first) << r.date.month << "/" << r.date.day;
    EXPECT_EQ(days, r.days);
  }
}

TEST_F(OrbiskBerlin, RemindersAreDueOnceInTheirWindow) {
  const TimeMs start = local_to_ms({2026, 3, 29, 10, 0}).value();
  std::vector<MailCalendar> calendars(2);
  calendars[0].id = "own";
  calendars[0].own = true;
  calendars[1].id = "shared";
  CalendarEvent e;
  e.id = "e1";
  e.calendar_id = "own";
  e.start = start;
  e.reminder = 15u;
  CalendarEvent shared = e;
  shared.id = "e2";
  shared.calendar_id = "shared";
  CalendarEvent declined = e;
  declined.id = "e3";
  declined.my_answer = Answer::Declined;
  CalendarEvent cancelled = e;
  cancelled.id = "e4";
  cancelled.cancelled = true;
  // Each of the first three differs from e in its id and one further point: a calendar that is not
  // the user's own, a declined answer, or a cancellation. With e placed last, the search has to
  // pass over all of them to find it.
  const std::vector<CalendarEvent> events = {shared, declined, cancelled, e};
  std::set<std::pair<std::string, TimeMs>> reminded;
  EXPECT_FALSE(due_reminder(events, calendars, start - 16 * 60'000, reminded));
  // The call itself records the event in the set, which is why the same question a minute later
  // finds nothing.
  auto due = due_reminder(events, calendars, start - 3 * 60'000, reminded);
  ASSERT_TRUE(due);
  EXPECT_EQ(due->id, "e1");
  EXPECT_FALSE(due_reminder(events, calendars, start - 2 * 60'000, reminded));  // only once
  std::set<std::pair<std::string, TimeMs>> fresh;
  // The window stays open past the start and closes at exactly five minutes, 300'000 ms. These
  // calls need an empty set, since an event already recorded would be refused whatever the time.
  EXPECT_TRUE(due_reminder(events, calendars, start + 299'999, fresh));
  fresh.clear();
  EXPECT_FALSE(due_reminder(events, calendars, start + 300'000, fresh));
}

TEST(OrbiskListOps, PickingAndRemoving) {
  std::vector<std::string> texts = {"a", "b", "a", "c"};
  remove_text_from_list(texts, "a");
  EXPECT_EQ(texts, (std::vector<std::string>{"b", "c"}));
  remove_from_string_list(texts, "zz");
  EXPECT_EQ(texts.size(), 2u);
  std::vector<std::pair<std::string, std::string>> pairs = {{"p1", "x"}, {"p2", "x"}, {"p1", "y"}, {"p1", "x"}};
  // Both halves of the pair must match, and every matching entry goes, so the two p1/x entries
  // disappear together.
  remove_favorite_folder(pairs, {"p1", "x"});
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"p2", "x"}, {"p1", "y"}}))
      << "another mailbox's folder of the same key stays";
  std::vector<CalendarEvent> events(3);
  events[0].id = events[2].id = "1";
  events[1].id = "2";
  remove_event_by_id(events, "1");
  EXPECT_EQ(events.size(), 1u);

  std::vector<ThreadSummary> threads(4);
  for (int i = 0; i < 4; ++i) threads[std::size_t(i)].id = std::to_string(i);
  // The result follows the order of the thread list, not that of the ids asked for: "3", "1" gives
  // 1, then 3. An id without a thread, like "9", is skipped.
  auto picked = selected_summaries(threads, {"3", "1", "9"});
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_EQ(picked[0].id, "1");

  const std::vector<Person> to = {{"Ben", "ben@x"}, {"Me", "ME@x"}};
  const std::vector<Person> cc = {{"Cara", "Cara@X"}, {"Dan", "dan@x"}, {"Eve", "eve@x"}, {"Eve", "EVE@x"}};
  auto all = reply_all_recipients(to, cc, {"me@x"}, {"cara@x", "dan@x"});
  // ASCII letter case does not make another address: own, already in To, twice.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].address, "ben@x");
  EXPECT_EQ(all[1].address, "eve@x");

  Rule full;
  full.conditions.resize(1);
  full.actions.resize(1);
  Rule no_actions;
  no_actions.conditions.resize(2);
  Rule kept;
  kept.kept_json = R"({"id":"k"})";
  // A rule counts as complete with at least one condition and one action, or when it carries kept
  // JSON, even with both lists empty. Only the rule without actions drops out.
  EXPECT_EQ(complete_rules({no_actions, full, kept}).size(), 2u);
}

TEST(OrbiskListOps, ArcPoints) {
  // Fourteen steps make fifteen points because both ends are included. With centre (10, 20) and
  // radius 5, 0 degrees is (15, 20) and 90 degrees is (10, 25), which lies below the centre as y
  // grows downwards on screen.
  auto points = arc_points({10, 20}, 5, 0, 90, 14, 0, 14);
  ASSERT_EQ(points.size(), 15u);
  EXPECT_NEAR(points.front().x, 15, 1e-4);
  EXPECT_NEAR(points.front().y, 20, 1e-4);
  EXPECT_NEAR(points.back().x, 10, 1e-4);
  EXPECT_NEAR(points.back().y, 25, 1e-4);
}

struct Cards : gui::App {
  void update(gui::Frame& f) override {
    gui::CentralPanel().show(f, [&](const gui::Rect&) {
      // Dummy takes up space without drawing, so the colours searched for below have to come from
      // the card.
      toast_card(f, false, [](const gui::Rect& inner) { ImGui::Dummy({120, 20}); (void)inner; });
      toast_card(f, true, [](const gui::Rect&) { ImGui::Dummy({120, 20}); });
    });
  }
};

TEST(OrbiskListOps, ToastCardsAreFilledByTheirKind) {
  gui::Options o;
  o.headless = true;
  o.root.inner_size = gui::Vec2{400, 300};
  auto ctx = std::move(*gui::Context::create(o));
  Cards app;
  ctx->run_once(app, false);
  ImDrawData* data = ctx->last_draw_data(gui::kRootViewport);
  ASSERT_TRUE(data);
  // One vertex of each exact, fully opaque colour is enough. Smoothed edges carry other alpha
  // values, so asking for a match on every vertex would fail.
  bool dark = false, red = false;
  for (int l = 0; l < data->CmdListsCount; ++l)
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
      dark |= v.col == gui::Color32{0x15, 0x26, 0x41, 255}.to_imgui();
      red |= v.col == gui::Color32{0xA2, 0x44, 0x2C, 255}.to_imgui();
    }
  EXPECT_TRUE(dark);
  EXPECT_TRUE(red);
}

}  // namespace
}  // namespace orbisk_app
