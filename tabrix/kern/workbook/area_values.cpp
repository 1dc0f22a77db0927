/*
 * Finds where a sheet holds values, in stored cells with a content and in the areas arrays spill
 * into, and quotes fields of delimited text. The first two functions feed for_each_value_row,
 * which merges their results row by row. A null `spills` means that no array spills.
 */
#include "tabrix/kern/workbook/area_values.hpp"

#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_kern {

std::vector<Area> spills_within(const std::vector<Area>* spills, const Area& area) {
  std::vector<Area> out;
  if (!spills) return out;
  for (const Area& s : *spills) {
    if (s.r1 < area.r0 || s.r0 > area.r1 || s.c1 < area.c0 || s.c0 > area.c1) continue;
    out.push_back(Area{std::max(s.r0, area.r0), std::max(s.c0, area.c0), std::min(s.r1, area.r1), std::min(s.c1, area.c1)});
  }
  // for_each_value_row takes spills up with one index that only moves forward, so a spill out of
  // row order would be taken up late.
  std::sort(out.begin(), out.end(), [](const Area& a, const Area& b) { return a.r0 < b.r0; });
  return out;
}

std::vector<Pos> filled_cells_in(const Sheet& sheet, const Area& area) {
  std::vector<Pos> out;
  for_each_cell_in(sheet, area, [&](const Pos& pos, const SheetCell& cell) {
    if (!cell.content.is_empty()) out.push_back(pos);
  });
  return out;
}

std::optional<Area> value_area(const Sheet& sheet, const std::vector<Area>* spills) {
  std::optional<Area> out;
  auto take = [&](const Area& a) {
    if (!out) {
      out = a;
      return;
    }
    out->r0 = std::min(out->r0, a.r0);
    out->c0 = std::min(out->c0, a.c0);
    out->r1 = std::max(out->r1, a.r1);
    out->c1 = std::max(out->c1, a.c1);
  };
  for (const auto& [pos, cell] : sheet.cells)
    if (!cell.content.is_empty()) take(Area::cell(pos.row, pos.col));
  if (spills)
    for (const Area& s : *spills) take(s);
  return out;
}

std::string quote_field(std::string_view text, char delimiter) {
  // Text without special characters passes unchanged. With a tab as delimiter, a"b becomes "a""b",
  // which parse_tsv reads back as a"b.
  if (text.find_first_of(std::string{delimiter, '\n', '\r', '"'}) == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
  return out;
}

}  // namespace tabrix_kern
