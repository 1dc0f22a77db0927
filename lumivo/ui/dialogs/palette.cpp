/*
 * Runs the command palette as one function per frame: it draws the query field, searches with the
 * current text, moves the highlight, draws the result rows and then runs the chosen command. The
 * query and the highlight live in the dialog state between frames, while the results are searched
 * anew each time. The highlight is therefore an index into a list that can shrink, and it is
 * checked against the rows shown before use.
 */
#include "lumivo/ui/dialogs/palette.hpp"

#include <imgui.h>

#include <algorithm>

#include "lumivo/app/app.hpp"
#include "lumivo/edit/palette.hpp"
#include "lumivo/ui/texts.hpp"
#include "shared/gui/text_edit.hpp"

namespace lumivo_ui {
namespace {

constexpr std::string_view kQueryField = "##palette";

}  // namespace

void command_palette_dialog(DialogUi& ui, AppDialog::Palette& d) {
  lumivo_app::App& app = ui.app;
  gui::Context& ctx = ui.f.context();
  // Typing always goes into the query.
  if (!gui::text_input_has_focus(ctx, kQueryField)) gui::focus_text_input(ctx, kQueryField);
  gui::TextInputOptions o;
  o.width = ui.width;
  o.hint = std::string(tr("Was möchten Sie tun?"));
  o.label = o.hint;
  o.format = text_format(ui.c.text, 15);
  o.hint_color = ui.c.text_muted;
  o.fill = ui.c.control_bg;
  o.border = ui.c.border;
  o.border_focused = ui.c.highlight;
  o.corner_radius = 6;
  o.margin = gui::Margin{8, 8, 6, 6};
  const bool changed = gui::text_input(ui.f, kQueryField, d.query, o).changed;

  // The callback supplies the label in the user's language, so the search can match what the rows
  // display.
  const auto results = lumivo_edit::command_palette_search(d.query, [&app](std::string_view label) {
    return label == lumivo_edit::kShareLabel ? app.share_label() : std::string(tr(label));
  });
  const std::size_t shown = std::min(results.size(), kPaletteShown);
  const auto& in = ui.f.input();
  if (changed) d.highlighted = 0;
  // Stops at the last row: with nine shown, 8 stays 8. With no results, `shown - 1` would wrap
  // around to a huge number, so 0 is used.
  if (in.key_pressed(gui::Key::ArrowDown)) d.highlighted = std::min(d.highlighted + 1, shown > 0 ? shown - 1 : 0);
  if (in.key_pressed(gui::Key::ArrowUp) && d.highlighted > 0) --d.highlighted;
  dialog_gap(4);

  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::TextFormat fmt = text_format(ui.c.text, 13);
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < shown; ++i) {
    // The share entry's label is already the shared account text.
    const std::string label =
        results[i].label == app.share_label() ? results[i].label : std::string(tr(results[i].label));
    ImGui::PushID(int(i));
    const bool clicked = ImGui::InvisibleButton("##ergebnis", ImVec2(ui.width, 26));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const gui::Rect r{{a.x, a.y}, {b.x, b.y}};
    if (i == d.highlighted) dl->AddRectFilled(a, b, tint(ui.c.highlight, 0.22f).to_imgui(), 5);
    else if (hovered) dl->AddRectFilled(a, b, ui.c.hover_bg.to_imgui(), 5);
    draw_text(ui.f, {r.min.x + 10, r.center().y}, gui::Align::Left, gui::VAlign::Center, label, fmt);
    ui.f.access().record({gui::Role::Button, label, true, r, {}, i == d.highlighted});
    if (clicked) chosen = i;
  }
  // A click wins over Enter. With no results 0 < 0 is false, so Enter does nothing and the palette
  // stays open.
  if (!chosen && ui.enter && d.highlighted < shown) chosen = d.highlighted;
  if (chosen) {
    ui.emit(results[*chosen].command);
    ui.close();
  } else if (ui.escape) {
    ui.close();
  }
}

}  // namespace lumivo_ui
