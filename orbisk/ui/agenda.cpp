/*
 * Draws calendar events as a list grouped by day, with a heading over the rows of each day.
 * agenda_view works out the date range and today's date, opens a scrolling child window and hands
 * over to agenda_list, which takes its width from the window it is called in. A click is not acted
 * on here but reported to the caller through the outputs.
 */
#include "orbisk/ui/agenda.hpp"

#include <algorithm>

#include <imgui.h>

#include "orbisk/ui/event_chip.hpp"
#include "orbisk/ui/labels.hpp"

namespace orbisk_ui {

namespace {

ImU32 col(Color c) { return straight(c).to_imgui(); }
void gap(float h) { ImGui::Dummy(ImVec2(1, h)); }

constexpr float kWidest = 820;
constexpr float kRowHeight = 46;

}  // namespace

void agenda_list(orbisk_app::ClientState& c, gui::Frame& ui, const LocalDate& first, std::uint32_t days,
                 const LocalDate& today, const std::vector<CalendarEvent>& visible, CalendarOutputs& out) {
  ui.ui();
  gui::Context& ctx = ui.context();
  const Lang lang = c.lang();
  const float width = std::min(ImGui::GetContentRegionAvail().x, kWidest);
  const std::vector<AgendaDay> list = agenda_days(first, days, today, visible, lang);
  // With no item spacing, the explicit gaps are the whole distance between rows. The matching pop
  // stands after the empty case, so both paths restore the style.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  for (const AgendaDay& day : list) {
    gap(6);
    text_label(ui, agenda_heading(day, lang), bold_font(13), day.today ? palette::kAccent : palette::kMuted, width);
    gap(2);
    for (std::size_t k = 0; k < day.rows.size(); ++k) {
      const AgendaRow& row = day.rows[k];
      const CalendarEvent& e = *row.event;
      // The day's offset and the row's index together form the id, so one event listed on two days
      // gives two separate items. Row 3 of day 0 and row 0 of day 3 differ too.
      ImGui::PushID(int(orbisk_app::days_between(first, day.date)));
      ImGui::PushID(int(k));
      const Response r = detail::add_item(ui, "agenda-row", {width, kRowHeight});
      ImGui::PopID();
      ImGui::PopID();
      ImDrawList* dl = ImGui::GetWindowDrawList();
      const gui::Rect& rr = r.rect;
      dl->AddRectFilled(ImVec2(rr.min.x, rr.min.y), ImVec2(rr.max.x, rr.max.y),
                        col(scoped(r.hovered ? palette::kWhite : palette::kPaper)), 12);
      // Insetting by half a pixel centres the one-pixel outline on whole pixels, and the radius
      // shrinks from 12 to 11.5 to match.
      dl->AddRect(ImVec2(rr.min.x + 0.5f, rr.min.y + 0.5f), ImVec2(rr.max.x - 0.5f, rr.max.y - 0.5f),
                  col(scoped(palette::kHairline)), 11.5f, 0, 1);
      dl->AddRectFilled(ImVec2(rr.min.x, rr.min.y + 6), ImVec2(rr.min.x + 3, rr.max.y - 6),
                        col(scoped(calendar_palette(event_palette_index(c, e)).strong)), 2);
      paint_text(dl, ctx, {rr.min.x + 16, rr.center().y}, gui::Align::Left, gui::VAlign::Center, row.time,
                 regular_font(13), palette::kMuted);
      paint_text(dl, ctx, {rr.min.x + 130, rr.min.y + 7}, gui::Align::Left, gui::VAlign::Top, e.title,
                 semibold_font(14), palette::kInk);
      paint_text(dl, ctx, {rr.min.x + 130, rr.min.y + 25}, gui::Align::Left, gui::VAlign::Top,
                 agenda_second_line(e, c.calendar.calendars), regular_font(12), palette::kPlaceholder);
      ui.access().record({gui::Role::Button, e.title, true, rr, r.id});
      if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
      // Stores the event itself, so the output does not depend on the local day list, which ends
      // with this function.
      if (r.clicked) out.open_event = e;
      gap(2);
    }
  }
  if (list.empty()) {
    gap(40);
    hint_text(ui, lang.text("In den nächsten 30 Tagen steht nichts an.", "Nothing in the next 30 days."));
  }
  ImGui::PopStyleVar();
}

void agenda_view(orbisk_app::ClientState& c, gui::Frame& ui, const gui::Rect& area,
                 const std::vector<CalendarEvent>& visible, CalendarOutputs& out) {
  ui.ui();
  const auto [first, days] = orbisk_app::visible_range(c.calendar.date, c.calendar.view);
  const LocalDate today = orbisk_app::local_date_of(c.now_ms).value_or(LocalDate{});
  ImGui::SetCursorScreenPos(ImVec2(area.min.x, area.min.y));
  // A child window without a border ignores this padding unless AlwaysUseWindowPadding is set, so
  // the style value and the flag belong together.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(22, 14));
  ImGui::BeginChild("calendar-agenda", ImVec2(area.width(), area.height()), false,
                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_AlwaysUseWindowPadding);
  agenda_list(c, ui, first, days, today, visible, out);
  ImGui::Dummy(ImVec2(1, 14));
  ImGui::EndChild();
  ImGui::PopStyleVar();
}

}  // namespace orbisk_ui
