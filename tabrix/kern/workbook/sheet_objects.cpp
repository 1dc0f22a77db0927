#include "tabrix/kern/workbook/sheet_objects.hpp"

#include "shared/platform/xml.hpp"

#include <algorithm>
#include <vector>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_kern {

namespace {

constexpr Localized4 kNoRoomForTable{
    "Unterhalb der vorhandenen Daten ist kein Platz für eine neue Tabelle.",
    "There is no room for a new table below the existing data.",
    "Mevcut verilerin altında yeni bir tablo için yer yok.",
    "Poniżej istniejących danych nie ma miejsca na nową tabelę.",
};

bool overlaps(const Area& a, const Area& b) {
  return std::max(a.r0, b.r0) <= std::min(a.r1, b.r1) && std::max(a.c0, b.c0) <= std::min(a.c1, b.c1);
}

}  // namespace

std::size_t add_table(Workbook& workbook, std::size_t sheet_index, const Area& area, std::uint8_t style) {
  Table table;
  table.name = next_table_name(workbook);
  table.area = area;
  table.header_rows = 1;
  table.style = style;
  table.banded = true;
  table.title = true;
  auto& tables = workbook.sheets[sheet_index].tables;
  std::erase_if(tables, [&](const Table& t) { return overlaps(t.area, area); });
  tables.push_back(std::move(table));
  return tables.size() - 1;
}

std::expected<std::size_t, std::string> name_table_headers(Workbook& workbook, std::size_t sheet_index,
                                                           std::uint32_t rows, std::uint32_t columns,
                                                           std::uint8_t style) {
  rows = std::max<std::uint32_t>(rows, 1);
  columns = std::max<std::uint32_t>(columns, 1);
  Sheet& sheet = workbook.sheets[sheet_index];
  std::uint64_t top = 0;
  if (auto used = sheet.used_area()) top = std::uint64_t(used->r1) + 2;
  for (const auto& t : sheet.tables) top = std::max<std::uint64_t>(top, std::uint64_t(t.area.r1) + 2);
  // Past the sheet's last row or column the table would hold cells that cannot exist.
  if (top + rows - 1 > kLastRow || columns > kMaxCols) return std::unexpected(pick_localized(kNoRoomForTable));
  const Area area{std::uint32_t(top), 0, std::uint32_t(top + rows - 1), columns - 1};
  std::string word = pick_localized("Spalte", "Column", "Sütun", "Kolumna");
  for (std::uint32_t j = 0; j < columns; ++j) {
    sheet.set_content(area.r0, j, CellContent(Value::text(SharedText(word + " " + std::to_string(j + 1)))));
  }
  return add_table(workbook, sheet_index, area, style);
}

std::size_t add_chart(Workbook& workbook, std::size_t sheet_index, ChartKind kind, const Area& data) {
  Chart chart;
  chart.kind = kind;
  chart.data = data;
  chart.legend = true;
  chart.by_rows = false;
  chart.size = {420.0f, 280.0f};
  // Beside the data: one empty column right of the last one that holds
  // anything in the rows the chart covers, a cell or another chart, so it
  // hides none of them.
  const Sheet& sheet = workbook.sheets[sheet_index];
  auto bottom_of = [&](const Pos& top, float height) { return std::max(sheet.row_at(sheet.row_offset(top.row) + height), top.row); };
  const std::uint32_t bottom = bottom_of(Pos{data.r0, 0}, chart.size.second);
  std::uint32_t last = data.c1;
  for_each_cell_in(sheet, Area{data.r0, 0, bottom, kLastCol}, [&](const Pos& pos, const SheetCell& cell) {
    if (!cell.content.is_empty()) last = std::max(last, pos.col);
  });
  for (const Chart& other : sheet.charts)
    if (other.anchor.row <= bottom && bottom_of(other.anchor, other.size.second) >= data.r0)
      last = std::max(last, sheet.column_at(sheet.column_offset(other.anchor.col) + std::max(other.size.first - 1, 0.0f)));
  chart.anchor = Pos{data.r0, std::uint32_t(std::min<std::uint64_t>(std::uint64_t(last) + 2, kLastCol))};
  auto& charts = workbook.sheets[sheet_index].charts;
  charts.push_back(std::move(chart));
  return charts.size() - 1;
}

std::string xml_escape(std::string_view text) {
  // One form for text and attribute values, as the workbook writer uses it;
  // characters XML forbids keep their value as _xHHHH_, which spreadsheet
  // strings decode, instead of being lost.
  std::string out;
  platform::xml::append_escaped(out, text, {.quote = true, .tab = true, .line_feed = true, .carriage_return = true,
                                            .forbidden_as_hex = true});
  return out;
}

std::string cell_formula_for_save(const Formula& formula) {
  if (!formula.has_tree()) return formula.text().str();
  const Node& tree = *formula.shared_tree;
  // The prefixes touch names only, the offsets references only: the shared
  // tree is prefixed and printed moved, never copied per cell.
  Node prefixed = add_xlsx_prefixes(tree, collect_lambda_params(tree));
  if (!formula.shifted()) return write_formula(prefixed, false, false);
  std::string out;
  write_moved_formula(prefixed, formula.row_shift, formula.col_shift, out);
  return out;
}

std::optional<std::string> write_table_totals(const Workbook& workbook, std::size_t sheet, const Table& table,
                                              std::uint32_t col) {
  const CellContent& content = workbook.sheets[sheet].content_at(table.area.r1, col);
  if (const Formula* formula = content.formula()) {
    return " totalsRowFunction=\"custom\"><totalsRowFormula>" + xml_escape(cell_formula_for_save(*formula)) +
           "</totalsRowFormula></tableColumn>";
  }
  const Value& value = content.value();
  if (value.is_empty()) return "/>";
  if (value.is_text()) return " totalsRowLabel=\"" + xml_escape(value.as_text()) + "\"/>";
  return std::nullopt;
}

}  // namespace tabrix_kern
