#pragma once
// Pure rewrites of formula trees for edits that move, copy, rename or remove
// cells and sheets, and the spellings the workbook file format needs. Each
// returns a new tree; a reference that cannot be kept becomes #REF!.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/formula/node.hpp"

namespace tabrix_kern {

enum class Axis : std::uint8_t { Rows, Columns };

struct CollectedRef {
  std::optional<SharedText> sheet;
  Area area;  // as written, not normalised
};

std::vector<CollectedRef> collect_references(const Node& tree);
// With `wrap`, corners leaving the sheet come in at its other edge, as a
// defined name's relative references are stored relative to A1.
Node shift_relative_refs(const Node& tree, std::int64_t drow, std::int64_t dcol, bool wrap = false);
Node transpose_refs(const Node& tree, std::uint32_t source_row, std::uint32_t source_col, std::uint32_t dest_row,
                    std::uint32_t dest_col);
// new_name none: the sheet was deleted and its references become #REF!.
Node retarget_sheet_refs(const Node& tree, std::string_view old_name, std::optional<std::string_view> new_name);
// count > 0 inserts, count < 0 deletes; limit is 1,048,576 for rows, 16,384 for columns.
Node shift_refs_for_insert_delete(const Node& tree, std::string_view own_sheet, std::string_view edited_sheet,
                                  Axis axis, std::uint32_t position, std::int64_t count, std::int64_t limit);
Node qualify_refs_with_sheet(const Node& tree, std::string_view sheet);

// How far a tree's references reach on one axis, relative corners (as
// stored, before a formula's offset) apart from absolute ones: what decides
// whether an inserted or deleted row or column moves them all alike.
struct AxisRefSpan {
  bool relative = false, absolute = false;  // whether there are any
  std::int64_t rel_min = 0, rel_max = 0, abs_min = 0, abs_max = 0;
  // ROW, COLUMN, FORMULATEXT or CELL is called: results that follow where
  // references stand, not only what the cells hold.
  bool calls_position = false;
};
// None when a reference names a sheet or spans whole rows or columns.
std::optional<AxisRefSpan> own_sheet_ref_span(const Node& tree, Axis axis);
Node move_refs_into_area(const Node& tree, std::string_view own_sheet, std::string_view source_sheet,
                         const Area& source, std::string_view dest_sheet, std::int64_t drow, std::int64_t dcol);
std::vector<SharedText> collect_lambda_params(const Node& tree);
// Only names bound by an enclosing LAMBDA or LET get "_xlpm."; a defined name
// that happens to share a parameter's spelling elsewhere stays as it is.
Node add_xlsx_prefixes(const Node& tree, const std::vector<SharedText>& params);
Node strip_parameter_prefixes(const Node& tree);

}  // namespace tabrix_kern
