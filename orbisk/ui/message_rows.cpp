/*
 * Turns conversation summaries into the painted rows of the message list. The upper functions
 * decide what a row says, shows and acts on, without drawing; `message_row` paints from their
 * results. `message_rows` works out headings and separators for the whole list first, then walks
 * it and leaves out rows that are not in view. Row clicks and hover buttons only fill `RowOutputs`
 * for the caller, whereas the context menu is laid out, and acts, while its row is being drawn.
 * The order of steps within a row matters, because ImGui ties a drag source to the item submitted
 * last.
 */
#include "orbisk/ui/message_rows.hpp"

#include <algorithm>

#include <imgui.h>

#include "orbisk/engine/text.hpp"
#include "orbisk/ui/mail_menus.hpp"
#include "orbisk/ui/motion.hpp"
#include "orbisk/ui/sidebar.hpp"
#include "orbisk/ui/text.hpp"
#include "orbisk/ui/top_bars.hpp"
#include "shared/platform/bidi.hpp"

// Index: [TEXTS] what a row says · [ROW] painting one row · [ROWS] the list

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;
using oe::ActionKind;
using orbisk_app::ClientState;

ImU32 col(Color c) { return straight(c).to_imgui(); }
ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

constexpr Color kHeading = rgb(0x8b95a7);
constexpr Color kRule{238, 233, 222, 255};

bool contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// ---- [TEXTS] -----------------------------------------------------------------------

// Names come from strangers: their bidi controls are shown, never obeyed.
std::string person_text(const oe::Person& p) {
  return platform::shown_name(oe::text::trim(p.name).empty() ? p.address : p.name);
}

std::string row_sender_text(const oe::ThreadSummary& t, std::string_view folder, Lang lang) {
  // In drafts and sent mail, and for the user's own messages elsewhere, the row names the
  // recipients, at most three. An own message without participants in another folder falls through
  // to its sender, and a missing sender gives an empty text.
  if (folder == "entwuerfe" || folder == "gesendet" || (t.own && !t.participants.empty())) {
    if (t.participants.empty()) return std::string(lang.text("(kein Empfänger)", "(no recipient)"));
    std::string out;
    for (std::size_t i = 0; i < t.participants.size() && i < 3; ++i) {
      if (i) out += ", ";
      out += person_text(t.participants[i]);
    }
    return out;
  }
  return t.from ? person_text(*t.from) : std::string();
}

std::optional<oe::Person> row_avatar_person(const oe::ThreadSummary& t) {
  // Goes by `own` alone, not by the folder. An own conversation without participants has no
  // person, and the avatar is then painted from an empty name and address.
  if (t.own) return t.participants.empty() ? std::nullopt : std::optional(t.participants.front());
  return t.from;
}

std::string row_subject_text(const oe::ThreadSummary& t, Lang lang) {
  if (oe::text::trim(t.subject).empty()) return std::string(lang.text("(kein Betreff)", "(no subject)"));
  return t.subject;
}

std::vector<std::optional<std::string>> row_headings(const std::vector<oe::ThreadSummary>& threads, bool headings,
                                                     Lang lang, oe::TimeMs now_ms) {
  std::vector<std::optional<std::string>> out(threads.size());
  if (!headings) return out;
  std::string_view last;
  const DayBounds bounds = day_bounds(now_ms);
  for (std::size_t i = 0; i < threads.size(); ++i) {
    // Pinned conversations share one heading whatever their date.
    const std::string_view label =
        threads[i].pinned ? lang.text("Angeheftet", "Pinned") : day_group_label(lang, threads[i].date, bounds);
    // Compared with the previous row only, so a heading repeats if its group comes back later in
    // the list. Rows labelled Pinned, Pinned, Today, Today get headings at 0 and 2.
    if (i == 0 || label != last) out[i] = std::string(label);
    last = label;
  }
  return out;
}

std::vector<bool> row_separators(const std::vector<oe::ThreadSummary>& threads,
                                 const std::vector<std::string>& selection, const std::optional<std::string>& open) {
  auto lit = [&](std::size_t i) { return contains(selection, threads[i].id) || (open && *open == threads[i].id); };
  std::vector<bool> out(threads.size());
  // A line belongs to the row above it and is dropped if that row or the next is lit, so no line
  // touches a highlighted row. With three rows and the middle one lit, only the last keeps its
  // line.
  for (std::size_t i = 0; i < threads.size(); ++i) out[i] = !lit(i) && !(i + 1 < threads.size() && lit(i + 1));
  return out;
}

// The order here is the order on screen from left to right. The group is aligned to the right
// edge, so a pin, being last, always sits outermost.
std::vector<RowMarker> row_markers(const oe::ThreadSummary& t) {
  std::vector<RowMarker> out;
  if (t.failed) out.push_back({46, palette::kDanger});
  if (t.importance == oe::Importance::High) out.push_back({33, palette::kDanger});
  if (t.invitation) out.push_back({1, palette::kAccent});
  if (t.has_attachment) out.push_back({11, palette::kMuted});
  if (t.flagged) out.push_back({8, palette::kAmber});
  if (t.pinned) out.push_back({10, palette::kAccent});
  return out;
}

std::vector<HoverButton> hover_buttons(const oe::ThreadSummary& t, Lang lang) {
  return {
      {std::string(lang.text("Archivieren", "Archive")), 5, ActionKind::Archive, false},
      {std::string(lang.text("Löschen", "Delete")), 7, ActionKind::Delete, false},
      {std::string(lang.text("Markieren", "Flag")), 8, t.flagged ? ActionKind::Unflag : ActionKind::Flag, t.flagged},
      {std::string(lang.text("Anheften", "Pin")), 10, t.pinned ? ActionKind::Unpin : ActionKind::Pin, t.pinned},
  };
}

std::vector<RowChip> row_chips(const oe::ThreadSummary& t, const std::vector<oe::Category>& defs) {
  std::vector<RowChip> out;
  const auto& names = t.categories;
  for (std::size_t k = 0; k < names.size() && k < 2; ++k) {
    // Takes at most two names from the end of the list: [A, B, C] gives C, then B. `message_row`
    // places chips from the right edge inwards, so C ends up rightmost.
    const std::string& name = names[names.size() - 1 - k];
    out.push_back({name, category_pair(defs, name)});
  }
  return out;
}

std::optional<Color> row_fill(float lit, float warm) {
  lit = std::clamp(lit, 0.f, 1.f);
  warm = std::clamp(warm, 0.f, 1.f);
  // With both at zero there is nothing to fill, which spares the caller a fully transparent
  // rectangle.
  if (lit <= 0 && warm <= 0) return std::nullopt;
  return mix(fade(palette::kHoverFill, warm), kSelectedRowFill, lit);
}

std::vector<std::string> row_drag_ids(const std::string& id, const std::vector<std::string>& selection) {
  // Dragging a selected row takes the whole selection along; dragging any other row moves that one
  // only and leaves the selection as it is.
  return contains(selection, id) ? selection : std::vector<std::string>{id};
}

std::vector<std::string> row_menu_ids(const std::string& id, const std::vector<std::string>& selection) {
  return contains(selection, id) && selection.size() > 1 ? selection : std::vector<std::string>{id};
}

// ---- [ROW] -------------------------------------------------------------------------

namespace {

// Built once per frame by `message_rows` and shared by its rows. It holds references, among them
// to locals of that function, so it must not be kept beyond the call.
struct RowContext {
  ClientState& c;
  gui::Frame& ui;
  Lang lang;
  oe::TimeMs now_ms;
  bool in_drafts;
  const std::vector<oe::Category>& defs;
  const std::optional<std::string>& open;
  RowOutputs& out;
};

void message_row(RowContext& k, const oe::ThreadSummary& t, bool separator, float width) {
  gui::Frame& ui = k.ui;
  gui::Context& ctx = ui.context();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Scopes the ImGui ids by conversation: "##row" and "##hover-0" repeat in each row and would
  // otherwise collide. `PopID` at the end matches it.
  ImGui::PushID(t.id.c_str());
  Response r = detail::add_item(ui, "##row", {width, kRowHeight}, true, true);
  const gui::Rect row = r.rect;
  const bool selected = contains(k.c.multi_selection, t.id);
  const bool highlighted = selected || (k.open && *k.open == t.id);
  // The hover buttons are items of their own on top of the row and can take the hover from it. The
  // second test looks at the rectangle instead, and still holds while a button is pressed, so the
  // buttons do not vanish under the pointer.
  const bool hovered = r.hovered || (ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                                    ImGui::IsMouseHoveringRect(iv(row.min), iv(row.max)));
  const bool unread = t.unread != 0;
  const std::string sender = row_sender_text(t, k.c.folder, k.lang);

  if (!k.in_drafts) context_menu(ui, [&] { message_menu(k.c, ui, row_menu_ids(t.id, k.c.multi_selection), true); });
  bool dragging = false;
  // Attaches to the row item submitted above, so it has to come before the hover buttons submit
  // theirs.
  if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_None)) {
    const auto ids = row_drag_ids(t.id, k.c.multi_selection);
    const std::string payload = thread_drag_payload(ids);
    // ImGui copies the payload bytes, so the local string may end with this block.
    ImGui::SetDragDropPayload(kThreadDragPayload, payload.data(), payload.size());
    // The drag preview shows the subject for a single conversation, otherwise the number being
    // dragged.
    text_label(ui, ids.size() == 1 ? row_subject_text(t, k.lang) : k.lang.count_text(ids.size(), "Unterhaltungen", "conversations"),
               semibold_font(13), palette::kInk, 280);
    ImGui::EndDragDropSource();
    dragging = true;
  }

  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Highlight and hover are tracked under separate ids, so one can rise while the other falls. A
  // highlighted row does not count as warm.
  const float lit = hover_fraction(ctx, r.id.with("lit"), highlighted);
  const float warm = hover_fraction(ctx, r.id.with("warm"), hovered && !highlighted);
  const float x = row.min.x, y = row.min.y, R = row.max.x - 20, x0 = x + 74;
  if (auto fill = row_fill(lit, warm))
    dl->AddRectFilled(ImVec2(x + 8, y + 1), ImVec2(row.max.x - 8, row.max.y - 1), col(scoped(*fill)), 9);
  // The line fades out as the hover fill comes in: at `warm` 0.25 it has three quarters of its
  // strength, at 1 it is gone.
  if (separator)
    dl->AddLine(ImVec2(x + 74, row.max.y - 0.5f), ImVec2(row.max.x - 18, row.max.y - 0.5f),
                col(scoped(fade(kRule, 1 - warm))), 1);
  if (unread) dl->AddCircleFilled(ImVec2(x + 18, y + 29), 3.5f, col(scoped(kUnreadDot)), 12);
  {
    auto person = row_avatar_person(t);
    paint_avatar(dl, ctx, x + 46, y + 29, 34, person ? person->name : "", person ? person->address : "");
  }

  // Line 1: sender, message count, time or hover buttons.
  const std::string time = k.in_drafts ? std::string(k.lang.text("Entwurf", "Draft")) : list_date_text(k.lang, t.date, k.now_ms);
  const FontId time_font = unread ? semibold_font(12) : regular_font(12);
  const Color time_colour = unread ? palette::kAccent : palette::kPlaceholder;
  auto time_g = lay_out(ctx, time, time_font, time_colour);
  const bool buttons = hovered && !k.in_drafts;
  // Four buttons at a 26 pixel pitch need 104 pixels; otherwise the time's own width plus a gap of
  // 8 is reserved. A count of two or more takes another 26. The sender is shortened to what
  // remains, so it never runs under them.
  const float time_room = buttons ? 104 : time_g->size.x + 8;
  const bool counted = t.count >= 2;
  auto sender_g = elided_galley(ctx, sender, unread ? bold_font(14) : semibold_font(14), palette::kInk,
                                R - x0 - time_room - (counted ? 26 : 0));
  paint_galley(dl, ctx, *sender_g, {x0, y + 11});
  if (counted)
    paint_text(dl, ctx, {x0 + sender_g->size.x + 2, y + 13}, gui::Align::Left, gui::VAlign::Top,
               std::to_string(t.count), regular_font(12), palette::kPlaceholder);
  bool button_clicked = false;
  if (buttons) {
    const auto list = hover_buttons(t, k.lang);
    for (std::size_t b = 0; b < list.size(); ++b) {
      // The left edges lie at R - 102, R - 76, R - 50 and R - 24; at 24 pixels wide, the last
      // button ends exactly at R.
      const float bx = R - 104 + 2 + float(b) * 26;
      ImGui::SetCursorScreenPos(ImVec2(bx, y + 7));
      Response br = detail::add_item(ui, "##hover-" + std::to_string(b), {24, 24});
      if (br.hovered) {
        dl->AddRectFilled(ImVec2(bx, y + 7), ImVec2(bx + 24, y + 31), col(scoped(palette::kPaper)), 7);
        item_tooltip(ui, list[b].tooltip);
      }
      const Color ic = list[b].active ? palette::kAmber : (br.hovered ? palette::kInk : palette::kMuted);
      paint_icon(list[b].icon, dl, {{bx + 5, y + 12}, {bx + 19, y + 26}}, scoped(ic));
      ui.access().record({gui::Role::Button, list[b].tooltip, true, br.rect, br.id});
      if (br.clicked) {
        oe::MailAction a;
        a.kind = list[b].action;
        k.out.action = RowAction{t.id, std::move(a)};
        // Remembered so that the same click is not also reported as a click on the row beneath,
        // which would select or open the conversation.
        button_clicked = true;
      }
    }
  } else {
    paint_galley(dl, ctx, *time_g, {R - time_g->size.x, y + 13});
  }

  // Line 2: subject and status markers.
  const auto markers = row_markers(t);
  for (std::size_t m = 0; m < markers.size(); ++m) {
    // Right-aligned at a 20 pixel pitch: three markers start at R - 56, R - 36 and R - 16.
    // `markers_left` below is the first of these, and the subject is shortened to end 4 pixels
    // before it.
    const float bx = R - 16 - float(markers.size() - 1 - m) * 20;
    paint_icon(markers[m].icon, dl, {{bx, y + 33}, {bx + 14, y + 47}}, scoped(markers[m].colour));
  }
  const float markers_left = markers.empty() ? R : R - 16 - float(markers.size() - 1) * 20;
  auto subject = elided_galley(ctx, row_subject_text(t, k.lang), unread ? semibold_font(13.5f) : regular_font(13.5f),
                               palette::kInk, markers_left - x0 - 4);
  paint_galley(dl, ctx, *subject, {x0, y + 32});

  // Line 3: preview and category chips.
  float chips_left = R;
  for (const RowChip& chip : row_chips(t, k.defs)) {
    // A first call without a draw list only yields the width, which is needed before the chip can
    // be placed by its right edge.
    const float w = paint_tag(nullptr, ctx, 0, 0, chip.name, chip.colours.text, chip.colours.fill);
    paint_tag(dl, ctx, chips_left - w, y + 61, chip.name, chip.colours.text, chip.colours.fill);
    chips_left -= w + 5;
  }
  // Takes back the gap after the last chip, so this is the leftmost chip's left edge. For widths
  // 40 and 30 the loop ends at R - 80, and the chip starts at R - 75.
  if (chips_left < R) chips_left += 5;
  auto preview = elided_galley(ctx, t.preview, regular_font(13), palette::kMuted, chips_left - x0 - 4);
  paint_galley(dl, ctx, *preview, {x0, y + 52});

  // The modifier keys are read in the frame of the click and stored with it, so the caller can
  // tell plain, Shift and Ctrl clicks apart later.
  if (r.clicked && !button_clicked) {
    const ImGuiIO& io = ImGui::GetIO();
    k.out.click = RowClick{t.id, gui::Modifiers::from_keys(io.KeyAlt, io.KeyCtrl, io.KeyShift)};
  }
  if (dragging)
    ui.set_cursor(gui::CursorIcon::Move);
  else if (hovered && !ImGui::IsMouseDown(ImGuiMouseButton_Left))
    ui.set_cursor(gui::CursorIcon::PointingHand);
  gui::AccessNode node{gui::Role::Button, sender + ": " + t.subject, true, row, r.id};
  node.selected = highlighted;
  ui.access().record(std::move(node));
  ImGui::PopID();
  // The hover buttons have moved the layout cursor, so it is set back to the row's lower edge. The
  // empty item makes ImGui take the moved position into account, and the next row starts where it
  // would after the placeholder of a row that is out of view.
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + kRowHeight));
  ImGui::Dummy(ImVec2(0, 0));
}

}  // namespace

// ---- [ROWS] ------------------------------------------------------------------------

void message_rows(const std::vector<oe::ThreadSummary>& threads, bool headings, Lang lang, oe::TimeMs now_ms,
                  ClientState& c, RowOutputs& out, gui::Frame& ui) {
  ui.ui();
  gui::Context& ctx = ui.context();
  // The open conversation is lit only while nothing is selected: what is
  // lit is what the shell's actions act on (ClientState::action_targets).
  const std::optional<std::string> open = c.open_conversation && c.multi_selection.empty()
                                              ? std::optional(c.open_conversation->thread_id)
                                              : std::nullopt;
  const auto heads = row_headings(threads, headings, lang, now_ms);
  const auto seps = row_separators(threads, c.multi_selection, open);
  const std::vector<oe::Category> defs = c.categories();
  // Drafts are recognised by the folder id; their rows get neither a context menu nor hover
  // buttons, and show "Draft" in place of the time.
  RowContext k{c, ui, lang, now_ms, c.folder == "entwuerfe", defs, open, out};
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.f);
  for (std::size_t i = 0; i < threads.size(); ++i) {
    if (heads[i]) {
      const ImVec2 p = ImGui::GetCursorScreenPos();
      ImGui::Dummy(ImVec2(width, kHeadingHeight));
      // A heading always takes its height, but its text is laid out only when visible.
      if (ImGui::IsItemVisible())
        paint_text(ImGui::GetWindowDrawList(), ctx, {p.x + 20, p.y + kHeadingHeight - 7}, gui::Align::Left,
                   gui::VAlign::Bottom, *heads[i], semibold_font(12), kHeading);
    }
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // Rows outside the scroll area only keep their place.
    if (!ImGui::IsRectVisible(p, ImVec2(p.x + width, p.y + kRowHeight))) {
      // Same height as a painted row, so the scroll range does not depend on which rows are in
      // view.
      ImGui::Dummy(ImVec2(width, kRowHeight));
      continue;
    }
    message_row(k, threads[i], seps[i], width);
  }
  // Older conversations are offered only while the query holds a `before` value. A click is
  // reported through `out.load_older`; nothing is loaded here.
  if (c.list_query.before) {
    ImGui::Dummy(ImVec2(1, 8));
    load_older_button(ui, c.list_loading, lang, out.load_older);
  }
  ImGui::Dummy(ImVec2(1, 14));
}

}  // namespace orbisk_ui
