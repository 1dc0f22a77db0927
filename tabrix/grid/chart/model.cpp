#include "tabrix/grid/chart/model.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <mutex>

#include "tabrix/kern/input/coerce.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/workbook/area_values.hpp"
#include "tabrix/kern/workbook/edit.hpp"

#include "tabrix/grid/geometry.hpp"

namespace tabrix_grid::chart {

using tabrix_kern::ChartKind;
using tabrix_kern::Value;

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

ChartData read_chart_data(const tabrix_kern::Chart& chart, const SheetCells& cells,
                          const std::function<std::string(std::size_t)>& series_name) {
  ChartData out;
  tabrix_kern::Area a = tabrix_kern::Area::make(chart.data.r0, chart.data.c0, chart.data.r1, chart.data.c1);
  if (auto used = used_area_of(cells.sheet_ref())) {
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
    const std::vector<tabrix_kern::Area> spills = cells.results.spill_areas_of(cells.sheet);
    tabrix_kern::for_each_value_row(cells.sheet_ref(), a, &spills, [&](std::uint32_t r, const std::vector<std::uint32_t>& in_row) {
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
    return cells.value(r, c);
  };
  auto display = [&](std::uint32_t pl, std::uint32_t sl) {
    auto [r, c] = at(pl, sl);
    return cells.display_text(r, c);
  };

  if (n_series_lines >= 2 && n_point_lines >= 2)
    for (std::uint32_t sl = 1; sl < n_series_lines && !out.has_header; ++sl)
      out.has_header = value(0, sl).is_text();
  if (n_series_lines >= 2) {
    for (std::uint32_t pl = out.has_header ? 1 : 0; pl < n_point_lines && !out.has_categories; ++pl)
      out.has_categories = value(pl, 0).is_text();
    if (!out.has_categories) {
      Value top_left = value(0, 0);
      out.has_categories = top_left.is_empty() || (out.has_header && top_left.is_text());
    }
  }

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
      if (auto n = tabrix_kern::value_to_number(x)) xv = finite(*n);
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
  if (const auto& code = cells.style(r, c).number_format) out.value_format = std::string(code->view());
  return out;
}

std::shared_ptr<const ChartData> chart_data(const tabrix_kern::Chart& chart, const SheetCells& cells,
                                            const std::function<std::string(std::size_t)>& series_name) {
  if (!cells.revision) return std::make_shared<const ChartData>(read_chart_data(chart, cells, series_name));
  struct Entry {
    tabrix_kern::StatsRevision revision;
    std::size_t sheet = 0;
    tabrix_kern::Area data;
    bool by_rows = false;
    std::string first_name;  // the language of the series names
    std::shared_ptr<const ChartData> read;
  };
  constexpr std::size_t kKept = 16;
  static std::mutex mutex;
  static std::vector<Entry> kept;  // the newest first
  const std::string first_name = series_name(1);
  auto same = [&](const Entry& e) {
    return e.revision == *cells.revision && e.sheet == cells.sheet && e.data == chart.data &&
           e.by_rows == chart.by_rows && e.first_name == first_name;
  };
  {
    std::lock_guard lock(mutex);
    if (auto it = std::find_if(kept.begin(), kept.end(), same); it != kept.end()) {
      std::rotate(kept.begin(), it, it + 1);
      return kept.front().read;
    }
  }
  auto read = std::make_shared<const ChartData>(read_chart_data(chart, cells, series_name));
  std::lock_guard lock(mutex);
  // What an older revision of the document read is of no use any more.
  std::erase_if(kept, [&](const Entry& e) {
    return e.revision.document == cells.revision->document && e.revision.revision != cells.revision->revision;
  });
  kept.insert(kept.begin(), Entry{*cells.revision, cells.sheet, chart.data, chart.by_rows, first_name, read});
  if (kept.size() > kKept) kept.resize(kKept);
  return read;
}

double AxisScale::fraction(double v) const {
  double t = (v / 2 - min / 2) / (max / 2 - min / 2);
  if (!std::isfinite(t)) return std::isnan(t) ? 0.0 : (t > 0 ? 2.0 : -1.0);
  return std::clamp(t, -1.0, 2.0);
}

AxisScale nice_scale(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) lo = 0, hi = 1;
  if (lo == hi) {
    lo -= 1;
    hi += 1;
    // Near 1e17 a difference of 1 is lost; widen by a tenth instead.
    if (lo == hi) {
      lo -= std::abs(lo) * 0.1;
      hi += std::abs(hi) * 0.1;
    }
  }
  double span = hi - lo;
  double raw = std::isfinite(span) ? span / 5 : hi / 5 - lo / 5;
  // Never a step that the values' own precision cannot show.
  double m = std::max(std::abs(lo), std::abs(hi));
  double spacing = std::nextafter(m, INFINITY) - m;
  raw = std::max(raw, 4 * spacing);
  double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double f = raw / magnitude;
  double nice = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
  AxisScale s;
  s.step = magnitude * nice;
  if (!(s.step > 0) || !std::isfinite(s.step)) s.step = std::isfinite(raw) && raw > 0 ? raw : 1;
  s.min = std::floor(lo / s.step) * s.step;
  s.max = std::ceil(hi / s.step) * s.step;
  if (!std::isfinite(s.min)) s.min = -DBL_MAX;
  if (!std::isfinite(s.max)) s.max = DBL_MAX;
  double count = std::round(s.max / s.step - s.min / s.step);
  if (!(count <= double(kMaxTicks))) {
    count = double(kMaxTicks);
    s.step = s.max / kMaxTicks - s.min / kMaxTicks;
  }
  for (std::size_t i = 0; i <= std::size_t(std::max(count, 0.0)); ++i) s.ticks.push_back(s.min + double(i) * s.step);
  return s;
}

std::optional<std::pair<double, double>> value_range(ChartKind kind, const ChartData& data) {
  double lo = INFINITY, hi = -INFINITY;
  auto take = [&](double v) {
    if (!std::isfinite(v)) return;  // a sum that overflowed says nothing about the scale
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  if (kind == ChartKind::StackedColumn) {
    for (std::size_t i = 0; i < data.categories.size(); ++i) {
      double pos = 0, neg = 0;
      for (const auto& s : data.series)
        if (i < s.values.size() && s.values[i]) (*s.values[i] >= 0 ? pos : neg) += *s.values[i];
      take(pos);
      take(neg);
    }
  } else {
    for (const auto& s : data.series)
      for (const auto& v : s.values)
        if (v) take(*v);
  }
  bool with_zero = kind == ChartKind::Column || kind == ChartKind::StackedColumn || kind == ChartKind::Bar ||
                   kind == ChartKind::Area;
  if (lo > hi) return std::nullopt;
  if (with_zero) {
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
  }
  return std::pair{lo, hi};
}

AxisScale value_axis(ChartKind kind, const ChartData& data) {
  if (auto r = value_range(kind, data)) return nice_scale(r->first, r->second);
  bool from_zero = kind == ChartKind::Line || kind == ChartKind::Scatter;
  return from_zero ? nice_scale(0, 1) : nice_scale(0, 0);
}

AxisScale x_axis(const ChartData& data) {
  double lo = INFINITY, hi = -INFINITY;
  for (const auto& x : data.x_values)
    if (x) lo = std::min(lo, *x), hi = std::max(hi, *x);
  if (lo > hi) return nice_scale(0, 1);
  return nice_scale(lo, hi);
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

std::size_t label_stride(double room, double slot, std::size_t points) {
  if (points == 0) return 1;
  if (!(slot > 0) || !std::isfinite(slot)) return points;
  double k = std::ceil(room / slot);
  if (!(k >= 1)) return 1;
  return k >= double(points) ? points : std::size_t(k);
}

std::vector<double> legend_positions(const std::vector<double>& widths, double center, double width) {
  double total = 0;
  for (double w : widths) total += w;
  double x = center - std::min(total, width) / 2;
  std::vector<double> out;
  for (double w : widths) {
    if (x + w > center + width / 2) break;
    out.push_back(x);
    x += w;
  }
  return out;
}

std::vector<Slice> pie_slices(const ChartData& data) {
  std::vector<Slice> out;
  if (data.series.empty()) return out;
  const auto& values = data.series.front().values;
  std::vector<double> v(values.size(), 0.0);
  double largest = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] && std::isfinite(*values[i]) && *values[i] > 0) v[i] = *values[i];
    largest = std::max(largest, v[i]);
  }
  if (largest == 0) return out;
  // Shares are taken of values scaled by the largest, so the total cannot overflow.
  double total = 0;
  for (double& x : v) total += (x /= largest);
  double angle = -90;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == 0) continue;
    Slice s;
    s.point = i;
    s.share = v[i] / total;
    s.start_deg = angle;
    s.sweep_deg = 360 * s.share;
    angle += s.sweep_deg;
    if (s.share >= 0.04) s.label = tabrix_kern::format_general_number(std::round(s.share * 100), 10) + "%";
    out.push_back(std::move(s));
  }
  return out;
}

std::optional<std::string> chart_title(const tabrix_kern::Chart& chart, const ChartData& data) {
  if (!chart.title.empty()) return chart.title;
  if (data.series.size() == 1) return data.series.front().name;
  return std::nullopt;
}

bool shows_legend(const tabrix_kern::Chart& chart, const ChartData& data) {
  bool round = chart.kind == ChartKind::Pie || chart.kind == ChartKind::Donut;
  return chart.legend && (round || data.series.size() > 1);
}

tabrix_kern::Rgb chart_colour(std::size_t index) {
  static constexpr tabrix_kern::Rgb kColours[8] = {
      {0x2f, 0x7a, 0x4f}, {0x2a, 0x5f, 0x9e}, {0xc4, 0x72, 0x1a}, {0x8e, 0x4b, 0x8e},
      {0x2a, 0x8c, 0x8c}, {0xc0, 0x45, 0x3e}, {0x7a, 0x8b, 0x2f}, {0x5b, 0x6b, 0x7a},
  };
  return kColours[index % 8];
}

double bar_radius(double width, double height) {
  double r = std::min(std::abs(width), std::abs(height)) / 3;
  return std::isfinite(r) ? std::clamp(r, 0.0, 3.0) : 0.0;
}

}  // namespace tabrix_grid::chart
