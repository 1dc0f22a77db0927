// The selection pane and the status bar.

#include "lumivo/app/pane.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "lumivo/app/app.hpp"
#include "lumivo/app/theme.hpp"
#include "lumivo/canvas/icons.hpp"
#include "lumivo/edit/deck_steps.hpp"
#include "lumivo/edit/undo.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;

// Lists the current slide's shapes in a panel at the right, where they can be selected, renamed,
// shown and hidden, and draws a strip at the bottom that a hook fills. selection_pane_panel takes
// a fresh copy of the entries from pane_entries and passes each to pane_row, so a row may change
// the shapes without upsetting the loop. Selection, visibility and names change at once, while the
// two layer buttons queue commands on app.pending. A rename stays in app.pane_rename from the
// double click until finish_pane_rename takes it out. The slide lookups hold the current index to
// the last slide and give nothing for an empty deck.
lumivo_model::Slide* pane_slide(lumivo_edit::EditState& s) {
  if (s.doc.deck.slides.empty()) return nullptr;
  return &s.doc.deck.slides[std::min(s.current_slide, s.doc.deck.slides.size() - 1)];
}

// Text of nothing but white space gives an empty string, which finish_pane_rename takes as no
// name. Otherwise both searches succeed: "  Box " has its first character at 2 and its last at 4,
// so 3 characters are kept.
std::string trimmed(std::string_view t) {
  const auto first = t.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = t.find_last_not_of(" \t\r\n");
  return std::string(t.substr(first, last - first + 1));
}

// The field, the focus call and the caret call must all use this same id. One id is enough, since
// app.pane_rename holds a single shape at a time.
const char* kRenameField = "##umbenennen";

// A compact button in the interface font: rounded hover fill, text in the
// palette's text colour. Used where ImGui's own buttons would not fit.
bool small_button(App& app, gui::Frame& f, std::string_view label, float size = 11.5f) {
  const gui::TextFormat fmt = ui_text(app.palette.text(), size);
  gui::LayoutJob job;
  job.text = std::string(label);
  job.default_format = fmt;
  // Measured with the same format the label is drawn in below; the 14 leaves 7 at each side.
  const float w = gui::text_engine(f.context()).layout(job)->size.x + 14, h = 22;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The label is the id, so two of these buttons with the same label would collide within one
  // window.
  ImGui::PushID(label.data(), label.data() + label.size());
  const bool clicked = ImGui::InvisibleButton("##knopf", ImVec2(w, h));
  const bool hovered = ImGui::IsItemHovered(), held = ImGui::IsItemActive();
  ImGui::PopID();
  const Visuals v = visuals_for_palette(app.palette);
  // Held is tested first, because a pressed button is usually hovered as well.
  const WidgetVisuals& look = held ? v.pressed : hovered ? v.hovered : v.rest;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(at, ImVec2(at.x + w, at.y + h), look.fill.to_imgui(), look.corner_radius);
  dl->AddRect(at, ImVec2(at.x + w, at.y + h), look.outline.to_imgui(), look.corner_radius, 0, look.outline_width);
  gui::draw_text(dl, gui::text_engine(f.context()), {at.x + w / 2, at.y + h / 2}, gui::Align::Center,
                 gui::VAlign::Center, label, fmt, f.info().pixels_per_point);
  f.access().record(gui::Role::Button, std::string(label), true, gui::Rect{{at.x, at.y}, {at.x + w, at.y + h}});
  return clicked;
}

using IconPainter = void (*)(ImDrawList*, gui::Rect, gui::Color32);

// A 20 x 20 icon button with a hover text.
bool icon_button(App& app, gui::Frame& f, const char* id, IconPainter paint, std::string_view hint) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const bool clicked = ImGui::InvisibleButton(id, ImVec2(20, 20));
  const bool hovered = ImGui::IsItemHovered();
  const gui::Rect r{{at.x, at.y}, {at.x + 20, at.y + 20}};
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (hovered) dl->AddRectFilled(at, ImVec2(r.max.x, r.max.y), app.palette.hover().to_imgui(), 4);
  // The inset of 3 leaves the painter a square of 14 x 14.
  paint(dl, gui::Rect{{r.min.x + 3, r.min.y + 3}, {r.max.x - 3, r.max.y - 3}}, app.palette.secondary());
  // The "%s" keeps a percent sign in the hint from being read as a format, and the copy supplies
  // the terminating zero that a string_view need not have.
  if (hovered && !hint.empty()) ImGui::SetTooltip("%s", std::string(hint).c_str());
  f.access().record(gui::Role::Button, std::string(hint), true, r);
  return clicked;
}

// Within the 14 x 14 square that icon_button passes, the inset of 3 leaves a cross 8 wide.
void paint_close_icon(ImDrawList* dl, gui::Rect r, gui::Color32 c) {
  const float k = 3;
  dl->AddLine(ImVec2(r.min.x + k, r.min.y + k), ImVec2(r.max.x - k, r.max.y - k), c.to_imgui(), 1.3f);
  dl->AddLine(ImVec2(r.max.x - k, r.min.y + k), ImVec2(r.min.x + k, r.max.y - k), c.to_imgui(), 1.3f);
}

}  // namespace

// Goes through the shapes from last to first, so the last one in the slide heads the list. Names
// are copied, so the entries stay valid while rows change the shapes.
std::vector<PaneEntry> pane_entries(const lumivo_edit::EditState& s) {
  std::vector<PaneEntry> out;
  if (s.doc.deck.slides.empty()) return out;
  const auto& slide = s.doc.deck.slides[std::min(s.current_slide, s.doc.deck.slides.size() - 1)];
  for (auto it = slide.shapes.rbegin(); it != slide.shapes.rend(); ++it) out.push_back({it->name, it->id, it->hidden});
  return out;
}

void show_all_shapes(lumivo_edit::EditState& s) {
  // The pointer serves only as a test for an empty deck; the change itself goes by slide index.
  if (!pane_slide(s)) return;
  lumivo_edit::set_all_shapes_hidden(s, lumivo_edit::current_slide_index(s), false);
}

void hide_all_shapes(lumivo_edit::EditState& s) {
  if (!pane_slide(s)) return;
  lumivo_edit::set_all_shapes_hidden(s, lumivo_edit::current_slide_index(s), true);
  // Hidden shapes cannot be selected in the pane, so none may stay selected or in text editing
  // once they are all hidden.
  s.selection.clear();
  lumivo_edit::end_text_edit(s);
}

void toggle_shape_visibility(lumivo_edit::EditState& s, std::uint64_t id) {
  auto* slide = pane_slide(s);
  if (!slide) return;
  // Taken before the flag changes, so that undo returns to the old visibility.
  lumivo_edit::push_undo_snapshot_plain(s);
  if (auto* shape = slide->shape_by_id_mut(id)) shape->hidden = !shape->hidden;
  // Runs in both directions, so a shape that has just been hidden is neither selected nor edited
  // any more.
  std::erase(s.selection, id);
  if (s.text_edit && s.text_edit->shape_id == id) lumivo_edit::end_text_edit(s);
}

void finish_pane_rename(App& app, bool escape) {
  if (!app.pane_rename) return;
  // The text is moved out and the rename cleared before anything else, so a second call returns at
  // the check above and cannot apply the name twice.
  const auto [id, text] = std::move(*app.pane_rename);
  app.pane_rename.reset();
  const std::string name = trimmed(text);
  // Escape and a blank name both end the rename with the old name kept.
  if (escape || name.empty()) return;
  app.rename_shape(std::min(app.current_slide, app.doc.deck.slides.size() - 1), id, name);
}

namespace {

void pane_row(App& app, gui::Frame& f, const PaneEntry& e, float width) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const UiPalette& p = app.palette;
  // This palette colour has no named accessor, so it is read by its position.
  const gui::Color32 muted = p.colors[5];
  // ImGui takes an int here; the mask keeps the low 31 bits, so the value is never negative.
  ImGui::PushID(int(e.id & 0x7fffffff));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const gui::Rect eye = gui::Rect::from_min_size({at.x, at.y + 1}, {18, 18});
  // The click is only noted here and acted on after the row is finished, so the icon, the name and
  // the selection are all drawn from the same state.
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
    // The 24 is the eye button's 18 plus the gap of 6; the name's Selectable below leaves out the
    // same amount.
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
    // Losing the focus counts as accepting: only Escape passes true and discards the text. After
    // finish_pane_rename app.pane_rename is empty and must not be read again in this row.
    if (escape || submit || r.lost_focus) {
      gui::focus_text_input(f.context(), std::nullopt);
      finish_pane_rename(app, escape);
    }
  } else {
    const bool selected = std::ranges::find(app.selection, e.id) != app.selection.end();
    const std::string label = translate_numbered(e.name);
    ImGui::PushStyleColor(ImGuiCol_Text, (e.hidden ? muted : p.text()).to_imgui());
    // The label starts with ##, so ImGui draws the highlight but no text; the name is drawn
    // afterwards with the app's own text engine.
    const bool clicked = ImGui::Selectable(("##name" + std::to_string(e.id)).c_str(), selected,
                                           ImGuiSelectableFlags_AllowDoubleClick, ImVec2(width - 24, 20));
    ImGui::PopStyleColor();
    const gui::Rect row{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                        {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
    gui::draw_text(dl, gui::text_engine(f.context()), {row.min.x + 4, row.center().y}, gui::Align::Left,
                   gui::VAlign::Center, label, ui_text(e.hidden ? muted : p.text(), 12.5f), f.info().pixels_per_point);
    f.access().record(gui::Role::Button, label, true, row);
    // AllowDoubleClick makes the Selectable report the second press as well. This test comes
    // before the one for hidden shapes, so these can be renamed although they cannot be selected.
    if (clicked && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
      // The editing starts from the stored name, not from the translated label that the row shows.
      app.pane_rename = std::pair{e.id, e.name};
      gui::focus_text_input(f.context(), kRenameField);
      gui::place_text_input_caret(f.context(), kRenameField, e.name.size());
    } else if (clicked && !e.hidden) {
      const gui::Modifiers m = f.input().modifiers;
      if (m.shift || m.ctrl || m.command) {
        // With a modifier the click toggles: if nothing was erased, the shape was not selected and
        // is added.
        if (std::erase(app.selection, e.id) == 0) app.selection.push_back(e.id);
      } else {
        app.selection = {e.id};
      }
      // Either kind of click ends a running text edit, even one on the shape being edited.
      lumivo_edit::end_text_edit(app);
    }
  }
  ImGui::PopID();
  // Safe to do this late because `e` is a copy; the changed icon appears when the entries are next
  // built.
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
        // The offsets match the inner margin, which puts the line on the panel's left edge over
        // its full height.
        dl->AddLine(ImVec2(area.min.x - 12, area.min.y - 10), ImVec2(area.min.x - 12, area.max.y + 10),
                    p.outline().to_imgui(), 0.7f);
        gui::TextEngine& te = gui::text_engine(f.context());
        // Title row: "Auswahl", the layer buttons and the close button. The
        // layer buttons sit here: beside the two wide buttons they would not fit.
        const ImVec2 top = ImGui::GetCursorScreenPos();
        const gui::Rect title = gui::draw_text(dl, te, {top.x, top.y + 10}, gui::Align::Left, gui::VAlign::Center,
                                               translate("Auswahl"), ui_text(p.text(), 14, true),
                                               f.info().pixels_per_point);
        f.access().record(gui::Role::Label, std::string(translate("Auswahl")), true, title);
        // Three buttons of 20 with gaps of 4 and 6 take up exactly 70, so the close button ends at
        // the area's right edge.
        ImGui::SetCursorScreenPos(ImVec2(area.max.x - 70, top.y));
        if (icon_button(app, f, "##nachhinten", lumivo_canvas::paint_chevron_down_icon, "▼"))
          app.pending.push_back(Command::plain(code::kBackward));
        ImGui::SameLine(0, 4);
        if (icon_button(app, f, "##nachvorn", lumivo_canvas::paint_chevron_up_icon, "▲"))
          app.pending.push_back(Command::plain(code::kForward));
        ImGui::SameLine(0, 6);
        // Closing only clears the flag; the rest of the pane is still drawn in this frame.
        if (icon_button(app, f, "##schliessen", paint_close_icon, translate("Schließen")))
          app.selection_pane_open = false;
        // Show all and hide all.
        ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + 30));
        if (small_button(app, f, translate("Alle anzeigen"))) show_all_shapes(app);
        ImGui::SameLine(0, 6);
        if (small_button(app, f, translate("Alle ausblenden"))) hide_all_shapes(app);
        ImGui::Dummy(ImVec2(1, 2));
        ImGui::Separator();
        // Read after the two buttons above have acted, so showing or hiding all shapes is visible
        // in the list in the same frame.
        const std::vector<PaneEntry> entries = pane_entries(app);
        // Takes the height that is left, so a long list scrolls by itself while the title and the
        // buttons stay in place.
        ImGui::BeginChild("##formen", ImVec2(area.width(), ImGui::GetContentRegionAvail().y), false,
                          ImGuiWindowFlags_NoBackground);
        for (const PaneEntry& e : entries) pane_row(app, f, e, area.width());
        ImGui::EndChild();
      });
}

// Draws only the background and the line along the top edge; without the hook the bar stays empty.
// The margins of 3 above and below leave the hook 20 of the 26 in height.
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
        // The interface library draws the row's contents.
        if (panel_hooks().status_bar) panel_hooks().status_bar(app, f, area);
      });
}

}  // namespace lumivo_app
