/*
 * Checks the calendar's layout arithmetic without a window: events and pixel sizes go in, and
 * plain plans (rows, columns, lanes, rectangles, chip texts, agenda rows) are compared with worked
 * numbers. Tests that convert local times run under a fixture that sets TZ first, because `at` and
 * the day bounds depend on it; the month grid and mini month tests need only sizes and dates.
 * Plans refer to events by pointer or by position in the list passed in, so the event lists must
 * stay alive and unchanged while a plan is read.
 */
#include "orbisk/ui/calendar_layout.hpp"

#include <gtest/gtest.h>

#include <random>

#include "orbisk/app/calendar_input.hpp"
#include "orbisk/ui/icons.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using orbisk_engine::local_to_ms;

// Runs its tests once for each zone in the list further down. TZ belongs to the whole process and
// stays set after a test, so a new test with local times needs one of these fixtures and can't
// count on the zone left behind.
struct CalendarLayoutZones : ::testing::TestWithParam<const char*> {
  void SetUp() override { setenv("TZ", GetParam(), 1); }
};
struct CalendarLayoutBerlin : ::testing::Test {
  void SetUp() override { setenv("TZ", "Europe/Berlin", 1); }
};

// value() throws when the local time can't be placed, which fails the test at once instead of
// going on with a wrong instant.
TimeMs at(int y, unsigned m, unsigned d, unsigned h, unsigned min = 0) {
  return local_to_ms(oe::LocalDateTime{y, m, d, h, min, 0, 0}).value();
}

// The title repeats the id, so chip texts and id lists can be matched to the same event. The
// calendar is "k1", which the tests with calendars define; the other fields keep their defaults
// until a test sets them.
CalendarEvent ev(std::string id, TimeMs start, TimeMs end, bool all_day = false) {
  CalendarEvent e;
  e.id = std::move(id);
  e.title = e.id;
  e.calendar_id = "k1";
  e.start = start;
  e.end = end;
  e.all_day = all_day;
  return e;
}

std::vector<std::string> ids(const std::vector<const CalendarEvent*>& list) {
  std::vector<std::string> out;
  for (const auto* e : list) out.push_back(e->id);
  return out;
}

TEST(CalendarLayout, MonthCellsAndChipRows) {
  struct Row {
    float height;  // below the head row, for six rows
    float cell;
    std::uint32_t rows;
  };
  // The heights sit on both sides of each step: the second row comes at 72 px and the third at 93,
  // so a row costs 21 px. At that rate the eighth needs 93 + 5 * 21 = 198, which a 200 px cell
  // has. 300 / 6 would be 50 px and is raised to 70.
  const Row rows[] = {{6 * 70, 70, 1}, {6 * 71, 71, 1}, {6 * 72, 72, 2}, {6 * 92, 92, 2},
                      {6 * 93, 93, 3}, {300, 70, 1},    {6 * 200, 200, 8}};
  for (const auto& r : rows) {
    const MonthGeometry g = month_geometry(700, r.height);
    EXPECT_FLOAT_EQ(g.cell_width, 100);
    EXPECT_FLOAT_EQ(g.cell_height, r.cell) << "never lower than 70";
    EXPECT_EQ(g.chip_rows, r.rows) << r.cell;
  }
  // One row: one event is a chip; two or more the overflow line alone.
  EXPECT_EQ(month_cell_plan(1, 1).chips, 1u);
  EXPECT_FALSE(month_cell_plan(1, 1).more);
  EXPECT_EQ(month_cell_plan(2, 1).chips, 0u);
  EXPECT_EQ(month_cell_plan(2, 1).more, 2u);
  // n rows with n events: all chips; n + 1: the last row says "+2".
  EXPECT_EQ(month_cell_plan(3, 3).chips, 3u);
  EXPECT_EQ(month_cell_plan(4, 3).chips, 2u);
  EXPECT_EQ(month_cell_plan(4, 3).more, 2u);
  EXPECT_EQ(month_cell_plan(0, 2).chips, 0u);
}

TEST_F(CalendarLayoutBerlin, DayMembershipAndOrders) {
  // The three midnights bound two half-open days. An event ending exactly at d1 belongs to the
  // first day only, one running across d1 belongs to both, and one of zero length still counts on
  // its day.
  const TimeMs d0 = at(2026, 6, 1, 0), d1 = at(2026, 6, 2, 0), d2 = at(2026, 6, 3, 0);
  std::vector<CalendarEvent> events = {
      ev("night", at(2026, 6, 1, 23), at(2026, 6, 2, 1)), ev("zero", at(2026, 6, 2, 9), at(2026, 6, 2, 9)),
      ev("to-midnight", at(2026, 6, 1, 22), d1),           ev("allday", d1, d2, true),
      ev("early", at(2026, 6, 2, 8), at(2026, 6, 2, 9)),   ev("early-too", at(2026, 6, 2, 8), at(2026, 6, 2, 10)),
  };
  EXPECT_EQ(ids(day_events(events, d0, d1)), (std::vector<std::string>{"to-midnight", "night"}));
  EXPECT_EQ(ids(day_events(events, d1, d2)),
            (std::vector<std::string>{"allday", "night", "early", "early-too", "zero"}))
      << "all-day first, then by start, ties in loaded order";

  std::vector<const CalendarEvent*> day = {&events[4], &events[5], &events[1]};
  // The result holds positions in `day`, not in `events`: 08:00-10:00 at position 1 comes before
  // 08:00-09:00 at position 0, then the one at 09:00.
  EXPECT_EQ(column_order(day), (std::vector<std::size_t>{1, 0, 2})) << "equal starts: the longer first";

  // Hidden calendars and cancelled events are shown nowhere.
  CalendarEvent cancelled = ev("x", d0, d1);
  cancelled.cancelled = true;
  CalendarEvent hidden = ev("y", d0, d1);
  hidden.calendar_id = "off";
  EXPECT_TRUE(visible_events({cancelled, hidden, events[0]}, {"off"}).size() == 1);

  // 24 hours and more go to the all-day strip, also without the flag.
  const std::vector<CalendarEvent> pair = {ev("long", d0, d1), ev("23h", d0, d0 + 23 * 3'600'000)};
  const EventSplit split = split_events(pair);
  ASSERT_EQ(split.all_day.size(), 1u);
  EXPECT_EQ(split.all_day[0]->id, "long");
  EXPECT_EQ(split.timed[0]->id, "23h");
}

TEST_F(CalendarLayoutBerlin, OverlapColumns) {
  const TimeMs h = 3'600'000;
  const TimeMs d = at(2026, 6, 1, 0);
  std::vector<CalendarEvent> e = {ev("a", d + 10 * h, d + 11 * h), ev("b", d + 10 * h + h / 2, d + 12 * h),
                                  ev("c", d + 12 * h, d + 13 * h)};
  // c begins at 12:00, just when b ends. Touching doesn't join them, so c gets the full width
  // again, with a column count of 1.
  std::vector<const CalendarEvent*> day = {&e[0], &e[1], &e[2]};
  EXPECT_EQ(assign_columns(day),
            (std::vector<ColumnSlot>{{0, 0, 2}, {1, 1, 2}, {2, 0, 1}}))
      << "10-11 and 10:30-12 share two columns; 12-13 starts a group of its own";
  // 10:00-10:05 counts 20 minutes: an event at 10:10 shares its group.
  std::vector<CalendarEvent> s = {ev("short", d + 10 * h, d + 10 * h + 300'000),
                                  ev("next", d + 10 * h + 600'000, d + 11 * h)};
  std::vector<const CalendarEvent*> sd = {&s[0], &s[1]};
  EXPECT_EQ(assign_columns(sd), (std::vector<ColumnSlot>{{0, 0, 2}, {1, 1, 2}}));
  // The short block is drawn 16 px high: 18 less the insets.
  const BlockRect b = block_rect({0, 0, 1}, 100, 205, 480, 484);
  EXPECT_FLOAT_EQ(b.bottom - b.top, 16);
  EXPECT_FLOAT_EQ(b.left, 102);
  EXPECT_FLOAT_EQ(b.right, 300);
  const BlockRect half = block_rect({1, 1, 2}, 100, 205, 0, 48);
  EXPECT_FLOAT_EQ(half.left, 202);
  EXPECT_FLOAT_EQ(half.right, 300);
}

TEST_F(CalendarLayoutBerlin, OverlappingEventsNeverShareAColumn) {
  // A fixed seed gives the same number sequence in every run, so a round named in a failure can be
  // repeated.
  std::mt19937 rng(20260329);
  const TimeMs d = at(2026, 6, 1, 0);
  for (int round = 0; round < 300; ++round) {
    std::vector<CalendarEvent> events;
    const int n = 1 + int(rng() % 25);
    for (int i = 0; i < n; ++i) {
      // Starts fall on any quarter hour of the day. Lengths are 0 to 15 quarters plus 0 to 2
      // minutes, so many events tie, touch or last less than the 20 minutes they count for.
      const TimeMs start = d + TimeMs(rng() % 96) * 900'000;
      const TimeMs length = TimeMs(rng() % 16) * 900'000 + TimeMs(rng() % 3) * 60'000;  // zero-length ones too
      events.push_back(ev("e" + std::to_string(i), start, start + length));
    }
    std::vector<const CalendarEvent*> day;
    // Addresses are taken only after the last push_back; a vector that grows may move its elements
    // and leave earlier pointers dangling.
    for (const auto& e : events) day.push_back(&e);
    const auto slots = assign_columns(day);
    ASSERT_EQ(slots.size(), day.size());
    for (std::size_t i = 0; i < day.size(); ++i) {
      EXPECT_LT(slots[i].column, slots[i].columns);
      for (std::size_t j = i + 1; j < day.size(); ++j) {
        // Overlap has to be judged with the same 20 minute minimum the column assignment uses.
        // With the real ends, 10:00-10:05 and 10:15 would look separate and the pair would go
        // unchecked.
        const TimeMs ei = std::max(day[i]->end, day[i]->start + 1'200'000);
        const TimeMs ej = std::max(day[j]->end, day[j]->start + 1'200'000);
        const bool overlap = day[i]->start < ej && day[j]->start < ei;
        if (overlap) {
          EXPECT_NE(slots[i].column, slots[j].column) << "round " << round;
          EXPECT_EQ(slots[i].columns, slots[j].columns) << "one group, one column count";
        }
      }
    }
  }
}

TEST_F(CalendarLayoutBerlin, AllDayLanes) {
  // Seven days give eight entries: the last, starts[7], is the midnight that closes the week.
  const std::vector<TimeMs> starts = day_start_list({2026, 6, 1}, 7);
  std::vector<CalendarEvent> six;
  for (int i = 0; i < 6; ++i) six.push_back(ev("w" + std::to_string(i), starts[0], starts[7], true));
  std::vector<const CalendarEvent*> list;
  for (const auto& e : six) list.push_back(&e);
  // Six events over the whole week can't share a lane, so the count is 6 although the strip's
  // height stops at five.
  const Lanes lanes = all_day_lanes(list, starts);
  EXPECT_EQ(lanes.count, 6u);
  EXPECT_FLOAT_EQ(all_day_strip_height(lanes.count), 128) << "five lanes show";
  EXPECT_FLOAT_EQ(all_day_strip_height(0), 30);

  std::vector<CalendarEvent> e = {ev("mon-wed", starts[0], starts[3], true), ev("thu", starts[3], starts[4], true),
                                  ev("tue", starts[1], starts[2], true), ev("before", starts[0] - 86'400'000, starts[0], true),
                                  ev("over-sunday", starts[6] + 3'600'000, starts[7] + 86'400'000)};
  std::vector<const CalendarEvent*> l;
  for (const auto& x : e) l.push_back(&x);
  // An entry reads: position in the list, first day, last day (inclusive), lane. "mon-wed" ends at
  // Thursday's midnight and so covers days 0 to 2, which pushes "tue" into lane 1 while "thu"
  // reuses lane 0. "over-sunday" is cut to day 6, and it keeps position 4 although the event
  // before it is left out.
  const Lanes r = all_day_lanes(l, starts);
  EXPECT_EQ(r.entries, (std::vector<LaneEntry>{{0, 0, 2, 0}, {1, 3, 3, 0}, {2, 1, 1, 1}, {4, 6, 6, 0}}))
      << "an event ending at the first midnight is left out";
  EXPECT_EQ(r.count, 2u);
}

TEST_P(CalendarLayoutZones, TheHourGridFollowsTheWallClockOnChangeDays) {
  const bool berlin = std::string(GetParam()) == "Europe/Berlin";
  // The days are the spring change, the autumn change and an ordinary day, so they last 23, 25 and
  // 24 hours.
  for (const LocalDate day : {berlin ? LocalDate{2026, 3, 29} : LocalDate{2026, 3, 8},
                              berlin ? LocalDate{2026, 10, 25} : LocalDate{2026, 11, 1}, LocalDate{2026, 6, 1}}) {
    const TimeMs s = oe::local_date_to_ms(day).value();
    const TimeMs e = oe::local_date_to_ms(orbisk_app::add_days(day, 1)).value();
    // On the spring day only nine hours have passed by 10:00; a position from elapsed time would
    // be 9 * 48 = 432 instead of 480. Instants outside the day are held to the grid's top and
    // bottom.
    const TimeMs ten = at(day.year, day.month, day.day, 10);
    EXPECT_FLOAT_EQ(wall_y(ten, s, e), 480) << "10:00 sits on its label on " << day.month << "/" << day.day;
    EXPECT_FLOAT_EQ(wall_y(at(day.year, day.month, day.day, 23, 30), s, e), 23.5f * 48);
    EXPECT_FLOAT_EQ(wall_y(s - 1, s, e), 0);
    EXPECT_FLOAT_EQ(wall_y(e, s, e), kGridHeight);
    // The quarter under the pointer is the same wall time.
    EXPECT_EQ(quarter_time(day, quarter_at(480 + 5)), ten);
    // Quarter 96 is no time of this day but the next midnight, so a drag to the bottom edge can
    // end there.
    EXPECT_EQ(quarter_time(day, 96), e);
  }
  // 02:30 in the spring gap moves on to 03:30.
  const LocalDate gap = berlin ? LocalDate{2026, 3, 29} : LocalDate{2026, 3, 8};
  // Quarter 10 is 10 * 15 minutes, or 02:30, a wall time this day doesn't have.
  EXPECT_EQ(quarter_time(gap, 10), at(gap.year, gap.month, gap.day, 3, 30));
}

// Test names may hold only letters, digits and underscores, so the zone is cut before its slash:
// "Europe" or "America". Names must also be unique, so a further zone needs a change here.
INSTANTIATE_TEST_SUITE_P(Zones, CalendarLayoutZones, ::testing::Values("Europe/Berlin", "America/New_York"),
                         [](const auto& info) { return std::string(info.param).substr(0, info.param[0] == 'E' ? 6 : 7); });

TEST_F(CalendarLayoutBerlin, ProposalsOfDragsAndDoubleClicks) {
  const LocalDate wed{2026, 6, 3};
  const TimeMs s = oe::local_date_to_ms(wed).value();
  // A drag from 09:05 up to 08:20 proposes 08:15-09:00.
  const TimeMs anchor = quarter_time(wed, quarter_at(48 * (9 + 5 / 60.f))).value();
  // The drag runs upwards, so its end lies before its anchor; the range must swap them. 08:20 is
  // at 400 px, and 400 / 12 = 33.3 gives quarter 33, or 08:15.
  const TimeMs end = quarter_time(wed, quarter_at(48 * (8 + 20 / 60.f))).value();
  EXPECT_EQ(selection_range({s, anchor, end}), (orbisk_app::NewEventRange{at(2026, 6, 3, 8, 15), at(2026, 6, 3, 9), false}));
  // One that ends where it began: 30 minutes.
  EXPECT_EQ(selection_range({s, anchor, anchor}), (orbisk_app::NewEventRange{anchor, anchor + 1'800'000, false}));
  // A double click at 10:40: 10:30-11:30.
  EXPECT_EQ(double_click_range(wed, 48 * (10 + 40 / 60.f)),
            (orbisk_app::NewEventRange{at(2026, 6, 3, 10, 30), at(2026, 6, 3, 11, 30), false}));
  // Snapping stays inside the grid.
  EXPECT_EQ(quarter_at(-40), 0);
  EXPECT_EQ(quarter_at(5000), 96);
  // The columns begin at 54 px, right of the hour labels: x = 304 is 250 px in, which is column 2.
  // Positions left of the first column or beyond the last are held to 0 and 4.
  EXPECT_EQ(column_at(10, 0, 100, 5), 0);
  EXPECT_EQ(column_at(54 + 250, 0, 100, 5), 2);
  EXPECT_EQ(column_at(4000, 0, 100, 5), 4);

  // Moving keeps the length; resizing keeps at least 15 minutes.
  orbisk_app::GridDrag drag;
  drag.event = ev("m", at(2026, 6, 3, 9, 10), at(2026, 6, 3, 10, 10));
  // The offset is how far below the event's start it was grabbed, here 5 minutes. Moving subtracts
  // it again: 09:45 less 5 minutes is 09:40, so the block doesn't jump to the pointer.
  drag.offset = at(2026, 6, 3, 9, 15) - drag.event.start;
  drag.new_start = drag.event.start;
  drag.new_end = drag.event.end;
  drag_to(drag, at(2026, 6, 4, 9, 45));
  EXPECT_EQ(drag.new_start, at(2026, 6, 4, 9, 40)) << "a day and 30 minutes later, its minutes kept";
  EXPECT_EQ(drag.new_end, at(2026, 6, 4, 10, 40));
  // From here the drag resizes. The start is put back first because the move above changed it; the
  // pointer at 08:00 lies before the 09:10 start, so the end stops at 09:25.
  drag.whole = false;
  drag.new_start = drag.event.start;
  drag_to(drag, at(2026, 6, 3, 8));
  EXPECT_EQ(drag.new_end, drag.event.start + 900'000);

  std::vector<oe::MailCalendar> calendars(1);
  calendars[0].id = "k1";
  calendars[0].writable = true;
  CalendarEvent mine = ev("mine", s, s + 1);
  EXPECT_TRUE(event_editable(mine, calendars));
  // Having an answer at all marks the event as someone else's invitation. Even an accepted one in
  // a writable calendar can't be edited.
  mine.my_answer = oe::Answer::Accepted;
  EXPECT_FALSE(event_editable(mine, calendars)) << "an invitation";
  calendars[0].writable = false;
  EXPECT_FALSE(event_editable(ev("ro", s, s + 1), calendars));
}

TEST_F(CalendarLayoutBerlin, ChipPlans) {
  // Colours by show-as and answer.
  CalendarEvent e = ev("e", at(2026, 6, 3, 9), at(2026, 6, 3, 10));
  // Free wins over the open answer: the chip gets the pale fill and a border, not the faded colour
  // the same answer gives a busy event below. The border's alpha is 0.55 * 255, or 140.
  e.show_as = oe::ShowAs::Free;
  e.my_answer = oe::Answer::Open;
  ChipPlan p = chip_plan(e, 0, 120, 40, false, Lang::De);
  EXPECT_EQ(p.fill, rgb(0xfffdf9));
  ASSERT_TRUE(p.border);
  EXPECT_EQ(*p.border, (Color{23, 52, 87, 140})) << "the strong colour at 55 %";
  e.show_as = oe::ShowAs::Busy;
  p = chip_plan(e, 0, 120, 40, false, Lang::De);
  EXPECT_EQ(p.fill, (Color{239, 243, 246, 255})) << "an unanswered invitation is faded like tentative";
  EXPECT_FALSE(p.border);
  e.my_answer = oe::Answer::Declined;
  // A declined invitation gets the unfaded light colour; only the open answer fades it.
  EXPECT_EQ(chip_plan(e, 0, 120, 40, false, Lang::De).fill, rgb(0xe1eaf4));
  e.my_answer.reset();
  e.show_as = oe::ShowAs::Away;
  EXPECT_EQ(chip_plan(e, 9, 120, 40, false, Lang::De).fill, calendar_palette(1).light) << "index mod 8";
  EXPECT_EQ(chip_plan(e, 9, 120, 40, false, Lang::De).accent, rgb(0xc8861a));

  // Icons right to left: repeat, lock, people; the text stops 50 px early.
  e.series_id = "s";
  e.is_private = true;
  e.attendees.push_back({{"A", "a@b.de"}, false, oe::Answer::Open});
  p = chip_plan(e, 0, 120, 40, false, Lang::De);
  EXPECT_EQ(p.icons, (std::vector<std::uint8_t>{icon_byte(Icon::Repeat), icon_byte(Icon::Lock), icon_byte(Icon::People)}));
  EXPECT_FLOAT_EQ(p.clip_right, 50);
  EXPECT_TRUE(chip_plan(e, 0, 90, 40, false, Lang::De).icons.empty()) << "only wider than 90 px";
  EXPECT_TRUE(chip_plan(e, 0, 200, 40, true, Lang::De).icons.empty()) << "never on compact chips";

  // Text by height: 19 px month chip; 22 px strip chip; 34 px blocks.
  e.title.clear();
  EXPECT_EQ(chip_plan(e, 0, 120, 19, true, Lang::En).lines.at(0).text, "Private");
  e.title = "Abnahme";
  e.location = "Baustelle";
  ASSERT_EQ(chip_plan(e, 0, 120, 19, true, Lang::De).lines.size(), 1u);
  EXPECT_EQ(chip_plan(e, 0, 120, 19, true, Lang::De).lines[0].text, "Abnahme");
  EXPECT_EQ(chip_plan(e, 0, 120, 22, true, Lang::De).lines[0].text, "09:00 Abnahme");
  EXPECT_EQ(chip_plan(e, 0, 120, 33, false, Lang::De).lines[0].text, "09:00 Abnahme");
  // 34 px is the first height with a second line. The time then moves from in front of the title
  // to that line, followed by the place, or as a full range when there is no place.
  p = chip_plan(e, 0, 120, 34, false, Lang::De);
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[1].text, "09:00 \u00b7 Baustelle");
  e.location.clear();
  EXPECT_EQ(chip_plan(e, 0, 120, 34, false, Lang::De).lines[1].text, "09:00 \u2013 10:00");
  // Turkish, like Polish in the agenda, joins the two times with a plain hyphen.
  EXPECT_EQ(chip_plan(e, 0, 120, 34, false, Lang::Tr).lines[1].text, "09:00 - 10:00");
  e.all_day = true;
  EXPECT_EQ(chip_plan(e, 0, 120, 22, true, Lang::De).lines[0].text, "Abnahme");

  // The palette index: category, then calendar, then 0.
  std::vector<oe::Category> categories = {{"Kunde", 5}};
  std::vector<oe::MailCalendar> calendars(1);
  calendars[0].id = "k1";
  calendars[0].color = 3;
  e.category = "Kunde";
  EXPECT_EQ(event_palette_index(e, &categories, calendars), 5u);
  EXPECT_EQ(event_palette_index(e, nullptr, calendars), 3u) << "no start data: the calendar's";
  // A category missing from the list falls through to the calendar's colour, just as a missing
  // list does.
  e.category = "Gelöscht";
  EXPECT_EQ(event_palette_index(e, &categories, calendars), 3u);
  e.calendar_id = "fremd";
  EXPECT_EQ(event_palette_index(e, &categories, calendars), 0u);
  const Color boxes[8] = {rgb(0x7597c0), rgb(0xdbb06a), rgb(0x82a288), rgb(0xc38576),
                          rgb(0x9f8dbd), rgb(0x6da9a9), rgb(0xbd8da9), rgb(0x959fae)};
  for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(sidebar_box_colour(i), boxes[i]) << i;
}

TEST_P(CalendarLayoutZones, AgendaDays) {
  const LocalDate first{2026, 6, 1};
  CalendarEvent night = ev("night", at(2026, 6, 1, 22), at(2026, 6, 2, 1));
  CalendarEvent allday = ev("allday", oe::local_date_to_ms({2026, 6, 2}).value(), oe::local_date_to_ms({2026, 6, 4}).value(), true);
  CalendarEvent late = ev("late", at(2026, 7, 2, 9), at(2026, 7, 2, 10));  // day 31: outside
  const std::vector<CalendarEvent> events = {night, allday, late};
  // The night event is split at midnight, and each day shows only its own part. The all-day event
  // ends at the midnight of 4 June, so it covers the 2nd and 3rd, which makes three days in all.
  const std::vector<AgendaDay> days = agenda_days(first, 30, {2026, 6, 2}, events, Lang::De);
  ASSERT_EQ(days.size(), 3u) << "days without events are left out";
  EXPECT_EQ(days[0].rows.at(0).time, "22:00 \u2013 00:00");
  EXPECT_FALSE(days[0].today);
  EXPECT_TRUE(days[1].today);
  ASSERT_EQ(days[1].rows.size(), 2u);
  EXPECT_EQ(days[1].rows[0].event->id, "allday") << "all-day first";
  EXPECT_EQ(days[1].rows[0].time, "ganztägig");
  EXPECT_EQ(days[1].rows[1].time, "00:00 \u2013 01:00");
  EXPECT_EQ(days[2].rows.at(0).event->id, "allday") << "on every day it covers";
  // The event list is a temporary here, so only the time text is read, within the same statement.
  EXPECT_EQ(agenda_days(first, 30, {}, {night}, Lang::Pl)[0].rows[0].time, "22:00 - 00:00");
  EXPECT_EQ(agenda_heading(days[1], Lang::De), "Heute \u00b7 Dienstag, 2. Juni 2026");
  EXPECT_EQ(agenda_heading(days[0], Lang::En), "Monday, 1 June 2026");
  EXPECT_TRUE(agenda_days(first, 30, {}, {}, Lang::De).empty());

  std::vector<oe::MailCalendar> calendars(1);
  calendars[0].id = "k1";
  calendars[0].name = "Büro";
  night.location = "Halle 3";
  EXPECT_EQ(agenda_second_line(night, calendars), "Halle 3 \u00b7 Büro");
  EXPECT_EQ(agenda_second_line(allday, calendars), "Büro");
  allday.calendar_id = "weg";
  // With neither a place nor a known calendar the line is empty; a separator appears only between
  // two parts.
  EXPECT_EQ(agenda_second_line(allday, calendars), "");
}

TEST(CalendarLayout, MiniMonth) {
  // March 2026: the 1st is a Sunday, so the grid starts on 23 February.
  auto days = mini_month_days({2026, 3, 31}, orbisk_app::CalendarView::Agenda, {2026, 4, 2});
  ASSERT_EQ(days.size(), 42u);
  EXPECT_EQ(days[0].date, (LocalDate{2026, 2, 23}));
  EXPECT_FALSE(days[0].in_month);
  EXPECT_TRUE(days[6].in_month);
  int marked = 0;
  for (const auto& d : days) marked += d.highlighted;
  EXPECT_EQ(marked, 6) << "the agenda's first seven days, as far as the grid reaches";
  EXPECT_TRUE(days[38].today) << "today in a neighbouring month";
  for (const auto& d : mini_month_days({2026, 3, 31}, orbisk_app::CalendarView::Month, {})) EXPECT_FALSE(d.highlighted);
  auto week = mini_month_days({2026, 3, 11}, orbisk_app::CalendarView::Week, {});
  // 11 March is a Wednesday; its week, the 9th to the 15th, fills cells 14 to 20. The cells on
  // either side must stay unmarked.
  EXPECT_TRUE(week[14].highlighted && week[20].highlighted && !week[21].highlighted && !week[13].highlighted);
  EXPECT_EQ(mini_weekday_name(Lang::En, 6), "Su");
  EXPECT_EQ(mini_weekday_name(Lang::Tr, 2), "Ça");
  EXPECT_EQ(mini_weekday_name(Lang::Pl, 6), "Nd");
}

}  // namespace
}  // namespace orbisk_ui
