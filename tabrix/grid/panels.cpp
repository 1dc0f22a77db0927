/*
 * Plugs the grid library into the shell by storing its view functions and three small adapters in
 * the painter table the caller passes in, which is the one thing it changes.
 */
#include "tabrix/grid/panels.hpp"

#include "tabrix/grid/autofit.hpp"
#include "tabrix/grid/canvas/model.hpp"
#include "tabrix/grid/canvas/present.hpp"
#include "tabrix/grid/canvas/view.hpp"
#include "tabrix/grid/formula_bar.hpp"
#include "tabrix/grid/grid_view.hpp"

namespace tabrix_grid {

void fill_painters(tabrix_app::SheetPainters& painters) {
  painters.grid_view = grid_view;
  painters.canvas_view = canvas_view;
  painters.formula_bar = formula_bar;
  painters.presentation_view = present_sheet;
  // The commands work on the blocks the sheet view shows and measure with
  // the grid's fonts.
  painters.table_area_at = [](const tabrix_kern::Sheet& sheet, std::uint32_t row, std::uint32_t col) {
    return table_area_at(sheet, row, col);
  };
  painters.canvas_extent = [](const tabrix_kern::Sheet& sheet) { return canvas_extent(sheet); };
  // The caller has a gui context but column_fit_width takes a text engine, so the adapter fetches
  // the engine on each call.
  painters.column_fit_width = [](tabrix_app::SheetApp& app, gui::Context& ctx, std::size_t sheet, std::uint32_t col) {
    return column_fit_width(app, gui::text_engine(ctx), sheet, col);
  };
}

}  // namespace tabrix_grid
