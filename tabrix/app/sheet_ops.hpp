#pragma once
// Small operations the commands, the shortcuts and the views share: the
// header-row test of a range, a list validation as one text, taking one key
// press out of a frame's input, and whether a click while typing a formula
// points at a reference.

#include <cstdint>
#include <string>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"

namespace tabrix_app {

// Columns still to test in one row; advanced as the test goes.
struct ColumnRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  bool exhausted = false;
};
// True at the first cell of the row (within the range) that is not a text
// constant: empty, a formula, a number, a boolean or an error.
bool column_cells_next(ColumnRange& range, const SheetDoc& doc, std::uint32_t row);

// The values joined with "; ", or the source text.
std::string validation_list_text(const tabrix_kern::ListValidation& validation);

// True while the editor's formula waits for a reference: it starts with "="
// and a reference is being pointed at, or its last non-blank character is
// one of - = * + / ^ & ( ; , : < >.
bool formula_expects_reference(const CellEditorState& editor);

}  // namespace tabrix_app
