#pragma once
// The table commands (merge, split, distribute, insert and delete rows and
// columns, colour styles) over a rectangle of cells of the selected table,
// and the chart data dialog's text read back into a chart.
//
// Merged areas follow inserted and deleted rows and columns: an insert
// inside a merge widens it, a delete shrinks it, and a merge whose anchor
// row or column is deleted is anchored at its first remaining cell. A cell
// rectangle that no longer fits the table is clamped to it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/edit/command.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

struct EditState;
class EditHost;

// Inclusive, first <= last in both directions.
struct CellRect {
  std::size_t first_row = 0, last_row = 0;
  std::size_t first_col = 0, last_col = 0;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// Codes 45 to 51 on the first selected shape when it is a table.
void table_command(EditState& s, const Command& command);
// One undo step; the shape's frame size follows the columns and rows.
void apply_table_command(EditState& s, std::size_t slide, std::uint64_t id, const Command& command, CellRect rect);
// The structure operation of the code; other codes do nothing.
void table_apply_command(lumivo_model::Table& table, const Command& command, CellRect rect);
// A copy with empty text in the format of its first character, spans (1, 1).
lumivo_model::Cell blank_copy(const lumivo_model::Cell& cell);

// Categories from the first line, one series per further line (TAB or ";"
// separated); old series colours kept by position. A blank text changes
// nothing.
void chart_data_from_text(lumivo_model::Chart& chart, std::string_view text, std::uint8_t language);
// What chart_data_from_text cannot read in the text: a German user text
// (a key of the translation tables) and the values for its "{}". None when
// the text is a table: a line of categories, then at least one series line
// with a name and values, and every value cell empty or a number.
struct ChartDataProblem {
  std::string_view text;
  std::vector<std::string> values;
};
inline constexpr std::string_view kChartDataNotATable =
    "Die Daten lassen sich nicht lesen. Schreiben Sie in die erste Zeile die Kategorien und in jede weitere eine "
    "Reihe mit ihrem Namen und ihren Werten, durch Tabulatoren getrennt.";
inline constexpr std::string_view kChartDataNotANumber = "Zeile {}: „{}“ ist keine Zahl.";
std::optional<ChartDataProblem> chart_data_problem(std::string_view text, std::uint8_t language);
// The chart as the chart data dialog shows it: the categories after an
// empty corner cell, then a line per series; cells separated by TAB.
std::string chart_data_as_text(const lumivo_model::Chart& chart, std::uint8_t language);
// A number written the interface language's way: a decimal comma and "."
// (German, Turkish) or spaces (Polish) grouping, or a decimal point and ","
// grouping (English, language 0).
std::optional<double> parse_localized_number(std::uint8_t language, std::string_view text);

}  // namespace lumivo_edit
