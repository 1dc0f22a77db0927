#pragma once
// The positions of an area that hold a value, row by row: its stored cells
// with a content and the cells arrays spill into. Whatever walks an area's
// values (the copy text, the CSV export, duplicate removal, charts) walks
// these, so that it costs what the area holds and never the area's size: a
// whole sheet whose first and last cells are filled has two such positions.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// Calls f(row, columns) for every row of the area that holds a value, top to
// bottom, with the columns of that row holding one, ascending. `spills` are
// the areas arrays spill into on this sheet (none: only stored cells).
template <class F>
void for_each_value_row(const Sheet& sheet, const Area& area, const std::vector<Area>* spills, F&& f);

// The areas of `spills` that meet `area`, cut to it and ordered by first row.
std::vector<Area> spills_within(const std::vector<Area>* spills, const Area& area);

// The stored cells of the area with a content, in map order.
std::vector<Pos> filled_cells_in(const Sheet& sheet, const Area& area);

// The smallest area holding every value of the sheet (stored contents and
// spilled cells); none when it holds none. Formatted empty cells do not count.
std::optional<Area> value_area(const Sheet& sheet, const std::vector<Area>* spills);

// The texts of one row's fields from column `first` on, joined by
// `delimiter`: each field is `text(col)` quoted by quote_field, the
// positions between the row's values are empty fields, and the row ends at
// its last non-empty field, or at column `pad_to` when that lies further.
template <class Text>
std::string delimited_row(const std::vector<std::uint32_t>& cols, std::uint32_t first, char delimiter,
                          std::optional<std::uint32_t> pad_to, Text&& text);

// One field of delimited text: quoted (quotes doubled) when it holds the
// delimiter, a line break or a double quote.
std::string quote_field(std::string_view text, char delimiter);

// ---------------------------------------------------------------------------

template <class F>
void for_each_value_row(const Sheet& sheet, const Area& area, const std::vector<Area>* spills, F&& f) {
  if (area.r1 < area.r0 || area.c1 < area.c0) return;
  const std::vector<Pos> stored = filled_cells_in(sheet, area);
  const std::vector<Area> spilled = spills_within(spills, area);
  std::vector<const Area*> active;  // spills that reach the current row
  std::size_t next_stored = 0, next_spill = 0;
  std::vector<std::uint32_t> cols;
  std::uint64_t row = area.r0;
  while (row <= area.r1) {
    std::erase_if(active, [&](const Area* a) { return a->r1 < row; });
    // With nothing under way, the next row that holds anything.
    if (active.empty()) {
      std::uint64_t next = std::uint64_t(area.r1) + 1;
      if (next_stored < stored.size()) next = std::min<std::uint64_t>(next, stored[next_stored].row);
      if (next_spill < spilled.size()) next = std::min<std::uint64_t>(next, spilled[next_spill].r0);
      row = std::max(row, next);
      if (row > area.r1) break;
    }
    while (next_spill < spilled.size() && spilled[next_spill].r0 <= row) active.push_back(&spilled[next_spill++]);
    cols.clear();
    while (next_stored < stored.size() && stored[next_stored].row == row) cols.push_back(stored[next_stored++].col);
    if (!active.empty()) {
      for (const Area* a : active)
        for (std::uint64_t c = a->c0; c <= a->c1; ++c) cols.push_back(std::uint32_t(c));
      std::sort(cols.begin(), cols.end());
      cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    }
    if (!cols.empty()) f(std::uint32_t(row), static_cast<const std::vector<std::uint32_t>&>(cols));
    ++row;
  }
}

template <class Text>
std::string delimited_row(const std::vector<std::uint32_t>& cols, std::uint32_t first, char delimiter,
                          std::optional<std::uint32_t> pad_to, Text&& text) {
  std::string out;
  std::uint64_t at = first;  // the column the next field of `out` stands for
  for (std::uint32_t c : cols) {
    if (c < first) continue;
    std::string field = text(c);
    if (field.empty()) continue;
    out.append(std::size_t(c - at), delimiter);
    out += quote_field(field, delimiter);
    at = c;
  }
  if (pad_to && *pad_to > at) out.append(std::size_t(*pad_to - at), delimiter);
  return out;
}

}  // namespace tabrix_kern
