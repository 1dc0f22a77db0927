#pragma once
// Cell editing: the text an edit starts from, committing typed input with
// the list check and the formula check, pointing at references while a
// formula is typed, F4 anchoring, function and aggregate insertion. The
// SheetApp members are declared in sheet_app.hpp; the text rules are here.

#include <cstdint>
#include <string>
#include <string_view>

#include "tabrix/app/sheet_app.hpp"

namespace tabrix_app {

// The reference at the very end of the text cycles A1, $A$1, A$1, $A1, A1;
// a text that does not end in a cell reference is returned unchanged.
std::string toggle_reference_anchor(std::string_view text);
// For a text starting with "=": appends the missing ")" (parentheses inside
// double-quoted strings do not count). Other texts come back unchanged.
std::string close_open_parentheses(std::string_view text);
// The text an edit of the cell starts from; a text that would read back as
// something else gets a leading "'".
std::string cell_edit_text(const SheetApp& app, std::size_t sheet, std::uint32_t row, std::uint32_t col);
// A formula as the formula bar shows it: German names and separators unless
// the interface is English.
std::string formula_display_text(const tabrix_kern::Formula& formula);
// True without a list validation on the cell, for a blank text, or when the
// text equals one of the list's values ignoring ASCII case.
bool validation_allows_value(const SheetApp& app, std::size_t sheet, std::uint32_t row, std::uint32_t col,
                             std::string_view text);

}  // namespace tabrix_app
