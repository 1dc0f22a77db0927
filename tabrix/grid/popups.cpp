/*
 * Draws the drop-down buttons, hover tips and the open pop-up over the cells, and turns their
 * input into document edits. Everything runs from one call per frame, in a fixed order: buttons
 * first, which may set the open pop-up, then tips, then the pop-up itself. Its state lives in the
 * app's cell-popup slot, is taken out at the start of the last step and put back only if the
 * pop-up stays open. Drawing and hit testing share one button list, so the view and the pop-ups
 * agree on which presses belong to a button.
 */
#include "tabrix/app/panel_edits.hpp"
#include "tabrix/grid/popups.hpp"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/gui/widgets.hpp"
#include "shared/platform/process.hpp"
#include "tabrix/grid/shell.hpp"

namespace tabrix_grid {

namespace {

// The first cell of the map (key order) whose rectangle holds the point.
std::optional<tabrix_kern::Pos> hovered_in(const tabrix_kern::TextMap& map, CellRectFn rect_of, gui::Vec2 p) {
  // Cells whose rectangle is not positive, such as hidden ones, are passed over.
  for (const auto& [pos, text] : map) {
    gui::Rect r = rect_of(pos.row, pos.col);
    if (r.is_positive() && r.contains(p)) return pos;
  }
  return std::nullopt;
}

const ImGuiWindowFlags kPopupFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;

}  // namespace

CellPopupState& cell_popup_state(tabrix_app::SheetApp& app) {
  // The cast gives null when the slot is empty or holds another type; a fresh state with nothing
  // open then replaces the content.
  if (auto* s = std::any_cast<CellPopupState>(&app.cell_popup)) return *s;
  return app.cell_popup.emplace<CellPopupState>();
}

gui::Rect dropdown_button_rect(gui::Rect cell) {
  // A cell with its right edge at 100 and its middle at 50 gets a button from (82, 42) to (98,
  // 58).
  const float mid_y = cell.center().y;
  return {{cell.max.x - 18, mid_y - 8}, {cell.max.x - 2, mid_y + 8}};
}

bool cell_dropdown_button(gui::Frame& frame, const SheetPalette& palette, gui::Rect cell, bool in_use) {
  frame.ui();
  const gui::Rect b = dropdown_button_rect(cell);
  const gui::Input& in = frame.input();
  const auto origin = in.press_origin();
  // Both tests are needed: the press must happen in this frame and must have started on the
  // button, so a press held from earlier does not count again.
  const bool clicked = in.pointer_pressed() && origin && b.contains(*origin);
  frame.access().record(gui::Role::Button, "dropdown", true, b);
  DrawList dl;
  dl.fill_rect(b, in_use ? pal(palette, kAccent) : pal(palette, kInputField), 3);
  dl.stroke_rect(b, pal(palette, kBorder), 0.5f, 3);
  float mx = b.center().x, my = b.center().y;
  dl.fill_polygon({{mx - 3.5f, my - 1.5f}, {mx + 3.5f, my - 1.5f}, {mx, my + 2.5f}},
                  in_use ? Color{255, 255, 255, 255} : pal(palette, kSecondaryText));
  dl.replay(ImGui::GetWindowDrawList(), gui::text_engine(frame.context()));
  return clicked;
}

std::vector<CellButton> cell_buttons(const tabrix_app::SheetApp& app, CellRectFn rect_of, gui::Rect visible,
                                     std::span<const gui::Rect> covers) {
  std::vector<CellButton> out;
  // Tests the button's rectangle and not the whole cell, so a chart over the cell's left part
  // leaves the button in place.
  const auto covered = [&](gui::Rect cell) {
    const gui::Rect b = dropdown_button_rect(cell);
    return std::any_of(covers.begin(), covers.end(), [&](const gui::Rect& c) { return b.intersect(c).is_positive(); });
  };
  const SheetDoc& doc = app.doc;
  const auto& sheet = doc.workbook.sheets[std::size_t(doc.active_sheet)];
  const std::uint32_t row = doc.selection.cursor_row, col = doc.selection.cursor_col;
  // The list button gives way while a cell is being edited or an object is selected.
  if (!app.cell_edit.open() && doc.selected_object.kind == tabrix_app::SelectedObject::Kind::None &&
      validation_at(sheet, row, col)) {
    const gui::Rect r = rect_of(row, col);
    // The button hangs at the right edge, so the cell's top right corner must be in view.
    if (r.is_positive() && visible.contains({r.max.x, r.min.y}) && !covered(r))
      out.push_back({CellButton::Kind::List, r, row, col});
  }
  if (sheet.filter) {
    const auto& f = *sheet.filter;
    for (std::uint32_t c = f.area.c0; c <= f.area.c1; ++c) {
      const gui::Rect r = rect_of(f.area.r0, c);
      // The button takes 18 pixels with its margin, so columns narrower than 20 get none. The
      // point tested lies one pixel inside the corner.
      if (r.width() < 20 || !visible.contains({r.max.x - 1, r.min.y + 1}) || covered(r)) continue;
      out.push_back({CellButton::Kind::Filter, r, f.area.r0, c});
    }
  }
  return out;
}

bool over_cell_button(const tabrix_app::SheetApp& app, CellRectFn rect_of, gui::Rect visible, gui::Vec2 p,
                      std::span<const gui::Rect> covers) {
  for (const CellButton& b : cell_buttons(app, rect_of, visible, covers))
    if (dropdown_button_rect(b.cell).contains(p)) return true;
  return false;
}

void cell_popups(tabrix_app::SheetApp& app, gui::Frame& frame, CellRectFn rect_of, gui::Rect visible,
                 std::span<const gui::Rect> covers) {
  frame.ui();
  SheetDoc& doc = app.doc;
  const std::size_t active = std::size_t(doc.active_sheet);
  const auto& sheet = doc.workbook.sheets[active];
  const SheetPalette& th = tabrix_app::ui_palette(frame.context());
  SheetCells cells{doc.workbook, doc.results, active};
  const SheetTools tools = kernel_sheet_tools();
  CellPopupState& popup = cell_popup_state(app);
  gui::Input& in = frame.input();

  // 1-2. The list button of the cursor cell and the autofilter buttons.
  for (const CellButton& b : cell_buttons(app, rect_of, visible, covers)) {
    if (b.kind == CellButton::Kind::List) {
      if (cell_dropdown_button(frame, th, b.cell, false))
        popup.open = CellPopupState::List{b.cell, b.row, b.col};
    } else if (cell_dropdown_button(frame, th, b.cell, filter_in_use(*sheet.filter, b.col))) {
      // The checklist is built once, when the button is pressed. Later ticks change only this copy
      // in the pop-up state, until OK writes them.
      auto values = tools.filter_column_values ? tools.filter_column_values(cells, b.col) : std::vector<std::string>{};
      popup.open = CellPopupState::Filter{filter_entries(values, sheet.filter, b.col), b.cell, b.col};
    }
  }
  // 3. Tips of the hovered cell.
  const auto over_cover = [&](gui::Vec2 p) {
    return std::any_of(covers.begin(), covers.end(), [&](const gui::Rect& c) { return c.contains(p); });
  };
  if (in.pointer && visible.contains(*in.pointer) && !over_cover(*in.pointer)) {
    gui::Vec2 p = *in.pointer;
    // A note wins over a link: where a note is hovered, the link branch does not run.
    if (auto note = hovered_in(sheet.notes, rect_of, p)) {
      gui::Rect r = rect_of(note->row, note->col);
      ImGui::SetNextWindowPos({r.max.x + 8, r.min.y});
      ImGui::SetNextWindowSizeConstraints({240, 0}, {480, FLT_MAX});
      ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0xFF, 0xF8, 0xD6, 0xFF));
      if (ImGui::Begin("note", nullptr, kPopupFlags | ImGuiWindowFlags_Tooltip)) {
        gui::TextFormat f;
        f.size = 13;
        f.color = {0x2B, 0x2B, 0x2B, 255};
        gui::label(frame, sheet.notes.get(*note)->view(), f, 440);
      }
      // ImGui needs End after each Begin, even one that returned false, so it stands outside the
      // if.
      ImGui::End();
      ImGui::PopStyleColor();
    } else if (auto link = hovered_in(sheet.links, rect_of, p)) {
      std::string target(sheet.links.get(*link)->view());
      if (in.modifiers.ctrl || in.modifiers.command) {
        frame.set_cursor(gui::CursorIcon::PointingHand);
        if (in.pointer_released()) {
          LinkAction a = link_action(target);
          if (auto* internal = std::get_if<InternalLink>(&a)) {
            std::optional<std::size_t> s;
            if (internal->sheet) s = doc.workbook.sheet_index_by_name(*internal->sheet);
            // A link naming an unknown sheet does nothing at all; one without a sheet name stays
            // on the active sheet. When the cell did not read, the sheet still changes but the
            // selection is kept.
            if (s || !internal->sheet) {
              if (s) doc.active_sheet = *s;
              if (internal->cell)
                doc.selection = tabrix_app::SheetSelection::at(internal->cell->row, internal->cell->col);
              doc.selected_object = tabrix_app::SelectedObject::none();
              app.scroll_to_cursor = true;
            }
          } else if (auto* web = std::get_if<WebLink>(&a)) {
            (void)platform::open_web_address(web->address);
          }
        }
      } else {
        gui::Rect r = rect_of(link->row, link->col);
        ImGui::SetNextWindowPos({r.min.x, r.max.y + 4});
        if (ImGui::Begin("link-tip", nullptr, kPopupFlags | ImGuiWindowFlags_Tooltip)) {
          gui::TextFormat f;
          f.size = 12.5f;
          f.color = pal(th, kText).straight();
          gui::label(frame, target, f, -1);
          f.color = pal(th, kSecondaryText).straight();
          gui::label(frame, tabrix_app::translate_ui_fmt("{}-Klick öffnet den Link", tabrix_app::translate_ui("Strg")), f, -1);
        }
        ImGui::End();
      }
    }
  }
  // 4. The open pop-up.
  auto state = std::move(popup.open);
  // Moving from a variant does not empty it, so it is reset by hand. From here on, any return
  // without storing the state back closes the pop-up.
  popup.open = std::monostate{};
  gui::Rect cell;
  if (auto* l = std::get_if<CellPopupState::List>(&state)) cell = l->cell;
  else if (auto* f = std::get_if<CellPopupState::Filter>(&state)) cell = f->cell;
  else return;
  ImGui::SetNextWindowPos({cell.min.x, cell.max.y + 2});
  ImGui::SetNextWindowSizeConstraints({std::max(cell.width(), 170.f), 0}, {FLT_MAX, FLT_MAX});
  std::optional<std::string> picked;
  int sort = 0;
  bool ok = false;
  gui::Rect area;
  if (ImGui::Begin("cell-popup", nullptr, kPopupFlags)) {
    // The pop-up does not take focus when it appears, so it is raised each frame to stay above the
    // other windows.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    if (auto* l = std::get_if<CellPopupState::List>(&state)) {
      for (const auto& v : validation_list_values(cells, l->row, l->col)) {
        ImGui::PushID(&v);
        if (ImGui::Button(v.c_str(), {std::max(160.f, cell.width() - 16), 22})) picked = v;
        ImGui::PopID();
      }
    } else if (auto* f = std::get_if<CellPopupState::Filter>(&state)) {
      if (gui::button(frame, std::string(tabrix_app::translate_ui("Aufsteigend sortieren"))).clicked) sort = 1;
      if (gui::button(frame, std::string(tabrix_app::translate_ui("Absteigend sortieren"))).clicked) sort = 2;
      ImGui::Separator();
      // The checkbox flips this local copy, and the new value then goes to every entry. With one
      // of three entries unticked it starts false, so a click ticks all three.
      bool all = all_checked(f->entries);
      if (gui::checkbox(frame, std::string(tabrix_app::translate_ui("(Alle auswählen)")), all).clicked)
        for (auto& e : f->entries) e.checked = all;
      // As high as its entries, up to a limit past which the list scrolls.
      ImGui::BeginChild("values", {0, std::min(260.f, 4 + ImGui::GetFrameHeightWithSpacing() * float(f->entries.size()))});
      for (std::size_t i = 0; i < f->entries.size(); ++i) {
        // The index as ID keeps rows with equal labels apart, such as an empty value and a cell
        // that really contains the placeholder text.
        ImGui::PushID(int(i));
        auto& e = f->entries[i];
        // Only the label is replaced for an empty value; the entry's text stays empty, and that is
        // what OK writes.
        gui::checkbox(frame, e.text.empty() ? std::string(tabrix_app::translate_ui("(Leer)")) : e.text, e.checked);
        ImGui::PopID();
      }
      ImGui::EndChild();
      ImGui::Separator();
      if (gui::button(frame, std::string(tabrix_app::translate_ui("OK"))).clicked) ok = true;
    }
    // The window sizes itself to its content, so its rectangle is read back here for the
    // outside-press test below.
    ImVec2 a = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
    area = {{a.x, a.y}, {a.x + s.x, a.y + s.y}};
  }
  ImGui::End();
  // Closing: a press outside the pop-up and its cell, or Escape.
  bool close = false;
  // The cell is exempt because its button lies inside it: the press that opened the pop-up would
  // otherwise close it in the same frame.
  if (auto origin = in.press_origin(); origin && !area.contains(*origin) && !cell.contains(*origin)) close = true;
  for (auto b : {gui::PointerButton::Secondary, gui::PointerButton::Middle})
    if (auto o = in.press_origin(b); o && !area.contains(*o) && !cell.contains(*o)) close = true;
  if (in.key_pressed(gui::Key::Escape)) close = true;
  // Only the list branch sets a picked value, so the state surely holds a List here. Returning
  // without putting it back closes the pop-up.
  if (picked) {
    auto* l = std::get_if<CellPopupState::List>(&state);
    tabrix_app::pick_list_value(doc, l->row, l->col, *picked);
    return;
  }
  // Sorting closes the pop-up too and does not write the ticks; only OK does.
  if (auto* f = std::get_if<CellPopupState::Filter>(&state); f && (sort || ok)) {
    if (sort && sheet.filter) tabrix_app::filter_sort(doc, f->col, sort == 1);
    // The sort takes the sheet column, the condition an offset in the filter area: column 5 with
    // c0 = 3 is passed as 2.
    if (ok && sheet.filter) edit_filter_condition(doc, f->col - sheet.filter->area.c0, hidden_values(f->entries));
    return;
  }
  // Nothing was chosen and nothing closed it, so the state, ticks included, goes back for the next
  // frame.
  if (!close) cell_popup_state(app).open = std::move(state);
}

}  // namespace tabrix_grid
