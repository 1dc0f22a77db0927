#pragma once
// Formula tree to text, canonical (English names, ",", ".") or localized by
// the two switches, and the pieces other modules share: number literals,
// quoted sheet names and the mapping of function names.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/formula/node.hpp"

namespace tabrix_kern {

// Appends the tree's text, without "=". No blanks and no parentheses are
// added, so the text reads back to the same tree.
void write_formula(const Node& tree, std::string& out, bool german_names, bool german_separators);
std::string write_formula(const Node& tree, bool german_names, bool german_separators);
// The canonical text of shift_relative_refs(tree, drow, dcol), without
// building that tree.
void write_moved_formula(const Node& tree, std::int64_t drow, std::int64_t dcol, std::string& out);

// Where a moved formula's text shows a relative row number: the text one
// row further down is the same with each of these one higher.
struct RowSpot {
  std::uint32_t at = 0;   // offset of the digits in the text
  std::uint32_t len = 0;  // number of digits
  std::uint32_t row = 0;  // the number shown (from 1)
};
// write_moved_formula, also listing the spots. False when moving by one more
// row could change the text elsewhere too (a reference at the sheet's edge,
// a range printed as whole rows or columns from relative corners).
bool write_moved_formula_spots(const Node& tree, std::int64_t drow, std::int64_t dcol, std::string& out,
                               std::vector<RowSpot>& spots);

// "=" and the formula: the stored canonical text when both switches are off.
std::string formula_text(const Formula& formula, bool german_names, bool german_separators);

// A number as written in formula text: the shortest digits that read back
// exactly, in exponent form from 1E+15 up and below 1E-9. Infinity is written
// as 1E+309 (which reads back as infinity); NaN has no literal and is written
// as the #NUM! error.
std::string number_literal_text(double x, bool decimal_comma);

// The sheet name as it must stand before "!": quoted when it is not a plain
// name ('My Sheet', 'It''s', 'A1').
std::string quote_sheet_name(std::string_view name);

// Upper case, English, known file prefixes removed for built-in functions.
std::string canonical_function_name(std::string_view written);
// The German name, or the input itself.
std::string german_function_name(std::string_view canonical);

void write_sheet_prefix(const RefCorner& corner, std::string& out);

}  // namespace tabrix_kern
