// Charts on the sheet PDF's chart pages, drawn from their data ranges with
// plain vector operations: frame, title, legend, value axis with gridlines,
// category labels, and the series as columns, bars, stacked columns, lines,
// areas, scatter points or pie and doughnut slices.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/tools/chart_data.hpp"
#include "tabrix/pdf/render.hpp"

namespace tabrix_pdf {

using tabrix_kern::ChartKind;
using tabrix_kern::Value;

namespace {

// Taken by position modulo 8, so a ninth series or slice repeats the first colour. Legend and data
// use the same index and so agree.
constexpr Rgb kPalette[8] = {{47, 122, 79},  {42, 95, 158},  {196, 114, 26}, {142, 75, 142},
                             {42, 140, 140}, {192, 69, 62},  {122, 139, 47}, {91, 107, 122}};
constexpr Rgb kGrey{110, 110, 115};
constexpr Rgb kLight{218, 218, 223};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

std::string series_prefix() {
  switch (tabrix_kern::ui_language()) {
    case tabrix_kern::UiLanguage::English: return "Series";
    case tabrix_kern::UiLanguage::Turkish: return "Seri";
    case tabrix_kern::UiLanguage::Polish: return "Seria";
    default: return "Reihe";
  }
}

// The tick label under the first value cell's format (its decimals dropped
// on a whole step), as the sheet view labels its axis; "#,##0" for whole
// ticks of a value without format.
std::string tick_label(double tick, const std::optional<std::string>& code, double step, bool whole) {
  // The scatter chart's horizontal axis passes no format and gets "#,##0" or the default number
  // display. A fractional tick without a format is not forced into whole numbers.
  std::optional<std::string> shown = tabrix_kern::tick_format(code, step);
  if (!shown && whole) shown = "#,##0";
  return tabrix_kern::format_value(Value::number(tick), shown ? std::optional<std::string_view>(*shown) : std::nullopt)
      .text;
}

}  // namespace

// Returns evenly spaced ticks on steps of 1, 2 or 5 times a power of ten that enclose the range in
// about five steps. For 3 to 47 the raw step is 8.8, which becomes 10, and the ticks run from 0 to
// 50. There are at least two, as the callers divide by the distance between first and last.
std::vector<double> axis_ticks(double lo, double hi) {
  // Infinite bounds arrive when no finite value was seen, and the axis then runs from 0 to 1.
  // Equal bounds are widened by one each way: 7 and 7 become 6 and 8.
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    lo = 0;
    hi = 1;
  }
  if (!(lo < hi)) {
    const double l = lo;
    lo = l - 1;
    hi = l + 1;
  }
  const double raw = (hi - lo) / 5;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  // The small reduction keeps a raw step that rounding pushed just above 1, 2 or 5 times the power
  // from jumping to the next larger step.
  const double r = 0.999 * raw;
  const double step = r <= p ? p : r <= 2 * p ? 2 * p : r <= 5 * p ? 5 * p : 10 * p;
  const double start = std::floor(lo / step) * step;
  const double n = std::clamp(std::ceil((hi - start) / step), 1.0, 20.0);
  std::vector<double> ticks;
  for (int i = 0; i <= int(n); ++i) ticks.push_back(start + i * step);
  return ticks;
}

// Builds the outline as PDF path operators, without the paint operator. Angles grow clockwise on
// the page, as heights are measured downwards, and end must not be less than start.
std::string arc_slice_path(float cx, float cy, float radius, double start, double end, float page_height) {
  // Top-down angles; a point at angle a is (cx + r cos a, cy + r sin a) with
  // cy measured from the top, turned around when written.
  auto point = [&](double a) {
    const double x = cx + radius * std::cos(a), y = cy + radius * std::sin(a);
    return pdf_num(float(x)) + " " + pdf_num(page_height - float(y));
  };
  const double sweep = end - start;
  std::string path;
  // A sweep within about 0.001 of a full turn starts on the rim. Going through the centre, as a
  // slice does, would add a needless spoke to the outline.
  if (sweep >= 6.2821856) {
    path += point(start) + " m ";
  } else {
    path += pdf_num(cx) + " " + pdf_num(page_height - cy) + " m " + point(start) + " l ";
  }
  // One Bézier curve stands for at most a quarter turn, where it is very close to the true arc. A
  // half turn gives two parts, with control points about 0.552 of the radius along the tangents.
  const int parts = std::max(1, int(std::ceil(sweep / (std::numbers::pi / 2))));
  const double part = sweep / parts;
  const double k = 4.0 / 3.0 * std::tan(part / 4) * radius;
  for (int i = 0; i < parts; ++i) {
    const double a0 = start + i * part, a1 = a0 + part;
    const double x0 = cx + radius * std::cos(a0), y0 = cy + radius * std::sin(a0);
    const double x1 = cx + radius * std::cos(a1), y1 = cy + radius * std::sin(a1);
    const double c1x = x0 - k * std::sin(a0), c1y = y0 + k * std::cos(a0);
    const double c2x = x1 + k * std::sin(a1), c2y = y1 - k * std::cos(a1);
    path += pdf_num(float(c1x)) + " " + pdf_num(page_height - float(c1y)) + " " + pdf_num(float(c2x)) + " " +
            pdf_num(page_height - float(c2y)) + " " + pdf_num(float(x1)) + " " + pdf_num(page_height - float(y1)) +
            " c ";
  }
  return path;
}

// Takes a box measured from the top and turns heights around with Y when writing. t and ih hold
// the top and height of what is left for the plot; title and legend take their share in turn, so
// their order matters. The sheet index must be valid, which render_pdf_page checks first.
void render_chart(const Workbook& workbook, const RecalcResult& results, std::size_t sheet,
                  const tabrix_kern::Chart& chart, float bx, float btop, float bw, float bh, const PageGeometry& g,
                  ContentStream& out, const TextPainter& painter) {
  const float H = g.height;
  auto Y = [H](float top) { return H - top; };
  out.stroke_rects(kLight, 0.5f, {{bx, H - (btop + bh), bw, bh}});
  const float ix = bx + 12, iw = std::max(bw - 24, 0.0f);
  float t = btop + 10, ih = std::max(bh - 20, 0.0f);
  // The data as the sheet view reads it: the cells' display texts, the
  // series' names from a header, the first value cell's format.
  const tabrix_kern::ChartData d =
      tabrix_kern::read_chart_data(chart, workbook, results, sheet, workbook.sheets[sheet].used_area(),
                                   [](std::size_t n) { return series_prefix() + " " + std::to_string(n); });
  std::vector<std::string> names;
  for (const tabrix_kern::ChartSeries& s : d.series) names.push_back(s.name);
  const ChartKind kind = chart.kind;
  const bool pie = kind == ChartKind::Pie || kind == ChartKind::Donut;

  std::string title = chart.title;
  if (title.empty() && names.size() == 1) title = names[0];
  if (!title.empty()) {
    const float w = painter.width(title, true, 11);
    painter.draw(out, 2, 11, kBlack, ix + (iw - w) / 2, Y(t + 10), title);
    t += 20;
    ih -= 20;
  }
  // A pie colours its categories, so they form its legend; other kinds list their series, and only
  // if there are at least two.
  const std::vector<std::string>& entries = pie ? d.categories : names;
  const bool legend = chart.legend && (pie || names.size() >= 2);
  if (legend) {
    ih -= 18;
    float total = 0;
    for (const auto& e : entries) total += painter.width(e, false, 8) + 22;
    // Each entry takes its text width plus 22 for the swatch and the gap. A row too wide to centre
    // starts at the left edge.
    float x = std::max(ix, ix + (iw - total) / 2);
    for (std::size_t k = 0; k < entries.size(); ++k) {
      out.fill_rect(kPalette[k % 8], x, Y(t + ih + 8 + 7), 7, 7);
      painter.draw(out, 1, 8, kGrey, x + 10, Y(t + ih + 14.5f), entries[k]);
      x += painter.width(entries[k], false, 8) + 22;
    }
  }
  bool any = false;
  for (const auto& s : d.series)
    for (const auto& v : s.values) any = any || v.has_value();
  // Frame, title and legend are already drawn, so a chart without data still shows them. The code
  // below can count on a first series.
  if (d.series.empty() || !any) return;

  if (pie) {
    const auto& first = d.series[0].values;
    double total = 0;
    for (const auto& v : first)
      if (v && *v > 0) total += *v;
    const float cx = ix + iw / 2, cy = t + ih / 2, radius = std::min(iw, ih) / 2;
    // Starts at twelve o'clock. Only the first series counts, and values that are empty, zero or
    // negative get no slice. Values 1 and 3 give a quarter and three quarters of the circle.
    double angle = -std::numbers::pi / 2;
    for (std::size_t k = 0; k < first.size(); ++k) {
      if (!first[k] || *first[k] <= 0 || total <= 0) continue;
      const double sweep = *first[k] / total * 2 * std::numbers::pi;
      out.fill_path(kPalette[k % 8], arc_slice_path(cx, cy, radius, angle, angle + sweep, H));
      angle += sweep;
    }
    if (kind == ChartKind::Donut) {
      // The hole is a white disc painted over the finished slices.
      out.fill_path(kWhite, arc_slice_path(cx, cy, radius * 0.55f, 0, 2 * std::numbers::pi, H));
    }
    return;
  }

  // Starts with an inverted range, so the first finite value sets both ends.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  auto take = [&](double v) {
    if (!std::isfinite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  const std::size_t categories = d.categories.size();
  if (kind == ChartKind::StackedColumn) {
    take(0);
    for (std::size_t i = 0; i < categories; ++i) {
      // Positive and negative values pile up apart from each other: 5, -2 and 3 need an axis from
      // -2 to 8, not just the sum 6.
      double pos = 0, neg = 0;
      for (const auto& s : d.series)
        if (i < s.values.size() && s.values[i]) (*s.values[i] >= 0 ? pos : neg) += *s.values[i];
      take(pos);
      take(neg);
    }
  } else {
    // Columns, bars and areas grow from zero, so zero must be on their axis. Lines and scatter
    // points may use a range away from it.
    if (kind != ChartKind::Line && kind != ChartKind::Scatter) take(0);
    for (const auto& s : d.series)
      for (const auto& v : s.values)
        if (v) take(*v);
  }
  const std::vector<double> ticks = axis_ticks(lo, hi);
  const bool whole = std::all_of(ticks.begin(), ticks.end(), [](double v) { return v == std::floor(v); });
  std::vector<std::string> tick_texts;
  float widest = 0;
  const double step = ticks.size() >= 2 ? ticks[1] - ticks[0] : 1;
  for (double tick : ticks) {
    tick_texts.push_back(tick_label(tick, d.value_format, step, whole));
    widest = std::max(widest, painter.width(tick_texts.back(), false, 7));
  }
  const bool bar = kind == ChartKind::Bar;
  // Bars keep a fifth of the width for category names at the left; the other kinds need only room
  // for the widest tick label. The 12 taken off the height hold the labels underneath.
  const float strip = bar ? 0.2f * iw : widest + 6;
  const float px = ix + strip, pw = iw - strip, py = t, ph = ih - 12;
  const double first_tick = ticks.front(), last_tick = ticks.back();
  auto frac = [&](double v) { return float((v - first_tick) / (last_tick - first_tick)); };
  // Gives a horizontal position for bars and a height from the top for the rest. With ticks from 0
  // to 100, py 50 and ph 200, the value 25 lies at 250 - 50 = 200.
  auto pos_of = [&](double v) { return bar ? px + frac(v) * pw : py + ph - frac(v) * ph; };
  for (std::size_t k = 0; k < ticks.size(); ++k) {
    const bool zero = ticks[k] == 0;
    const Rgb color = zero ? kGrey : kLight;
    const float width = zero ? 0.6f : 0.3f;
    const float p = pos_of(ticks[k]);
    const float lw = painter.width(tick_texts[k], false, 7);
    if (bar) {
      out.line(color, width, "", p, Y(py), p, Y(py + ph));
      painter.draw(out, 1, 7, kGrey, p - lw / 2, Y(py + ph + 9), tick_texts[k]);
    } else {
      out.line(color, width, "", px, Y(p), px + pw, Y(p));
      painter.draw(out, 1, 7, kGrey, px - 4 - lw, Y(p + 2.5f), tick_texts[k]);
    }
  }

  const float band = (bar ? ph : pw) / float(std::max<std::size_t>(categories, 1));
  std::vector<double> xticks;
  if (kind == ChartKind::Scatter) {
    double xlo = std::numeric_limits<double>::infinity(), xhi = -xlo;
    for (const auto& x : d.x_values)
      if (x && std::isfinite(*x)) xlo = std::min(xlo, *x), xhi = std::max(xhi, *x);
    if (!(xlo <= xhi)) xlo = 0, xhi = 1;
    xticks = axis_ticks(xlo, xhi);
    const bool xwhole = std::all_of(xticks.begin(), xticks.end(), [](double v) { return v == std::floor(v); });
    for (double x : xticks) {
      const std::string label = tick_label(x, std::nullopt, 1, xwhole);
      const float fx = float((x - xticks.front()) / (xticks.back() - xticks.front()));
      painter.draw(out, 1, 7, kGrey, px + fx * pw - painter.width(label, false, 7) / 2, Y(py + ph + 9), label);
    }
  } else if (categories > 0) {
    float space = bar ? 9 : 6;
    if (!bar)
      for (const auto& l : d.categories) space = std::max(space, painter.width(l, false, 7) + 6);
    // Shows only every n-th label so that neighbours do not overlap. If the widest needs 40 and a
    // band is 15, n is 3 and labels 0, 3 and 6 appear. Bars stack their labels, so only the line
    // height counts.
    const std::size_t n = std::max<std::size_t>(1, std::size_t(std::ceil(space / band)));
    for (std::size_t i = 0; i < categories; i += n) {
      const std::string& label = d.categories[i];
      if (label.empty()) continue;
      const float lw = painter.width(label, false, 7);
      if (bar) painter.draw(out, 1, 7, kGrey, px - 4 - lw, Y(py + (float(i) + 0.5f) * band + 2.5f), label);
      else painter.draw(out, 1, 7, kGrey, px + (float(i) + 0.5f) * band - lw / 2, Y(py + ph + 9), label);
    }
  }

  const std::size_t series = d.series.size();
  // Goes from the last series to the first, so the first one lies on top where lines or areas
  // overlap.
  for (std::size_t kk = series; kk-- > 0;) {
    const Rgb color = kPalette[kk % 8];
    const auto& values = d.series[kk].values;
    if (kind == ChartKind::Column || kind == ChartKind::Bar) {
      // The series share 72 percent of a band, with 14 percent free on each side, and each fills
      // 84 percent of its slot. With a band of 100 and two series, a slot is 36 and the second
      // column starts at 52.88.
      const float slot = 0.72f * band / float(series);
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i]) continue;
        const float a = pos_of(0 < first_tick ? first_tick : 0 > last_tick ? last_tick : 0), b = pos_of(*values[i]);
        const float across = float(i) * band + 0.14f * band + float(kk) * slot + 0.08f * slot;
        if (bar) out.fill_rect(color, std::min(a, b), Y(py + across + 0.84f * slot), std::fabs(b - a), 0.84f * slot);
        else out.fill_rect(color, px + across, Y(std::max(a, b)), 0.84f * slot, std::fabs(b - a));
      }
    } else if (kind == ChartKind::StackedColumn) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i]) continue;
        const double v = *values[i];
        double base = 0;
        // Stacks on the earlier series of the same sign only, with zero counted as positive, as in
        // the axis range above. For 5, -2 and 3 the third piece runs from 5 to 8.
        for (std::size_t j = 0; j < kk; ++j)
          if (const auto& other = d.series[j].values; i < other.size() && other[i] && ((*other[i] >= 0) == (v >= 0)))
            base += *other[i];
        const float a = pos_of(base), b = pos_of(base + v);
        out.fill_rect(color, px + float(i) * band + 0.2f * band, Y(std::max(a, b)), 0.6f * band, std::fabs(b - a));
      }
    } else {
      std::vector<std::array<float, 2>> points;
      for (std::size_t i = 0; i < values.size(); ++i) {
        // Empty values leave no point, so a line or area runs straight from the point before the
        // gap to the one after it.
        if (!values[i]) continue;
        float x = px + (float(i) + 0.5f) * band;
        if (kind == ChartKind::Scatter) {
          if (i >= d.x_values.size() || !d.x_values[i]) continue;
          x = px + float((*d.x_values[i] - xticks.front()) / (xticks.back() - xticks.front())) * pw;
        }
        points.push_back({x, Y(pos_of(*values[i]))});
      }
      if (points.empty()) continue;
      if (kind == ChartKind::Scatter) {
        // The points are already in PDF direction, while arc_slice_path measures from the top,
        // hence the turn back with H - p[1].
        for (const auto& p : points) out.fill_path(color, arc_slice_path(p[0], H - p[1], 2.5f, 0, 2 * std::numbers::pi, H));
        continue;
      }
      if (kind == ChartKind::Area) {
        auto light = [](std::uint8_t c) { return std::uint8_t(std::lround(255 - (255 - double(c)) * 0.25)); };
        // The area ends at zero, or at the nearest end of the axis if zero is not on it. The line
        // is drawn afterwards, so it stays on top of the tint.
        const double zero = std::clamp(0.0, first_tick, last_tick);
        const float base = Y(pos_of(zero));
        out.fill_area(Rgb{light(color.r), light(color.g), light(color.b)}, points, {points.back()[0], base},
                      {points.front()[0], base});
      }
      out.polyline(color, points);
    }
  }
}

}  // namespace tabrix_pdf
