/*
 * Turns the match count and the found commands into one numbered list of rows, then draws that
 * list under two headings. A row's index is its place in the whole list, headings not counted, and
 * the same number is compared with the highlight, used as the widget id and returned on a click.
 */
#include "vantrel/app/search_popup.hpp"

#include <imgui.h>

#include "vantrel/app/number_texts.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/app/ui_text.hpp"

namespace vantrel_app {

namespace {

constexpr float kRowHeight = 26;
constexpr gui::Color32 kWhite{255, 255, 255, 255};

void heading(gui::Frame& frame, const FramePalette& pal, std::string_view text, float width) {
  auto g = lay_out(frame.context(), text, ui_format(11, pal.secondary()));
  const ImVec2 p = ImGui::GetCursorScreenPos();
  draw_text(frame, *g, {p.x + 4, p.y + 2});
  ImGui::Dummy(ImVec2(width, g->size.y + 6));
}

}  // namespace

std::vector<PopupRow> popup_rows(std::size_t matches, std::span<const CommandEntry* const> results) {
  std::vector<PopupRow> rows;
  if (matches > 0) rows.push_back({0, count_label(matches, "matches"), std::string("\u21A9")});
  // Commands are numbered after the document row: with 3 matches and two commands the indexes are
  // 0, 1 and 2, without matches the commands get 0 and 1.
  const std::size_t offset = document_row_offset(matches);
  for (std::size_t i = 0; i < results.size(); ++i)
    rows.push_back({offset + i, std::string(tr(results[i]->name)), command_shortcut(results[i]->id)});
  return rows;
}

bool popup_row(gui::Frame& frame, std::size_t highlight, const FramePalette& pal, std::size_t index,
               std::string_view label, const std::optional<std::string>& right) {
  const float width = std::max(1.f, ImGui::GetContentRegionAvail().x);
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const gui::Rect r{{p.x, p.y}, {p.x + width, p.y + kRowHeight}};
  // Every row's button is called "row", so the index on the id stack is what keeps their ImGui ids
  // apart.
  ImGui::PushID(int(index));
  const bool clicked = ImGui::InvisibleButton("row", ImVec2(width, kRowHeight));
  ImGui::PopID();
  frame.access().record(gui::Role::MenuItem, std::string(label), true, r);
  // The hover test refers to the last submitted item, so no other item may come between the button
  // and this line.
  const bool lit = ImGui::IsItemHovered() || index == highlight;
  if (lit) ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y),
                                                     pal.accent().to_imgui(), 5);
  draw_text_centred(frame, label, ui_format(13, lit ? kWhite : pal.text()), r.min.x + 8, r.center().y);
  if (right) {
    auto g = lay_out(frame.context(), *right, ui_format(12, lit ? kWhite : pal.secondary()));
    draw_text(frame, *g, {r.max.x - 8 - g->size.x, r.center().y - g->size.y / 2});
  }
  return clicked;
}

std::optional<std::size_t> search_popup(gui::Frame& frame, const FramePalette& pal, const SearchPopupInput& in) {
  const float width = in.box_width - 12;
  std::optional<std::size_t> chosen;
  const std::vector<PopupRow> rows = popup_rows(in.matches, in.results);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  ImGui::BeginGroup();
  // An empty item of full width keeps the group that wide even when there are no rows.
  ImGui::Dummy(ImVec2(width, 0));
  // Both sections share this position: the document row moves it to 1, so the commands start at
  // `rows[1]`, or at `rows[0]` without matches.
  std::size_t r = 0;
  if (in.matches > 0) {
    heading(frame, pal, tr("In the document"), width);
    if (popup_row(frame, in.highlight, pal, rows[r].index, rows[r].label, rows[r].right)) chosen = rows[r].index;
    ++r;
  }
  if (!in.results.empty()) {
    heading(frame, pal, tr("Commands"), width);
    for (; r < rows.size(); ++r)
      if (popup_row(frame, in.highlight, pal, rows[r].index, rows[r].label, rows[r].right)) chosen = rows[r].index;
  }
  ImGui::EndGroup();
  ImGui::PopStyleVar();
  return chosen;
}

}  // namespace vantrel_app
