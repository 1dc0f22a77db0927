/*
 * Draws the event editor's invite field, its suggestion popup and the attendee rows anew in each
 * frame, working directly on the editor state. Enter in the field or a click on a suggestion
 * yields one candidate, which goes through add_attendee so that the list stays free of duplicates
 * and of the user's own address. Contact searches and mailing are not done here: attendee_rows
 * sets contacts_query and mail_attendees for its caller, and reads the suggestions and free/busy
 * answers it finds in the state. The text in last_query ties the suggestions to what is typed.
 */
#include "orbisk/ui/attendees.hpp"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "orbisk/engine/text.hpp"
#include "orbisk/ui/inputs.hpp"
#include "orbisk/ui/labels.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/platform/bidi.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;

constexpr float kRowHeight = 32;

// A name that is empty after trimming counts as no name, so the entry shows the bare address
// instead of brackets after a blank.
std::string display_of(const oe::Person& p) {
  if (oe::text::trim(p.name).empty()) return p.address;
  return p.name + " <" + p.address + ">";
}

}  // namespace

// ---- decisions ---------------------------------------------------------------------------

std::optional<oe::Person> attendee_candidate(std::string_view typed, const std::vector<oe::Contact>& suggestions,
                                             std::string_view last_query) {
  const std::string_view q = oe::text::trim(typed);
  // A complete address wins over the suggestions, so Enter never swaps a fully typed address for
  // another contact.
  if (auto p = oe::parse_address(q)) return p;
  // Both sides must be equal: "an" typed while last_query is still "a" yields nobody. The typed
  // text is trimmed first, so blanks around it do not matter.
  if (!suggestions.empty() && last_query == q) return suggestions.front().person;
  return std::nullopt;
}

bool add_attendee(oe::CalendarEvent& e, const oe::Person& p, std::string_view own) {
  if (platform::equal_ignoring_ascii_case(p.address, own)) return false;
  // Only the address decides; the same address under another name is still a duplicate, and the
  // entry already there keeps its name and answer.
  for (const auto& a : e.attendees)
    if (platform::equal_ignoring_ascii_case(a.person.address, p.address)) return false;
  e.attendees.push_back(oe::Attendee{p, false, oe::Answer::Open});
  return true;
}

ChipLook answer_chip(oe::Answer answer, orbisk_app::Lang lang) {
  switch (answer) {
    case oe::Answer::Accepted: return {std::string(lang.text("zugesagt", "accepted")), rgb(0x3e7048), rgb(0xe6eee5)};
    case oe::Answer::Tentative:
      return {std::string(lang.text("mit Vorbehalt", "tentative")), rgb(0xc8861a), rgb(0xf8efde)};
    case oe::Answer::Declined: return {std::string(lang.text("abgesagt", "declined")), rgb(0xa2442c), rgb(0xf6e9e4)};
    default: break;
  }
  // Open and any other value without its own case get muted text and no fill colour.
  return {std::string(lang.text("offen", "no answer")), palette::kMuted, std::nullopt};
}

std::optional<ChipLook> free_busy_chip(const std::string& address, const std::vector<oe::FreeBusy>& answers,
                                       oe::TimeMs start, oe::TimeMs end, orbisk_app::Lang lang) {
  // The match is exact, letter case included, so an answer must carry the address as the attendee
  // row has it. The first match is used.
  const auto it = std::find_if(answers.begin(), answers.end(), [&](const oe::FreeBusy& f) { return f.address == address; });
  if (it == answers.end()) return std::nullopt;
  const bool busy = std::any_of(it->slots.begin(), it->slots.end(), [&](const oe::BusySlot& s) {
    // Both comparisons are strict, so times that merely touch do not clash: a slot from 9:00 to
    // 10:00 leaves an event from 10:00 to 11:00 free, while one until 10:15 makes it busy.
    return s.from < end && s.until > start && s.show_as != oe::ShowAs::Free;
  });
  if (busy) return ChipLook{std::string(lang.text("belegt", "busy")), rgb(0xa2442c), rgb(0xf6e9e4)};
  // Tested after the busy slots, so a known clash still shows. Without one, the lack of slots
  // proves nothing here, and "free" would be a guess.
  if (it->no_calendar) return std::nullopt;
  return ChipLook{std::string(lang.text("frei", "free")), rgb(0x3e7048), rgb(0xe6eee5)};
}

// ---- the rows ------------------------------------------------------------------------------

void attendee_rows(gui::Frame& ui, orbisk_app::EventEditorState& ed, bool is_new, std::string_view own,
                   orbisk_app::Lang lang, float width, AttendeeRequests& req) {
  ui.ui();
  gui::Context& ctx = ui.context();
  ImDrawList* dl = ImGui::GetWindowDrawList();

  // The invite row.
  ImVec2 p = ImGui::GetCursorScreenPos();
  paint_icon(Icon::People, dl, {{p.x, p.y + 7}, {p.x + 18, p.y + 25}}, scoped(palette::kMuted));
  ImGui::SetCursorScreenPos(ImVec2(p.x + 34, p.y));
  const gui::TextInputResponse field =
      text_field(ui, kInviteFieldId, ed.attendee_input,
                 lang.text("Teilnehmer einladen (Name oder Adresse)", "Invite attendees (name or address)"), width - 34);
  const gui::Rect field_rect = field.rect;
  const std::string q(oe::text::trim(ed.attendee_input));
  // Asks once per distinct text: a trailing blank changes the field but not the trimmed text, and
  // an emptied field asks for nothing.
  if (!q.empty() && field.changed && q != ed.last_query) {
    ed.last_query = q;
    req.contacts_query = q;
  }
  std::optional<oe::Person> candidate;
  if (field.submitted) candidate = attendee_candidate(q, ed.suggestions, ed.last_query);

  // The suggestions below the field, kept while the pointer is on them (a
  // press there takes the focus from the field before the click ends).
  const gui::Id list_key = gui::Id::from_text("attendee-suggestions");
  // Lives in the context's store, because the test below needs the value from the frame before.
  bool& pointer_on_list = ctx.store().get_or_default<bool>(list_key);
  const bool focused = gui::text_input_has_focus(ctx, kInviteFieldId);
  if (!candidate && !q.empty() && q == ed.last_query && !ed.suggestions.empty() && (focused || pointer_on_list)) {
    // As tall as its entries, and inside the editor's body: below the field
    // down to the body's end (the buttons lie under it), else above the
    // field; more entries than fit scroll.
    constexpr float kRow = 30, kPad = 6;
    const float want = float(ed.suggestions.size()) * kRow + 2 * kPad;
    const float body_top = ImGui::GetWindowPos().y, body_bottom = body_top + ImGui::GetWindowHeight();
    const float below = body_bottom - (field_rect.max.y + 4), above = field_rect.min.y - 4 - body_top;
    // Opens downwards as soon as one entry with its padding fits (42 px), even if there is more
    // room above. Three entries want 102 px: with 60 px below, the list opens down, 60 px high,
    // and scrolls; with 30 px below and 300 above, it opens up at its full 102.
    const bool down = below >= std::min(want, kRow + 2 * kPad) || below >= above;
    // The outer max keeps one entry visible where neither side has room for it.
    const float h = std::max(std::min(want, down ? below : above), kRow + 2 * kPad);
    ImGui::SetNextWindowPos(ImVec2(field_rect.min.x, down ? field_rect.max.y + 4 : field_rect.min.y - 4 - h));
    ImGui::SetNextWindowSize(ImVec2(340, h));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kPad, kPad));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
    // Taking no focus on appearing keeps the typing in the invite field.
    ImGui::Begin("##attendee-suggestions", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBackground);
    // A window that takes no focus is not raised by it either, so it is put in front of the editor
    // by hand.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    // The card of the address suggestions: paper, shadow and border.
    popup_card(ui);
    for (std::size_t i = 0; i < ed.suggestions.size(); ++i) {
      ImGui::PushID(int(i));
      if (menu_item(ui, icon_byte(Icon::Person), display_of(ed.suggestions[i].person), false, palette::kInk).clicked)
        candidate = ed.suggestions[i].person;
      ImGui::PopID();
    }
    // Must come before End, while the list is still the current window.
    pointer_on_list = ImGui::IsWindowHovered();
    ImGui::End();
    ImGui::PopStyleVar(3);
  } else {
    pointer_on_list = false;
  }
  if (candidate) {
    // The result is not looked at: the field is emptied for a refused person too.
    add_attendee(ed.event, *candidate, own);
    ed.attendee_input.clear();
    ed.suggestions.clear();
    pointer_on_list = false;
    gui::focus_text_input(ctx, kInviteFieldId);
  }

  // One row per attendee.
  std::optional<std::size_t> remove;
  for (std::size_t i = 0; i < ed.event.attendees.size(); ++i) {
    oe::Attendee& a = ed.event.attendees[i];
    ImGui::PushID(int(i));
    p = ImGui::GetCursorScreenPos();
    const float cy = p.y + kRowHeight / 2;
    paint_avatar(dl, ctx, p.x + 26 + 12, cy, 22, a.person.name, a.person.address);
    const std::string name =
        platform::shown_name(oe::text::trim(a.person.name).empty() ? a.person.address : a.person.name);
    const gui::Rect label = paint_text(dl, ctx, {p.x + 26 + 32, cy}, gui::Align::Left, gui::VAlign::Center, name,
                                       semibold_font(13.5f), palette::kInk);
    float x = label.max.x + 8;
    if (!is_new) {
      const ChipLook chip = answer_chip(a.answer, lang);
      x += paint_tag(dl, ctx, x, cy, chip.text, chip.text_colour, chip.fill) + 6;
    }
    // Computed from the event's current start and end, so the chip follows when the times are
    // edited.
    if (auto busy = free_busy_chip(a.person.address, ed.free_busy, ed.event.start, ed.event.end, lang))
      paint_tag(dl, ctx, x, cy, busy->text, busy->text_colour, busy->fill);
    ui.access().record({gui::Role::Label, name, true, gui::Rect{{p.x, p.y}, {p.x + width, p.y + kRowHeight}}, {}});

    // From the right: remove, then "optional".
    ImGui::SetCursorScreenPos(ImVec2(p.x + width - 30, p.y + 1));
    if (square_icon_button(ui, icon_byte(Icon::Close), lang.text("Entfernen", "Remove"), palette::kMuted, 30).clicked)
      remove = i;
    // The text is measured so that the checkbox can end 10 px before the 30 px remove button; 26
    // px are added for the box and its gap.
    const float box_w = lay_out(ctx, "optional", regular_font(14), palette::kInk)->size.x + 26;
    ImGui::SetCursorScreenPos(ImVec2(p.x + width - 30 - 10 - box_w, cy - 12));
    checkbox(ui, a.optional, "optional");
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + kRowHeight));
    // Setting the cursor alone does not extend the window's content; this empty item makes the row
    // count.
    ImGui::Dummy(ImVec2(width, 0));
    ImGui::PopID();
  }
  // Erased after the loop, since erasing inside it would shift the entries under the row being
  // drawn.
  if (remove && *remove < ed.event.attendees.size())
    ed.event.attendees.erase(ed.event.attendees.begin() + std::ptrdiff_t(*remove));

  // Mailing them all.
  if (!ed.event.attendees.empty() && !is_new) {
    p = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(p.x + 26, p.y + 2));
    if (button(ui, ButtonKind::quiet, icon_byte(Icon::Mail), lang.text("E-Mail an die Teilnehmer", "Mail the attendees"), 26)
            .clicked)
      req.mail_attendees = true;
  }
}

}  // namespace orbisk_ui
