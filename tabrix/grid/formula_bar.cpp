#include "tabrix/app/cell_edit.hpp"
#include "tabrix/grid/formula_bar.hpp"

#include <imgui.h>

#include <algorithm>

#include "shared/gui/text_layout.hpp"

#include "tabrix/grid/editor.hpp"
#include "tabrix/grid/grid_view.hpp"
#include "tabrix/grid/shell.hpp"
#include "tabrix/grid/theme.hpp"
#include "tabrix/app/translate.hpp"

namespace tabrix_grid {

using tabrix_app::SheetApp;

std::string name_box_text(const tabrix_app::SheetSelection& selection) {
  return tabrix_kern::area_text(selection.area());
}

std::string_view bar_shown_part(std::string_view text, float width, float font_size) {
  // No character is narrower than a fifth of the font's size: more than
  // that many never fit into the field, whatever they are.
  const std::size_t room = std::size_t(std::max(width, 0.f) / std::max(font_size * 0.2f, 1.f)) + 8;
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.size() <= room) return line;
  return line.substr(0, gui::utf8_offset(line, room));
}

void formula_bar(SheetApp& app, gui::Frame& frame, const gui::Rect& panel) {
  frame.ui();
  gui::Context& ctx = frame.context();
  gui::TextEngine& engine = gui::text_engine(ctx);
  const SheetPalette& palette = tabrix_app::ui_palette(ctx);
  const float x0 = panel.min.x, y0 = panel.min.y, x1 = panel.max.x, y1 = panel.max.y;

  DrawList dl;
  dl.line({x0, y0}, {x1, y0}, pal(palette, kBorder), 0.5f);
  const gui::Rect name_rect{{x0 + 10, y0 + 4}, {x0 + 102, y1 - 4}};
  const gui::Rect edit_rect{{x0 + 136, y0 + 4}, {std::max(x0 + 137, x1 - 10), y1 - 4}};
  for (const gui::Rect& r : {name_rect, edit_rect}) {
    dl.fill_rect(r, pal(palette, kInputField), 6);
    dl.stroke_rect(r, pal(palette, kBorder), 0.5f, 6);
  }
  anchored_text(dl, engine, "fx", Font{13, "italic"}, pal(palette, kSecondaryText), {x0 + 119, (y0 + y1) / 2}, 1, 1);
  dl.replay(ImGui::GetWindowDrawList(), engine);

  // The name box keeps its typing in the toolkit's store while it has the
  // focus. It starts from the selection's address, selected whole, so that
  // what is typed replaces it: the focus comes from a click into the box or
  // from Strg+G, which gives it before the box is drawn.
  const gui::Id store_id = gui::Id::from_text("name-box");
  bool& focused_before = ctx.store().get_or_default<bool>(gui::Id::from_text("name-box-focused"));
  const bool had_focus = gui::text_input_has_focus(ctx, "name-box");
  std::string& kept = ctx.store().get_or_default<std::string>(store_id);
  std::string name = had_focus && focused_before ? kept : name_box_text(app.doc.selection);
  auto select_address = [&] { gui::select_text_input(ctx, "name-box", 0, gui::utf8_length(name)); };
  if (had_focus && !focused_before) select_address();
  auto resp = editor_text_field(frame, "name-box", name, name_rect, Font{12.5f, "proportional"}, pal(palette, kText),
                                false, 6, TextVAlign::Center);
  if (resp.gained_focus && !focused_before) {
    name = name_box_text(app.doc.selection);
    select_address();
  }
  focused_before = resp.has_focus;
  kept = name;
  if (resp.lost_focus && resp.submitted) {
    GridViewState& st = grid_view_state(app);
    const bool moved = st.hooks.goto_reference ? st.hooks.goto_reference(app, name) : goto_reference(app, name);
    if (moved) app.scroll_to_cursor = true;
    else if (name.find_first_not_of(' ') != std::string::npos)
      app.notice = tabrix_app::translate_ui_fmt("Die Adresse „{}“ lässt sich nicht lesen. Geben Sie eine Zelle wie D5, einen Bereich wie A1:C9 oder einen Namen ein.", name);
  }

  // The bar editor.
  const Font bar_font{13, "proportional"};
  tabrix_app::CellEditorState& e = app.cell_edit;
  if (e.open()) {
    bool focus = false;
    if (e.in_bar) focus = std::exchange(e.want_focus, false);
    auto r = editor_text_field(frame, "bar-editor", e.text, edit_rect, bar_font, pal(palette, kText), focus, 6,
                               TextVAlign::Center);
    if (r.has_focus && !e.in_bar) e.in_bar = true;
    if (r.changed && e.state == tabrix_app::CellEditorState::State::Pointing)
      e.state = tabrix_app::CellEditorState::State::Open;
    if (e.in_bar) formula_hints(app, frame, {x0 + 136, y1});
  } else {
    const auto& sel = app.doc.selection;
    const std::string own = tabrix_app::cell_edit_text(app, std::size_t(app.doc.active_sheet), sel.cursor_row, sel.cursor_col);
    // Only what the field can show is laid out: a cell of 32,767 characters
    // costs the frame no more than a short one.
    const std::string_view shown = bar_shown_part(own, edit_rect.width(), bar_font.size);
    std::string copy(shown);
    auto r = editor_text_field(frame, "bar-editor", copy, edit_rect, bar_font, pal(palette, kText), false, 6,
                               TextVAlign::Center);
    if (r.has_focus || copy != shown) {
      app.begin_cell_edit(std::nullopt, true);
      if (app.cell_edit.open()) {
        // What was typed went into the part shown; the rest follows as it was.
        app.cell_edit.text = copy + own.substr(shown.size());
        app.cell_edit.want_focus = false;
      }
    }
  }
}

}  // namespace tabrix_grid
