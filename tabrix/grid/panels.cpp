#include "tabrix/grid/panels.hpp"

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
}

}  // namespace tabrix_grid
