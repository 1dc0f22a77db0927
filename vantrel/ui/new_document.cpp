/*
 * Draws the start page and reports in one variant what was picked in this frame. One ImGui group
 * holds the title, the template tiles, the recent documents and two buttons, from top to bottom.
 * Tiles and recent rows reserve an invisible button, paint over it and record an access node. Each
 * later pick overwrites `choice`, so drawing order is also precedence, with Escape at the end.
 */
#include "vantrel/ui/new_document.hpp"

#include <cstdlib>

#include <imgui.h>

#include "shared/gui/painter.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

namespace {

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

constexpr ImU32 kLight = IM_COL32(0xC8, 0xC8, 0xC8, 255), kMid = IM_COL32(0x78, 0x78, 0x78, 255),
                kLabel = IM_COL32(0x8C, 0x8C, 0x8C, 255), kBlue = IM_COL32(0x1F, 0x3A, 0x5F, 255);

// Small filled rectangles placed from the page's top-left corner.
void bar(ImDrawList* dl, gui::Vec2 o, float x, float y, float w, float h, ImU32 c) {
  dl->AddRectFilled(ImVec2(o.x + x, o.y + y), ImVec2(o.x + x + w, o.y + y + h), c, 1);
}

// The index follows kTemplateNames. Positions are fixed points on the 150 by 200 page that
// new_document_panel passes in, so a tile of another size would need new numbers.
void template_miniature(ImDrawList* dl, gui::Rect page, std::uint64_t index) {
  const gui::Vec2 o = page.min;
  // The left margin; full text lines are 118 wide, which leaves the same 16 on the right (150 - 2
  // * 16).
  const float l = 16;
  switch (index) {
    case 1:  // letter: sender, address block, date, paragraphs
      bar(dl, o, l, 22, 70, 2.5f, kMid);
      for (int i = 0; i < 4; ++i) bar(dl, o, l, 34 + 7 * i, i == 0 ? 52 : 44 - 4 * i, 3, kLight);
      bar(dl, o, 104, 72, 30, 3, kLight);
      bar(dl, o, l, 88, 60, 3, kMid);
      for (int i = 0; i < 9; ++i) bar(dl, o, l, 100 + 7 * i + (i > 4 ? 5 : 0), i == 4 || i == 8 ? 70 : 118, 3, kLight);
      break;
    case 2:  // report: title bar, text, headings, list
      bar(dl, o, l, 22, 90, 8, kBlue);
      for (int i = 0; i < 3; ++i) bar(dl, o, l, 40 + 7 * i, i == 2 ? 80 : 118, 3, kLight);
      bar(dl, o, l, 68, 56, 5, kBlue);
      for (int i = 0; i < 3; ++i) {
        // The dot's centre at 82 matches the middle of its text bar, which starts at 80.5 and is 3
        // high.
        dl->AddCircleFilled(ImVec2(o.x + l + 2, o.y + 82 + 7 * i), 1.6f, kMid);
        bar(dl, o, l + 8, 80.5f + 7 * i, 70 - 8 * i, 3, kLight);
      }
      bar(dl, o, l, 110, 50, 5, kBlue);
      for (int i = 0; i < 5; ++i) bar(dl, o, l, 122 + 7 * i, i == 4 ? 60 : 118, 3, kLight);
      break;
    case 3:  // minutes: title bar, label/value table, headings, items
      bar(dl, o, l, 22, 80, 8, kBlue);
      for (int i = 0; i < 4; ++i) {
        bar(dl, o, l, 40 + 7 * i, 24, 3, kLabel);
        bar(dl, o, l + 32, 40 + 7 * i, 60 - 6 * i, 3, kLight);
      }
      for (int h = 0; h < 2; ++h) {
        // The two headings sit at 76 and 122, each with three item lines below.
        const float y = 76 + 46 * float(h);
        bar(dl, o, l, y, 46, 5, kBlue);
        for (int i = 0; i < 3; ++i) {
          bar(dl, o, l, y + 12 + 7 * i, 3, 3, kMid);
          bar(dl, o, l + 7, y + 12 + 7 * i, 96 - 10 * i, 3, kLight);
        }
      }
      break;
    default: break;  // blank: an empty page
  }
}

}  // namespace

std::string folder_text(const std::filesystem::path& path, std::optional<std::string_view> home) {
  std::string folder = platform::valid_utf8(path.parent_path().string());
  if (!home || home->empty()) return folder;
  // Trailing slashes go first, so "/home/a/" compares like "/home/a"; the loop stops at one
  // character to keep a lone "/".
  std::string h(*home);
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  if (h == "/") return folder;
  if (folder == h) return "~";
  // The character after the prefix must be a slash. With home "/home/a", "/home/a/Docs" gives
  // "~/Docs", while "/home/ab" has a "b" there and stays whole.
  if (folder.size() > h.size() && folder.starts_with(h) && folder[h.size()] == '/') return "~" + folder.substr(h.size());
  return folder;
}

NewDocumentChoice new_document_panel(gui::Frame& frame, gui::Rect area, const ChromePalette& pal,
                                     std::span<const std::filesystem::path> recent) {
  frame.ui();
  gui::Context& ctx = frame.context();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(iv(area.min), iv(area.max), pal.page_area().to_imgui());
  const gui::Rect inner{{area.min.x + 40, area.min.y + 40}, {area.max.x - 40, area.max.y - 40}};
  ImGui::SetCursorScreenPos(iv(inner.min));
  NewDocumentChoice choice;

  // The group holds the left edge, so every new line starts at the 40-point margin and not at the
  // window's edge.
  ImGui::BeginGroup();
  // The 22 points part the tiles through SameLine; the zero leaves vertical gaps to the Dummy
  // items until the pop after the tiles.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(22, 0));
  text_item(frame, tr("New Document"), ui_format(22, pal.text(), true));
  ImGui::Dummy(ImVec2(1, 20));

  // The template tiles.
  for (std::uint64_t i = 0; i < std::size(kTemplateNames); ++i) {
    if (i > 0) ImGui::SameLine();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // Every tile uses the label "##tile", so the index has to tell them apart. The recent rows
    // count from 100.
    ImGui::PushID(int(i));
    const bool clicked = ImGui::InvisibleButton("##tile", ImVec2(150, 230));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    // The page takes the upper 200 points of the clickable 230, and the name is centred in the
    // strip below, at 218.
    const gui::Rect page = gui::Rect::from_min_size({p.x, p.y}, {150, 200});
    gui::draw_box_shadow(dl, page, 3, {0, 2}, hovered ? 14.f : 8.f, 0, {0, 0, 0, 45});
    dl->AddRectFilled(iv(page.min), iv(page.max), IM_COL32(255, 255, 255, 255), 3);
    if (hovered) dl->AddRect(iv(page.min), iv(page.max), pal.accent().to_imgui(), 3, 0, 2);
    template_miniature(dl, page, i);
    auto name = lay_out(ctx, tr(kTemplateNames[i]), ui_format(12.5f, pal.text()));
    draw_text(frame, *name, {p.x + 75 - name->size.x / 2, p.y + 230 - 12 - name->size.y / 2});
    // The node shows the translated name but takes its id from the English key, so the id stays
    // the same in every language.
    gui::AccessNode n{gui::Role::Button, std::string(tr(kTemplateNames[i])), true,
                      gui::Rect::from_min_size({p.x, p.y}, {150, 230}), gui::Id::from_text(kTemplateNames[i])};
    n.selected = hovered;
    frame.access().record(std::move(n));
    if (clicked) choice = ChooseTemplate{i};
  }
  ImGui::PopStyleVar();

  // The recent documents.
  ImGui::Dummy(ImVec2(1, 20));
  text_item(frame, tr("Recent"), ui_format(13, pal.text(), true));
  ImGui::Dummy(ImVec2(1, 6));
  if (recent.empty()) text_item(frame, tr("No Recent Documents"), ui_format(13, pal.secondary()));
  const char* home_env = std::getenv("HOME");
  // Without HOME the optional stays empty and folder_text shows full paths.
  const std::optional<std::string_view> home = home_env ? std::optional<std::string_view>(home_env) : std::nullopt;
  for (std::size_t i = 0; i < recent.size(); ++i) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::PushID(int(100 + i));
    const bool clicked = ImGui::InvisibleButton("##recent", ImVec2(300, 40));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    // Painted before the two text lines, which would otherwise lie under the fill.
    if (hovered) dl->AddRectFilled(p, ImVec2(p.x + 300, p.y + 40), pal.hover().to_imgui(), 6);
    const std::string name = platform::valid_utf8(recent[i].filename().string());
    draw_text(frame, *lay_out(ctx, name, ui_format(13, pal.text())), {p.x + 10, p.y + 7});
    draw_text(frame, *lay_out(ctx, folder_text(recent[i], home), ui_format(11, pal.secondary())), {p.x + 10, p.y + 24});
    frame.access().record(gui::Role::Button, name, true, gui::Rect::from_min_size({p.x, p.y}, {300, 40}));
    // Hands back the path as given, not the text converted by valid_utf8 for display, so the name
    // on disk is kept exactly.
    if (clicked) choice = ChooseRecent{recent[i]};
  }

  // Open… and Cancel; Escape, read last, wins.
  ImGui::Dummy(ImVec2(1, 24));
  if (dialog_button(frame, pal, tr("Open…"), false).clicked) choice = ChooseOpen{};
  ImGui::SameLine(0, 8);
  if (dialog_button(frame, pal, tr("Cancel"), false).clicked) choice = ChooseCancel{};
  ImGui::EndGroup();
  if (frame.input().key_pressed(gui::Key::Escape)) choice = ChooseCancel{};
  return choice;
}

}  // namespace vantrel_ui
