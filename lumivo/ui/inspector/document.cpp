// The Document tab: design, slide size, title and author, and the current
// slide's comments with their replies.

#include <imgui.h>

#include <cmath>

#include "lumivo/canvas/icons.hpp"
#include "lumivo/canvas/paint.hpp"
#include "lumivo/edit/checks.hpp"
#include "lumivo/edit/command.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/ui/inspector/pages.hpp"
#include "lumivo/ui/inspector/panel.hpp"
#include "lumivo/ui/menus/menus.hpp"
#include "lumivo/ui/pickers/galleries.hpp"
#include "lumivo/ui/ribbon/tabs.hpp"
#include "lumivo/ui/texts.hpp"

namespace lumivo_ui::inspector {

namespace {

namespace code = lumivo_edit::code;
namespace lm = lumivo_model;
using lumivo_edit::Command;
using lumivo_edit::UndoKey;

// Both differences must stay under half a point, so 719.6 counts as 720 but 719.5 does not. Width
// and height are compared in order, so a preset turned on its side is no match.
bool matches(const SlideSizePreset& p, float w, float h) {
  return std::fabs(p.size.width - w) < 0.5f && std::fabs(p.size.height - h) < 0.5f;
}

void design_grid(Ctx& x) {
  // Two 112-pt tiles a row; narrower only when a scroll bar takes room.
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // The width is halved after taking off the gap and rounded down, so two tiles never overflow the
  // row. With 226 points free and a gap of 6 this gives 110, below the full 112.
  const float w = std::min(lumivo_ui::kDesignTileWidth, std::floor((ImGui::GetContentRegionAvail().x - spacing) / 2));
  lumivo_ui::design_grid(x.app, x.f, x.c, x.app.pending, w);
}

// The face text and the ticked entry both rest on matches(), so they agree on which preset is
// current. A pick only queues a command, and the deck keeps its size while this is drawn.
void size_combo(Ctx& x) {
  auto& app = x.app;
  const float w = app.doc.deck.width, h = app.doc.deck.height;
  const std::string shown = slide_size_text(w, h);
  const WidgetResponse face = combo_face(x.f, x.c, "size", shown, ImGui::GetContentRegionAvail().x);
  if (!begin_dropdown("size", face.rect)) return;
  for (const auto& p : slide_size_presets())
    if (menu_entry(x.f, x.c, p.label, matches(p, w, h), face.rect.width()).clicked) {
      app.pending.push_back(Command::size(code::kSlideSize, p.size));
      // Closing does not leave the loop. The remaining entries are still drawn and end_dropdown()
      // still pairs with the begin_dropdown() that returned true.
      close_dropdown();
    }
  end_dropdown();
}

// `field` points to the member of Props to edit, so one function serves title and author. The
// label is also part of the widget's id, so two rows need different labels.
void property_row(Ctx& x, std::string_view label, std::string lm::Props::*field,
                  std::int64_t key) {
  caption(x, label);
  std::string text = x.app.doc.deck.props.*field;
  if (text_field(x, std::string("prop") + std::string(label), text, 1, "", label)) {
    // The snapshot comes before the write, or undo would bring back the text just typed. Each
    // caller passes its own key, which keeps title edits and author edits apart.
    lumivo_edit::push_undo_snapshot_keyed(x.app, UndoKey(key));
    x.app.doc.deck.props.*field = std::move(text);
  }
}

// The action row of comment `comment` of slide `slide`: the cross deletes
// it, the button marks it done or opens it again. Each click starts a step
// of its own (no coalescing with what came before), so marking done and
// deleting are two undo steps.
void comment_actions(Ctx& x, std::size_t slide, std::size_t comment) {
  auto& deck = x.app.doc.deck;
  // Both indices are checked against the deck as it is now, because the caller counts over a copy
  // of the comments.
  if (slide >= deck.slides.size() || comment >= deck.slides[slide].comments.size()) return;
  const bool done = deck.slides[slide].comments[comment].done;
  const bool deleted = icon_button(x.f, x.c, lumivo_canvas::paint_cross_icon, false, "Kommentar löschen").clicked;
  if (deleted) {
    lumivo_edit::push_undo_snapshot_plain(x.app);
    auto& comments = deck.slides[slide].comments;
    comments.erase(comments.begin() + std::ptrdiff_t(comment));
  }
  ImGui::SameLine(0, 4);
  // The button is still drawn in the frame of a deletion, but `!deleted` keeps its click from
  // being used. After the erase, `comment` names the following comment or lies past the end.
  if (button(x, done ? "Wieder öffnen" : "Erledigt") && !deleted) {
    lumivo_edit::push_undo_snapshot_plain(x.app);
    auto& c = deck.slides[slide].comments[comment];
    c.done = !c.done;
  }
}

// `comment` is document_tab's copy and serves for drawing only. Changes go to the deck's own
// comment, found anew through live() each time, so no pointer is held across a snapshot or an
// erase.
void comment_card(Ctx& x, const lm::Comment& comment, std::size_t i, const std::string& reply_author) {
  auto& app = x.app;
  const auto live = [&]() -> lm::Comment* {
    auto& comments = lumivo_edit::current_slide(app).comments;
    // Null once the index is past the end, as when the last card has just deleted its comment.
    // Every write below checks for this.
    return i < comments.size() ? &comments[i] : nullptr;
  };
  // All cards use the same widget names, such as "commenttext", so the card's index has to be on
  // the id stack. The replies push their own index on top of it.
  ImGui::PushID(int(i));
  // The card's plate goes under its content once the content's height is
  // known.
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->ChannelsSplit(2);
  // Content is drawn into channel 1 and the plate later into channel 0, and merging puts channel 0
  // underneath. A return between the split and the merge would leave the draw list split.
  dl->ChannelsSetCurrent(1);
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float full = ImGui::GetContentRegionAvail().x;
  ImGui::SetCursorScreenPos(ImVec2(top.x + 6, top.y + 6));
  ImGui::PushStyleVar(ImGuiStyleVar_Alpha, comment.done ? 0.55f : 1.0f);
  ImGui::PushItemWidth(full - 12);
  ImGui::BeginGroup();
  text_label(x.f, comment.author, text_format(x.c.text, 12));
  ImGui::SameLine(0, 6);
  text_label(x.f, comment_day(comment.date), text_format(x.c.text_muted, 11));
  ImGui::SameLine(0, 6);
  // This measures the same label that comment_actions() puts on its button, so the two choices of
  // text must stay alike.
  const float done_w = ImGui::CalcTextSize(std::string(tr(comment.done ? "Wieder öffnen" : "Erledigt")).c_str()).x + 12;
  // Pushes the action row to the right edge, with 34 points for the cross and the gap. With `full`
  // 240 and `done_w` 60 the row starts at 140 and ends at 234, 6 short of the edge. The max()
  // keeps it behind the author and day when those are long.
  ImGui::SetCursorScreenPos(
      ImVec2(std::max(ImGui::GetCursorScreenPos().x, top.x + full - 6 - done_w - 34), ImGui::GetCursorScreenPos().y));
  comment_actions(x, lumivo_edit::current_slide_index(app), i);
  std::string text = comment.text;
  if (text_field(x, "commenttext", text, 4, "Kommentar schreiben", "Kommentar", full - 12)) {
    lumivo_edit::push_undo_snapshot_keyed(app, UndoKey(std::int64_t{-8}));
    if (lm::Comment* c = live()) c->text = std::move(text);
  }
  for (std::size_t r = 0; r < comment.replies.size(); ++r) {
    ImGui::PushID(int(r));
    ImGui::Dummy(ImVec2(10, 1));
    ImGui::SameLine(0, 0);
    text_label(x.f, comment.replies[r].author, text_format(x.c.text, 11.5f));
    ImGui::SameLine(0, 6);
    std::string reply = comment.replies[r].text;
    if (text_field(x, "reply", reply, 1, "", "Antwort")) {
      lumivo_edit::push_undo_snapshot_keyed(app, UndoKey(std::int64_t{-9}));
      // The reply index is checked again too, since the loop runs over the copy's replies and not
      // the deck's.
      if (lm::Comment* c = live(); c && r < c->replies.size()) c->replies[r].text = std::move(reply);
    }
    ImGui::PopID();
  }
  if (button(x, "Antworten")) {
    lumivo_edit::push_undo_snapshot_plain(app);
    // The reply starts with an empty text and is typed into its own field. That field appears in
    // the next frame, because the loop above has already run over the copy.
    if (lm::Comment* c = live()) c->replies.push_back({reply_author, "", lumivo_edit::utc_timestamp_now()});
  }
  ImGui::EndGroup();
  ImGui::PopItemWidth();
  ImGui::PopStyleVar();
  // Right after EndGroup() the last item is the whole group, so its lower edge is the height of
  // the content. An item drawn in between would give a wrong plate.
  const float bottom = ImGui::GetItemRectMax().y + 6;
  dl->ChannelsSetCurrent(0);
  dl->AddRectFilled(top, ImVec2(top.x + full, bottom), x.c.control_bg.to_imgui(), 8);
  dl->ChannelsMerge();
  ImGui::SetCursorScreenPos(ImVec2(top.x, bottom));
  // Moving the cursor alone does not extend the window's content. The empty item makes the layout
  // count the card's lower padding.
  ImGui::Dummy(ImVec2(full, 0));
  ImGui::PopID();
}

}  // namespace

// The first preset that fits wins, under its translated label. Otherwise both sides are rounded to
// whole points, so 800.4 by 600.6 reads "800 x 601 pt".
std::string slide_size_text(float width, float height) {
  for (const auto& p : slide_size_presets())
    if (matches(p, width, height)) return std::string(tr(p.label));
  return std::to_string(std::lround(width)) + " x " + std::to_string(std::lround(height)) + " pt";
}

std::string comment_day(std::string_view date) {
  // A shorter text has no full day part, and substr() would return it as if it had one. With
  // exactly ten bytes the next check is skipped, as there is no eleventh byte to look at.
  if (date.size() < 10) return {};
  // The tenth byte must end a character: the next one is no continuation.
  if (date.size() > 10 && (static_cast<unsigned char>(date[10]) & 0xC0) == 0x80) return {};
  return std::string(date.substr(0, 10));
}

void document_tab(Ctx& x) {
  auto& app = x.app;
  text_label(x.f, tr("Design"), text_format(x.c.text, 14, true));
  design_grid(x);
  section_heading(x.f, x.c, "Foliengröße");
  size_combo(x);
  section_heading(x.f, x.c, "Präsentation");
  property_row(x, "Titel", &lm::Props::title, -6);
  property_row(x, "Autor", &lm::Props::author, -7);
  // A copy on purpose: a card may erase from the deck's vector while this loop runs, which would
  // leave references into it dangling. current_slide() needs a slide to exist, which
  // inspector_panel() checks before drawing.
  const std::vector<lm::Comment> comments = lumivo_edit::current_slide(app).comments;
  if (comments.empty()) return;
  section_heading(x.f, x.c, "Kommentare auf dieser Folie");
  const std::string author = app.prefs.author.empty() ? std::string(tr("Ich")) : app.prefs.author;
  for (std::size_t i = 0; i < comments.size(); ++i) comment_card(x, comments[i], i, author);
}

}  // namespace lumivo_ui::inspector
