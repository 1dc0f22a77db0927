#pragma once
// The workbook edits of the AI assistant's tools. Each tool call with its
// JSON arguments becomes one edit (one undo step and one recalculation), or
// a changed copy committed only when every step succeeded (renaming,
// writing cells). The answer is the short German text the assistant gets;
// an error ends the call before any edit.
//
// Arguments come from outside: areas are bounds-checked, areas of whole
// rows or columns are cut to the used area, and inserts are capped.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tabrix/app/sheet_doc.hpp"

namespace tabrix_app {

// The width that fits a column's texts (none: leave the column).
using ColumnFit = std::function<std::optional<float>(std::size_t sheet, std::uint32_t col)>;

// Runs one tool that changes the workbook: "formatieren",
// "tabelle_erstellen", "diagramm_erstellen", "blatt", "zeilen_spalten",
// "sortieren", "bedingte_formatierung", "dropdown_liste", "filter",
// "fixieren", "notiz", "name_definieren", "zellen_schreiben".
// The reply of the tool that writes cells: how many it wrote and, when some
// of the given cells lay past the sheet's last row or column, how many of
// them were left out ("{} Zellen geschrieben." alone when none was).
std::string cells_written_text(std::size_t written, std::size_t outside);

std::expected<std::string, std::string> run_ai_edit(SheetDoc& doc, std::string_view tool, const nlohmann::json& args,
                                                    const ColumnFit& fit = {});

}  // namespace tabrix_app
