/*
 * Connects the calendar to the shell and runs its page once per frame. calendar_page requests
 * events if no range has been loaded, draws the top bar and hands a filtered copy of the events to
 * the view in use. Views record clicks and drags in a CalendarOutputs, and apply_calendar_outputs
 * acts on them only after drawing, so the client state is not changed through them while a view
 * still reads it. The calendar dialog comes last and keeps its draft in the client state between
 * frames.
 */
#include "orbisk/ui/calendar_page.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "orbisk/app/calendar_input.hpp"
#include "orbisk/ui/agenda.hpp"
#include "orbisk/ui/calendar_grid.hpp"
#include "orbisk/ui/calendar_sidebar.hpp"
#include "orbisk/ui/event_chip.hpp"
#include "orbisk/ui/event_editor.hpp"
#include "orbisk/ui/inputs.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/modal.hpp"
#include "orbisk/ui/reminders.hpp"
#include "orbisk/ui/text.hpp"
#include "orbisk/ui/top_bars.hpp"
#include "shared/gui/panels.hpp"

// Index: [ENTRY] the shell's pages · [OUTPUTS] · [PAGE] · [MONTH] · [DIALOG]

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;
using orbisk_app::CalendarView;
using orbisk_app::ClientState;

ImU32 col(Color c) { return straight(c).to_imgui(); }
// Rounds to 1/32 px, so 100.02 becomes 100.03125. The month grid's width and height both pass
// through it before they are divided into cells.
float round32(float v) { return std::round(v * 32) / 32; }
// The right and bottom edges are excluded, so a point on the border of two cells belongs to just
// one of them.
bool inside(const gui::Rect& r, ImVec2 p) { return p.x >= r.min.x && p.x < r.max.x && p.y >= r.min.y && p.y < r.max.y; }

constexpr Color kOutsideMonth = rgb(0xf4f1ea);

}  // namespace

// ---- [ENTRY] ----------------------------------------------------------------------------

ShellPages calendar_pages(ShellPages p, CalendarHooks hooks) {
  // A hook supplied by the caller is kept; only an empty one gets the client's own compose
  // function.
  if (!hooks.compose_to)
    hooks.compose_to = [](ClientState& c, std::vector<oe::Person> to, std::string subject) {
      c.compose_to(std::move(to), std::move(subject));
    };
  p.calendar_page = [](ClientState& c, gui::Frame& f) { calendar_page(c, f); };
  p.calendar_sidebar = [](ClientState& c, gui::Frame& f, const gui::Rect& r) { calendar_sidebar(c, f, r); };
  // Captures the hooks by value, because the stored callback is used after this function's
  // parameter is gone.
  p.event_editor = [hooks](ClientState& c, gui::Frame& f) { event_editor(c, f, hooks); };
  p.reminders_popup = [](ClientState& c, gui::Frame& f) { reminders_popup(c, f); };
  p.new_event = [](ClientState& c) { c.new_event(); };
  p.event_editor_open = [](const ClientState& c) { return c.calendar.editor.has_value(); };
  return p;
}

// ---- [OUTPUTS] --------------------------------------------------------------------------

void apply_calendar_outputs(ClientState& c, CalendarOutputs out) {
  // The outputs are tested one by one, not as alternatives, so a frame that sets two of them has
  // both carried out, in this order.
  if (out.moved_event) c.commit_or_ask_scope(std::move(*out.moved_event), false);
  if (out.refused_move) c.show_toast_owned(unmovable_event_text(c.lang(), *out.refused_move, c.calendar.calendars));
  if (out.open_day) c.show_calendar_day(*out.open_day);
  if (out.new_event_range) c.new_event(*out.new_event_range);
  if (out.open_event) c.open_event_editor(std::move(*out.open_event));
}

// ---- [PAGE] -----------------------------------------------------------------------------

void calendar_page(ClientState& c, gui::Frame& f) {
  orbisk_app::CalendarState& cal = c.calendar;
  const auto [first, days] = orbisk_app::visible_range(cal.date, cal.view);
  // Two zero bounds stand for a range that was not loaded yet. The loading flag keeps the
  // following frames from sending the request again while the first is running.
  if (cal.range_from == 0 && cal.range_to == 0 && !cal.loading) c.load_calendar_range();
  const Lang lang = c.lang();
  calendar_top_panel(f, [&](const gui::Rect& r) { calendar_top_bar_content(c, lang, first, days, f, r); });

  CalendarOutputs out;
  gui::CentralPanel().fill(straight(palette::kPaper)).inner_margin({}).show(f, [&](const gui::Rect& r) {
    // This copy ends with the lambda, while `out` lives on. Whatever a view leaves in `out` must
    // therefore be a value, not a pointer into this list.
    const std::vector<CalendarEvent> visible = visible_events(cal.events, c.prefs.hidden_calendars);
    switch (cal.view) {
      case CalendarView::Month: month_view(c, f, r, visible, out); break;
      case CalendarView::Agenda: agenda_view(c, f, r, visible, out); break;
      default: week_view(c, f, r, visible, out); break;
    }
  });
  // Runs once the panel is finished and the event pointers of the view are gone, since opening a
  // day or an editor may alter the state they were built from.
  apply_calendar_outputs(c, std::move(out));
  calendar_dialog(c, f);
}

// ---- [MONTH] ----------------------------------------------------------------------------

void month_view(ClientState& c, gui::Frame& ui, const gui::Rect& area, const std::vector<CalendarEvent>& visible,
                CalendarOutputs& out) {
  ui.ui();
  gui::Context& ctx = ui.context();
  const Lang lang = c.lang();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const orbisk_app::CalendarState& cal = c.calendar;
  const float W = round32(area.width());
  const float x0 = area.min.x, y0 = area.min.y;

  dl->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + W, y0 + kMonthHeadHeight), col(scoped(palette::kPaper)));
  for (std::uint32_t i = 0; i < 7; ++i)
    paint_text(dl, ctx, {x0 + float(i) * W / 7 + 10, y0 + kMonthHeadHeight / 2}, gui::Align::Left,
               gui::VAlign::Center, weekday_name(lang, i), bold_font(11.5f), palette::kPlaceholder);

  const MonthGeometry g = month_geometry(W, round32(area.height() - kMonthHeadHeight));
  const LocalDate first = orbisk_app::visible_range(cal.date, CalendarView::Month).first;
  const LocalDate today = orbisk_app::local_date_of(c.now_ms).value_or(LocalDate{});
  // 43 midnights for 42 cells, so the last cell also finds its end at i + 1.
  const std::vector<TimeMs> starts = day_start_list(first, 42);
  const float gy = y0 + kMonthHeadHeight;
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  // The hover test ignores double clicks that land on another window lying over the page.
  const bool double_click = ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && ImGui::IsWindowHovered();

  for (std::uint32_t i = 0; i < 42; ++i) {
    const LocalDate day = orbisk_app::add_days(first, i);
    // Edges are multiples of the cell size rather than running sums, so the right edge of one cell
    // is exactly the left edge of the next and no gaps add up.
    const gui::Rect cell{{x0 + float(i % 7) * g.cell_width, gy + float(i / 7) * g.cell_height},
                         {x0 + float(i % 7 + 1) * g.cell_width, gy + float(i / 7 + 1) * g.cell_height}};
    const bool in_month = day.month == cal.date.month && day.year == cal.date.year;
    dl->AddRectFilled(ImVec2(cell.min.x, cell.min.y), ImVec2(cell.max.x, cell.max.y),
                      col(scoped(in_month ? palette::kPaper : kOutsideMonth)));
    // The border: the cell's top and left edges, one crisp pixel each; the
    // neighbours draw the others.
    const ImU32 line = col(scoped(palette::kHairline));
    dl->AddRectFilled(ImVec2(cell.min.x, std::floor(cell.min.y)), ImVec2(cell.max.x, std::floor(cell.min.y) + 1), line);
    dl->AddRectFilled(ImVec2(std::floor(cell.min.x), cell.min.y), ImVec2(std::floor(cell.min.x) + 1, cell.max.y), line);
    // Scopes the item names by cell, because all 42 cells use the same ones.
    ImGui::PushID(int(i));
    ImGui::SetCursorScreenPos(ImVec2(cell.min.x, cell.min.y));
    detail::add_item(ui, "month-cell", {cell.width(), cell.height()}, true, true);
    // Set when the pointer is over the day number, a chip or the overflow line, so that a double
    // click there does not also propose a new event.
    bool over_item = false;

    // The day number.
    const gui::Rect box = gui::Rect::from_min_size({cell.min.x + 6, cell.min.y + 4}, {26, 22});
    ImGui::SetCursorScreenPos(ImVec2(box.min.x, box.min.y));
    const Response number = detail::add_item(ui, "month-day", {26, 22});
    over_item |= inside(box, mouse);
    if (number.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
    const std::string day_text = std::to_string(day.day);
    if (day == today) {
      dl->AddCircleFilled(ImVec2(box.center().x, box.center().y), 12, col(scoped(palette::kAccent)), 32);
      paint_text(dl, ctx, box.center(), gui::Align::Center, gui::VAlign::Center, day_text, bold_font(12.5f),
                 palette::kWhite);
    } else {
      paint_text(dl, ctx, box.center(), gui::Align::Center, gui::VAlign::Center, day_text, semibold_font(12.5f),
                 in_month ? palette::kInk : palette::kPlaceholder);
    }
    ui.access().record({gui::Role::Button, orbisk_app::date_text(day), true, box, number.id});
    // The first of a month carries its name, which marks the change of month within the grid.
    if (day.day == 1)
      paint_text(dl, ctx, {cell.min.x + 36, box.center().y}, gui::Align::Left, gui::VAlign::Center,
                 month_short_name(lang, day.month), regular_font(11.5f), palette::kPlaceholder);
    if (number.clicked) out.open_day = day;

    // The day's chips and the overflow line.
    const std::vector<const CalendarEvent*> list = day_events(visible, starts[i], starts[i + 1]);
    // The plan must use the same row count as the geometry, or chips would run out of the cell.
    const CellPlan plan = month_cell_plan(list.size(), g.chip_rows);
    for (std::size_t k = 0; k < plan.chips; ++k) {
      const CalendarEvent& e = *list[k];
      // Rows repeat every 21 px and a chip is 19 high, leaving 2 px between them: the second one
      // runs from 49 to 68 below the cell's top.
      const gui::Rect r{{cell.min.x + 3, cell.min.y + 28 + 21 * float(k)}, {cell.max.x - 3, cell.min.y + 47 + 21 * float(k)}};
      // Separates the chips of one cell by event id. With the cell's own id around it, an event
      // shown on several days still has a distinct item in each.
      ImGui::PushID(e.id.c_str());
      ImGui::SetCursorScreenPos(ImVec2(r.min.x, r.min.y));
      const Response chip_r = detail::add_item(ui, "month-event", {r.width(), r.height()});
      ImGui::PopID();
      over_item |= inside(r, mouse);
      paint_event_chip(c, ui, r, e, true);
      ui.access().record({gui::Role::Button, e.title, true, r, chip_r.id});
      if (chip_r.hovered) {
        ui.set_cursor(gui::CursorIcon::PointingHand);
        item_tooltip(ui, e.title);
      }
      // Stores a copy of the event, as the list it comes from does not outlast the drawing.
      if (chip_r.clicked) out.open_event = e;
    }
    if (plan.more) {
      // The overflow line uses the last row, which month_cell_plan left free. With 3 rows it
      // starts at 28 + 42 = 70, just below the second chip, which ends at 68.
      const float top = cell.min.y + 28 + 21 * float(g.chip_rows - 1);
      const gui::Rect r{{cell.min.x + 3, top}, {cell.max.x - 3, top + 19}};
      ImGui::SetCursorScreenPos(ImVec2(r.min.x, r.min.y));
      const Response more = detail::add_item(ui, "month-more", {r.width(), r.height()});
      over_item |= inside(r, mouse);
      const std::string text = "+" + std::to_string(*plan.more) + " " + std::string(lang.text("weitere", "more"));
      paint_text(dl, ctx, {r.min.x + 6, r.center().y}, gui::Align::Left, gui::VAlign::Center, text,
                 semibold_font(11.5f), more.hovered ? palette::kAccent : palette::kMuted);
      ui.access().record({gui::Role::Button, text, true, r, more.id});
      if (more.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
      if (more.clicked) out.open_day = day;
    }
    // Only empty space in the cell counts, and a click that already opens a day wins. The proposal
    // covers the whole day, from this midnight to the next.
    if (double_click && inside(cell, mouse) && !over_item && !out.open_day)
      out.new_event_range = orbisk_app::NewEventRange{starts[i], starts[i + 1], true};
    ImGui::PopID();
  }
  // Reserves the full height of the six rows, which the minimum cell height can make taller than
  // the area, and leaves the layout cursor below the grid.
  ImGui::SetCursorScreenPos(ImVec2(x0, gy));
  ImGui::Dummy(ImVec2(W, 6 * g.cell_height));
}

// ---- [DIALOG] ---------------------------------------------------------------------------

void calendar_dialog(ClientState& c, gui::Frame& f) {
  if (!c.calendar.calendar_dialog) return;
  // Takes the draft out of the state for the duration of the frame. An empty slot afterwards shows
  // that nothing else asked for a dialog in the meantime.
  oe::MailCalendar edited = std::move(*c.calendar.calendar_dialog);
  c.calendar.calendar_dialog.reset();
  const Lang lang = c.lang();
  // A calendar without an id has not been stored yet, so the dialog titles it as new.
  const std::string_view title = edited.id.empty() ? lang.text("Neuer Kalender", "New calendar")
                                                   : lang.text("Kalender", "Calendar");
  enum Outcome { Nothing, Save, Cancel };
  auto answer = modal_dialog<Outcome>(f, "calendar-edit", title, kCalendarDialogWidth, [&](float w) {
    Outcome r = Nothing;
    field_label(f, "Name");
    ImGui::Dummy(ImVec2(1, 4));
    text_field(f, "calendar-name", edited.name, "", w);
    ImGui::Dummy(ImVec2(1, 10));
    field_label(f, lang.text("Farbe", "Colour"));
    ImGui::Dummy(ImVec2(1, 4));
    colour_swatches(f, edited.color);
    ImGui::Dummy(ImVec2(1, 16));
    const bool ok = calendar_name_savable(edited.name);
    ImGui::BeginDisabled(!ok);
    // The name is checked again besides the disabled state, so Save cannot be returned for a name
    // that is not savable.
    if (button(f, ButtonKind::primary, kNoIcon, lang.text("Speichern", "Save"), 32).clicked && ok) r = Save;
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (button(f, ButtonKind::secondary, kNoIcon, lang.text("Abbrechen", "Cancel"), 32).clicked) r = Cancel;
    return r;
  });
  if (answer.answer == Save) {
    // The draft is moved to the worker and the dialog closes at once, without waiting for the
    // result. The return is needed, as the moved-from draft must not go back into the state below.
    orbisk_app::Worker::submit_save_calendar(*c.pool, std::move(edited),
                                             orbisk_app::FollowUp{std::nullopt, orbisk_app::ReloadFlags{true, false, false, true}});
    return;
  }
  // The draft is dropped simply by not putting it back.
  if (answer.answer == Cancel || answer.dismissed) return;
  // Still open, unless an add button or menu opened another one meanwhile.
  if (!c.calendar.calendar_dialog) c.calendar.calendar_dialog = std::move(edited);
}

}  // namespace orbisk_ui
