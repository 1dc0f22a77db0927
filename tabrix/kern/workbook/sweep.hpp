#pragma once
// One pass over every formula of a workbook: the formula cells of every
// sheet, the defined names (the file program's own among them, such as the
// print area) and the sources of list validations. Edits that
// move or rename what formulas point at rewrite them all through it, so no
// kind of formula is forgotten.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "tabrix/kern/formula/node.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// Gives the rewritten tree of a formula that belongs to the sheet named
// `own_sheet` (defined names belong to the first sheet).
using TreeRewrite = std::function<Node(const Node& tree, std::string_view own_sheet)>;

// Stores back only the formulas whose tree changed. Validation sources are
// kept in canonical syntax ("=" and the canonical text); a source that does
// not parse as a formula (a plain list) stays as it is.
// `skip_cells_of` names a sheet whose formula cells the caller has already
// rewritten (its validation sources are still done here).
void rewrite_all_formulas(Workbook& workbook, const TreeRewrite& rewrite,
                          std::optional<std::size_t> skip_cells_of = std::nullopt);

// The rewritten formula, or none when the tree did not change.
std::optional<Formula> rewrite_formula(const Formula& formula, std::string_view own_sheet,
                                       const TreeRewrite& rewrite);

// The same for the formula cells of one sheet only.
void rewrite_sheet_formulas(Sheet& sheet, const TreeRewrite& rewrite);
void rewrite_validation_sources(Sheet& sheet, const TreeRewrite& rewrite);

}  // namespace tabrix_kern
