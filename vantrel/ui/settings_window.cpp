/*
 * Draws the Settings window and its content: settings_window opens a native viewport and calls
 * settings_body inside it, which draws two tabs and then the rows of the page they select.
 * Controls write straight into the caller's record through the references in SettingsFields; page
 * and open belong to the caller too, so nothing is kept here between frames. The choice boxes
 * return a row index that is turned back into a stored value, so the lists of rows and of values
 * have to keep the same order.
 */
#include "vantrel/ui/settings_window.hpp"

#include <cmath>

#include <imgui.h>

#include "shared/gui/panels.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "vantrel/ui/choice_lists.hpp"
#include "vantrel/ui/controls.hpp"
#include "vantrel/ui/icons.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

namespace {

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// Row i of language_rows stores entry i here, so the order has to follow that list: Like the
// System, Deutsch, English, Türkçe, Polski. Picking row 1 stores "de".
constexpr std::string_view kLanguageValues[] = {"system", "de", "en", "tr", "pl"};

// The label is an untranslated key: tr gives the text shown, while the recorded id is made from
// the key and stays the same in all interface languages. A click writes `mine` into `page` after
// the tile is drawn, so its highlight follows in the next frame.
void tab_tile(gui::Frame& frame, const ChromePalette& pal, gui::Rect r, std::string_view label, bool selected,
              bool general, std::uint8_t& page, std::uint8_t mine) {
  ImGui::SetCursorScreenPos(iv(r.min));
  // Both tiles use the same button name, and ImGui derives ids from names; the pushed page number
  // keeps them apart.
  ImGui::PushID(mine);
  const bool clicked = ImGui::InvisibleButton("##settings-tab", ImVec2(r.width(), r.height()));
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (selected) dl->AddRectFilled(iv(r.min), iv(r.max), pal.selected().to_imgui(), 7);
  else if (hovered) dl->AddRectFilled(iv(r.min), iv(r.max), pal.hover().to_imgui(), 7);
  const gui::Color32 c = selected ? pal.accent() : pal.text();
  const gui::Rect icon = gui::Rect::from_min_size({r.center().x - 10, r.min.y + 18 - 10}, {20, 20});
  if (general) icon_navigation(icon_canvas(frame), icon, c);
  else icon_format_painter(icon_canvas(frame), icon, c);
  auto g = lay_out(frame.context(), tr(label), ui_format(11.5f, c));
  draw_text(frame, *g, {r.center().x - g->size.x / 2, r.max.y - 11 - g->size.y / 2});
  gui::AccessNode n{gui::Role::Tab, std::string(tr(label)), true, r, gui::Id::from_text(label)};
  n.selected = selected;
  frame.access().record(std::move(n));
  if (clicked) page = mine;
}

// One line of the form. start draws the label and puts the cursor 154 right of the line's left
// edge, where the control drawn next lands; end returns to that edge and adds the space below.
// start has to come first, since end reads the `left` it stored.
struct Row {
  float left;
  void start(gui::Frame& frame, const ChromePalette& pal, std::string_view label) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    left = p.x;
    if (!label.empty()) {
      ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + 3));
      text_item(frame, tr(label), ui_format(13, pal.text()));
    }
    ImGui::SetCursorScreenPos(ImVec2(p.x + 140 + 14, p.y));
  }
  void end() {
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
    gap(12);
  }
};

}  // namespace

std::string language_choice_label(std::string_view value) {
  const auto l = talvo_konto_ui::parse_language_tag(value);
  if (!l) return std::string(tr("Like the System"));
  switch (*l) {
    case Language::English: return "English";
    case Language::German: return "Deutsch";
    case Language::Turkish: return "Türkçe";
    case Language::Polish: return "Polski";
  }
  return std::string(tr("Like the System"));
}

std::string appearance_choice_label(std::string_view value) {
  if (value == "dark") return std::string(tr("Dark"));
  if (value == "light") return std::string(tr("Light"));
  if (value == "white") return std::string(tr("White"));
  return std::string(tr("Like the System"));
}

void settings_body(gui::Frame& frame, const ChromePalette& pal, std::uint8_t& page, const SettingsFields& f,
                   const vantrel_layout::FontSet& fonts) {
  frame.ui();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  gap(8);
  auto heading = lay_out(frame.context(), tr("Settings"), ui_format(13, pal.text(), true));
  ImGui::SetCursorScreenPos(ImVec2(origin.x + width / 2 - heading->size.x / 2, ImGui::GetCursorScreenPos().y));
  text_item(frame, tr("Settings"), ui_format(13, pal.text(), true));
  gap(8);
  // Centres the two tiles, 2 x 86 = 172 wide, on a grid of 1/32: a width of 500 gives (500 - 172)
  // / 2 = 164.
  const float indent = std::round((width - 172) * 0.5f * 32) / 32;
  const float y = ImGui::GetCursorScreenPos().y;
  tab_tile(frame, pal, gui::Rect::from_min_size({origin.x + indent, y}, {86, 52}), "General", page == 0, true, page, 0);
  tab_tile(frame, pal, gui::Rect::from_min_size({origin.x + indent + 86, y}, {86, 52}), "Editing", page == 1, false,
           page, 1);
  ImGui::SetCursorScreenPos(ImVec2(origin.x, y + 52));
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(origin.x, y + 52), ImVec2(origin.x + width, y + 53),
                                            pal.border().to_imgui());
  gap(1);
  gap(18);
  ImGui::Indent(24);
  Row r;
  // The tiles above may just have changed `page`, so a click shows the new rows in this same
  // frame. A value other than 0 shows Editing.
  if (page == 0) {
    r.start(frame, pal, "Name");
    text_field(frame, pal, "prefs-name", f.author, 220);
    r.end();
    r.start(frame, pal, "Language");
    if (auto i = choice_box(frame, "lang", 220, language_choice_label(f.language), language_rows(f.language)))
      f.language = std::string(kLanguageValues[*i]);
    r.end();
    r.start(frame, pal, "Appearance");
    if (auto i = choice_box(frame, "look", 220, appearance_choice_label(f.appearance), appearance_rows(f.appearance)))
      f.appearance = std::string(appearance_value(*i));
    r.end();
    r.start(frame, pal, "On Start");
    check_box(frame, tr("Show the document gallery"), f.gallery);
    r.end();
  } else {
    r.start(frame, pal, "Default Font");
    // The index counts the rows of family_rows, so listed_families has to give the same families
    // in the same order for this font set.
    if (auto i = choice_box(frame, "pfont", 160, f.font, family_rows(fonts, f.font, false)))
      f.font = std::string(listed_families(fonts)[*i]);
    ImGui::SameLine(0, 8);
    number_field(frame, "prefs-size", f.size, 6, 72, 0.5f, "%g pt", 80);
    r.end();
    r.start(frame, pal, "Typing");
    check_box(frame, tr("Smart quotes"), f.smart_quotes);
    r.end();
    r.start(frame, pal, "");
    check_box(frame, tr("Start lists with * and 1."), f.autoformat);
    r.end();
    r.start(frame, pal, "");
    check_box(frame, tr("Check spelling as you type"), f.spell);
    r.end();
  }
  ImGui::Unindent(24);
  ImGui::PopStyleVar();
}

void settings_window(gui::Frame& frame, bool& open, std::uint8_t& page, const SettingsFields& fields,
                     const vantrel_layout::FontSet& fonts, bool dark, bool white) {
  if (!open) return;
  gui::Context& ctx = frame.context();
  const ChromePalette pal = chrome_palette(dark, white);
  gui::ViewportBuilder b;
  b.title = std::string(tr("Settings"));
  b.inner_size = kSettingsSize;
  b.min_inner_size = kSettingsSize;
  b.resizable = false;
  // Mixing in the parent's viewport id gives each document window a Settings window of its own.
  const gui::Id id = gui::Id::from_text("prefs").with(frame.viewport_id().value);
  // The callback holds `pal` and the parameters by reference and so relies on running before this
  // function returns. Clearing `open` does not cut the frame short: the content is drawn once
  // more, and the next call returns at the top.
  ctx.show_viewport_immediate(id, b, [&](gui::Frame& f) {
    if (f.info().close_requested || f.input().key_pressed(gui::Key::Escape)) open = false;
    f.send(gui::cmd::Title{std::string(tr("Settings"))});
    f.ui();
    apply_chrome_style(pal);
    gui::CentralPanel().fill(pal.panel()).inner_margin({}).show(f, [&](const gui::Rect&) {
      settings_body(f, pal, page, fields, fonts);
    });
  });
}

}  // namespace vantrel_ui
