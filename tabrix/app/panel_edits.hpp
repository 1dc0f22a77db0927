#pragma once
// The edits the grid, the cell pop-ups, the dialogs, the inspector and the
// sheet tabs make: each is one SheetDoc edit (one undo step), except the
// rename and the typed input, which are tried on a copy and committed only
// when they succeed.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "tabrix/app/sheet_doc.hpp"
#include "tabrix/app/sheet_tools.hpp"

namespace tabrix_app {

// Find and replace: the cells changed. Formula cells are rewritten only
// with `in_formulas` (the dialog's "In Formeln").
std::size_t replace_all(SheetDoc& doc, const std::vector<FoundCell>& found, const std::string& search,
                        const std::string& replacement, bool match_case, bool in_formulas = false);

// Defined names: deleting compares bytes, defining replaces a name equal
// ignoring ASCII case.
void delete_defined_name(SheetDoc& doc, const std::string& name);
void define_name(SheetDoc& doc, const std::string& name, tabrix_kern::Formula formula);

// The fill handle: continues the source into the target, which is selected.
void fill_handle(SheetDoc& doc, const Area& source, const Area& target);
// The grid's column fit.
void set_column_width(SheetDoc& doc, std::uint32_t col, float width);
// A pick-list value stored as typed input; a value beginning with "=" is
// stored as text (a file's list must not plant formulas).
void pick_list_value(SheetDoc& doc, std::uint32_t row, std::uint32_t col, const std::string& value);
// The auto-filter drop-down's sorting of the filter area.
void filter_sort(SheetDoc& doc, std::uint32_t key_col, bool ascending);

// The sheet tab drag: from + distance in tab widths (rounded), clamped.
void move_sheet_tab(SheetDoc& doc, std::size_t from, float distance_in_tabs);
// The sheet tab rename; a refused name makes no edit and gives the message.
std::expected<void, std::string> rename_sheet_tab(SheetDoc& doc, std::size_t index, const std::string& name);

// Goal seek's result into the changing cell.
void set_goal_value(SheetDoc& doc, std::uint32_t row, std::uint32_t col, double value);
// Hyperlink and note dialogs: an empty text removes.
void set_cell_link(SheetDoc& doc, std::uint32_t row, std::uint32_t col, const std::string& target);
void set_cell_note(SheetDoc& doc, std::uint32_t row, std::uint32_t col, const std::string& text);
// The validation-list dialog: overlapping lists go, the new one is added
// when it has values or a source.
void set_validation_list(SheetDoc& doc, tabrix_kern::ListValidation validation);
// The conditional-format dialog's rule (no overlap removal).
void add_conditional_rule(SheetDoc& doc, tabrix_kern::CondFormat rule);
// Text to columns: 0 ";", 1 ",", 2 tab, 3 space, else the typed character.
void split_text(SheetDoc& doc, const Area& area, std::uint8_t choice, const std::string& typed);

// The inspector: the object at the index is replaced (a stale index changes nothing).
void replace_chart(SheetDoc& doc, std::size_t index, tabrix_kern::Chart chart);
void replace_text_box(SheetDoc& doc, std::size_t index, tabrix_kern::TextBox box);
void dissolve_table(SheetDoc& doc, std::size_t index);

}  // namespace tabrix_app
