#pragma once
// Formulas read from a file that call a function or a name the program
// lacks: recalculated here they give #NAME? where the file stored results,
// so the workbook names them among its import losses, and a save goes to a
// copy instead of writing those errors over the file's values.

#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/kern/xlsx/losses.hpp"

namespace tabrix_kern::xlsx {

// Adds ImportLoss::Uncomputed and names the first cells in
// `uncomputed_formula_cells` when some formula of the workbook (directly or
// through its defined names) calls a function that is not built, or names
// neither a defined name nor a LAMBDA or LET parameter.
void note_uncomputed_formulas(Workbook& workbook, LossList& losses);

}  // namespace tabrix_kern::xlsx
