#include "tabrix/app/sheet_tools.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/calc/recalc.hpp"

namespace tabrix_app {
namespace {

using tabrix_kern::Area;
using tabrix_kern::RecalcResult;
using tabrix_kern::Workbook;

tabrix_kern::ComputedValues computed_of(const RecalcResult& results) {
  return [&results](const tabrix_kern::CellKey& key) { return results.value_at(key); };
}

void plain_apply_filter(Workbook& wb, const RecalcResult& results, std::size_t sheet_index) {
  if (sheet_index >= wb.sheets.size()) return;
  tabrix_kern::Sheet& sheet = wb.sheets[sheet_index];
  if (!sheet.filter) return;
  const tabrix_kern::AutoFilter filter = *sheet.filter;
  const Area& a = filter.area;
  if (a.r1 <= a.r0) return;
  for (std::uint32_t r = a.r0 + 1;; ++r) {
    sheet.hidden_rows.erase(r);
    if (r == a.r1) break;
  }
  if (filter.columns.empty()) return;
  // Only rows holding cells can match a condition that allows no empty text;
  // still every row is judged, as an empty text may be disallowed too.
  const auto computed = computed_of(results);
  for (std::uint32_t r = a.r0 + 1;; ++r) {
    for (const tabrix_kern::FilterColumn& column : filter.columns) {
      const std::uint64_t col = std::uint64_t(a.c0) + column.col;
      if (col > tabrix_kern::kLastCol) continue;
      const std::string text = tabrix_kern::cell_display_text(wb, sheet_index, r, std::uint32_t(col), computed);
      if (std::find(column.values.begin(), column.values.end(), text) == column.values.end()) {
        sheet.hidden_rows.insert(r);
        break;
      }
    }
    if (r == a.r1) break;
  }
}

std::size_t plain_remove_duplicate_rows(Workbook& wb, const RecalcResult& results, std::size_t sheet_index,
                                        const Area& a, bool header) {
  if (sheet_index >= wb.sheets.size()) return 0;
  tabrix_kern::Sheet& sheet = wb.sheets[sheet_index];
  const std::uint32_t first = header ? a.r0 + 1 : a.r0;
  if (first > a.r1 || first < a.r0) return 0;
  // Only rows that hold cells can differ from each other; a sheet's stored
  // rows bound the work, never the area's size.
  const auto computed = computed_of(results);
  std::vector<std::uint32_t> rows;
  tabrix_kern::for_each_cell_in(sheet, Area{first, a.c0, a.r1, a.c1}, [&](const tabrix_kern::Pos& p, const auto&) {
    if (rows.empty() || rows.back() != p.row) rows.push_back(p.row);
  });
  auto row_values = [&](std::uint32_t r) {
    std::vector<tabrix_kern::Value> values;
    for (std::uint32_t c = a.c0;; ++c) {
      values.push_back(tabrix_kern::cell_value(computed, wb, sheet_index, r, c));
      if (c == a.c1 || values.size() > 16384) break;
    }
    return values;
  };
  auto less = [](const std::vector<tabrix_kern::Value>& x, const std::vector<tabrix_kern::Value>& y) {
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](const auto& u, const auto& v) {
      if (u.kind() != v.kind()) return u.kind() < v.kind();
      return tabrix_kern::Value::compare(u, v) < 0;
    });
  };
  std::set<std::vector<tabrix_kern::Value>, decltype(less)> seen(less);
  // An empty row (not stored) is a duplicate of any other empty row.
  const bool has_empty_rows = std::uint64_t(a.r1 - first + 1) > rows.size();
  std::vector<std::uint32_t> keep;
  std::size_t removed = 0;
  bool empty_seen = false;
  std::uint32_t next_stored = 0;
  for (std::uint32_t r = first;; ++r) {
    const bool stored = next_stored < rows.size() && rows[next_stored] == r;
    if (stored) {
      ++next_stored;
      if (seen.insert(row_values(r)).second)
        keep.push_back(r);
      else
        ++removed;
    } else if (has_empty_rows) {
      if (empty_seen)
        ++removed;
      else {
        empty_seen = true;
        keep.push_back(r);
      }
    }
    if (r == a.r1 || (!stored && next_stored >= rows.size() && empty_seen)) {
      // The remaining rows are empty and all duplicates of the kept one.
      if (r != a.r1) removed += a.r1 - r;
      break;
    }
  }
  if (removed == 0) return 0;
  // Move the kept rows up; what is left below becomes empty.
  std::vector<std::pair<tabrix_kern::Pos, tabrix_kern::SheetCell>> moved;
  for (std::size_t i = 0; i < keep.size(); ++i) {
    const std::uint32_t to = first + std::uint32_t(i);
    tabrix_kern::for_each_cell_in(sheet, Area{keep[i], a.c0, keep[i], a.c1},
                                  [&](const tabrix_kern::Pos& p, const tabrix_kern::SheetCell& cell) {
                                    moved.push_back({tabrix_kern::Pos{to, p.col}, cell});
                                  });
  }
  std::vector<tabrix_kern::Pos> old;
  tabrix_kern::for_each_cell_in(sheet, Area{first, a.c0, a.r1, a.c1},
                                [&](const tabrix_kern::Pos& p, const auto&) { old.push_back(p); });
  for (const auto& p : old) sheet.cells.erase(p);
  for (auto& [p, cell] : moved) sheet.put_cell(p.row, p.col, std::move(cell));
  return removed;
}

std::string edit_text_of(const tabrix_kern::SheetCell& cell) {
  if (const tabrix_kern::Formula* f = cell.content.formula()) {
    const auto conv = tabrix_kern::formula_conventions();
    return "=" + tabrix_kern::formula_text(*f, conv.german_names, conv.german_separators);
  }
  return std::string(tabrix_kern::value_to_text(cell.content.value()).view());
}

std::string fold(std::string_view s, bool match_case) {
  std::string out(s);
  if (!match_case)
    for (char& ch : out)
      if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  return out;
}

std::size_t plain_replace_in_cells(Workbook& wb, const std::vector<FoundCell>& cells, const std::string& search,
                                   const std::string& replacement, bool match_case, std::int32_t year) {
  if (search.empty()) return 0;
  std::size_t changed = 0;
  const std::string needle = fold(search, match_case);
  for (const FoundCell& found : cells) {
    if (found.sheet >= wb.sheets.size()) continue;
    const tabrix_kern::SheetCell* cell = wb.sheets[found.sheet].cell_at(found.row, found.col);
    if (!cell) continue;
    const std::string text = edit_text_of(*cell);
    const std::string hay = fold(text, match_case);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, from)) {
      out.append(text, from, at - from);
      out += replacement;
      from = at + needle.size();
    }
    if (from == 0) continue;
    out.append(text, from);
    if (tabrix_kern::set_cell_input(wb, found.sheet, found.row, found.col, out, year)) ++changed;
  }
  return changed;
}

std::vector<FoundCell> plain_find_in_sheet(const Workbook& wb, const RecalcResult& results, const std::string& search,
                                          bool match_case, bool whole_cell, bool in_formulas) {
  std::vector<FoundCell> hits;
  if (search.empty()) return hits;
  const std::string needle = match_case ? search : tabrix_kern::lower_full(search);
  const auto computed = computed_of(results);
  for (std::size_t s = 0; s < wb.sheets.size(); ++s) {
    tabrix_kern::for_each_cell_in(wb.sheets[s], Area{0, 0, tabrix_kern::kLastRow, tabrix_kern::kLastCol},
                                  [&](const tabrix_kern::Pos& p, const tabrix_kern::SheetCell& cell) {
                                    std::string text = in_formulas ? edit_text_of(cell)
                                                                   : tabrix_kern::cell_display_text(wb, s, p.row, p.col, computed);
                                    if (!match_case) text = tabrix_kern::lower_full(text);
                                    const bool hit = whole_cell ? text == needle : text.find(needle) != std::string::npos;
                                    if (hit) hits.push_back({s, p.row, p.col});
                                  });
  }
  return hits;
}

std::optional<double> plain_goal_seek(const Workbook& wb, std::size_t sheet, tabrix_kern::Pos target,
                                      std::pair<double, double> serials, tabrix_kern::Pos changing, double goal) {
  if (sheet >= wb.sheets.size()) return std::nullopt;
  const tabrix_kern::RecalcClock clock{serials.first, 7};
  auto residual = [&](double x) -> std::optional<double> {
    Workbook trial = wb;
    trial.sheets[sheet].set_content(changing.row, changing.col, tabrix_kern::Value::number(x));
    const RecalcResult r = tabrix_kern::recalculate(trial, RecalcResult{}, clock);
    const tabrix_kern::Value v = tabrix_kern::cell_value(r, trial, sheet, target.row, target.col);
    if (!v.is_number() || !std::isfinite(v.as_number())) return std::nullopt;
    return v.as_number() - goal;
  };
  const tabrix_kern::Value start = wb.sheets[sheet].content_at(changing.row, changing.col).value();
  double x0 = start.is_number() ? start.as_number() : 0;
  double x1 = x0 == 0 ? 1 : 1.1 * x0;
  auto f0 = residual(x0), f1 = residual(x1);
  if (!f0 || !f1) return std::nullopt;
  if (std::abs(*f0) < 1e-9) return x0;
  for (int step = 0; step < 100; ++step) {
    if (std::abs(*f1) < 1e-9) return x1;
    if (*f1 == *f0) return std::nullopt;
    const double x2 = x1 - (x1 - x0) * *f1 / (*f1 - *f0);
    const auto f2 = residual(x2);
    if (!f2) return std::nullopt;
    x0 = x1, f0 = f1, x1 = x2, f1 = f2;
  }
  if (std::abs(*f1) < 1e-6) return x1;
  return std::nullopt;
}

void plain_split_text_to_columns(Workbook& wb, std::size_t sheet_index, const Area& a, char32_t delimiter,
                                 std::int32_t year) {
  if (sheet_index >= wb.sheets.size()) return;
  std::string delim;
  tabrix_kern::append_utf8(delim, delimiter);
  std::vector<std::uint32_t> rows;
  tabrix_kern::for_each_cell_in(wb.sheets[sheet_index], Area{a.r0, a.c0, a.r1, a.c0},
                                [&](const tabrix_kern::Pos& p, const auto&) { rows.push_back(p.row); });
  for (std::uint32_t r : rows) {
    const std::string text =
        std::string(tabrix_kern::value_to_text(wb.sheets[sheet_index].content_at(r, a.c0).value()).view());
    if (text.find(delim) == std::string::npos) continue;
    std::size_t from = 0;
    for (std::uint32_t c = a.c0; c <= tabrix_kern::kLastCol; ++c) {
      const std::size_t at = text.find(delim, from);
      const std::string part = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
      (void)tabrix_kern::set_cell_input(wb, sheet_index, r, c, part, year);
      if (at == std::string::npos) break;
      from = at + delim.size();
    }
  }
}

SheetTools& installed() {
  static SheetTools tools = plain_sheet_tools();
  return tools;
}

}  // namespace

SheetTools plain_sheet_tools() {
  SheetTools tools;
  tools.find_in_sheet = plain_find_in_sheet;
  tools.goal_seek = plain_goal_seek;
  tools.apply_filter = plain_apply_filter;
  tools.remove_duplicate_rows = plain_remove_duplicate_rows;
  tools.replace_in_cells = plain_replace_in_cells;
  tools.split_text_to_columns = plain_split_text_to_columns;
  return tools;
}

void install_sheet_tools(SheetTools tools) {
  SheetTools plain = plain_sheet_tools();
  if (!tools.find_in_sheet) tools.find_in_sheet = plain.find_in_sheet;
  if (!tools.goal_seek) tools.goal_seek = plain.goal_seek;
  if (!tools.apply_filter) tools.apply_filter = plain.apply_filter;
  if (!tools.remove_duplicate_rows) tools.remove_duplicate_rows = plain.remove_duplicate_rows;
  if (!tools.replace_in_cells) tools.replace_in_cells = plain.replace_in_cells;
  if (!tools.split_text_to_columns) tools.split_text_to_columns = plain.split_text_to_columns;
  installed() = std::move(tools);
}

const SheetTools& sheet_tools() { return installed(); }

}  // namespace tabrix_app
