/*
 * Draws a range of days as three stacked parts, the day heads, the all-day strip and the scrolling
 * hours, and turns clicks and drags into requests in CalendarOutputs. week_view works out the
 * column width and the day starts once and hands them to all three, which keeps their columns
 * aligned. The list of day starts needs one entry more than there are columns, as starts[j + 1] is
 * the end of column j. A drag lives across frames in CalendarState, as grid_drag for an event or
 * grid_selection for a new range, and ends when the button is up. The events passed in are not
 * changed; a move is reported as a changed copy.
 */
#include "orbisk/ui/calendar_grid.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "orbisk/app/calendar_input.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/ui/event_chip.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/text.hpp"

// Index: [HEADER] day cells · [STRIP] all-day lanes · [GRID] hours, blocks,
// drags, the now line · [VIEW] the three parts together

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;
using orbisk_app::ClientState;

ImU32 col(Color c) { return straight(c).to_imgui(); }
// Right and bottom edges are excluded, so a point on an edge shared by two rectangles belongs to
// one of them.
bool inside(const gui::Rect& r, ImVec2 p) { return p.x >= r.min.x && p.x < r.max.x && p.y >= r.min.y && p.y < r.max.y; }

constexpr Color kOffHours = rgb(0xf4f1ea);
// Each channel is already multiplied by the opacity: 0xE5 is 229, times 0.45 gives 103, and 255
// times 0.45 gives the alpha 115.
constexpr Color kHalfHourLine{103, 100, 95, 115};  // #E5DFD2 at 45 %, premultiplied
constexpr Color kDayHover = rgb(0x223a5e);
constexpr Color kSelectionFill = rgb(0xe5eaee);
constexpr Color kStripLine = rgb(0xd5cdbb);
constexpr Color kNow = rgb(0xc8861a);

// A crisp 1 px line as a filled strip (a stroked line spreads over two
// pixel rows).
void hline(ImDrawList* dl, float x0, float x1, float y, Color c) {
  // Rounding down puts the strip on whole pixels: y = 10.6 fills the row from 10 to 11.
  dl->AddRectFilled(ImVec2(x0, std::floor(y)), ImVec2(x1, std::floor(y) + 1), col(scoped(c)));
}
void vline(ImDrawList* dl, float x, float y0, float y1, Color c) {
  dl->AddRectFilled(ImVec2(std::floor(x), y0), ImVec2(std::floor(x) + 1, y1), col(scoped(c)));
}

// A primary click that was not the end of a drag.
bool plain_click(const Response& r) {
  if (!r.clicked) return false;
  const float t = ImGui::GetIO().MouseDragThreshold;
  // ImGui keeps the square of the largest distance since the press, hence t * t. A pointer dragged
  // away and brought back to where it started still does not count as a click.
  return ImGui::GetIO().MouseDragMaxDistanceSqr[ImGuiMouseButton_Left] < t * t;
}

// The hover lines of a block: title, times, place, attendees.
std::string block_tooltip(const CalendarEvent& e, Lang lang) {
  std::string out = e.title + "\n" + range_text(lang, orbisk_app::time_field_text(e.start),
                                                orbisk_app::time_field_text(e.end));
  if (!e.location.empty()) out += "\n" + e.location;
  std::string names;
  for (const auto& a : e.attendees) {
    if (!names.empty()) names += ", ";
    // Attendees without a usable name appear by address, so nobody drops out of the list.
    names += oe::text::trim(a.person.name).empty() ? a.person.address : a.person.name;
  }
  if (!names.empty()) out += "\n" + names;
  return out;
}

// ---- [HEADER] ---------------------------------------------------------------------------

void header_row(ClientState& c, gui::Frame& ui, const gui::Rect& area, const LocalDate& first, std::uint32_t columns,
                float column_width, CalendarOutputs& out) {
  gui::Context& ctx = ui.context();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const Lang lang = c.lang();
  const float top = area.min.y;
  dl->AddRectFilled(ImVec2(area.min.x, top), ImVec2(area.max.x, top + kDayHeadHeight), col(scoped(palette::kPaper)));
  // If the clock value has no local date, a default date stands in and drawing goes on.
  const LocalDate today = orbisk_app::local_date_of(c.now_ms).value_or(LocalDate{});
  for (std::uint32_t i = 0; i < columns; ++i) {
    const LocalDate day = orbisk_app::add_days(first, i);
    const float x = area.min.x + kTimeAxis + float(i) * column_width;
    ImGui::PushID(int(i));
    ImGui::SetCursorScreenPos(ImVec2(x, top));
    const Response r = detail::add_item(ui, "day-head", {column_width, kDayHeadHeight});
    ImGui::PopID();
    const bool is_today = day == today;
    paint_text(dl, ctx, {x + 10, top + 10}, gui::Align::Left, gui::VAlign::Top,
               weekday_short_name(lang, orbisk_app::weekday_index(day)), bold_font(11.5f),
               is_today ? palette::kAccent : palette::kPlaceholder);
    // Today keeps the accent colour under the pointer; only other days show the hover colour.
    const Color number = is_today ? palette::kAccent : r.hovered ? kDayHover : palette::kInk;
    paint_text(dl, ctx, {x + 10, top + 24}, gui::Align::Left, gui::VAlign::Top, std::to_string(day.day),
               extrabold_font(20), number);
    if (is_today)
      dl->AddRectFilled(ImVec2(x, top + kDayHeadHeight - 3), ImVec2(x + column_width, top + kDayHeadHeight),
                        col(scoped(palette::kAccent)));
    ui.access().record({gui::Role::Button, long_date_text(lang, day), true, r.rect, r.id});
    // With a single column the day is already open, so its head does nothing.
    if (r.clicked && columns >= 2) out.open_day = day;
  }
}

// ---- [STRIP] ----------------------------------------------------------------------------

float all_day_strip(ClientState& c, gui::Frame& ui, const gui::Rect& area, float top, std::uint32_t columns,
                    float column_width, const std::vector<TimeMs>& starts,
                    const std::vector<const CalendarEvent*>& all_day, CalendarOutputs& out) {
  gui::Context& ctx = ui.context();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const Lanes lanes = all_day_lanes(all_day, starts);
  const float h = all_day_strip_height(lanes.count);
  ImGui::SetCursorScreenPos(ImVec2(area.min.x, top));
  detail::add_item(ui, "all-day-strip", {area.width(), h}, true, true);
  dl->AddRectFilled(ImVec2(area.min.x, top), ImVec2(area.max.x, top + h), col(scoped(palette::kPaper)));
  paint_text(dl, ctx, {area.min.x + 46, top + 8}, gui::Align::Right, gui::VAlign::Top,
             c.lang().text("ganztägig", "all day"), regular_font(10.5f), palette::kPlaceholder);
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  bool over_chip = false;
  for (const LaneEntry& entry : lanes.entries) {
    const float lane_top = top + 3 + kLaneHeight * float(entry.lane);
    if (lane_top + 22 > top + h) continue;  // lanes past the fifth are not shown
    const CalendarEvent& e = *all_day[entry.index];
    // The bar covers its first to its last column inclusive, with a gap of 2 px on the left and 3
    // on the right. With columns 100 px wide, first 1 and last 3, it runs from 102 to 397 after
    // the time axis.
    const gui::Rect r{{area.min.x + kTimeAxis + float(entry.first) * column_width + 2, lane_top},
                      {area.min.x + kTimeAxis + float(entry.last) * column_width + column_width - 3, lane_top + 22}};
    ImGui::PushID(e.id.c_str());
    ImGui::SetCursorScreenPos(ImVec2(r.min.x, r.min.y));
    const Response chip_r = detail::add_item(ui, "all-day", {r.width(), r.height()});
    ImGui::PopID();
    // Gathered over all chips drawn, so that the double click below can tell empty strip from a
    // chip.
    over_chip |= inside(r, mouse);
    paint_event_chip(c, ui, r, e, true);
    ui.access().record({gui::Role::Button, e.title, true, r, chip_r.id});
    if (chip_r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
    if (chip_r.clicked) out.open_event = e;
  }
  const gui::Rect strip{{area.min.x, top}, {area.max.x, top + h}};
  if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && ImGui::IsWindowHovered() && inside(strip, mouse) &&
      !over_chip) {
    const std::int32_t d = column_at(mouse.x, area.min.x, column_width, std::int32_t(columns));
    // The range ends at the next day's start instead of 24 hours later, so it also fits a day of
    // 23 or 25 hours when the clocks change.
    out.new_event_range = orbisk_app::NewEventRange{starts[std::size_t(d)], starts[std::size_t(d) + 1], true};
  }
  hline(dl, area.min.x, area.max.x, top + h - 1, kStripLine);
  // The caller places the hours below this height, which depends on the number of lanes.
  return h;
}

}  // namespace

// ---- [GRID] -----------------------------------------------------------------------------

void hours_grid(ClientState& c, gui::Frame& ui, const HoursGridInput& in, CalendarOutputs& out) {
  ui.ui();
  gui::Context& ctx = ui.context();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  orbisk_app::CalendarState& cal = c.calendar;
  const Lang lang = c.lang();
  const std::vector<TimeMs>& starts = *in.day_starts;
  const float left = in.content.min.x, right = in.content.max.x, cw = in.column_width;
  const std::int32_t columns = std::int32_t(in.columns);

  ImGui::SetCursorScreenPos(ImVec2(left, in.content.min.y));
  const Response grid = detail::add_item(ui, "grid", {right - left, kGridHeight}, true, true);
  // Read at once, because the next item replaces it. Comparing it with the active id later tells a
  // drag on empty time from one on a block.
  const ImGuiID grid_id = ImGui::GetItemID();
  const float top = grid.rect.min.y;
  const gui::Rect area{{left, top}, {right, top + kGridHeight}};
  ui.access().record({gui::Role::Panel, std::string(kHoursGridName), true, area, grid.id});
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  const auto x_of = [&](std::int32_t j) { return left + kTimeAxis + float(j) * cw; };
  const auto day_of = [&](std::int32_t j) { return orbisk_app::add_days(in.first, j); };

  // The hours.
  dl->PushClipRect(ImVec2(area.min.x, area.min.y), ImVec2(area.max.x, area.max.y), true);
  for (std::int32_t j = 0; j < columns; ++j) {
    const float x = x_of(j);
    // The whole column first gets the off-hours colour; days with a weekday index below 5 then get
    // the working hours painted over it, so the other days stay dim from top to bottom.
    dl->AddRectFilled(ImVec2(x, top), ImVec2(x + cw, top + kGridHeight), col(scoped(kOffHours)));
    if (orbisk_app::weekday_index(day_of(j)) < 5)
      dl->AddRectFilled(ImVec2(x, top + float(in.work_start) * kHourHeight), ImVec2(x + cw, top + float(in.work_end) * kHourHeight),
                        col(scoped(palette::kPaper)));
    vline(dl, x, top, top + kGridHeight, palette::kHairline);
  }
  for (int h = 0; h < 24; ++h) {
    const float y = top + kHourHeight * float(h);
    hline(dl, left + kTimeAxis, right, y, palette::kHairline);
    hline(dl, left + kTimeAxis, right, y + 24, kHalfHourLine);
    // Labels are centred on their line; the one for hour 0 would stick out above the grid.
    if (h >= 1) {
      char label[8];
      std::snprintf(label, sizeof label, "%02d:00", h);
      paint_text(dl, ctx, {left + 46, y}, gui::Align::Right, gui::VAlign::Center, label, regular_font(11),
                 palette::kPlaceholder);
    }
  }
  dl->PopClipRect();

  // The blocks, day by day.
  bool over_block = false;
  // Remembers across frames which block's drag was already refused, so that holding the button
  // reports it once. Releasing the button clears it, and the next attempt is reported again.
  ImGuiID& refused = ctx.store().get_or_default<ImGuiID>(gui::Id::from_text("calendar-refused-drag"));
  if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) refused = 0;
  std::optional<CalendarEvent> started;  // a drag that began on a block in this frame
  std::optional<orbisk_app::GridDrag> started_drag;
  std::vector<const CalendarEvent*> day;
  for (std::int32_t j = 0; j < columns; ++j) {
    const TimeMs s = starts[std::size_t(j)], e = starts[std::size_t(j) + 1];
    const float x = x_of(j);
    day.clear();
    // An event that runs past midnight lands in the list of each day it touches and gets a block
    // in each.
    for (const CalendarEvent* ev : *in.timed)
      if (event_overlaps_range(*ev, s, e)) day.push_back(ev);
    // The slots refer to positions in this day's list, so it must not be reordered between here
    // and the loop.
    const std::vector<ColumnSlot> slots = assign_columns(day);
    bool dragged_here = false;
    for (const ColumnSlot& slot : slots) {
      const CalendarEvent& ev = *day[slot.index];
      // The event in the list still has its old times during a drag; the block takes the new ones
      // from grid_drag.
      const bool moving = cal.grid_drag && cal.grid_drag->event.id == ev.id;
      dragged_here |= moving;
      const TimeMs t0 = moving ? cal.grid_drag->new_start : ev.start;
      const TimeMs t1 = moving ? cal.grid_drag->new_end : ev.end;
      // The moved event has left this day, so nothing of it is drawn here.
      if (moving && !(t0 < e && t1 > s)) continue;
      // The times are cut to the day: 22:00 to 2:00 fills 22:00 to midnight in one column and
      // midnight to 2:00 in the next. While being moved, a block keeps the slot of its original
      // times.
      const BlockRect b = block_rect(slot, x, cw, wall_y(std::max(t0, s), s, e), wall_y(std::min(t1, e), s, e));
      const gui::Rect r{{b.left, top + b.top}, {b.right, top + b.bottom}};
      ImGui::PushID(ev.id.c_str());
      // The column belongs to the id, as an event past midnight has a block in two columns and
      // equal ids would make them react as one.
      ImGui::PushID(int(j));
      ImGui::SetCursorScreenPos(ImVec2(r.min.x, r.min.y));
      // At least 1 px each way, so that a very short event still has an area to hit.
      const Response block = detail::add_item(ui, "event", {std::max(r.width(), 1.f), std::max(r.height(), 1.f)});
      const ImGuiID block_id = ImGui::GetItemID();
      ImGui::PopID();
      ImGui::PopID();
      over_block |= inside(r, mouse);
      const bool editable = event_editable(ev, cal.calendars);
      if (block.hovered) {
        // The lowest 6 px are the resize zone; the drag start below uses the same limit, and the
        // two must stay equal for the cursor to tell the truth.
        const bool zone = mouse.y > r.max.y - 6;
        ui.set_cursor(editable && zone ? gui::CursorIcon::ResizeVertical : gui::CursorIcon::PointingHand);
        // No tooltip while something is being dragged, where it would cover the target.
        if (!cal.grid_drag) item_tooltip(ui, block_tooltip(ev, lang));
      }
      ui.access().record({gui::Role::Button, ev.title, true, r, block.id});
      if (moving) {
        CalendarEvent shown = ev;
        shown.start = t0;
        shown.end = t1;
        paint_event_chip(c, ui, r, shown, false);
      } else {
        paint_event_chip(c, ui, r, ev, false);
      }
      if (plain_click(block)) out.open_event = ev;
      // A drag on an event that cannot be moved says why, once.
      if (!editable && ImGui::GetActiveID() == block_id && ImGui::IsMouseDragging(ImGuiMouseButton_Left) &&
          refused != block_id) {
        refused = block_id;
        out.refused_move = ev;
      }
      if (editable && !cal.grid_drag && !started_drag && ImGui::GetActiveID() == block_id &&
          ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        // The press position counts, not the current one: ImGui reports a drag only after the
        // pointer has travelled some way, and by then it may be over another quarter or outside
        // the block.
        const ImVec2 press = ImGui::GetIO().MouseClickedPos[ImGuiMouseButton_Left];
        const auto grabbed = quarter_time(day_of(j), quarter_at(press.y - top));
        if (grabbed) {
          orbisk_app::GridDrag d;
          d.event = ev;
          // How far into the event it was gripped: one from 9:00 held at 9:30 gives 30 minutes. In
          // the second column of an event from 23:00, a grip at 1:00 gives two hours, since the
          // start is the event's own and not the day's.
          d.offset = *grabbed - ev.start;
          d.new_start = ev.start;
          d.new_end = ev.end;
          // False for a grip in the resize zone, true anywhere else on the block.
          d.whole = !(press.y > r.max.y - 6);
          started_drag = std::move(d);
        }
      }
    }
    // The moved event where it now reaches a day it did not start in.
    if (cal.grid_drag && !dragged_here && cal.grid_drag->new_start < e && cal.grid_drag->new_end > s) {
      // Drawn from the copy in grid_drag, as this day's list does not hold the event. Without a
      // slot it takes the full column width, cut to the day like other blocks.
      CalendarEvent shown = cal.grid_drag->event;
      shown.start = cal.grid_drag->new_start;
      shown.end = cal.grid_drag->new_end;
      const float y1 = wall_y(std::max(shown.start, s), s, e), y2 = wall_y(std::min(shown.end, e), s, e);
      paint_event_chip(c, ui, {{x + 2, top + y1 + 1}, {x + cw - 3, top + y2 - 1}}, shown, false);
    }
    // The start counts and the end does not, so at midnight the line stands in the new day's
    // column alone.
    if (s <= in.now && in.now < e) {
      const float y = top + wall_y(in.now, s, e);
      dl->AddLine(ImVec2(x, y), ImVec2(x + cw, y), col(scoped(kNow)), 1.5f);
      dl->AddCircleFilled(ImVec2(x, y), 4, col(scoped(kNow)), 16);
    }
  }
  // Stored only after all columns are drawn, so that the whole frame sees the same drag state.
  if (started_drag) cal.grid_drag = std::move(started_drag);

  // Empty time: a drag draws a new range.
  if (!cal.grid_selection && !cal.grid_drag && ImGui::GetActiveID() == grid_id &&
      ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
    const ImVec2 press = ImGui::GetIO().MouseClickedPos[ImGuiMouseButton_Left];
    // A press on the time axis belongs to no day and starts no range.
    if (press.x > left + kTimeAxis) {
      const std::int32_t d = column_at(press.x, left, cw, columns);
      // The range begins at the quarter pressed and is half an hour long at first (1,800,000 ms);
      // the step below moves its end to the pointer in this same frame if that gives a time.
      if (auto t = quarter_time(day_of(d), quarter_at(press.y - top)))
        cal.grid_selection = orbisk_app::GridSelection{starts[std::size_t(d)], *t, *t + 1'800'000};
    }
  }
  const bool down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
  if (cal.grid_selection) {
    // The range stays on the day where the drag began.
    const auto at = std::find(starts.begin(), starts.end() - 1, cal.grid_selection->day_start);
    // The last entry of starts is only the end of the last column, so it is left out of the
    // search. If the day is not among the columns shown, its date comes from the stored time.
    const LocalDate sel_day = at != starts.end() - 1
                                  ? day_of(std::int32_t(at - starts.begin()))
                                  : orbisk_app::local_date_of(cal.grid_selection->day_start).value_or(in.first);
    // Also in the frame the button goes up: the last move often comes in
    // one batch with the release.
    if (auto t = quarter_time(sel_day, quarter_at(mouse.y - top))) cal.grid_selection->end = *t;
    if (!down) {
      // Read before the reset, which discards the selection. The end can lie before the anchor
      // here, after an upward drag.
      out.new_event_range = selection_range(*cal.grid_selection);
      cal.grid_selection.reset();
    }
  }
  if (cal.grid_drag) {
    const std::int32_t d = column_at(mouse.x, left, cw, columns);
    // Unlike a new range, a moved event follows the pointer into other columns. Where the pointer
    // gives no time, the last new times stay.
    if (auto t = quarter_time(day_of(d), quarter_at(mouse.y - top))) drag_to(*cal.grid_drag, *t);
    if (!down) {
      // Taken out of the state first, since the reset destroys what is stored there.
      orbisk_app::GridDrag d = std::move(*cal.grid_drag);
      cal.grid_drag.reset();
      // An event dropped back on its old times is not reported, so no needless change goes out.
      if (d.new_start != d.event.start || d.new_end != d.event.end) {
        d.event.start = d.new_start;
        d.event.end = d.new_end;
        out.moved_event = std::move(d.event);
      }
    }
  }
  // Blocks are excluded through over_block, so a double click on an event does not also create a
  // new one.
  if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && ImGui::IsWindowHovered() && inside(area, mouse) &&
      mouse.x > left + kTimeAxis && !over_block) {
    const std::int32_t d = column_at(mouse.x, left, cw, columns);
    if (auto range = double_click_range(day_of(d), mouse.y - top)) out.new_event_range = range;
  }

  // The range being drawn.
  if (cal.grid_selection) {
    const auto at = std::find(starts.begin(), starts.end() - 1, cal.grid_selection->day_start);
    const std::int32_t j = at != starts.end() - 1 ? std::int32_t(at - starts.begin()) : 0;
    const TimeMs s = starts[std::size_t(j)], e = starts[std::size_t(j) + 1];
    // Put in order for drawing: a drag upwards from 11:00 to 9:00 has its anchor after its end and
    // is shown as 9:00 to 11:00.
    const TimeMs a = std::min(cal.grid_selection->anchor, cal.grid_selection->end);
    const TimeMs b = std::max(cal.grid_selection->anchor, cal.grid_selection->end);
    const float x = x_of(j);
    const gui::Rect r{{x + 2, top + wall_y(a, s, e)}, {x + cw - 3, top + wall_y(b, s, e)}};
    dl->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), col(scoped(kSelectionFill)), 6);
    // Moved in by half a pixel, so that the 1 px border lies within the filled area.
    dl->AddRect(ImVec2(r.min.x + 0.5f, r.min.y + 0.5f), ImVec2(r.max.x - 0.5f, r.max.y - 0.5f),
                col(scoped(palette::kAccent)), 5.5f, 0, 1);
    paint_text(dl, ctx, {r.min.x + 8, r.min.y + 3}, gui::Align::Left, gui::VAlign::Top,
               range_text(lang, orbisk_app::time_field_text(a), orbisk_app::time_field_text(b)), semibold_font(11.5f),
               palette::kAccent);
  }
}

// ---- [VIEW] -----------------------------------------------------------------------------

void week_view(ClientState& c, gui::Frame& ui, const gui::Rect& area, const std::vector<CalendarEvent>& visible,
               CalendarOutputs& out) {
  ui.ui();
  orbisk_app::CalendarState& cal = c.calendar;
  const auto [first, days] = orbisk_app::visible_range(cal.date, cal.view);
  // The width left beside the time axis and the right margin, shared equally among the days shown.
  const float cw = (area.width() - kTimeAxis - kRightRoom) / float(days);
  const std::vector<TimeMs> starts = day_start_list(first, days);
  // The split holds pointers to events, so the events must stay in place until the hours are
  // drawn.
  const EventSplit split = split_events(visible);

  header_row(c, ui, area, first, days, cw, out);
  const float strip_top = area.min.y + kDayHeadHeight;
  const float strip_h = all_day_strip(c, ui, area, strip_top, days, cw, starts, split.all_day, out);

  // Used twice: for the bright band in the grid and for the first scroll, which aims half an hour
  // earlier. A working day from 8 puts 7:30 at the top edge.
  const auto [work_start, work_end] = working_hours(c.prefs.day_start, c.prefs.day_end);
  const float hours_top = strip_top + strip_h;
  ImGui::SetCursorScreenPos(ImVec2(area.min.x, hours_top));
  // The one scroll to the working day waits until the area knows its
  // content's height (the toolkit clamps the offset to it).
  if (!cal.hours_scrolled)
    ImGui::SetNextWindowScroll(ImVec2(-1.f, std::max(0.f, (float(work_start) - 0.5f) * kHourHeight)));
  // Without padding and spacing, the grid starts exactly at the child's corner and its height is
  // exactly that of the 24 hours.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  // BeginChild reads a height of zero or less as relative to the room left, so a tiny area must
  // still give at least 1 px.
  ImGui::BeginChild("calendar-hours", ImVec2(area.width(), std::max(area.max.y - hours_top, 1.f)), false,
                    ImGuiWindowFlags_NoBackground);
  // Above zero only once the content's height is known. Until then the scroll is requested again
  // in each frame; afterwards the user's own position is left alone.
  if (ImGui::GetScrollMaxY() > 0) cal.hours_scrolled = true;
  // Already includes the scroll offset, so positions worked out from it match the mouse position
  // on screen.
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  HoursGridInput in;
  in.content = {{area.min.x, origin.y}, {area.max.x, origin.y + kGridHeight}};
  in.columns = days;
  in.first = first;
  in.column_width = cw;
  in.work_start = work_start;
  in.work_end = work_end;
  // These point to locals of this function, so the input is valid only for the call below.
  in.day_starts = &starts;
  in.timed = &split.timed;
  in.now = c.now_ms;
  hours_grid(c, ui, in, out);
  ImGui::EndChild();
  ImGui::PopStyleVar(2);
}

}  // namespace orbisk_ui
