/*
 * Draws the reminder card and the select box, both without state of their own. The card writes the
 * clicked card's index into a result the caller owns. The select box works on plain labels and
 * indices; the template in the header finds the current key's index beforehand and turns the
 * picked index back into a key. Its open or closed state lives in ImGui's popup stack.
 */
#include "orbisk/ui/calendar_widgets.hpp"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/snooze.hpp"

namespace orbisk_ui {

namespace {

ImU32 col(Color c) { return straight(c).to_imgui(); }

}  // namespace

// ---- reminder card ---------------------------------------------------------------

std::string reminder_time_text(Lang lang, const orbisk_engine::CalendarEvent& e, orbisk_engine::TimeMs now) {
  std::string out = local_clock_text(e.start) + " (";
  const orbisk_engine::TimeMs ahead = e.start - now;
  // The difference is negative once the event has begun, so this test also covers running events.
  // Beyond it whole minutes are counted, rounded down: 359'000 ms ahead gives 5.
  if (ahead < 60'000)
    out += lang.text("jetzt", "now");
  else
    out += lang.text_with("in {} Minuten", "in {} minutes", std::to_string(ahead / 60'000));
  out += ")";
  if (!e.location.empty()) out += "  \u00b7  " + e.location;
  return out;
}

void reminder_card_title(const orbisk_engine::CalendarEvent& e, gui::Frame& ui) {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  paint_icon(31, ImGui::GetWindowDrawList(), {{p.x, p.y + 1}, {p.x + 16, p.y + 17}}, scoped(palette::kAmber));
  ImGui::SetCursorScreenPos(ImVec2(p.x + 22, p.y));
  // 22 px for the icon and its gap plus 278 for the title make up the card's 300.
  text_label(ui, e.title, bold_font(14), palette::kInk, 278);
}

// Writes to `result` only on a click, so several cards can share one result without wiping each
// other's entry.
void reminder_card_buttons(Lang lang, std::size_t index, ReminderCardResult& result, gui::Frame& ui) {
  if (button(ui, ButtonKind::secondary, kNoIcon, lang.text("Öffnen", "Open"), 28).clicked) result.open = index;
  ImGui::SameLine();
  if (button(ui, ButtonKind::quiet, kNoIcon, lang.text("Schließen", "Dismiss"), 28).clicked) result.dismiss = index;
}

void reminder_card(const orbisk_engine::CalendarEvent& e, orbisk_engine::TimeMs now, Lang lang, std::size_t index,
                   ReminderCardResult& result, gui::Frame& ui) {
  ui.ui();
  // The buttons read the same on each card; the index keeps their ids distinct, so it must differ
  // between cards drawn together.
  ImGui::PushID(int(index));
  ImGui::BeginGroup();
  // An item without height that holds the group at 300 px wide even when title and text are short.
  ImGui::Dummy(ImVec2(300, 0));
  reminder_card_title(e, ui);
  hint_text(ui, reminder_time_text(lang, e, now));
  ImGui::Dummy(ImVec2(1, 6));
  reminder_card_buttons(lang, index, result, ui);
  ImGui::EndGroup();
  ImGui::PopID();
}

// ---- select box --------------------------------------------------------------------

namespace detail {

std::optional<std::size_t> select_box_labels(gui::Frame& ui, std::string_view id, float width,
                                             std::string_view current_label, const std::vector<std::string_view>& labels,
                                             std::optional<std::size_t> checked) {
  ui.ui();
  gui::Context& ctx = ui.context();
  // A string_view need not end in a null character, which PushID expects, hence the copy.
  ImGui::PushID(std::string(id).c_str());
  Response r = orbisk_ui::detail::add_item(ui, "##select", {width, 32});
  const gui::Rect box = r.rect;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(ImVec2(box.min.x, box.min.y), ImVec2(box.max.x, box.max.y), col(scoped(palette::kWhite)), 8);
  dl->AddRect(ImVec2(box.min.x + 0.5f, box.min.y + 0.5f), ImVec2(box.max.x - 0.5f, box.max.y - 0.5f),
              col(scoped(r.hovered ? palette::kAccent : palette::kControlBorder)), 7.5f, 0, 1);
  // The label starts at 10 and may run to width - 24, clear of the icon, whose left edge is 19.5
  // px from the right.
  auto g = elided_galley(ctx, current_label, regular_font(14), palette::kInk, width - 34);
  paint_galley(dl, ctx, *g, {box.min.x + 10, box.center().y - g->size.y / 2});
  const float cx = box.max.x - 14, cy = box.center().y;
  paint_icon(16, dl, {{cx - 5.5f, cy - 5.5f}, {cx + 5.5f, cy + 5.5f}}, scoped(palette::kMuted));
  if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  ui.access().record({gui::Role::ComboBox, std::string(current_label), !scope_disabled(), box, r.id});

  const std::string popup = "##select-list";
  if (r.clicked) {
    if (ImGui::IsPopupOpen(popup.c_str()))
      ImGui::CloseCurrentPopup();
    else
      ImGui::OpenPopup(popup.c_str());
  }
  std::optional<std::size_t> picked;
  ImGui::SetNextWindowPos(ImVec2(box.min.x, box.max.y + 4), ImGuiCond_Appearing);
  // The list is at least as wide as the box and never under 180 px: a 120 px box opens a 180 px
  // list. Wide labels may stretch it further.
  ImGui::SetNextWindowSizeConstraints(ImVec2(select_list_width(width), 0), ImVec2(FLT_MAX, FLT_MAX));
  // Pushed before the popup begins and popped whether or not it opened, to keep the style stack
  // balanced.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
  if (ImGui::BeginPopup(popup.c_str())) {
    // Fills the minimum width from inside: with a padding of 8, a 180 px list has 164 px for its
    // content.
    ImGui::Dummy(ImVec2(select_list_width(width) - 2 * ImGui::GetStyle().WindowPadding.x, 0));
    for (std::size_t i = 0; i < labels.size(); ++i) {
      ImGui::PushID(int(i));
      // An empty `checked` equals no index, so no entry is marked when the current key is not
      // among the options.
      if (menu_item(ui, kNoIcon, labels[i], checked == i, palette::kInk).clicked) {
        picked = i;
        ImGui::CloseCurrentPopup();
      }
      ImGui::PopID();
    }
    ImGui::EndPopup();
  }
  ImGui::PopStyleVar();
  ImGui::PopID();
  return picked;
}

}  // namespace detail

}  // namespace orbisk_ui
