/*
 * Draws the row of sheet tabs and turns clicks, drags and typing on it into changes of the
 * document. The panel places the tabs itself with a running x, puts a text field in place of the
 * tab being renamed, and passes drags on to a helper that moves the sheet. What must outlast a
 * frame is kept outside the functions: the rename in the app, the drag and the sheet of the open
 * menu in the context's store. Popup and style calls are paired across the child window, so their
 * order matters.
 */
#include "tabrix/ui/sheet_tabs.hpp"

#include <imgui.h>

#include <cmath>


#include "shared/gui/text_edit.hpp"
#include "shared/platform/unicode.hpp"
#include "tabrix/app/panel_edits.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/ui/host.hpp"
#include "tabrix/ui/look.hpp"
#include "tabrix/ui/menus.hpp"
#include "tabrix/ui/title_bar.hpp"

namespace tabrix_ui {
namespace {

using tabrix_app::SheetApp;
using tabrix_app::translate_ui;

// Tells whether the open cell edit is a formula whose last character can be followed by a
// reference: "=A1+" is one, "=A1" and "A1+" are not. The test for empty text has to come before
// front() and back().
bool editor_points(const SheetApp& app) {
  const std::string& t = app.cell_edit.text;
  if (!app.cell_edit.open() || t.empty() || t.front() != '=') return false;
  static constexpr std::string_view kEnds = "-=*+/^&(;,<>:";
  return kEnds.find(t.back()) != std::string_view::npos;
}

// `sheet_rename` holds the sheet's index and the text being typed. Escape drops the text; Enter,
// submitting and losing the focus all try to apply it.
void rename_field(SheetApp& app, gui::Frame& frame, std::size_t index) {
  gui::Context& ctx = frame.context();
  const SheetPalette& p = sheet_palette(ctx);
  const bool escape = frame.input().key_pressed(gui::Key::Escape);
  const bool enter = frame.input().key_pressed(gui::Key::Enter);
  if (!gui::text_input_has_focus(ctx, "sheet-rename")) {
    // The old name stands selected: typing replaces it, an arrow key keeps it.
    gui::focus_text_input(ctx, "sheet-rename");
    // The end of the selection is counted in characters, not bytes: "Übersicht" has 9 characters
    // but 10 bytes in UTF-8.
    gui::select_text_input(ctx, "sheet-rename", 0, platform::char_count(app.sheet_rename->second));
  }
  gui::TextInputOptions options;
  options.width = 120;
  options.format = text_format("proportional", 12.5f, colour(p, text));
  options.fill = colour(p, raised);
  options.border = colour(p, border);
  options.border_focused = colour(p, accent);
  options.label = "sheet-rename";
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 1);
  const gui::TextInputResponse r = gui::text_input(frame, "sheet-rename", app.sheet_rename->second, options);
  if (!(enter || escape || r.submitted || r.lost_focus)) return;
  // The text is moved out first because the reset destroys it. The field is closed before the
  // rename is tried, so a refused name leads to the message and not back into the field.
  std::string name = std::move(app.sheet_rename->second);
  app.sheet_rename.reset();
  gui::focus_text_input(ctx, std::nullopt);
  if (escape) return;
  if (auto renamed = tabrix_app::rename_sheet_tab(app.doc, index, name); !renamed)
    message_box(ctx, renamed.error(), translate_ui("Der Name geht nicht."));
}

// The drag of one tab. A tab that just moved sits under the pointer with
// its other side; moving it straight back needs the pointer to go back by
// half a tab, or tabs of unequal width would swap to and fro every frame.
struct TabDrag {
  // The name of the dragged sheet; another name starts a fresh record.
  std::string sheet;
  // The way the tab last moved: 1 right, -1 left, 0 not yet.
  int direction = 0;
  // Where the pointer was at that move, or when the record began.
  float pointer_x = 0;
};

// Measures how far the pointer is from the tab's centre, in tab widths. With a tab 80 wide centred
// at 200, a pointer at 240 gives 0.5 and asks for a move to the right.
void drag_tab(SheetApp& app, gui::Frame& frame, std::size_t i, const std::string& name, const gui::Rect& tab) {
  const auto pointer = frame.input().pointer;
  // Written as a negation so that a NaN width is turned away along with zero; the width is a
  // divisor below.
  if (!pointer || !(tab.width() > 0)) return;
  TabDrag& drag = frame.context().store().get_or_insert_with<TabDrag>(gui::Id::from_text("tabrix-tab-drag"),
                                                                     [] { return TabDrag{}; });
  if (drag.sheet != name) drag = TabDrag{name, 0, pointer->x};
  const float distance = (pointer->x - tab.center().x) / tab.width();
  const int direction = distance >= 0.5f ? 1 : distance <= -0.5f ? -1 : 0;
  if (direction == 0) return;
  // After a move to the right at pointer 240, an 80 wide tab goes left again only once the pointer
  // has reached 200 or less. Moves in the same direction aren't held back.
  if (direction == -drag.direction && std::abs(pointer->x - drag.pointer_x) < tab.width() / 2) return;
  const std::uint64_t before = app.doc.active_sheet;
  tabrix_app::move_sheet_tab(app.doc, i, distance);
  // The move may change nothing, so it is noted only if the active sheet changed or another sheet
  // now stands at i.
  if (app.doc.active_sheet != before || app.doc.workbook.sheets[i].name != name) drag = TabDrag{name, direction, pointer->x};
}

}  // namespace

void sheet_tabs_panel(SheetApp& app, gui::Frame& frame, const gui::Rect& panel) {
  frame.ui();
  gui::Context& ctx = frame.context();
  const SheetPalette& p = sheet_palette(ctx);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddLine({panel.min.x, panel.min.y + 0.25f}, {panel.max.x, panel.min.y + 0.25f}, colour(p, border).to_imgui(), 0.5f);

  const gui::Rect area{{panel.min.x + 10, panel.min.y + 3}, {panel.max.x - 10, panel.max.y - 3}};
  ImGui::SetCursorScreenPos({area.min.x, area.min.y + (area.height() - 24) / 2});
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {4, 4});
  if (toolbar_icon_button(frame, 8, translate_ui("Blatt hinzufügen"), false)) run_command(app, ctx, "sheet.add");
  ImGui::SameLine();
  const float row_x = ImGui::GetCursorScreenPos().x;
  ImGui::SetCursorScreenPos({row_x, area.min.y});
  // The padding is needed only while the child window begins, so it is popped right after. The
  // item spacing pushed before it stays until the end of the function.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::BeginChild("sheet-tab-row", {area.max.x - row_x, area.height()}, false,
                    ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground);
  ImGui::PopStyleVar();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {2, 2});
  // The child has its own draw list. Tabs painted on the panel's list would not be clipped to the
  // scrolling row.
  ImDrawList* row_dl = ImGui::GetWindowDrawList();
  tabrix_app::SheetDoc& doc = app.doc;
  const float tab_y = ImGui::GetCursorScreenPos().y + (area.height() - 24) / 2 - 1;
  float x = ImGui::GetCursorScreenPos().x;
  // The menu is opened after the loop, because inside it the tab's pushed id would give the popup
  // another id than the one BeginPopup looks for.
  std::optional<std::size_t> menu_for;
  for (std::size_t i = 0; i < doc.workbook.sheets.size(); ++i) {
    ImGui::SetCursorScreenPos({x, tab_y});
    if (app.sheet_rename && app.sheet_rename->first == i) {
      rename_field(app, frame, i);
      // The field's width of 120 from rename_field plus the gap; the two must change together.
      x += 120 + 2;
      continue;
    }
    // A copy, not a reference: a drag can reorder the sheets, and drag_tab compares this name with
    // whatever then stands at i.
    const std::string name = doc.workbook.sheets[i].name;
    const bool active = i == doc.active_sheet;
    const gui::TextFormat format =
        text_format(active ? "semibold" : "proportional", 12.5f, colour(p, active ? text : text_secondary));
    const float w = text_width(ctx, name, format) + 26;
    // The id follows the sheet (names are unique), so a drag keeps its tab
    // when the tab changes place.
    ImGui::PushID(name.c_str());
    ImGui::InvisibleButton("tab", {w, 24}, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    const bool double_clicked = ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    const bool hovered = ImGui::IsItemHovered();
    const bool dragging = ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2);
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) menu_for = i;
    ImGui::PopID();
    const gui::Rect tab = last_item_rect();
    if (active) {
      row_dl->AddRectFilled({tab.min.x, tab.min.y}, {tab.max.x, tab.max.y}, colour(p, raised).to_imgui(), 6);
      row_dl->AddRect({tab.min.x, tab.min.y}, {tab.max.x, tab.max.y}, colour(p, border).to_imgui(), 6, 0, 0.5f);
    } else if (hovered) {
      row_dl->AddRectFilled({tab.min.x, tab.min.y}, {tab.max.x, tab.max.y}, colour(p, hover).to_imgui(), 6);
    }
    paint_text(frame, tab.center(), gui::Align::Center, gui::VAlign::Center, name, format);
    frame.access().record(gui::Role::Tab, name, true, tab);

    // Tested before the single click, since the second press of a double-click counts as a click
    // too.
    if (double_clicked) {
      doc.active_sheet = i;
      app.sheet_rename = std::make_pair(std::uint64_t(i), name);
    } else if (clicked && i != doc.active_sheet) {
      // A formula waiting for a reference stays open while the sheet changes. Otherwise the edit
      // is committed first, while the sheet it was shown on is still the active one.
      if (editor_points(app)) {
        doc.active_sheet = i;
      } else {
        app.commit_cell_edit(0, 0);
        doc.active_sheet = i;
        doc.selected_object = tabrix_app::SelectedObject::none();
      }
    }
    if (dragging) {
      frame.set_cursor(gui::CursorIcon::Move);
      drag_tab(app, frame, i, name, tab);
    }
    x = tab.max.x + 2;
  }
  // Room for the last tab when the row scrolls.
  ImGui::SetCursorScreenPos({x, tab_y});
  ImGui::Dummy({1, 24});
  ImGui::PopStyleVar();

  if (menu_for) {
    ImGui::OpenPopup("sheet-tab-menu");
    // The menu stays open for many frames after the click, so its sheet index is stored. It is
    // read back below as std::size_t, the type it is stored with.
    ctx.store().insert(gui::Id::from_text("sheet-tab-menu"), *menu_for);
  }
  if (ImGui::BeginPopup("sheet-tab-menu")) {
    keep_popup_on_screen(frame);
    const std::size_t* sheet = ctx.store().get<std::size_t>(gui::Id::from_text("sheet-tab-menu"));
    sheet_tab_menu(app, frame, sheet ? *sheet : std::size_t(doc.active_sheet));
    ImGui::EndPopup();
  }
  ImGui::EndChild();
  ImGui::PopStyleVar();
}

}  // namespace tabrix_ui
