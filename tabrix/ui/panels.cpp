/*
 * Assembles the table of painter functions through which the shell draws its panels, and gives the
 * grid its way back to the menus. shell_painters takes the grid's entries, adds this library's,
 * then wraps the three views so that each draw first stores the hooks in the grid's state.
 */
#include "tabrix/ui/panels.hpp"

#include "tabrix/grid/grid_view.hpp"
#include "tabrix/grid/panels.hpp"
#include "tabrix/kern/workbook/references.hpp"
#include "tabrix/ui/dialogs.hpp"
#include "tabrix/ui/help_window.hpp"
#include "tabrix/ui/inspector.hpp"
#include "tabrix/ui/menu_model.hpp"
#include "tabrix/ui/menus.hpp"
#include "tabrix/ui/ribbon.hpp"
#include "tabrix/ui/sheet_tabs.hpp"
#include "tabrix/ui/status_bar.hpp"
#include "tabrix/ui/title_bar.hpp"

namespace tabrix_ui {

bool goto_reference(tabrix_app::SheetApp& app, std::string_view text) {
  tabrix_app::SheetDoc& doc = app.doc;
  // Resolved before anything is written, so text that names no target leaves sheet and selection
  // untouched. A target without a sheet stays on the active one.
  const auto target = tabrix_kern::resolve_goto_text(doc.workbook, text);
  if (!target) return false;
  if (target->sheet) doc.active_sheet = *target->sheet;
  const tabrix_kern::Area& a = target->area;
  doc.selection = {a.r0, a.c0, a.r1, a.c1};
  // A selected object would otherwise remain selected beside the new cell area.
  doc.selected_object = tabrix_app::SelectedObject::none();
  return true;
}

tabrix_grid::ShellHooks shell_hooks() {
  tabrix_grid::ShellHooks hooks;
  hooks.cell_context_menu = cell_context_menu;
  hooks.goto_reference = goto_reference;
  return hooks;
}

void fill_painters(tabrix_app::SheetPainters& p) {
  p.title_bar = title_bar;
  p.ribbon_panel = ribbon_panel;
  p.sheet_tabs_panel = sheet_tabs_panel;
  p.notice_panel = notice_panel;
  p.notice_visible = [](tabrix_app::SheetApp& app) { return has_notice(app); };
  p.notice_height = notice_height;
  p.status_bar = status_bar;
  p.inspector_panel = inspector_panel;
  p.help_menu_about = help_menu_about;
  p.help_menu_guide = help_menu_guide;
  p.menu_command_for_key = menu_command_for_key;
  p.commit_dialog = commit_dialog;
}

tabrix_app::SheetPainters shell_painters() {
  tabrix_app::SheetPainters p;
  tabrix_grid::fill_painters(p);
  fill_painters(p);
  // Wrapping must come after both fills, since it copies the painter present at that moment. The
  // copy in inner also keeps the wrapper from calling itself. The hooks are set at draw time
  // because the state is looked up by app, which is not known here.
  for (tabrix_app::PanelPainter* view : {&p.grid_view, &p.canvas_view, &p.formula_bar})
    *view = [inner = *view](tabrix_app::SheetApp& app, gui::Frame& frame, const gui::Rect& r) {
      tabrix_grid::grid_view_state(app).hooks = shell_hooks();
      inner(app, frame, r);
    };
  return p;
}

}  // namespace tabrix_ui
