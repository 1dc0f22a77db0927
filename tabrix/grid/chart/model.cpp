/*
 * Works out what a chart shows before anything is drawn: its data, axis scales, label spacing,
 * legend places, pie slices, title and colours. Data is read through chart_data, which keeps
 * recent readings for cells with a known revision. value_axis feeds the range of the data to
 * nice_scale, and AxisScale::fraction then places values along the axis. Apart from that store the
 * functions keep no state, and they take care that missing, huge or non-finite numbers still give
 * usable results.
 */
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

ChartData read_chart_data(const tabrix_kern::Chart& chart, const SheetCells& cells,
                          const std::function<std::string(std::size_t)>& series_name) {
  return tabrix_kern::read_chart_data(chart, cells.workbook, cells.results, cells.sheet, used_area_of(cells.sheet_ref()),
                                      series_name);
}

std::shared_ptr<const ChartData> chart_data(const tabrix_kern::Chart& chart, const SheetCells& cells,
                                            const std::function<std::string(std::size_t)>& series_name) {
  // Without a revision there is no telling when a reading is out of date, so nothing is kept.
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
      // Moves the hit to the front and the ones before it back by one: A, B, C with a hit on C
      // becomes C, A, B. The last entry is thus the one unused for longest.
      std::rotate(kept.begin(), it, it + 1);
      return kept.front().read;
    }
  }
  // Read without holding the lock, so a long read does not hold up other threads. Two threads may
  // then read the same data and both insert it; a lookup finds the newer.
  auto read = std::make_shared<const ChartData>(read_chart_data(chart, cells, series_name));
  std::lock_guard lock(mutex);
  // What an older revision of the document read is of no use any more.
  std::erase_if(kept, [&](const Entry& e) {
    return e.revision.document == cells.revision->document && e.revision.revision != cells.revision->revision;
  });
  kept.insert(kept.begin(), Entry{*cells.revision, cells.sheet, chart.data, chart.by_rows, first_name, read});
  // Drops the entries unused for longest; a caller still holding such a reading keeps it alive
  // through its shared_ptr.
  if (kept.size() > kKept) kept.resize(kKept);
  return read;
}

double AxisScale::fraction(double v) const {
  // Halving first keeps max - min from overflowing when the ends are near the limits of double. If
  // min equals max, a value above gives 2, one below -1 and an equal one 0.
  double t = (v / 2 - min / 2) / (max / 2 - min / 2);
  if (!std::isfinite(t)) return std::isnan(t) ? 0.0 : (t > 0 ? 2.0 : -1.0);
  return std::clamp(t, -1.0, 2.0);
}

AxisScale nice_scale(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) lo = 0, hi = 1;
  // A single value gets room on both sides: 5 becomes 4 to 6.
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
  // If the span itself overflows, the ends are divided before subtracting.
  double raw = std::isfinite(span) ? span / 5 : hi / 5 - lo / 5;
  // Never a step that the values' own precision cannot show.
  double m = std::max(std::abs(lo), std::abs(hi));
  // The gap between neighbouring doubles at this size. A smaller step would make adjacent ticks
  // the same number.
  double spacing = std::nextafter(m, INFINITY) - m;
  raw = std::max(raw, 4 * spacing);
  double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double f = raw / magnitude;
  // Rounds the raw step to 1, 2, 5 or 10 times a power of ten. For 0 to 87, raw is 17.4, magnitude
  // 10 and f 1.74, so the step is 20 and the axis runs from 0 to 100.
  double nice = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
  AxisScale s;
  s.step = magnitude * nice;
  if (!(s.step > 0) || !std::isfinite(s.step)) s.step = std::isfinite(raw) && raw > 0 ? raw : 1;
  s.min = std::floor(lo / s.step) * s.step;
  s.max = std::ceil(hi / s.step) * s.step;
  if (!std::isfinite(s.min)) s.min = -DBL_MAX;
  if (!std::isfinite(s.max)) s.max = DBL_MAX;
  double count = std::round(s.max / s.step - s.min / s.step);
  // Written as a negation so that a count that is NaN is also caught; the step is then stretched
  // to fit the greatest number of ticks.
  if (!(count <= double(kMaxTicks))) {
    count = double(kMaxTicks);
    s.step = s.max / kMaxTicks - s.min / kMaxTicks;
  }
  // One tick more than there are steps. Multiplying, not adding step after step, keeps rounding
  // errors from piling up.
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
  // Positive and negative values stack away from zero separately: 3, -2 and 4 in one category
  // reach 7 and -2, not 5.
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
  // Still inverted means no finite value was taken. The test must come before zero is added, which
  // would hide it.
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
  // Without data, line and scatter charts get 0 to 1; for the other kinds nice_scale widens 0, 0
  // to -1 to 1.
  return from_zero ? nice_scale(0, 1) : nice_scale(0, 0);
}

AxisScale x_axis(const ChartData& data) {
  double lo = INFINITY, hi = -INFINITY;
  for (const auto& x : data.x_values)
    if (x) lo = std::min(lo, *x), hi = std::max(hi, *x);
  if (lo > hi) return nice_scale(0, 1);
  return nice_scale(lo, hi);
}

std::size_t label_stride(double room, double slot, std::size_t points) {
  if (points == 0) return 1;
  // With no usable slot width the stride equals the number of points, which leaves a label at the
  // first point alone.
  if (!(slot > 0) || !std::isfinite(slot)) return points;
  // A label needing 50 in slots of 20 gives 3, so every third point is labelled.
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
    // Stops at the first entry that does not fit, so the result can be shorter than widths. Three
    // entries of 40 in a width of 100 around 50 give 0 and 40; the third would end at 120.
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
    // Missing, negative and non-finite values count as 0 and get no slice, but keep their place so
    // that Slice::point still names the right category.
    if (values[i] && std::isfinite(*values[i]) && *values[i] > 0) v[i] = *values[i];
    largest = std::max(largest, v[i]);
  }
  if (largest == 0) return out;
  // Shares are taken of values scaled by the largest, so the total cannot overflow.
  double total = 0;
  // Values 3 and 1 become 1 and 1/3 with total 4/3, so the shares are 0.75 and 0.25 and the sweeps
  // 270 and 90 degrees, starting at -90.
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
    // Slices under 4 percent stay without a label. Each label is rounded by itself, so the labels
    // need not add up to 100.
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
  // The colours repeat after eight: index 8 gets the colour of index 0.
  return kColours[index % 8];
}

double bar_radius(double width, double height) {
  // A third of the shorter side, at most 3: a 12 by 6 bar gets 2. Sides may be negative, as their
  // absolute values are used.
  double r = std::min(std::abs(width), std::abs(height)) / 3;
  return std::isfinite(r) ? std::clamp(r, 0.0, 3.0) : 0.0;
}

}  // namespace tabrix_grid::chart
