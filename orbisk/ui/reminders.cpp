/*
 * Shows the due reminders as cards in a frameless ImGui window and applies the click made on them.
 * Each frame places the window by the size measured in the frame before, clear of the controls
 * noted so far. Clicks are only collected while the cards are drawn and take effect after the
 * window has ended, because opening and dismissing both erase from the list the cards read.
 */
#include "orbisk/ui/reminders.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include "orbisk/ui/calendar_widgets.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/overlays.hpp"

namespace orbisk_ui {

void open_reminder(orbisk_app::ClientState& c, std::size_t index) {
  if (index >= c.reminders.size()) return;
  // Moved out before the erase, which destroys the element; the calendar and the editor below work
  // from this local.
  orbisk_engine::CalendarEvent event = std::move(c.reminders[index]);
  c.reminders.erase(c.reminders.begin() + std::ptrdiff_t(index));
  c.prefs.page = orbisk_app::Page::Calendar;
  c.show_in_calendar(event.start);
  c.open_event_editor(std::move(event));
}

void reminders_popup(orbisk_app::ClientState& c, gui::Frame& f) {
  if (c.reminders.empty()) return;
  f.ui();
  const gui::Rect screen = f.screen_rect();
  // Top right, unless that covers the buttons of the mail being written.
  gui::Context& ctx = f.context();
  // A reference into the store, written again once the cards are drawn. With the screen's right
  // edge at 1200, the first frame asks for x = 1200 - 20 - 328 = 852.
  gui::Vec2& size = ctx.store().get_or_insert_with<gui::Vec2>(gui::Id::from_text("reminders-size"),
                                                              [] { return gui::Vec2{328, 120}; });
  const gui::Vec2 at =
      clear_position(kept_clear(ctx), {screen.max.x - 20 - size.x, screen.min.y + 70}, size, screen, false);
  ImGui::SetNextWindowPos(ImVec2(at.x, at.y), ImGuiCond_Always);
  ImGui::SetNextWindowSizeConstraints(ImVec2(328, 0), ImVec2(328, FLT_MAX));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
  ImGui::Begin("reminders", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_AlwaysAutoResize |
                   ImGuiWindowFlags_NoMove);
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ReminderCardResult result;
  const orbisk_app::Lang lang = c.lang();
  reminder_cards(f, c.reminders.size(), [&](std::size_t i) { reminder_card(c.reminders[i], c.now_ms, lang, i, result, f); });
  size = {ImGui::GetWindowSize().x, ImGui::GetWindowSize().y};
  ImGui::End();
  ImGui::PopStyleVar(3);
  // With both noted, opening wins and the dismissal is dropped, since its index was taken before
  // the erase.
  if (result.open) {
    open_reminder(c, *result.open);
  } else if (result.dismiss && *result.dismiss < c.reminders.size()) {
    c.reminders.erase(c.reminders.begin() + std::ptrdiff_t(*result.dismiss));
  }
}

}  // namespace orbisk_ui
