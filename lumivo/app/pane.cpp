// The selection pane and the status bar.

#include "lumivo/app/pane.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "lumivo/app/app.hpp"
#include "lumivo/canvas/icons.hpp"
#include "lumivo/edit/undo.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;

gui::TextFormat ui_text(gui::Color32 color, float size, bool bold = false) {
  gui::TextFormat f;
  f.family = std::string(gui::FontDefinitions::kProportional);
  f.size = size;
  f.color = color;
  f.bold = bold;
  return f;
}

lumivo_model::Slide* pane_slide(lumivo_edit::EditState& s) {
  if (s.doc.deck.slides.empty()) return nullptr;
  return &s.doc.deck.slides[std::min(s.current_slide, s.doc.deck.slides.size() - 1)];
}

std::string trimmed(std::string_view t) {
  const auto first = t.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = t.find_last_not_of(" \t\r\n");
  return std::string(t.substr(first, last - first + 1));
}

const char* kRenameField = "##umbenennen";

}  // namespace

std::vector<PaneEntry> pane_entries(const lumivo_edit::EditState& s) {
  std::vector<PaneEntry> out;
  if (s.doc.deck.slides.empty()) return out;
  const auto& slide = s.doc.deck.slides[std::min(s.current_slide, s.doc.deck.slides.size() - 1)];
  for (auto it = slide.shapes.rbegin(); it != slide.shapes.rend(); ++it) out.push_back({it->name, it->id, it->hidden});
  return out;
}

void show_all_shapes(lumivo_edit::EditState& s) {
  auto* slide = pane_slide(s);
  if (!slide) return;
  lumivo_edit::push_undo_snapshot_plain(s);
  for (auto& shape : slide->shapes) shape.hidden = false;
}

void hide_all_shapes(lumivo_edit::EditState& s) {
  auto* slide = pane_slide(s);
  if (!slide) return;
  lumivo_edit::push_undo_snapshot_plain(s);
  for (auto& shape : slide->shapes) shape.hidden = true;
  s.selection.clear();
  lumivo_edit::end_text_edit(s);
}

void toggle_shape_visibility(lumivo_edit::EditState& s, std::uint64_t id) {
  auto* slide = pane_slide(s);
  if (!slide) return;
  lumivo_edit::push_undo_snapshot_plain(s);
  if (auto* shape = slide->shape_by_id_mut(id)) shape->hidden = !shape->hidden;
  std::erase(s.selection, id);
  if (s.text_edit && s.text_edit->shape_id == id) lumivo_edit::end_text_edit(s);
}

void finish_pane_rename(App& app, bool escape) {
  if (!app.pane_rename) return;
  const auto [id, text] = std::move(*app.pane_rename);
  app.pane_rename.reset();
  const std::string name = trimmed(text);
  if (escape || name.empty()) return;
  app.rename_shape(std::min(app.current_slide, app.doc.deck.slides.size() - 1), id, name);
}

namespace {

void pane_row(App& app, gui::Frame& f, const PaneEntry& e, float width) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const UiPalette& p = app.palette;
  const gui::Color32 muted = p.colors[5];
  ImGui::PushID(int(e.id & 0x7fffffff));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const gui::Rect eye = gui::Rect::from_min_size({at.x, at.y + 1}, {18, 18});
  const bool eye_clicked = ImGui::InvisibleButton("##auge", ImVec2(18, 18));
  const char* hint = e.hidden ? "Einblenden" : "Ausblenden";
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(translate(hint)).c_str());
  lumivo_canvas::paint_visibility_icon(dl, eye, e.hidden ? muted : p.secondary());
  if (e.hidden)
    dl->AddLine(ImVec2(eye.min.x + 3, eye.max.y - 3), ImVec2(eye.max.x - 3, eye.min.y + 3), muted.to_imgui(), 1.4f);
  f.access().record(gui::Role::Button, std::string(translate(hint)) + " " + translate_numbered(e.name), true, eye);
  ImGui::SameLine(0, 6);

  const bool renaming = app.pane_rename && app.pane_rename->first == e.id;
  if (renaming) {
    gui::TextInputOptions o;
    o.width = width - 24;
    o.format = ui_text(p.text(), 12.5f);
    o.fill = p.field();
    o.border = p.outline();
    o.border_focused = p.accent();
    o.label = "Name";
    // Escape this frame keeps the old name; read before the field takes it.
    const bool escape = f.input().key_pressed(gui::Key::Escape);
    const bool submit = f.input().key_pressed(gui::Key::Enter);
    const auto r = gui::text_input(f, kRenameField, app.pane_rename->second, o);
    if (escape || submit || r.lost_focus) {
      gui::focus_text_input(f.context(), std::nullopt);
      finish_pane_rename(app, escape);
    }
  } else {
    const bool selected = std::ranges::find(app.selection, e.id) != app.selection.end();
    const std::string label = translate_numbered(e.name);
    ImGui::PushStyleColor(ImGuiCol_Text, (e.hidden ? muted : p.text()).to_imgui());
    const bool clicked = ImGui::Selectable(("##name" + std::to_string(e.id)).c_str(), selected,
                                           ImGuiSelectableFlags_AllowDoubleClick, ImVec2(width - 24, 20));
    ImGui::PopStyleColor();
    const gui::Rect row{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                        {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
    gui::draw_text(dl, gui::text_engine(f.context()), {row.min.x + 4, row.center().y}, gui::Align::Left,
                   gui::VAlign::Center, label, ui_text(e.hidden ? muted : p.text(), 12.5f), f.info().pixels_per_point);
    f.access().record(gui::Role::Button, label, true, row);
    if (clicked && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
      app.pane_rename = std::pair{e.id, e.name};
      gui::focus_text_input(f.context(), kRenameField);
      gui::place_text_input_caret(f.context(), kRenameField, e.name.size());
    } else if (clicked && !e.hidden) {
      const gui::Modifiers m = f.input().modifiers;
      if (m.shift || m.ctrl || m.command) {
        if (std::erase(app.selection, e.id) == 0) app.selection.push_back(e.id);
      } else {
        app.selection = {e.id};
      }
      lumivo_edit::end_text_edit(app);
    }
  }
  ImGui::PopID();
  if (eye_clicked) toggle_shape_visibility(app, e.id);
}

}  // namespace

void selection_pane_panel(App& app, gui::Frame& f) {
  gui::Panel::right("auswahl")
      .exact_size(220)
      .fill(app.palette.panel())
      .inner_margin({12, 12, 10, 10})
      .separator_line(false)
      .show(f, [&](const gui::Rect& area) {
        const UiPalette& p = app.palette;
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->AddLine(ImVec2(area.min.x - 12, area.min.y - 10), ImVec2(area.min.x - 12, area.max.y + 10),
                    p.outline().to_imgui(), 0.7f);
        gui::TextEngine& te = gui::text_engine(f.context());
        // Title row: "Auswahl" and the close button.
        const ImVec2 top = ImGui::GetCursorScreenPos();
        const gui::Rect title = gui::draw_text(dl, te, {top.x, top.y + 11}, gui::Align::Left, gui::VAlign::Center,
                                               translate("Auswahl"), ui_text(p.text(), 14, true),
                                               f.info().pixels_per_point);
        f.access().record(gui::Role::Label, std::string(translate("Auswahl")), true, title);
        ImGui::SetCursorScreenPos(ImVec2(area.max.x - 22, top.y));
        if (gui::button(f, "×").clicked) app.selection_pane_open = false;
        ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + 30));
        // Header: show all, hide all, layer order.
        if (gui::button(f, std::string(translate("Alle anzeigen"))).clicked) show_all_shapes(app);
        ImGui::SameLine(0, 6);
        if (gui::button(f, std::string(translate("Alle ausblenden"))).clicked) hide_all_shapes(app);
        ImGui::SameLine(0, 0);
        ImGui::SetCursorScreenPos(ImVec2(area.max.x - 46, ImGui::GetCursorScreenPos().y));
        if (gui::button(f, "▼").clicked) app.pending.push_back(Command::plain(code::kBackward));
        ImGui::SameLine(0, 4);
        if (gui::button(f, "▲").clicked) app.pending.push_back(Command::plain(code::kForward));
        ImGui::Separator();
        const std::vector<PaneEntry> entries = pane_entries(app);
        ImGui::BeginChild("##formen", ImVec2(area.width(), ImGui::GetContentRegionAvail().y), false,
                          ImGuiWindowFlags_NoBackground);
        for (const PaneEntry& e : entries) pane_row(app, f, e, area.width());
        ImGui::EndChild();
      });
}

void status_bar_panel(App& app, gui::Frame& f) {
  gui::Panel::bottom("statusbar")
      .exact_size(26)
      .fill(app.palette.window())
      .inner_margin({12, 12, 3, 3})
      .separator_line(false)
      .show(f, [&](const gui::Rect& area) {
        const UiPalette& p = app.palette;
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->AddLine(ImVec2(area.min.x - 12, area.min.y - 3), ImVec2(area.max.x + 12, area.min.y - 3),
                    p.outline().to_imgui());
        gui::TextEngine& te = gui::text_engine(f.context());
        const gui::TextFormat fmt = ui_text(p.secondary(), 11.5f);
        const std::string position =
            translate_fill("Folie {} von {}", {std::to_string(lumivo_edit::current_slide_index(app) + 1),
                                               std::to_string(app.doc.deck.slides.size())});
        const gui::Rect r = gui::draw_text(dl, te, {area.min.x, area.center().y}, gui::Align::Left, gui::VAlign::Center,
                                           position, fmt, f.info().pixels_per_point);
        f.access().record(gui::Role::Label, position, true, r);
        const gui::Rect lang = gui::draw_text(dl, te, {r.max.x + 16, area.center().y}, gui::Align::Left,
                                              gui::VAlign::Center, translate("Deutsch (Deutschland)"), fmt,
                                              f.info().pixels_per_point);
        f.access().record(gui::Role::Label, std::string(translate("Deutsch (Deutschland)")), true, lang);

        // Right: view buttons and the zoom.
        std::optional<Command> slot;
        const float zoom = app.view_state.zoom.value_or(app.view_state.fit_zoom);
        const std::string zoom_text = std::to_string(int(std::lround(zoom * 100))) + " %";
        const float right = area.max.x;
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6, 1));
        ImGui::SetCursorScreenPos(ImVec2(right - 300, area.min.y));
        auto view_button = [&](std::string_view german, bool on, Command c) {
          ImGui::PushStyleColor(ImGuiCol_Button, (on ? p.hover() : gui::Color32{0, 0, 0, 0}).to_imgui());
          if (gui::button(f, std::string(translate(german))).clicked) slot = std::move(c);
          ImGui::PopStyleColor();
          ImGui::SameLine(0, 4);
        };
        view_button("Normal", !app.sorter_view, Command::plain(code::kToggleSorter));
        if (!app.sorter_view) slot.reset();  // already the normal view
        std::optional<Command> normal = std::exchange(slot, std::nullopt);
        view_button("Sortierung", app.sorter_view, Command::plain(code::kToggleSorter));
        if (app.sorter_view) slot.reset();
        if (!slot) slot = std::move(normal);
        ImGui::SameLine(0, 12);
        if (gui::button(f, "−").clicked) slot = Command::plain(code::kZoomOut);
        ImGui::SameLine(0, 4);
        ImGui::TextUnformatted(zoom_text.c_str());
        ImGui::SameLine(0, 4);
        if (gui::button(f, "+").clicked) slot = Command::plain(code::kZoomIn);
        ImGui::PopStyleVar();
        if (slot) app.pending.push_back(std::move(*slot));
      });
}

}  // namespace lumivo_app
