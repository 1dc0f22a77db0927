#include "orbisk/ui/invitation_card.hpp"

#include <algorithm>

#include <imgui.h>

#include "orbisk/app/calendar_input.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/message_rows.hpp"
#include "orbisk/ui/text.hpp"

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;

// One information row: an 18 px icon and the wrapping text beside it.
void info_row(gui::Frame& ui, std::uint8_t icon, const std::string& text, float width) {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  paint_icon(icon, ImGui::GetWindowDrawList(), {{p.x, p.y + 1}, {p.x + 18, p.y + 19}}, scoped(palette::kMuted));
  ImGui::SetCursorScreenPos(ImVec2(p.x + 28, p.y));
  text_label(ui, text, regular_font(14), palette::kInk, width - 28);
  ImGui::SetCursorScreenPos(ImVec2(p.x, std::max(ImGui::GetItemRectMax().y, p.y + 20) + 8));
  ImGui::Dummy(ImVec2(1, 0));
}

}  // namespace

std::string invitation_time_text(const oe::CalendarEvent& e, orbisk_app::Lang lang) {
  if (e.all_day)
    return range_text(lang, orbisk_app::date_field_text(e.start, lang),
                      orbisk_app::date_field_text(std::max(e.start, e.end - 1), lang));
  const oe::LocalDate day = orbisk_app::local_date_of(e.start).value_or(orbisk_app::local_today());
  return long_date_text(lang, day) + ", " +
         range_text(lang, orbisk_app::time_field_text(e.start), orbisk_app::time_field_text(e.end));
}

std::string invited_by_text(const oe::CalendarEvent& e, orbisk_app::Lang lang) {
  if (!e.organizer) return {};
  return std::string(lang.text("Eingeladen von", "Invited by")) + " " + person_text(*e.organizer);
}

std::string attendee_names_text(const oe::CalendarEvent& e) {
  std::string out;
  for (const auto& a : e.attendees) {
    if (!out.empty()) out += ", ";
    out += person_text(a.person);
  }
  return out;
}

void invitation_card(orbisk_app::ClientState& c, gui::Frame& ui, const oe::CalendarEvent& e,
                     std::optional<oe::Answer>& answer, float width) {
  ui.ui();
  const orbisk_app::Lang lang = c.lang();
  ImGui::BeginGroup();
  info_row(ui, icon_byte(Icon::Snooze), invitation_time_text(e, lang), width);
  if (!e.location.empty()) info_row(ui, icon_byte(Icon::Location), e.location, width);
  if (e.organizer) info_row(ui, icon_byte(Icon::Person), invited_by_text(e, lang), width);
  if (const std::string names = attendee_names_text(e); !names.empty())
    info_row(ui, icon_byte(Icon::People), names, width);
  if (!e.notes.empty()) info_row(ui, icon_byte(Icon::List), e.notes, width);
  if (e.my_answer) {
    ImGui::Dummy(ImVec2(1, 10));
    struct Choice {
      oe::Answer value;
      Icon icon;
      std::string_view label;
    };
    const Choice choices[3] = {{oe::Answer::Accepted, Icon::Check, lang.text("Zusagen", "Accept")},
                               {oe::Answer::Tentative, Icon::Snooze, lang.text("Mit Vorbehalt", "Tentative")},
                               {oe::Answer::Declined, Icon::Close, lang.text("Absagen", "Decline")}};
    for (int i = 0; i < 3; ++i) {
      if (i > 0) ImGui::SameLine();
      const bool current = *e.my_answer == choices[i].value;
      if (button(ui, current ? ButtonKind::selected : ButtonKind::secondary, icon_byte(choices[i].icon),
                 choices[i].label, 32)
              .clicked &&
          !current)
        answer = choices[i].value;
    }
  }
  ImGui::EndGroup();
}

}  // namespace orbisk_ui
