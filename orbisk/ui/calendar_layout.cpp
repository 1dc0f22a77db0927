/*
 * Turns calendar events into what the views draw, and pointer positions back into times, without
 * painting or keeping state between calls. Several functions return pointers into the caller's
 * event vector, so that vector must outlive the lists and must not be resized meanwhile. On the
 * hour grid, assign_columns walks a day in column_order and gives slots, which block_rect combines
 * with vertical positions into rectangles. In the other direction, quarter_at yields a quarter
 * index that quarter_time turns into an instant. Chips, agenda rows and mini-month days come out
 * as plain descriptions.
 */
#include "orbisk/ui/calendar_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orbisk/app/calendar_input.hpp"
#include "orbisk/app/list_ops.hpp"
#include "orbisk/engine/recur.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/ui/icons.hpp"
#include "orbisk/ui/text.hpp"

namespace orbisk_ui {

namespace oe = orbisk_engine;
using orbisk_app::add_days;

// ---- what is shown, and in which order -------------------------------------------------

bool is_event_visible(const CalendarEvent& e, const std::vector<std::string>& hidden) {
  return !e.cancelled && std::find(hidden.begin(), hidden.end(), e.calendar_id) == hidden.end();
}

// Copies the kept events in their loaded order. Pointer lists made from the result point into
// these copies, not into `events`.
std::vector<CalendarEvent> visible_events(const std::vector<CalendarEvent>& events,
                                          const std::vector<std::string>& hidden) {
  std::vector<CalendarEvent> out;
  out.reserve(events.size());
  for (const auto& e : events)
    if (is_event_visible(e, hidden)) out.push_back(e);
  return out;
}

bool event_overlaps_range(const CalendarEvent& e, TimeMs from, TimeMs to) {
  // Both ends are half-open: an event ending exactly at `from` is out, and so is one starting at
  // `to`. A meeting from 22:00 to midnight therefore does not appear on the following day.
  return e.start < to && std::max(e.end, e.start + 1) > from;
}

void event_list_order(std::vector<const CalendarEvent*>& events) {
  std::stable_sort(events.begin(), events.end(), [](const CalendarEvent* a, const CalendarEvent* b) {
    // Two events with the same flag fall through to the start time, and full ties compare false
    // both ways, as the sort requires.
    if (a->all_day != b->all_day) return a->all_day;
    return a->start < b->start;
  });
}

std::vector<std::size_t> column_order(const std::vector<const CalendarEvent*>& day) {
  std::vector<std::size_t> order(day.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indices rather than pointers so that assign_columns can report each slot under its
  // position in `day`. With 9:00 to 10:00 and 9:00 to 11:00, the longer one comes first and so
  // gets the column further left.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const CalendarEvent& x = *day[a];
    const CalendarEvent& y = *day[b];
    if (x.start != y.start) return x.start < y.start;
    return x.end - x.start > y.end - y.start;
  });
  return order;
}

std::vector<TimeMs> day_start_list(const LocalDate& first, std::uint32_t days) {
  // The extra last midnight closes the last day, so callers can read entry i + 1 for each day i.
  return orbisk_app::day_starts(first, 0, std::int64_t(days));
}

// ---- month grid -----------------------------------------------------------------------

MonthGeometry month_geometry(float width, float height) {
  MonthGeometry g;
  g.cell_width = width / 7;
  // For a height of 600 a cell is 100 high and holds floor(70 / 21) = 3 rows. For 300 the minimum
  // of 70 applies, and six rows then need 420, more than the height passed in.
  g.cell_height = std::max(height / 6, kMonthMinCell);
  // At least one row must remain, because month_cell_plan subtracts 1 from this unsigned count.
  g.chip_rows = std::uint32_t(std::max(1.f, std::floor((g.cell_height - 30) / 21)));
  return g;
}

CellPlan month_cell_plan(std::size_t count, std::uint32_t rows) {
  if (count <= rows) return {count, std::nullopt};
  // The overflow line takes the last row itself. Five events in 3 rows give 2 chips and "+3"; two
  // events in 1 row give no chip and "+2".
  return {rows - 1, count - (rows - 1)};
}

std::vector<const CalendarEvent*> day_events(const std::vector<CalendarEvent>& events, TimeMs day_start,
                                             TimeMs next_start) {
  std::vector<const CalendarEvent*> out;
  // An event that spans several days is found again for each day it touches. The pointers refer to
  // elements of `events`.
  for (const auto& e : events)
    if (event_overlaps_range(e, day_start, next_start)) out.push_back(&e);
  if (out.size() > 1) event_list_order(out);
  return out;
}

// ---- the week and day grid ------------------------------------------------------------

EventSplit split_events(const std::vector<CalendarEvent>& visible) {
  EventSplit s;
  // The length is elapsed time, not the number of dates touched: 22:00 to 21:00 the next evening
  // is 23 hours and stays with the timed events although it crosses midnight.
  for (const auto& e : visible) (e.all_day || e.end - e.start >= 86'400'000 ? s.all_day : s.timed).push_back(&e);
  return s;
}

std::pair<std::uint32_t, std::uint32_t> working_hours(std::uint32_t day_start, std::uint32_t day_end) {
  // The two limits apply independently, so a start later than the end comes back in that order.
  return {std::min(day_start, 23u), std::clamp(day_end, 1u, 24u)};
}

float wall_y(TimeMs t, TimeMs day_start, TimeMs day_end) {
  if (t <= day_start) return 0;
  if (t >= day_end) return kGridHeight;
  const oe::Zone zone = oe::local_zone();
  // Elapsed time differs from wall time once the clock has changed since midnight. On a day that
  // jumps ahead one hour, 10:00 is only 9 hours after midnight; the offset difference adds the
  // missing 60 minutes and the result is 10 × 48 = 480 px. When an hour repeats, both passes land
  // on the same pixels.
  const TimeMs shift = TimeMs(oe::utc_offset_minutes(t, zone) - oe::utc_offset_minutes(day_start, zone)) * 60'000;
  const double wall = double(t - day_start + shift);
  return float(std::clamp(wall / 3'600'000.0 * kHourHeight, 0.0, double(kGridHeight)));
}

std::int32_t quarter_at(float y) {
  // A quarter is 12 px high. A y of 100 gives 8.33 and so quarter 8, or 02:00, while 102 gives 8.5
  // and rounds up to 9.
  const double q = std::round(double(y) / 12.0);  // halves away from zero
  return std::int32_t(std::clamp(q, 0.0, 96.0));
}

std::int32_t column_at(float x, float left, float column_width, std::int32_t columns) {
  // Also keeps the clamp below valid, since its upper bound would be negative with no columns.
  if (columns <= 0 || column_width <= 0) return 0;
  // With left 0 and columns 100 wide, x = 260 gives (260 - 54) / 100 = 2.06, column 2. Positions
  // over the time axis fall to column 0, those beyond the right edge to the last column.
  const double c = std::floor(double(x - left - kTimeAxis) / double(column_width));
  return std::int32_t(std::clamp(c, 0.0, double(columns - 1)));
}

std::optional<TimeMs> quarter_time(const LocalDate& day, std::int32_t q) {
  q = std::clamp(q, 0, 96);
  // Quarter 96 would be hour 24, which is not a time of this day, so it becomes the next day's
  // midnight. Quarter 37 takes the path below: hour 9, minute 15.
  if (q == 96) return oe::local_date_to_ms(add_days(day, 1));
  return oe::local_to_ms(oe::LocalDateTime{day.year, day.month, day.day, std::uint32_t(q / 4),
                                           std::uint32_t(q % 4) * 15, 0, 0});
}

// Sweeps the events by start and puts each in the leftmost column that is free again. For A 9 to
// 11, B 9 to 10, C 10 to 11 and D 11 to 12, A takes column 0 and B column 1, C reuses column 1,
// and all three get a count of 2. D starts a new group and has the full width.
std::vector<ColumnSlot> assign_columns(const std::vector<const CalendarEvent*>& day) {
  std::vector<ColumnSlot> slots(day.size());
  for (std::size_t i = 0; i < slots.size(); ++i) slots[i].index = i;
  std::vector<TimeMs> column_ends;
  std::vector<std::size_t> members;
  TimeMs group_end = std::numeric_limits<TimeMs>::min();
  // The column count is written only when a group ends, because a later member can still open
  // another column and narrow the earlier ones.
  const auto close = [&] {
    const std::uint32_t n = std::max<std::uint32_t>(1, std::uint32_t(column_ends.size()));
    for (std::size_t m : members) slots[m].columns = n;
    members.clear();
    column_ends.clear();
  };
  for (std::size_t i : column_order(day)) {
    const CalendarEvent& e = *day[i];
    // Twenty minutes are 16 px, the least height block_rect gives a block, so short events that
    // would be drawn over each other count as overlapping. One from 9:00 to 9:05 is held until
    // 9:20.
    const TimeMs end = std::max(e.end, e.start + 1'200'000);
    // An event that starts exactly when the group ends does not overlap it. The first event also
    // gets here, with an empty group, which changes nothing.
    if (e.start >= group_end) close();
    std::size_t c = 0;
    while (c < column_ends.size() && column_ends[c] > e.start) ++c;
    if (c == column_ends.size()) column_ends.push_back(end);
    column_ends[c] = end;
    slots[i].column = std::uint32_t(c);
    members.push_back(i);
    group_end = members.size() == 1 ? end : std::max(group_end, end);
  }
  // The last group has no successor to end it; without this call its slots would keep a count of
  // 1.
  close();
  return slots;
}

Lanes all_day_lanes(const std::vector<const CalendarEvent*>& all_day, const std::vector<TimeMs>& starts) {
  Lanes out;
  if (starts.size() < 2) return out;
  const std::uint32_t columns = std::uint32_t(starts.size() - 1);
  std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> lanes;
  for (std::size_t i = 0; i < all_day.size(); ++i) {
    const CalendarEvent& e = *all_day[i];
    // Skipped events leave gaps, so an entry must be matched to its event through its index, not
    // through its place in the result.
    if (e.end <= starts.front() || e.start >= starts.back()) continue;
    std::uint32_t first = columns - 1, last = 0;
    bool found_first = false, found_last = false;
    for (std::uint32_t d = 0; d < columns; ++d) {
      // The first column that ends after the event starts. An event begun before the visible range
      // therefore gets column 0.
      if (!found_first && starts[d + 1] > e.start) {
        first = d;
        found_first = true;
      }
      // The end is exclusive: an event that ends at Wednesday's midnight has Tuesday as its last
      // column.
      if (starts[d] < e.end) {
        last = d;
        found_last = true;
      }
    }
    if (!found_last) last = first;
    // A zero-length event at a midnight finds its last column one before its first, and is given
    // one column here.
    if (last < first) last = first;
    std::uint32_t lane = 0;
    for (; lane < lanes.size(); ++lane) {
      const bool clash = std::any_of(lanes[lane].begin(), lanes[lane].end(), [&](const auto& span) {
        // Spans include both ends, so Monday to Tuesday clashes with Tuesday to Wednesday but
        // shares a lane with Wednesday to Thursday. The first lane without a clash is used.
        return !(span.second < first || last < span.first);
      });
      if (!clash) break;
    }
    if (lane == lanes.size()) lanes.emplace_back();
    lanes[lane].push_back({first, last});
    out.entries.push_back({i, first, last, lane});
  }
  out.count = std::uint32_t(lanes.size());
  return out;
}

float all_day_strip_height(std::uint32_t lanes) {
  // One lane gives 30 px and five give 126; from six on, the strip stays at 128 and is lower than
  // its lanes.
  return std::min(float(std::max<std::uint32_t>(lanes, 1)) * kLaneHeight + 6, 128.f);
}

BlockRect block_rect(const ColumnSlot& slot, float x, float column_width, float y1, float y2) {
  // For a column 105 wide with two slots, w is 50: the blocks run from x + 2 to x + 50 and from x
  // + 52 to x + 100. That leaves 2 px between them and 5 px free at the right.
  const float w = (column_width - 5) / float(std::max<std::uint32_t>(slot.columns, 1));
  BlockRect r;
  r.left = x + 2 + float(slot.column) * w;
  r.right = x + 2 + float(slot.column + 1) * w - 2;
  r.top = y1 + 1;
  r.bottom = std::max(y2, y1 + 18) - 1;
  return r;
}

orbisk_app::NewEventRange selection_range(const orbisk_app::GridSelection& s) {
  // Taking the minimum lets a drag go upwards: anchor 10:00 and end 9:30 give 9:30 to 10:00. Equal
  // ends at 10:00 give 10:00 to 10:30.
  const TimeMs a = std::min(s.anchor, s.end);
  const TimeMs b = std::max({s.anchor, s.end, a + 1'800'000});
  return {a, b, false};
}

std::optional<orbisk_app::NewEventRange> double_click_range(const LocalDate& day, float y) {
  // A y of 500 gives half hour 20, which is quarter 40 or 10:00. The latest start is 23:30, whose
  // hour then runs past midnight.
  const std::int32_t half = std::clamp(std::int32_t(std::floor(y / 24)), 0, 47);
  const auto start = quarter_time(day, half * 2);
  if (!start) return std::nullopt;
  return orbisk_app::NewEventRange{*start, *start + 3'600'000, false};
}

void drag_to(orbisk_app::GridDrag& d, TimeMs t) {
  if (d.whole) {
    // Subtracting the offset keeps the event under the pointer where it was grabbed: with an
    // offset of 30 minutes and the pointer at 14:00, a one-hour event becomes 13:30 to 14:30. The
    // length comes from the original event, so it does not drift during the drag.
    d.new_start = t - d.offset;
    d.new_end = d.new_start + (d.event.end - d.event.start);
  } else {
    // Needs new_start to be set already. The end stops one quarter after it, even when the pointer
    // goes above the start.
    d.new_end = std::max(t, d.new_start + kQuarterMs);
  }
}

bool event_editable(const CalendarEvent& e, const std::vector<oe::MailCalendar>& calendars) {
  if (e.my_answer) return false;
  return std::any_of(calendars.begin(), calendars.end(),
                     [&](const oe::MailCalendar& c) { return c.id == e.calendar_id && c.writable; });
}

// Call this only for an event that event_editable rejects. The last text is chosen by elimination
// and does not look at `writable`.
std::string unmovable_event_text(Lang lang, const CalendarEvent& e, const std::vector<oe::MailCalendar>& calendars) {
  if (e.my_answer)
    return std::string(lang.text("Eine Einladung lässt sich nicht verschieben: Das kann nur, wer eingeladen hat.",
                                 "An invitation cannot be moved: only its organiser can do that."));
  const auto cal = std::find_if(calendars.begin(), calendars.end(),
                                [&](const oe::MailCalendar& c) { return c.id == e.calendar_id; });
  if (cal == calendars.end())
    return std::string(lang.text("Dieser Termin lässt sich nicht verschieben.", "This event cannot be moved."));
  return lang.text_with(
      "Der Kalender „{}“ ist für Sie nur zum Lesen freigegeben. Seine Termine lassen sich nicht verschieben.",
      "The calendar “{}” is shared with you read-only. Its events cannot be moved.", cal->name);
}

// ---- chips ------------------------------------------------------------------------------

namespace {

constexpr PaletteColour kPalette[8] = {
    {rgb(0x2a5f9e), rgb(0xe1eaf4)}, {rgb(0xc8861a), rgb(0xf8eed9)}, {rgb(0x3e7048), rgb(0xe2eee3)},
    {rgb(0xa2442c), rgb(0xf6e4de)}, {rgb(0x6b4f9a), rgb(0xeae4f3)}, {rgb(0x1f7a7a), rgb(0xddefee)},
    {rgb(0x9a4f7a), rgb(0xf4e3ec)}, {rgb(0x5c6b83), rgb(0xe8ebef)},
};

// Adds a half so that the cast rounds instead of truncating, and limits the value first because
// the cast is only defined within the byte's range.
std::uint8_t channel(double v) { return std::uint8_t(std::clamp(v + 0.5, 0.0, 255.0)); }

}  // namespace

// The mask keeps any index inside the table and works as mod 8 only while the table has eight
// entries: 10 gives entry 2.
PaletteColour calendar_palette(std::uint32_t index) { return kPalette[index & 7]; }

Color sidebar_box_colour(std::uint32_t index) {
  const Color s = calendar_palette(index).strong;
  // 89.25 is 35 % of 255, the white part of the mix. A channel of 42 becomes 116.55, rounded to
  // 117, and 255 stays 255.
  auto mixed = [](std::uint8_t c) { return std::uint8_t(std::lround(0.65 * c + 89.25)); };
  return {mixed(s.r), mixed(s.g), mixed(s.b), 255};
}

std::uint32_t event_palette_index(const CalendarEvent& e, const std::vector<oe::Category>* categories,
                                  const std::vector<oe::MailCalendar>& calendars) {
  // A category name that is not in the list is no error; the search goes on with the calendar.
  if (e.category && categories)
    for (const auto& c : *categories)
      if (c.name == *e.category) return c.color & 7u;
  for (const auto& c : calendars)
    if (c.id == e.calendar_id) return c.color & 7u;
  return 0;
}

ChipPlan chip_plan(const CalendarEvent& e, std::uint32_t index, float width, float height, bool compact, Lang lang) {
  const PaletteColour pal = calendar_palette(index);
  ChipPlan p;
  p.accent = pal.strong;
  const bool unanswered = e.my_answer == oe::Answer::Open;
  // Free is tested first, so a free event keeps the outlined look even when it is tentative or
  // unanswered.
  if (e.show_as == oe::ShowAs::Free) {
    p.fill = palette::kPaper;
    p.border = fade(pal.strong, 0.55f);
  } else if (e.show_as == oe::ShowAs::Tentative || unanswered) {
    const Color page = palette::kPaper;
    p.fill = {channel(pal.light.r * 0.55 + page.r * 0.45), channel(pal.light.g * 0.55 + page.g * 0.45),
              channel(pal.light.b * 0.55 + page.b * 0.45), 255};
  } else {
    p.fill = pal.light;
  }
  if (!compact && width > 90) {
    if (e.recurrence || e.series_id) p.icons.push_back(icon_byte(Icon::Repeat));
    if (e.is_private) p.icons.push_back(icon_byte(Icon::Lock));
    if (!e.attendees.empty()) p.icons.push_back(icon_byte(Icon::People));
  }
  // Without icons only 2 px are kept clear; two icons need 2 + 6 + 28 = 36 px.
  p.clip_right = 2 + (p.icons.empty() ? 0.f : 6 + 14 * float(p.icons.size()));

  std::string title = e.title;
  if (e.is_private && title.empty()) title = std::string(lang.text("Privat", "Private"));
  const std::string start = orbisk_app::time_field_text(e.start);
  // Low compact chips have room for the title only, without the start time. Otherwise the height
  // decides: a 30-minute block is 24 - 2 = 22 px high and gets one line, a 45-minute block has 34
  // px and gets two.
  if (compact && height < 22) {
    p.lines.push_back({title, semibold_font(12), palette::kInk, 8, height / 2, true});
  } else if (compact || height < 34) {
    p.lines.push_back({e.all_day ? title : start + " " + title, semibold_font(12), palette::kInk, 8, height / 2, true});
  } else {
    p.lines.push_back({title, semibold_font(12.5f), palette::kInk, 8, 3, false});
    std::string second = e.location.empty() ? range_text(lang, start, orbisk_app::time_field_text(e.end))
                                            : start + " \u00b7 " + e.location;
    p.lines.push_back({std::move(second), regular_font(11.5f), palette::kMuted, 8, 19, false});
  }
  return p;
}

// ---- agenda -----------------------------------------------------------------------------

std::vector<AgendaDay> agenda_days(const LocalDate& first, std::uint32_t days, const LocalDate& today,
                                   const std::vector<CalendarEvent>& events, Lang lang) {
  std::vector<AgendaDay> out;
  const std::vector<TimeMs> starts = day_start_list(first, days);
  for (std::uint32_t i = 0; i < days; ++i) {
    const TimeMs s = starts[i], e = starts[i + 1];
    std::vector<const CalendarEvent*> list = day_events(events, s, e);
    if (list.empty()) continue;
    AgendaDay day;
    day.date = add_days(first, i);
    day.today = day.date == today;
    for (const CalendarEvent* ev : list) {
      // Times are cut to the day being listed, so an event from 22:00 to 02:00 shows its evening
      // part on the first day and its early part on the second.
      std::string time = ev->all_day ? std::string(lang.text("ganztägig", "all day"))
                                     : range_text(lang, orbisk_app::time_field_text(std::max(ev->start, s)),
                                                  orbisk_app::time_field_text(std::min(ev->end, e)));
      day.rows.push_back({ev, std::move(time)});
    }
    out.push_back(std::move(day));
  }
  return out;
}

std::string agenda_second_line(const CalendarEvent& e, const std::vector<oe::MailCalendar>& calendars) {
  std::string name;
  for (const auto& c : calendars)
    if (c.id == e.calendar_id) {
      name = c.name;
      break;
    }
  if (e.location.empty()) return name;
  return e.location + " \u00b7 " + name;
}

std::string agenda_heading(const AgendaDay& day, Lang lang) {
  std::string date = long_date_text(lang, day.date);
  if (!day.today) return date;
  return std::string(lang.text("Heute", "Today")) + " \u00b7 " + date;
}

// ---- mini month -------------------------------------------------------------------------

std::vector<MiniDay> mini_month_days(const LocalDate& date, orbisk_app::CalendarView view, const LocalDate& today) {
  // The 42 days come from the Month range whatever `view` is; `view` only decides which of them
  // are highlighted.
  const LocalDate first = visible_range(date, orbisk_app::CalendarView::Month).first;
  std::optional<std::pair<LocalDate, std::uint32_t>> marked;
  if (view != orbisk_app::CalendarView::Month) {
    auto [from, n] = visible_range(date, view);
    marked = std::pair{from, std::min<std::uint32_t>(n, 7)};
  }
  std::vector<MiniDay> out(42);
  for (std::uint32_t k = 0; k < 42; ++k) {
    MiniDay& d = out[k];
    d.date = add_days(first, k);
    d.in_month = d.date.month == date.month && d.date.year == date.year;
    d.today = d.date == today;
    if (marked) {
      // The offset is negative for days before the marked range, hence the signed comparison with
      // both ends.
      const std::int64_t off = orbisk_app::days_between(marked->first, d.date);
      d.highlighted = off >= 0 && off < std::int64_t(marked->second);
    }
  }
  return out;
}

std::string_view mini_weekday_name(Lang lang, std::uint32_t weekday) {
  static constexpr std::string_view kNames[7][4] = {
      {"Mo", "Mo", "Pt", "Pn"}, {"Di", "Tu", "Sa", "Wt"}, {"Mi", "We", "Ça", "Śr"}, {"Do", "Th", "Pe", "Cz"},
      {"Fr", "Fr", "Cu", "Pt"}, {"Sa", "Sa", "Ct", "So"}, {"So", "Su", "Pa", "Nd"},
  };
  // Both indices are limited to the table: a weekday above 6 reads the last row, a language value
  // above 3 the last column. The column order must follow the values of Lang.
  return kNames[std::min(weekday, 6u)][std::min<std::uint32_t>(std::uint32_t(lang), 3)];
}

}  // namespace orbisk_ui
