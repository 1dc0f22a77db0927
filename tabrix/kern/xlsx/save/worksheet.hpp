#pragma once
// One sheet as the text of its worksheet part: view, columns, rows and cells
// with their cached values and formulas, then the sections after the cells
// (auto filter, merged areas, conditional formats, list validations,
// hyperlinks) and the tail of drawing, note and table references.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tabrix/kern/xlsx/save/context.hpp"

namespace tabrix_kern {

// Table header texts the package writer forces into header cells.
using HeaderTexts = std::map<Pos, std::string>;

// Appends the worksheet XML of sheet `sheet` to `out`.
void write_worksheet(std::string& out, SaveContext& ctx, std::size_t sheet, const std::vector<Area>& spill_areas,
                     const HeaderTexts& header_texts, RelList& rels, const std::string& tail);

// The data rows of the sheet's auto filter that its hidden texts hide, ascending.
std::vector<std::uint32_t> filter_hidden_rows(const SaveContext& ctx, std::size_t sheet);

// The sections after the cells, each appended only when the sheet has any.
void write_auto_filter(std::string& out, const SaveContext& ctx, std::size_t sheet);
// An autoFilter element on `ref` around its filter columns' markup, the sort
// state as read last: the sheet's filter and a table's are written alike.
void write_filter_element(std::string& out, const Area& ref, std::string inner,
                          const std::optional<KeptElement>& sort_state);
void write_merge_cells(std::string& out, const Sheet& sheet);
void write_conditional_formats(std::string& out, SaveContext& ctx, const Sheet& sheet);
void write_validations(std::string& out, SaveContext& ctx, std::size_t sheet);
void write_hyperlinks(std::string& out, const Sheet& sheet, RelList& rels);
// ` dxfId="{id}" priority="{priority}"`, the dxf interned in the context.
std::string dxf_priority_attrs(SaveContext& ctx, const DiffFormat& style, std::size_t priority);

}  // namespace tabrix_kern
