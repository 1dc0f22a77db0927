#pragma once
// Reference texts of the name box and the define-names dialog: an area
// written as an absolute reference formula with its sheet, and what a typed
// text points at (an area of the active sheet, or a defined name's first
// reference).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// "=Blatt1!$B$2:$C$5"; one cell without ":" ("='Q1 2024'!$A$1").
std::string absolute_reference_formula(std::string_view sheet_name, const Area& area);

struct ReferenceTarget {
  std::optional<std::size_t> sheet;  // another sheet a defined name points into
  Area area;
};

// A cell, area, whole columns or rows of the active sheet; else the first
// reference of the first defined name equal to the trimmed text ignoring
// ASCII case (its sheet when one of that name exists). None otherwise, also
// for a sheet prefix ("Blatt2!A1") that is no defined name.
std::optional<ReferenceTarget> resolve_goto_text(const Workbook& workbook, std::string_view text);

}  // namespace tabrix_kern
