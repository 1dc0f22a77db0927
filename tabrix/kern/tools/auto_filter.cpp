#include "tabrix/kern/tools/auto_filter.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "tabrix/kern/base/unicode.hpp"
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
  const std::uint32_t last = std::min(area.r1, used->r1);
  if (last <= area.r0) return std::nullopt;
  return last;
}

}  // namespace

void apply_filter(Workbook& workbook, const RecalcResult& results, std::size_t sheet_index) {
  Sheet& sheet = workbook.sheets[sheet_index];
  if (!sheet.filter || sheet.filter->area.r1 <= sheet.filter->area.r0) return;
  const AutoFilter filter = *sheet.filter;
  const Area& area = filter.area;

  std::vector<std::uint32_t> shown;
  for (auto it = sheet.hidden_rows.lower_bound(area.r0 + 1); it != sheet.hidden_rows.end() && *it <= area.r1; ++it)
    shown.push_back(*it);
  for (std::uint32_t r : shown) sheet.hidden_rows.erase(r);

  const auto last = last_filled_data_row(sheet, area);
  if (!last || filter.columns.empty()) return;
  struct Condition {
    std::uint32_t col;
    std::unordered_set<std::string_view> hidden;
  };
  std::vector<Condition> conditions;
  for (const FilterColumn& column : filter.columns) {
    const std::uint64_t col = std::uint64_t(area.c0) + column.col;
    if (col > kLastCol || column.values.empty()) continue;
    conditions.push_back({std::uint32_t(col), {column.values.begin(), column.values.end()}});
  }
  const ComputedValues computed = computed_of(results);
  std::vector<std::uint32_t> hide;
  for (std::uint32_t r = area.r0 + 1; r <= *last; ++r) {
    for (const Condition& condition : conditions) {
      const std::string text = cell_display_text(workbook, sheet_index, r, condition.col, computed);
      if (condition.hidden.contains(text)) {
        hide.push_back(r);
        break;
      }
    }
  }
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
  std::vector<std::string> texts;
  std::unordered_set<std::string> seen;
  auto add = [&](std::string text) {
    if (seen.insert(text).second) texts.push_back(std::move(text));
  };
  const auto last = last_filled_data_row(sheet, area);
  const ComputedValues computed = computed_of(results);
  if (last) {
    for (std::uint32_t r = area.r0 + 1; r <= *last; ++r) add(cell_display_text(workbook, sheet_index, r, column, computed));
  }
  if (!last || *last < area.r1) add(std::string());  // the blank rows below the used ones
  std::vector<std::pair<std::string, std::size_t>> keyed;
  keyed.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) keyed.emplace_back(lower_full(texts[i]), i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (auto& [key, i] : keyed) out.push_back(std::move(texts[i]));
  return out;
}

}  // namespace tabrix_kern
