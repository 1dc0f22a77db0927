#pragma once
// Carries out the assistant's tool calls on the workbook of one window and
// answers in German. Every call reads the current document, checks all its
// arguments first, and changes the workbook only through SheetDoc edits, so
// a refused call leaves nothing behind and an accepted one is undoable.
// Words outside a tool's documented ones are refused with the valid list
// wherever the catch-all would remove something (borders, rules).

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "tabrix/app/ai_edits.hpp"
#include "tabrix/app/sheet_app.hpp"

namespace tabrix_cloud {

using ToolAnswer = std::expected<std::string, std::string>;

// The answer to a call of a tool that is not there, "{}" standing for its name.
inline constexpr std::string_view kUnknownToolText = "Unbekanntes Werkzeug {}.";

// One tool call; the reply, or the error text for the assistant.
ToolAnswer ai_execute_tool(tabrix_app::SheetApp& app, std::string_view name, const nlohmann::json& args,
                           const tabrix_app::ColumnFit& fit = {});

// Runs `body` with the thread's kernel language set to German, putting the
// previous language back also when it throws.
ToolAnswer run_in_german(const std::function<ToolAnswer()>& body);

// ai_execute_tool in German, as a result for the panel.
talvo_konto_ui::ToolResult run_tool_in_german(tabrix_app::SheetApp& app, const talvo_konto_ui::ToolCall& call,
                                              const tabrix_app::ColumnFit& fit = {});

// Writes one JSON value into a cell of the workbook: null empties the
// content (the style stays), booleans and numbers are constants, texts are
// typed input, arrays and objects their compact JSON typed in. The message
// of a refused input, or none.
std::optional<std::string> write_json_cell(tabrix_kern::Workbook& workbook, std::size_t sheet, std::uint32_t row,
                                           std::uint32_t col, const nlohmann::json& value);

// "B7: message".
std::string ai_cell_error(std::uint32_t row, std::uint32_t col, std::string_view message);

// "$A$1" for one cell, else "$A$1:$D$12".
std::string absolute_area_text(const tabrix_kern::Area& area);

// Rows "5" or "5:7" (1-based, rows above the sheet's last one capped to it)
// and columns "C" or "C:E", zero-based and in the order written.
std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_row_span(std::string_view text);
std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_column_span(std::string_view text);

}  // namespace tabrix_cloud
