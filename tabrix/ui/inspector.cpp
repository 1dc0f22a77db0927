/*
 * Draws the side panel for whatever is selected: a chart, a text box or, failing both, the cells.
 * inspector_panel chooses the branch from the document's selected object and supplies the child
 * window the controls measure themselves against. The chart and text box panels let widgets edit a
 * copy, compare it with the stored record at the end and hand it to the document only if it
 * differs. Deleting and the gridlines switch go through run_command instead. The cell branch keeps
 * its tab in the context's store, so the choice outlasts the frame, and leaves the tab's content
 * to cell_inspector_tabs.
 */
#include "tabrix/ui/inspector.hpp"

#include <imgui.h>

#include <cmath>

#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"
#include "tabrix/app/commands.hpp"
#include "tabrix/app/panel_edits.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/ui/host.hpp"
#include "tabrix/ui/look.hpp"
#include "tabrix/ui/ribbon_menus.hpp"
#include "tabrix/ui/small_buttons.hpp"

namespace tabrix_ui {

using tabrix_app::translate_ui;
using tabrix_app::translate_ui_in;

// With nothing stored yet the first tab is taken. The clamp turns a stored value outside 0 to 2
// into the nearest tab, so callers can use the result as an index.
int inspector_tab(gui::Context& ctx) {
  const int* tab = ctx.store().get<int>(gui::Id::from_text(tabrix_app::kInspectorTabId));
  return tab ? std::clamp(*tab, 0, 2) : 0;
}

void inspector_heading(gui::Frame& frame, std::string_view line) {
  gui::label(frame, line, text_format("semibold", 14, colour(sheet_palette(frame.context()), text)), -1);
  ImGui::Dummy({0, 8});
}

void inspector_caption(gui::Frame& frame, std::string_view line) {
  ImGui::Dummy({0, 12});
  gui::label(frame, line, text_format("semibold", 12, colour(sheet_palette(frame.context()), text_secondary)), -1);
  ImGui::Dummy({0, 2});
}

void inspector_gridlines_toggle(SheetApp& app, gui::Frame& frame) {
  if (app.view_mode == tabrix_app::ViewMode::Sheet) return;
  // A throwaway copy: the checkbox may flip it, but the document changes only through the command,
  // and the next frame reads the new state from the sheet.
  bool shown = app.doc.sheet().show_gridlines;
  if (gui::checkbox(frame, translate_ui("Gitternetzlinien"), shown).clicked)
    run_command(app, frame.context(), "view.gridlines");
}

std::optional<std::uint32_t> labelled_stepper(gui::Frame& frame, std::string_view label, std::uint32_t value,
                                              std::uint32_t minimum, std::uint32_t maximum) {
  const SheetPalette& p = sheet_palette(frame.context());
  // Both values are taken before the Dummy moves the cursor, because the stepper is placed from
  // the row's left edge and full width.
  const float x = ImGui::GetCursorPosX(), avail = ImGui::GetContentRegionAvail().x;
  ImGui::Dummy({1, 22});
  const gui::Rect row = last_item_rect();
  paint_text(frame, {row.min.x, row.center().y}, gui::Align::Left, gui::VAlign::Center, label,
             text_format("proportional", 12.5f, colour(p, text)));
  frame.access().record(gui::Role::Label, std::string(label), true, gui::Rect{row.min, {row.min.x + 100, row.max.y}});
  ImGui::SameLine();
  // With 240 available and a stepper 70 wide, it starts 170 to the right of x. If the stepper is
  // wider than the row, the offset stays at 0 and it begins at the left edge.
  ImGui::SetCursorPosX(x + std::max(0.0f, avail - stepper_width(frame, value)));
  std::optional<std::uint32_t> result;
  // The stepper reports through `result`, which stays empty in frames without a change. Nothing is
  // stored here; the caller applies the value.
  stepper(frame, label, value, minimum, maximum, result);
  return result;
}

// The result is Unchanged in frames without a click, and its colour means something only when the
// kind is Colour. `id` keeps several swatch rows in one panel apart, both for ImGui and in the
// recorded names, which run from "id-0" upwards.
ColourChoice swatch_button(gui::Frame& frame, std::string_view id, std::optional<tabrix_kern::Rgb> current,
                           std::string_view label) {
  const SheetPalette& p = sheet_palette(frame.context());
  ColourChoice choice;
  ImGui::PushID(std::string(id).c_str());
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {6, 6});
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
  for (std::size_t i = 0; i < kSwatchColours.size(); ++i) {
    // All swatches share the name "swatch", so the index has to be on the id stack for ImGui to
    // tell their clicks apart.
    ImGui::PushID(int(i));
    const bool clicked = ImGui::InvisibleButton("swatch", {20, 20});
    ImGui::PopID();
    const gui::Rect r = last_item_rect();
    const tabrix_kern::Rgb c = swatch_rgb(i);
    const ImVec2 centre{r.center().x, r.center().y};
    dl->AddCircleFilled(centre, 9, rgb(kSwatchColours[i]).to_imgui(), 24);
    if (current && *current == c)
      dl->AddCircle(centre, 10.5f, colour(p, accent).to_imgui(), 24, 2);
    else
      dl->AddCircle(centre, 9, colour(p, border).to_imgui(), 24, 0.5f);
    frame.access().record(gui::Role::Button, std::string(id) + "-" + std::to_string(i), true, r);
    if (clicked) choice = {ColourChoice::Kind::Colour, c};
    // Stays on the line only if the gap of 6 and another swatch of 20 still fit. In a width of
    // 240, nine fit (228) and the tenth wraps. The test also runs after the last swatch, so the
    // reset button continues that line when there is room.
    if (r.max.x + 6 + 20 <= right) ImGui::SameLine();
  }
  ImGui::PopStyleVar();
  ButtonLook look;
  look.format = text_format("proportional", 12.5f, {0, 0, 0, 0});
  if (text_button(frame, "reset", label, look).clicked) choice.kind = ColourChoice::Kind::Reset;
  ImGui::PopID();
  return choice;
}

// Returns a kind only in the frame of a click, even if it is the one already set; telling whether
// anything changed is left to the caller.
std::optional<tabrix_kern::ChartKind> chart_kind_picker(gui::Frame& frame, tabrix_kern::ChartKind current) {
  // The position in this list is cast to and from ChartKind, so the order must follow the enum. A
  // name inserted in the middle would shift the kinds after it.
  static constexpr std::string_view kKinds[] = {"Säulen", "Gestapelt", "Balken", "Linie",
                                                "Fläche", "Kreis",     "Ring",   "Punkte"};
  std::optional<tabrix_kern::ChartKind> chosen;
  const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    ButtonLook look;
    look.format = text_format("proportional", 12, {0, 0, 0, 0});
    look.selected = std::size_t(current) == i;
    const ButtonResponse r = text_button(frame, "chart-kind", translate_ui(kKinds[i]), look);
    if (r.clicked) chosen = tabrix_kern::ChartKind(i);
    // Buttons differ in width with the language, so the next one is measured before deciding
    // whether it fits on this line. The last button has no successor and leaves the line ended.
    if (i + 1 < std::size(kKinds)) {
      const float next = button_width(frame, translate_ui(kKinds[i + 1]), look.format);
      if (r.rect.max.x + ImGui::GetStyle().ItemSpacing.x + next <= right) ImGui::SameLine();
    }
  }
  return chosen;
}

std::string_view format_kind_name(tabrix_kern::NumberFormatKind kind) {
  // Listed in the order of NumberFormatKind, whose value is the index. Values above 8 are held at
  // the last entry, so an unknown kind reads as "Text" rather than running past the array.
  static constexpr std::string_view kNames[] = {"Automatisch", "Zahl",     "Währung",          "Prozent", "Datum",
                                                "Uhrzeit",     "Datum und Uhrzeit", "Wissenschaftlich", "Text"};
  return translate_ui_in(kNames[std::min<std::size_t>(std::size_t(kind), 8)], "format");
}

namespace {

gui::TextInputOptions field_options(const SheetPalette& p, std::string_view id, std::string_view hint = {}) {
  gui::TextInputOptions o;
  o.format = text_format("proportional", 12.5f, colour(p, text));
  o.fill = colour(p, raised);
  o.border = colour(p, border);
  o.border_focused = colour(p, accent);
  o.hint = std::string(hint);
  o.hint_color = colour(p, text_faint);
  o.label = std::string(id);
  return o;
}

// Only reports the click; the calling panel runs the command, which acts on the selection.
bool delete_button(gui::Frame& frame, std::string_view label) {
  ImGui::Dummy({0, 12});
  ButtonLook look;
  look.format = text_format("proportional", 12.5f, {0, 0, 0, 0});
  return text_button(frame, "delete-object", label, look).clicked;
}

void chart_panel(SheetApp& app, gui::Frame& frame, std::size_t index) {
  gui::Context& ctx = frame.context();
  const SheetPalette& p = sheet_palette(ctx);
  inspector_heading(frame, translate_ui("Diagramm"));
  const auto& charts = app.doc.sheet().charts;
  // The selection may hold an index the current sheet no longer has; then the heading alone is
  // shown.
  if (index >= charts.size()) return;
  tabrix_kern::Chart copy = charts[index];
  inspector_caption(frame, translate_ui("Art"));
  if (auto kind = chart_kind_picker(frame, copy.kind)) copy.kind = *kind;
  inspector_caption(frame, translate_ui("Titel"));
  gui::TextInputOptions title = field_options(p, "chart-title", translate_ui("Automatisch"));
  gui::text_input(frame, "chart-title", copy.title, title);
  inspector_caption(frame, translate_ui("Daten"));
  // The typed area counts only when the field is left; meanwhile it lives here.
  std::string& data = ctx.store().get_or_insert_with<std::string>(gui::Id::from_text("inspector-chart-data"),
                                                                  [] { return std::string(); });
  // While the field is not being edited, the buffer is refilled from the chart each frame. It
  // therefore follows edits made elsewhere and a change of selection, although all charts share
  // this one buffer. During typing it is left alone, or each keystroke would be overwritten.
  if (!gui::text_input_has_focus(ctx, "chart-data")) data = tabrix_kern::area_text(copy.data);
  const gui::TextInputResponse r = gui::text_input(frame, "chart-data", data, field_options(p, "chart-data"));
  // Text that does not parse leaves copy.data as it was, and the next frame without focus puts the
  // chart's own area back in the field.
  if (r.lost_focus)
    if (auto area = tabrix_kern::parse_area(data)) copy.data = *area;
  gui::checkbox(frame, translate_ui("Datenreihen in Zeilen"), copy.by_rows);
  gui::checkbox(frame, translate_ui("Legende"), copy.legend);
  // Returns at once, because after the command `charts[index]` may be another chart or none. Edits
  // made to the copy in this frame are dropped with it.
  if (delete_button(frame, translate_ui("Diagramm löschen"))) {
    run_command(app, ctx, "obj.delete");
    return;
  }
  // Without the comparison each frame would replace the chart, even when nobody touched a control.
  if (!(copy == charts[index])) tabrix_app::replace_chart(app.doc, index, std::move(copy));
}

void text_box_panel(SheetApp& app, gui::Frame& frame, std::size_t index) {
  gui::Context& ctx = frame.context();
  const SheetPalette& p = sheet_palette(ctx);
  inspector_heading(frame, translate_ui("Textfeld"));
  const auto& boxes = app.doc.sheet().text_boxes;
  if (index >= boxes.size()) return;
  tabrix_kern::TextBox copy = boxes[index];
  inspector_caption(frame, translate_ui("Schrift"));
  // Converting a float that is not finite or out of range to an unsigned integer is undefined, so
  // such sizes become 0 or are clamped first. The shown number is rounded down: 11.5 appears as
  // 11, and the stored size stays 11.5 until the stepper delivers a new value.
  const float size = std::isfinite(copy.size) ? copy.size : 0;
  const std::uint32_t shown = std::uint32_t(std::clamp(std::floor(size), 0.0f, 4096.0f));
  if (auto v = labelled_stepper(frame, translate_ui("Größe"), shown, 8, 96)) copy.size = float(*v);
  gui::checkbox(frame, translate_ui("Fett"), copy.bold);
  inspector_caption(frame, translate_ui("Text"));
  gui::TextInputOptions o = field_options(p, "text-box-text");
  o.edit.multiline = true;
  o.rows = 3;
  gui::text_input(frame, "text-box-text", copy.text, o);
  // As in the chart panel, the index must not be used once the command has run.
  if (delete_button(frame, translate_ui("Textfeld löschen"))) {
    run_command(app, ctx, "obj.delete");
    return;
  }
  if (!(copy == boxes[index])) tabrix_app::replace_text_box(app.doc, index, std::move(copy));
}

void cell_tab_row(gui::Frame& frame, int& tab) {
  const SheetPalette& p = sheet_palette(frame.context());
  const float w = ImGui::GetContentRegionAvail().x;
  // Reserves the whole row first; the background and the three segments are then placed on top of
  // it by absolute position.
  ImGui::Dummy({w, 26});
  const gui::Rect row = last_item_rect();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled({row.min.x, row.min.y}, {row.max.x, row.max.y}, colour(p, hover).to_imgui(), 7);
  static constexpr std::string_view kTabs[] = {"Tabelle", "Zelle", "Text"};
  const float third = w / 3;
  for (int i = 0; i < 3; ++i) {
    // In a row 240 wide each third is 80, and the inset of 2 makes the middle segment run from 82
    // to 158, leaving a strip of background around it.
    const gui::Rect seg{{row.min.x + third * float(i) + 2, row.min.y + 2}, {row.min.x + third * float(i + 1) - 2, row.max.y - 2}};
    ImGui::SetCursorScreenPos({seg.min.x, seg.min.y});
    ImGui::PushID(i);
    if (ImGui::InvisibleButton("inspector-tab", {seg.width(), seg.height()})) {
      // The segments drawn before it showed the old choice in this frame.
      tab = i;
      frame.context().request_repaint();
    }
    ImGui::PopID();
    // Read after the click was handled, so the segment just clicked is already drawn as chosen.
    const bool chosen = tab == i;
    if (chosen) {
      dl->AddRectFilled({seg.min.x, seg.min.y}, {seg.max.x, seg.max.y}, colour(p, raised).to_imgui(), 5);
      dl->AddRect({seg.min.x, seg.min.y}, {seg.max.x, seg.max.y}, colour(p, border).to_imgui(), 5, 0, 0.5f);
    }
    const std::string_view label = translate_ui(kTabs[i]);
    paint_text(frame, seg.center(), gui::Align::Center, gui::VAlign::Center, label,
               text_format(chosen ? "semibold" : "proportional", 12, colour(p, chosen ? text : text_secondary)));
    frame.access().record(gui::Role::Tab, std::string(label), true, seg);
  }
  // The segment buttons moved the cursor, so it is put back at the row's lower left corner for
  // whatever follows.
  ImGui::SetCursorScreenPos({row.min.x, row.max.y});
}

}  // namespace

void inspector_panel(SheetApp& app, gui::Frame& frame, const gui::Rect& panel) {
  frame.ui();
  gui::Context& ctx = frame.context();
  // Everything lives in a child as wide as the panel's content, so widths
  // measured from the available room end at its edge.
  ImGui::SetCursorScreenPos({panel.min.x, panel.min.y});
  // The padding is read when the child begins, so it can be popped straight afterwards and does
  // not carry over to windows nested inside.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::BeginChild("inspector", {panel.width(), panel.height()}, false, ImGuiWindowFlags_NoBackground);
  ImGui::PopStyleVar();
  ImGui::Dummy({0, 10});
  // A copy, so a command run from a panel can change the selection without altering the branch or
  // index used in this frame.
  const tabrix_app::SelectedObject object = app.doc.selected_object;
  ImGui::PushItemWidth(-1);
  if (object.kind == tabrix_app::SelectedObject::Kind::Chart) {
    chart_panel(app, frame, std::size_t(object.index));
  } else if (object.kind == tabrix_app::SelectedObject::Kind::TextBox) {
    text_box_panel(app, frame, std::size_t(object.index));
  } else {
    int tab = inspector_tab(ctx);
    cell_tab_row(frame, tab);
    // Stored before the content is drawn, so a click on a tab shows the new tab's controls in the
    // same frame.
    ctx.store().insert<int>(gui::Id::from_text(tabrix_app::kInspectorTabId), tab);
    ImGui::Dummy({0, 10});
    // Only the content below the tabs scrolls; the tab row belongs to the outer child and stays
    // visible.
    ImGui::BeginChild("inspector-scroll", {0, 0}, false, ImGuiWindowFlags_NoBackground);
    // ImGui keeps item widths per window, so the full width pushed for the outer child does not
    // reach this one and is set again. Each push has to be popped before its own window ends.
    ImGui::PushItemWidth(-1);
    cell_inspector_tabs(app, frame, tab);
    ImGui::PopItemWidth();
    ImGui::EndChild();
  }
  ImGui::PopItemWidth();
  ImGui::EndChild();
}

}  // namespace tabrix_ui
