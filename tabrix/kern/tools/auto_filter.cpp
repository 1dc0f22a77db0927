/*
 * Turns a sheet's filter record into hidden rows, and lists the texts one of its columns can be
 * filtered by. Both jobs first find the last data row worth reading, then compare what cells
 * display, not their raw values. Those texts depend on the recalculation results passed in, so
 * hidden rows follow a changed value only once apply_filter runs again.
 */
#include "tabrix/kern/tools/auto_filter.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/clip.hpp"

namespace tabrix_kern {

namespace {

ComputedValues computed_of(const RecalcResult& results) {
  return [&results](const CellKey& key) { return results.value_at(key); };
}

// The last data row that can hold a value; none when no data row can.
std::optional<std::uint32_t> last_filled_data_row(const Sheet& sheet, const Area& area) {
  const auto used = sheet.used_area();
  if (!used || area.r1 <= area.r0) return std::nullopt;
  // With the heading in row 4, an area down to row 99 and used rows down to 20, this gives 20;
  // used rows ending at row 4 or above give none.
  const std::uint32_t last = std::min(area.r1, used->r1);
  if (last <= area.r0) return std::nullopt;
  return last;
}

}  // namespace

void apply_filter(Workbook& workbook, const RecalcResult& results, std::size_t sheet_index) {
  Sheet& sheet = workbook.sheets[sheet_index];
  if (!sheet.filter || sheet.filter->area.r1 <= sheet.filter->area.r0) return;
  // The conditions below hold string views into this copy, so it must outlive them.
  const AutoFilter filter = *sheet.filter;
  const Area& area = filter.area;

  std::vector<std::uint32_t> shown;
  for (auto it = sheet.hidden_rows.lower_bound(area.r0 + 1); it != sheet.hidden_rows.end() && *it <= area.r1; ++it)
    shown.push_back(*it);
  for (std::uint32_t r : shown) sheet.hidden_rows.erase(r);

  const auto last = last_filled_data_row(sheet, area);
  // Returning only after the rows were shown is what lets a filter without conditions bring its
  // rows back.
  if (!last || filter.columns.empty()) return;
  struct Condition {
    std::uint32_t col;
    std::unordered_set<std::string_view> hidden;
  };
  std::vector<Condition> conditions;
  for (const FilterColumn& column : filter.columns) {
    // The column counts from the area's first one: 3 in an area starting at column 2 means sheet
    // column 5. The 64-bit sum cannot wrap before the check against kLastCol.
    const std::uint64_t col = std::uint64_t(area.c0) + column.col;
    if (col > kLastCol || column.values.empty()) continue;
    conditions.push_back({std::uint32_t(col), {column.values.begin(), column.values.end()}});
  }
  const ComputedValues computed = computed_of(results);
  std::vector<std::uint32_t> hide;
  for (std::uint32_t r = area.r0 + 1; r <= *last; ++r) {
    for (const Condition& condition : conditions) {
      const std::string text = cell_display_text(workbook, sheet_index, r, condition.col, computed);
      // One matching condition hides the row, and the break keeps each row in the list once, in
      // ascending order as the merge needs.
      if (condition.hidden.contains(text)) {
        hide.push_back(r);
        break;
      }
    }
  }
  // Rows still in the set lie outside the data rows: 3 and 40 kept, with 12 and 15 to hide, become
  // 3, 12, 15, 40.
  sheet.hidden_rows = [&] {
    // Both lists are sorted; one merge keeps the set's build linear.
    std::vector<std::uint32_t> all(sheet.hidden_rows.begin(), sheet.hidden_rows.end());
    std::vector<std::uint32_t> merged;
    merged.reserve(all.size() + hide.size());
    std::merge(all.begin(), all.end(), hide.begin(), hide.end(), std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    return IndexSet::from_sorted(merged.begin(), merged.end());
  }();
}

std::vector<std::string> filter_column_values(const Workbook& workbook, const RecalcResult& results,
                                              std::size_t sheet_index, std::uint32_t column) {
  const Sheet& sheet = workbook.sheets[sheet_index];
  if (!sheet.filter) return {};
  const Area& area = sheet.filter->area;
  if (column < area.c0 || column > area.c1 || area.r1 <= area.r0) return {};
  // Each text once, with the number of the first cell that shows it: numbers
  // (and dates) come in the order of their values, 2 before 10, then the
  // other texts by their lower case.
  struct Entry {
    std::string text;
    std::optional<double> number;
  };
  std::vector<Entry> entries;
  std::unordered_set<std::string> seen;
  // The first cell to show a text decides its kind: the number 5 followed by the text "5" gives
  // one entry, sorted as a number.
  auto add = [&](std::string text, std::optional<double> number) {
    if (seen.insert(text).second) entries.push_back({std::move(text), number});
  };
  const auto last = last_filled_data_row(sheet, area);
  const ComputedValues computed = computed_of(results);
  if (last) {
    for (std::uint32_t r = area.r0 + 1; r <= *last; ++r) {
      std::string text = cell_display_text(workbook, sheet_index, r, column, computed);
      const Value value = cell_value(results, workbook, sheet_index, r, column);
      add(std::move(text), value.is_number() ? std::optional<double>(value.as_number()) : std::nullopt);
    }
  }
  if (!last || *last < area.r1) add(std::string(), std::nullopt);  // the blank rows below the used ones
  struct Keyed {
    int group;  // 0 the empty text, 1 numbers, 2 other texts
    double number;
    std::string lower;
    std::size_t index;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    // Tested before the number, so a number whose format displays nothing joins the blank cells.
    if (e.text.empty())
      keyed.push_back({0, 0, {}, i});
    else if (e.number)
      keyed.push_back({1, *e.number, {}, i});
    else
      keyed.push_back({2, 0, lower_full(e.text), i});
  }
  // Different texts can tie, such as 1 and 1.00 or Ab and AB; the stable sort leaves them in row
  // order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.group == 1) return a.number < b.number;
    return a.lower < b.lower;
  });
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const Keyed& k : keyed) out.push_back(std::move(entries[k.index].text));
  return out;
}

}  // namespace tabrix_kern
