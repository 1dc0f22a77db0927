/*
 * Draws the menus one frame at a time, with no objects of its own: toggle_menu turns a button
 * click into a request to open, and the body functions then write what was picked straight into
 * the caller's draft or optional. The changed flags are only ever set to true here, so several
 * menus can share one flag within a frame. The only state kept between frames is the number of the
 * last frame in which each popup was open, held in the GUI context's store.
 */
#include "orbisk/ui/compose_menus.hpp"

#include <fmt/format.h>

#include <imgui.h>

#include "orbisk/app/date_input.hpp"
#include "orbisk/engine/recur.hpp"
#include "orbisk/ui/inputs.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/text.hpp"

namespace orbisk_ui {

namespace oa = orbisk_app;
namespace oe = orbisk_engine;

std::vector<SenderChoice> sender_choices(const oa::ClientState& c) {
  std::vector<SenderChoice> out;
  if (!c.start_data || !c.compose) return out;
  const oe::Draft& d = c.compose->draft;
  for (const auto& m : c.start_data->mailboxes) {
    if (m.suspended) continue;
    // Anything with a reference counts as an answer, forwards included.
    if (d.reference && m.id != d.mailbox_id) continue;
    for (const auto& s : m.senders) out.push_back(SenderChoice{m.id, s.name, s.address});
  }
  return out;
}

bool toggle_menu(gui::Frame& ui, std::string_view id, bool clicked) {
  gui::Context& ctx = ui.context();
  auto& was_open = ctx.store().get_or_insert_with<std::uint64_t>(gui::Id::from_text("menu-open").with(id),
                                                                 [] { return std::uint64_t(0); });
  // The press that closed it came a frame or two before the click.
  const bool open_last_frame = was_open != 0 && was_open + 3 > ui.frame_nr();
  // With the menu last seen open in frame 100, a click in frame 102 still counts as closing it
  // (100 + 3 > 102), while one in frame 103 opens it again. A stored 0 means it was never open.
  const bool open_now = clicked && !open_last_frame;
  // The stamp is renewed in each frame that finds the popup open, so this function must run every
  // frame and not just on a click. The id has to be the one the popup is opened with, in the same
  // ImGui ID scope.
  if (ImGui::IsPopupOpen(std::string(id).c_str()) || open_now) was_open = ui.frame_nr();
  return open_now;
}

namespace {

void min_width(float w) { ImGui::Dummy(ImVec2(w, 0)); }

}  // namespace

void from_menu(gui::Frame& ui, const std::vector<SenderChoice>& choices, const std::string& current,
               std::optional<SenderChoice>& picked) {
  min_width(288);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    ImGui::PushID(int(i));
    if (menu_item(ui, kNoIcon, choices[i].address, choices[i].address == current, palette::kInk).clicked) {
      picked = choices[i];
      close_menu();
    }
    ImGui::PopID();
  }
}

void options_menu(gui::Frame& ui, oa::Lang lang, oe::Draft& d, bool& changed) {
  min_width(248);
  if (checkbox(ui, d.receipt, lang.text("Lesebestätigung anfordern", "Request a read receipt")).changed) changed = true;
  // The draft stores the opposite of what the box shows, so the box edits a local copy that is
  // written back inverted, and only on a change.
  bool signature = !d.no_signature;
  if (checkbox(ui, signature, lang.text("Signatur anfügen", "Add signature")).changed) {
    d.no_signature = !signature;
    changed = true;
  }
  // The && chain also decides whether the box is drawn: without a forward the checkbox call is
  // never reached.
  if (d.reference && d.reference->kind == oe::ReferenceKind::Forward &&
      checkbox(ui, d.keep_attachments, lang.text("Anhänge mitsenden", "Include attachments")).changed)
    changed = true;
}

void send_later_menu(gui::Frame& ui, oa::Lang lang, const std::vector<SnoozeChoice>& suggestions,
                     std::optional<oe::TimeMs>& send_at, std::string& send_at_input, oe::TimeMs now, bool& changed) {
  min_width(248);
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    ImGui::PushID(int(i));
    const bool ticked = send_at && *send_at == suggestions[i].time;
    if (menu_item(ui, 23, suggestions[i].label, ticked, palette::kInk).clicked) {
      send_at = suggestions[i].time;
      changed = true;
      close_menu();
    }
    ImGui::PopID();
  }
  menu_separator(ui);
  ImGui::Dummy(ImVec2(1, 4));
  field_label(ui, lang.text("Datum und Uhrzeit", "Date and time"));
  // The typed time: taken only when it reads and lies ahead; otherwise the
  // menu stays open with the text as typed.
  text_field(ui, "send-at", send_at_input, lang.text("TT.MM.JJJJ HH:MM", "YYYY-MM-DD HH:MM"), 150);
  ImGui::SameLine(0, 8);
  if (button(ui, ButtonKind::selected, kNoIcon, "OK", 30).clicked) {
    if (auto t = oa::parse_date_time_input(send_at_input); t && *t > now) {
      send_at = *t;
      changed = true;
      close_menu();
    }
  }
  ImGui::Dummy(ImVec2(1, 4));
  if (send_at && menu_item(ui, 14, lang.text("Sofort senden", "Send now"), false, palette::kInk).clicked) {
    send_at.reset();
    changed = true;
    close_menu();
  }
}

std::string send_button_label(oa::Lang lang, std::optional<oe::TimeMs> send_at) {
  if (!send_at) return std::string(lang.text("Senden", "Send"));
  // Local seconds of the day, kept non-negative.
  std::int64_t offset = 0;
  // 14:05 becomes 14 * 3600 + 5 * 60 = 50700, which the format splits again into 50700 / 3600 = 14
  // and 845 % 60 = 5.
  if (auto t = oe::local_datetime_from_ms(*send_at)) offset = std::int64_t(t->hour) * 3600 + t->minute * 60;
  const std::string when =
      fmt::format("{} {:02}:{:02}", day_month_year_text(lang, *send_at), offset / 3600, (offset / 60) % 60);
  return lang.text_with("Senden am {}", "Send on {}", when);
}

}  // namespace orbisk_ui
