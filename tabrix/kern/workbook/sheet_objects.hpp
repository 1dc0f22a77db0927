#pragma once
// Creating tables and charts on a sheet, and what the file writers and the
// PDF export need of them: chart data cells and the totals row of a table.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// Appends a table over the area (one heading row, banded, title shown),
// after removing the tables it overlaps; the name is chosen before the
// removal. The cells are not changed. Returns its index.
std::size_t add_table(Workbook& workbook, std::size_t sheet, const Area& area, std::uint8_t style);

// A new table of rows x columns at column A, two rows below the used cells
// and every table, with numbered headings ("Spalte 1", ...). Refused with a
// message when it would not fit above the last row.
std::expected<std::size_t, std::string> name_table_headers(Workbook& workbook, std::size_t sheet,
                                                           std::uint32_t rows, std::uint32_t columns,
                                                           std::uint8_t style);

// Appends a column chart record over the data with the default look,
// anchored one empty column right of the last filled cell in the rows it
// covers, beside the data rather than over it. Returns its index.
std::size_t add_chart(Workbook& workbook, std::size_t sheet, ChartKind kind, const Area& data);

// The rest of one tableColumn element for the totals row cell of the column:
// a custom totals formula, a label, "/>" for an empty cell, or none for a
// number, boolean or error (the table is then saved without totals).
std::optional<std::string> write_table_totals(const Workbook& workbook, std::size_t sheet, const Table& table,
                                              std::uint32_t col);

// Text and attribute escaping of the workbook file writer.
std::string xml_escape(std::string_view text);
// A formula as workbook files hold it: parameter prefixes added, canonical.
std::string cell_formula_for_save(const Formula& formula);

}  // namespace tabrix_kern
