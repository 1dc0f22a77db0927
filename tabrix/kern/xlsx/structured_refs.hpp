#pragma once
// Structured references to tables in a formula text of the file
// ("Sales[Amount]", "Sales[[#Totals],[Commission]]", "Sales[[#Data],[A]:[B]]"),
// written as the cells they stand for, so that a defined name over a table
// computes.

#include <optional>
#include <string>
#include <string_view>

#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern::xlsx {

// The text with every structured reference replaced by the absolute area it
// names on its table's sheet ("'Sales'!$C$2:$C$4"), #REF! for a part the
// table lacks (a totals row it has not); none when the text holds no
// structured reference or one that cannot be resolved here: an unknown
// table or column, the calling row (#This Row, @), a table without heading
// row, a damaged bracket.
std::optional<std::string> resolve_structured_refs(std::string_view text, const Workbook& workbook);

}  // namespace tabrix_kern::xlsx
