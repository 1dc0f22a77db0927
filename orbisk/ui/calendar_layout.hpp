#pragma once
// The calendar views' layout as pure functions: which events are shown, the
// two sort orders, the month grid's cells and chip rows, the hour grid's
// positions, side-by-side columns and all-day lanes, the proposals a drag or
// double click makes, what an event chip shows, the agenda's days and the
// mini month. The views paint what these return; tests check them.
//
// The hour grid maps local wall time: 48 px an hour from the day's local
// midnight, so on a daylight-saving day an event stays on its hour label.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orbisk/app/calendar_state.hpp"
#include "orbisk/app/lang.hpp"
#include "orbisk/engine/model.hpp"
#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/theme.hpp"

namespace orbisk_ui {

using orbisk_app::Lang;
using orbisk_engine::CalendarEvent;
using orbisk_engine::LocalDate;
using orbisk_engine::TimeMs;

// ---- what is shown, and in which order

// Not cancelled and not in a hidden calendar.
bool is_event_visible(const CalendarEvent& e, const std::vector<std::string>& hidden_calendars);
std::vector<CalendarEvent> visible_events(const std::vector<CalendarEvent>& events,
                                          const std::vector<std::string>& hidden_calendars);
// The event touches [from, to); a zero-length event counts as 1 ms long.
bool event_overlaps_range(const CalendarEvent& e, TimeMs from, TimeMs to);
// Stable: all-day events first, then by start.
void event_list_order(std::vector<const CalendarEvent*>& events);
// Stable indices into `day`: by start, the longer event first on equal starts.
std::vector<std::size_t> column_order(const std::vector<const CalendarEvent*>& day);

// Local midnights of `first` and the `days` days after it (days + 1 values).
std::vector<TimeMs> day_start_list(const LocalDate& first, std::uint32_t days);

// ---- month grid

inline constexpr float kMonthHeadHeight = 28;
inline constexpr float kMonthMinCell = 70;
struct MonthGeometry {
  float cell_width = 0, cell_height = 0;
  std::uint32_t chip_rows = 1;  // chip rows a cell holds
};
// Cells are W/7 wide and max(H/6, 70) high; a row of chips takes 21 px
// below the 28 px of the day number.
MonthGeometry month_geometry(float width, float height_below_head);
// Of `count` events in a cell with `rows` chip rows: how many are chips,
// and the count of the "+N more" line when there is one.
struct CellPlan {
  std::size_t chips = 0;
  std::optional<std::size_t> more;
};
CellPlan month_cell_plan(std::size_t count, std::uint32_t rows);
// The events of one day [day_start, next_start) in list order.
std::vector<const CalendarEvent*> day_events(const std::vector<CalendarEvent>& events, TimeMs day_start,
                                             TimeMs next_start);

// ---- the week and day grid

inline constexpr float kTimeAxis = 54;
inline constexpr float kRightRoom = 10;
inline constexpr float kHourHeight = 48;
inline constexpr float kGridHeight = 24 * kHourHeight;
inline constexpr float kDayHeadHeight = 54;
inline constexpr float kLaneHeight = 24;
inline constexpr TimeMs kQuarterMs = 900'000;

// All-day and multi-day events (flag set or 24 hours and longer) and the
// timed rest, each in loaded order.
struct EventSplit {
  std::vector<const CalendarEvent*> all_day, timed;
};
EventSplit split_events(const std::vector<CalendarEvent>& visible);

// Working hours from the preferences: start min(day_start, 23); end
// day_end within 1..24.
std::pair<std::uint32_t, std::uint32_t> working_hours(std::uint32_t day_start, std::uint32_t day_end);

// The distance of `t` below the top of its day in pixels, by local wall
// time, clipped to the day [day_start, day_end].
float wall_y(TimeMs t, TimeMs day_start, TimeMs day_end);
// The quarter hour nearest to `y` px below the grid's top, 0..96.
std::int32_t quarter_at(float y);
// The day column under `x` (grid left edge `left`), 0..columns - 1.
std::int32_t column_at(float x, float left, float column_width, std::int32_t columns);
// The instant of quarter `q` (0..96) of `day` by local wall time; a time in a
// daylight-saving gap moves on. None outside the date library's range.
std::optional<TimeMs> quarter_time(const LocalDate& day, std::int32_t q);

// One event of a day with its column among overlapping events.
struct ColumnSlot {
  std::size_t index = 0;  // into the day list
  std::uint32_t column = 0, columns = 1;
  bool operator==(const ColumnSlot&) const = default;
};
// Groups of overlapping events share a column count; an event counts at
// least 20 minutes long. Slots in day-list order.
std::vector<ColumnSlot> assign_columns(const std::vector<const CalendarEvent*>& day);

// An all-day strip entry: columns first..last and its lane.
struct LaneEntry {
  std::size_t index = 0;  // into the all-day list
  std::uint32_t first = 0, last = 0, lane = 0;
  bool operator==(const LaneEntry&) const = default;
};
struct Lanes {
  std::vector<LaneEntry> entries;
  std::uint32_t count = 0;
};
Lanes all_day_lanes(const std::vector<const CalendarEvent*>& all_day, const std::vector<TimeMs>& day_starts);
// The strip's height: min(max(lanes, 1) × 24 + 6, 128).
float all_day_strip_height(std::uint32_t lanes);

// The block of a timed event in column `j`: x from the column's left edge,
// y from the grid's top.
struct BlockRect {
  float left = 0, top = 0, right = 0, bottom = 0;
};
BlockRect block_rect(const ColumnSlot& slot, float column_left, float column_width, float y1, float y2);

// What a drag on empty time proposes: from the earlier to the later quarter,
// at least 30 minutes.
orbisk_app::NewEventRange selection_range(const orbisk_app::GridSelection& s);
// A double click at `y` px below the grid's top of `day`: one hour from the
// half hour under the pointer.
std::optional<orbisk_app::NewEventRange> double_click_range(const LocalDate& day, float y);
// A drag's live times with the pointer at `t` (the quarter under it).
void drag_to(orbisk_app::GridDrag& drag, TimeMs t);
// Editable in the grid: no own answer, and a writable calendar of the list.
bool event_editable(const CalendarEvent& e, const std::vector<orbisk_engine::MailCalendar>& calendars);
// Why a drag does not move `e` (not editable): an invitation, a calendar
// shared only for reading, or one not in the list.
std::string unmovable_event_text(Lang lang, const CalendarEvent& e,
                                 const std::vector<orbisk_engine::MailCalendar>& calendars);

// ---- chips

struct PaletteColour {
  Color strong, light;
};
// The eight colours of calendars and categories (index mod 8).
PaletteColour calendar_palette(std::uint32_t index);
// The sidebar's box: the strong colour 65 % over white.
Color sidebar_box_colour(std::uint32_t index);
// The category's colour when the event has one of the list, else its
// calendar's, else 0.
std::uint32_t event_palette_index(const CalendarEvent& e, const std::vector<orbisk_engine::Category>* categories,
                                  const std::vector<orbisk_engine::MailCalendar>& calendars);

struct ChipLine {
  std::string text;
  FontId font;
  Color colour;
  float x = 0, y = 0;    // from the chip's top-left corner
  bool centred = false;  // y is the line's vertical centre, else its top
};
struct ChipPlan {
  Color fill;
  std::optional<Color> border;  // 1 px inside the rectangle
  Color accent;                 // the 3 px bar at the left
  std::vector<std::uint8_t> icons;  // right to left, 11 px, 14 px apart
  float clip_right = 0;             // the text stops this far before the right edge
  std::vector<ChipLine> lines;
};
ChipPlan chip_plan(const CalendarEvent& e, std::uint32_t palette_index, float width, float height, bool compact,
                   Lang lang);

// ---- agenda

struct AgendaRow {
  const CalendarEvent* event = nullptr;
  std::string time;  // "ganztägig", or the part of the day the event takes
};
struct AgendaDay {
  LocalDate date;
  bool today = false;
  std::vector<AgendaRow> rows;
};
// The days of [first, first + days) that have events, each sorted.
std::vector<AgendaDay> agenda_days(const LocalDate& first, std::uint32_t days, const LocalDate& today,
                                   const std::vector<CalendarEvent>& events, Lang lang);
// "Ort · Kalender", or the calendar's name alone.
std::string agenda_second_line(const CalendarEvent& e, const std::vector<orbisk_engine::MailCalendar>& calendars);
// The heading: "Heute · Montag, 5. Januar 2026" for today, else the long date.
std::string agenda_heading(const AgendaDay& day, Lang lang);

// ---- mini month

struct MiniDay {
  LocalDate date;
  bool in_month = false, today = false, highlighted = false;
};
// The 42 days of the month of `date`; outside Month view up to seven days
// from the view's first day are highlighted.
std::vector<MiniDay> mini_month_days(const LocalDate& date, orbisk_app::CalendarView view, const LocalDate& today);
// The two-letter weekday names of the mini month, Monday 0.
std::string_view mini_weekday_name(Lang lang, std::uint32_t weekday);

}  // namespace orbisk_ui
