#pragma once
// Tables as table parts, where the file can hold them as they are; the rest
// stay in the layout part only. Also the spill areas of a sheet's formulas.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tabrix/kern/xlsx/save/context.hpp"
#include "tabrix/kern/xlsx/save/worksheet.hpp"

namespace tabrix_kern {

std::vector<Area> collect_spill_areas(const SaveContext& ctx, std::size_t sheet);
// Letters, digits, "." and "_" kept, and a backslash that begins the name;
// everything else becomes "_".
std::string sanitize_table_name(std::string_view name);
// One tableColumn tail per column, or none when the last row holds a constant
// a totals row cannot show.
std::optional<std::vector<std::string>> table_totals_tails(const SaveContext& ctx, std::size_t sheet,
                                                           const Table& table);
std::string write_table_columns(const std::vector<std::string>& names,
                                const std::optional<std::vector<std::string>>& tails);

// Adds the sheet's writable tables; fills header_texts and the tail.
void add_table_parts(SaveContext& ctx, std::size_t sheet, const std::vector<Area>& spill_areas,
                     std::uint32_t& table_counter, HeaderTexts& header_texts, RelList& sheet_rels, std::string& tail);

}  // namespace tabrix_kern
