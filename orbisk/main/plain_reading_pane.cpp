/*
 * Draws the open conversation as plain text inside one child window, reading the client state
 * afresh on each call. Control runs from the subject through the action buttons to the message
 * cards, and an action can end the pass early because the controller may drop or replace the
 * conversation. Message text comes from a chain of fallbacks, so a card has something to show
 * before its body is loaded.
 */
#include "orbisk/main/plain_reading_pane.hpp"

#include <any>
#include <string>

#include <imgui.h>

#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/text.hpp"
#include "orbisk/ui/widgets.hpp"

namespace orbisk_main {

namespace {

namespace oe = orbisk_engine;
namespace ui = orbisk_ui;
using orbisk_app::ClientState;

ImU32 col(ui::Color c) { return ui::straight(c).to_imgui(); }

// The body as the plain-text converter left it, else the loaded text.
std::string body_text(const orbisk_app::MessageView& v, orbisk_app::Lang lang) {
  // An error wins over a body that is already there. The pointer form of any_cast gives null when
  // display is empty or holds another type, so such a view falls through to the loaded text
  // instead of throwing.
  if (v.body_error) return *v.body_error;
  if (const auto* plain = std::any_cast<std::string>(&v.display)) return *plain;
  if (v.body) return v.body->text;
  return std::string(lang.text("Wird geladen …", "Loading …"));
}

void act(ClientState& c, const std::string& thread, oe::ActionKind kind) {
  oe::MailAction a;
  a.kind = kind;
  c.perform_action({thread}, std::move(a));
}

}  // namespace

void plain_reading_pane(ClientState& c, gui::Frame& frame, const gui::Rect& area) {
  frame.ui();
  const orbisk_app::Lang lang = c.lang();
  const float width = area.width() - 48;
  ImGui::SetCursorScreenPos(ImVec2(area.min.x + 24, area.min.y + 20));
  // BeginChild must be paired with EndChild whatever it returns, which is why the early returns
  // below call EndChild first.
  ImGui::BeginChild("plain-reading", ImVec2(width, area.height() - 20), false, ImGuiWindowFlags_NoBackground);
  if (!c.open_conversation) {
    ImGui::Dummy(ImVec2(1, 40));
    ui::hint_text(frame, lang.text("Wählen Sie eine Unterhaltung aus, um sie zu lesen.",
                                   "Select a conversation to read it."));
    ImGui::EndChild();
    return;
  }
  // Copied, since perform_action may change the conversation it is read from; the check after the
  // buttons compares against this copy.
  const std::string thread = c.open_conversation->thread_id;
  ui::text_label(frame, c.open_conversation->subject, ui::extrabold_font(22), ui::palette::kInk, width - 8);
  ImGui::Dummy(ImVec2(1, 10));
  // Once set, the short-circuit tests leave out the remaining buttons for this frame.
  bool gone = false;
  if (ui::button(frame, ui::ButtonKind::secondary, 5, lang.text("Archivieren", "Archive"), 30).clicked)
    act(c, thread, oe::ActionKind::Archive), gone = true;
  ImGui::SameLine();
  if (!gone && ui::button(frame, ui::ButtonKind::secondary, 7, lang.text("Löschen", "Delete"), 30).clicked)
    act(c, thread, oe::ActionKind::Delete), gone = true;
  ImGui::SameLine();
  if (!gone && ui::button(frame, ui::ButtonKind::secondary, 32, lang.text("Als ungelesen markieren", "Mark as unread"), 30)
                   .clicked)
    act(c, thread, oe::ActionKind::Unread);
  if (gone || !c.open_conversation || c.open_conversation->thread_id != thread) {
    ImGui::EndChild();
    return;
  }
  ImGui::Dummy(ImVec2(1, 14));
  const auto& conv = *c.open_conversation;
  if (conv.error) {
    ui::text_label(frame, *conv.error, ui::regular_font(14), ui::palette::kDanger, width);
  } else if (conv.loading && conv.messages.empty()) {
    ui::hint_text(frame, lang.text("Wird geladen …", "Loading …"));
  }
  gui::Context& ctx = frame.context();
  for (std::size_t i = 0; i < conv.messages.size(); ++i) {
    const auto& v = conv.messages[i];
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // The card's height is known only after its text is laid out, so the text goes to channel 1
    // first and the background to channel 0 afterwards. Merging puts channel 0 underneath.
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(top.x + 18, top.y + 14));
    ImGui::BeginGroup();
    const std::string from = v.message.from ? v.message.from->display_text() : std::string();
    ui::text_label(frame, from, ui::semibold_font(14), ui::palette::kInk, width - 180);
    ui::paint_text(dl, ctx, {top.x + width - 18, top.y + 14}, gui::Align::Right, gui::VAlign::Top,
                   ui::list_date_text(lang, v.message.date, c.now_ms), ui::regular_font(12), ui::palette::kPlaceholder);
    ImGui::Dummy(ImVec2(1, 8));
    ui::text_label(frame, body_text(v, lang), ui::regular_font(14), ui::palette::kInk, width - 36);
    if (v.body && !v.body->attachments.empty()) {
      std::string names;
      for (const auto& a : v.body->attachments) names += (names.empty() ? "" : ", ") + a.name;
      ImGui::Dummy(ImVec2(1, 6));
      ui::text_label(frame, std::string(lang.text("Anhänge: ", "Attachments: ")) + names, ui::regular_font(12.5f),
                     ui::palette::kMuted, width - 36);
    }
    ImGui::EndGroup();
    // The group makes the stacked labels one item, whose lower edge plus 14 of padding closes the
    // card.
    const float bottom = ImGui::GetItemRectMax().y + 14;
    dl->ChannelsSetCurrent(0);
    dl->AddRectFilled(top, ImVec2(top.x + width, bottom), col(ui::palette::kPaper), 10);
    dl->AddRect(top, ImVec2(top.x + width, bottom), col(ui::palette::kHairline), 10);
    dl->ChannelsMerge();
    ImGui::SetCursorScreenPos(ImVec2(top.x, bottom + 10));
    // An empty item after the cursor move makes ImGui count the new position towards the
    // scrollable height.
    ImGui::Dummy(ImVec2(1, 0));
  }
  ImGui::EndChild();
}

}  // namespace orbisk_main
