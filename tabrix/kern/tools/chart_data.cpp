#include "tabrix/kern/tools/chart_data.hpp"

#include <algorithm>
#include <cmath>

#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/input/coerce.hpp"
#include "tabrix/kern/tools/find_replace.hpp"
#include "tabrix/kern/workbook/area_values.hpp"
#include "tabrix/kern/workbook/chart_lines.hpp"
#include "tabrix/kern/workbook/result_format.hpp"

namespace tabrix_kern {

namespace {

// A chart over whole columns or rows reads no further than the sheet's used
// area: the lines past it hold nothing, and a million of them per frame
// would stall the view.
constexpr std::uint32_t kUnclippedLines = 10000;
// And it shows at most this many points of a series, as drawing more would
// put several on every pixel of the plot, and at most this many series.
constexpr std::uint32_t kMaxPointLines = 32000;
constexpr std::uint32_t kMaxSeriesLines = 255;

std::optional<double> finite(double v) {
  if (std::isfinite(v)) return v;
  return std::nullopt;
}

}  // namespace

bool ChartData::empty() const {
  if (series.empty() || categories.empty()) return true;
  for (const auto& s : series)
    for (const auto& v : s.values)
      if (v) return false;
  return true;
}

ChartData read_chart_data(const Chart& chart, const Workbook& workbook, const RecalcResult& results,
                          std::size_t sheet, const std::optional<Area>& used,
                          const std::function<std::string(std::size_t)>& series_name) {
  ChartData out;
  Area a = Area::make(chart.data.r0, chart.data.c0, chart.data.r1, chart.data.c1);
  if (used) {
    if (a.r1 - a.r0 >= kUnclippedLines) a.r1 = std::max(a.r0 + 1, std::min(a.r1, used->r1));
    if (a.c1 - a.c0 >= kUnclippedLines) a.c1 = std::max(a.c0 + 1, std::min(a.c1, used->c1));
  }
  const bool by_rows = chart.by_rows;
  // The index on the sheet of each series line and each point line.
  std::vector<std::uint32_t> series_at, point_at;
  auto span = [](std::uint32_t from, std::uint32_t to, std::uint32_t most) {
    std::vector<std::uint32_t> all;
    for (std::uint64_t i = from; i <= to && all.size() < most; ++i) all.push_back(std::uint32_t(i));
    return all;
  };
  if (a.r1 - a.r0 < kUnclippedLines && a.c1 - a.c0 < kUnclippedLines) {
    series_at = by_rows ? span(a.r0, a.r1, kMaxSeriesLines) : span(a.c0, a.c1, kMaxSeriesLines);
    point_at = by_rows ? span(a.c0, a.c1, kMaxPointLines) : span(a.r0, a.r1, kMaxPointLines);
  } else {
    // Still long (a cell typed far below elsewhere on the sheet): only its
    // first line and the lines holding a value or a spilled one are read,
    // so the chart costs what its range holds.
    std::vector<std::uint32_t> rows{a.r0}, cols{a.c0};
    const std::vector<Area> spills = results.spill_areas_of(sheet);
    for_each_value_row(workbook.sheets[sheet], a, &spills, [&](std::uint32_t r, const std::vector<std::uint32_t>& in_row) {
      if (rows.back() != r) rows.push_back(r);
      cols.insert(cols.end(), in_row.begin(), in_row.end());
    });
    std::sort(cols.begin(), cols.end());
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    series_at = std::move(by_rows ? rows : cols);
    point_at = std::move(by_rows ? cols : rows);
    if (series_at.size() > kMaxSeriesLines) series_at.resize(kMaxSeriesLines);
    if (point_at.size() > kMaxPointLines) point_at.resize(kMaxPointLines);
  }
  const std::uint32_t n_series_lines = std::uint32_t(series_at.size());
  const std::uint32_t n_point_lines = std::uint32_t(point_at.size());
  auto at = [&](std::uint32_t pl, std::uint32_t sl) {
    return by_rows ? std::pair{series_at[sl], point_at[pl]} : std::pair{point_at[pl], series_at[sl]};
  };
  auto value = [&](std::uint32_t pl, std::uint32_t sl) {
    auto [r, c] = at(pl, sl);
    return cell_value(results, workbook, sheet, r, c);
  };
  // What the cell shows on the sheet: its value under the format it shows with.
  auto display = [&](std::uint32_t pl, std::uint32_t sl) {
    auto [r, c] = at(pl, sl);
    return cell_display_text(workbook, results, sheet, r, c);
  };

  if (n_series_lines == 0 || n_point_lines == 0) return out;
  const ChartRoles roles = chart_roles(n_series_lines, n_point_lines,
                                       [&](std::uint32_t line, std::uint32_t point) { return value(point, line); });
  out.has_header = roles.header;
  out.has_categories = roles.category;

  const std::uint32_t first_point = out.has_header ? 1 : 0;
  const std::uint32_t first_series = out.has_categories ? 1 : 0;
  if (first_point >= n_point_lines || first_series >= n_series_lines) return out;

  for (std::uint32_t pl = first_point; pl < n_point_lines; ++pl) {
    std::size_t i = pl - first_point;
    out.categories.push_back(out.has_categories ? display(pl, 0) : std::to_string(i + 1));
    if (!out.has_categories) {
      out.x_values.push_back(double(i + 1));
      continue;
    }
    Value x = value(pl, 0);
    std::optional<double> xv;
    if (!x.is_empty() && !x.is_error())
      if (auto n = value_to_number(x)) xv = finite(*n);
    out.x_values.push_back(xv);
  }
  for (std::uint32_t sl = first_series; sl < n_series_lines; ++sl) {
    ChartSeries s;
    s.name = out.has_header ? display(0, sl) : series_name(sl - first_series + 1);
    for (std::uint32_t pl = first_point; pl < n_point_lines; ++pl) {
      Value v = value(pl, sl);
      s.values.push_back(v.is_number() ? finite(v.as_number()) : std::nullopt);
    }
    out.series.push_back(std::move(s));
  }
  auto [r, c] = at(first_point, first_series);
  if (auto code = shown_number_format(workbook, sheet, r, c, value(first_point, first_series))) out.value_format = *code;
  return out;
}

std::string strip_decimals(std::string_view code) {
  std::string out;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '.' && i + 1 < code.size() && (code[i + 1] == '0' || code[i + 1] == '#' || code[i + 1] == '?')) {
      while (i + 1 < code.size() && (code[i + 1] == '0' || code[i + 1] == '#' || code[i + 1] == '?')) ++i;
      continue;
    }
    out += code[i];
  }
  return out;
}

std::optional<std::string> tick_format(const std::optional<std::string>& code, double step) {
  if (!code) return std::nullopt;
  if (std::isfinite(step) && step == std::floor(step)) return strip_decimals(*code);
  return code;
}

}  // namespace tabrix_kern
