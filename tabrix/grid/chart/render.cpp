/*
 * Records a chart as draw operations, drawing nothing on screen itself. chart_frame paints the
 * card and hands the inset rectangle to chart_view, which lets the title and the legend cut their
 * strips off it before anything else is placed. Pie and doughnut then draw their slices and
 * return. The other kinds measure their labels, fix the plot rectangle from them, and draw grid,
 * labels and data in that order, so the data lies over the grid. Grid lines and data go through
 * the same AxisScale, which keeps them aligned.
 */
#include "tabrix/grid/chart/render.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "tabrix/app/translate.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"

namespace tabrix_grid::chart {

using tabrix_kern::ChartKind;

namespace {

Font semibold(float size) { return Font{size, "semibold"}; }
Font regular(float size) { return Font{size, "proportional"}; }

std::string tick_text(double v, const std::optional<std::string>& code) {
  if (std::abs(v) < 1e-300) v = 0;  // no "-0"
  auto f = tabrix_kern::format_value(tabrix_kern::Value::number(v),
                                     code ? std::optional<std::string_view>(*code) : std::nullopt);
  return f.text;
}

constexpr std::size_t kMeasuredLabels = 500;

float width_of(gui::TextEngine& engine, std::string_view text, const Font& font) {
  return layout_text(engine, text, font)->size.x;
}

}  // namespace

// Scatter places x by its own axis; the other kinds use the middle of the point's slot, so 4
// points on a plot 200 wide lie at 25, 75, 125 and 175. Screen y grows downwards, hence the height
// is taken off the bottom edge.
std::optional<gui::Vec2> chart_point_position(const PlotGeometry& g, std::size_t i, std::optional<double> value,
                                              std::optional<double> x_value) {
  if (!value) return std::nullopt;
  float x;
  if (g.x) {
    if (!x_value) return std::nullopt;
    x = g.plot.min.x + g.plot.width() * float(g.x->fraction(*x_value));
  } else {
    float slot = g.points ? g.plot.width() / float(g.points) : 0;
    x = g.plot.min.x + (float(i) + 0.5f) * slot;
  }
  float y = g.plot.max.y - g.plot.height() * float(g.y.fraction(*value));
  return gui::Vec2{x, y};
}

void chart_view(const ChartPaint& p, gui::TextEngine& engine, DrawList& out, gui::Rect rect) {
  const SheetPalette& th = p.palette;
  const float z = p.zoom;
  const ChartKind kind = p.chart.kind;
  const std::shared_ptr<const ChartData> read = chart_data(p.chart, p.cells, [&](std::size_t n) {
    return tabrix_app::translate_ui_fmt("Reihe {}", n);
  });
  // The shared pointer above holds the data for the whole call, so this reference stays valid even
  // if chart_data lets go of its copy.
  const ChartData& data = *read;
  if (data.empty()) {
    anchored_text(out, engine, tabrix_app::translate_ui("Keine Zahlen im Bereich"), regular(12 * z), pal(th, kTertiaryText), rect.center(), 1,
                  1);
    return;
  }
  const bool round = kind == ChartKind::Pie || kind == ChartKind::Donut;
  // The space still free: the title moves y0 down, the legend moves y1 up, and what follows uses
  // only the rest.
  float x0 = rect.min.x, y0 = rect.min.y, x1 = rect.max.x, y1 = rect.max.y;

  if (auto title = chart_title(p.chart, data)) {
    anchored_text(out, engine, *title, semibold(13 * z), pal(th, kText), {rect.center().x, y0}, 1, 0);
    y0 += 24 * z;
  }
  if (shows_legend(p.chart, data)) {
    float band_top = y1 - 22 * z;
    y1 = band_top;
    std::vector<std::string> labels;
    // Slices are coloured by point and the other marks by series, so the legend names categories
    // or series accordingly. Entry i takes colour i, which matches a slice's point index even when
    // zero slices were left out.
    if (round) labels = data.categories;
    else
      for (const auto& s : data.series) labels.push_back(s.name);
    std::vector<double> widths;
    // The 22 units beyond the text are 14 before it (a swatch of 9 and a gap of 5) and 8 of space
    // after it.
    for (const auto& l : labels) widths.push_back(width_of(engine, l, regular(11 * z)) + 22 * z);
    auto xs = legend_positions(widths, rect.center().x, rect.width());
    // Entries that did not fit have no position, so the loop runs over xs and not over labels.
    for (std::size_t i = 0; i < xs.size(); ++i) {
      float x = float(xs[i]);
      out.fill_rect(gui::Rect::from_min_size({x, band_top + 3 * z}, {9 * z, 9 * z}), Color::rgb(chart_colour(i)), 2);
      anchored_text(out, engine, labels[i], regular(11 * z), pal(th, kSecondaryText), {x + 14 * z, band_top + 7.5f * z}, 0,
                    1);
    }
  }

  if (round) {
    auto slices = pie_slices(data);
    if (slices.empty()) return;
    gui::Vec2 c{(x0 + x1) / 2, (y0 + y1) / 2};
    // Half the shorter side less a margin of 18, but at least 10, so a squeezed chart still gets a
    // positive radius. An area of 200 by 150 at zoom 1 gives 75 - 18 = 57.
    float radius = std::max(std::min(x1 - x0, y1 - y0) / 2 - 18 * z, 10.f);
    float inner = kind == ChartKind::Donut ? 0.58f * radius : 0;
    // With y pointing down, a growing angle turns clockwise, as the degrees of a Slice do.
    auto at = [&](double deg, float r) {
      double a = deg * std::numbers::pi / 180;
      return gui::Vec2{c.x + r * float(std::cos(a)), c.y + r * float(std::sin(a))};
    };
    for (const auto& s : slices) {
      double sweep_rad = s.sweep_deg * std::numbers::pi / 180;
      // One segment spans at most 0.04 radians, which keeps the chord within about 0.0002 of the
      // radius from the true arc. A quarter slice gives 1.571 / 0.04 = 39.3, so 40 segments.
      int segments = std::max(2, int(std::ceil(sweep_rad / 0.04)));
      std::vector<gui::Vec2> pts;
      for (int k = 0; k <= segments; ++k) pts.push_back(at(s.start_deg + s.sweep_deg * k / segments, radius));
      // A ring piece returns along the inner arc in the opposite direction, so the outline does
      // not cross itself; a pie slice closes through the centre.
      if (inner > 0) {
        for (int k = segments; k >= 0; --k) pts.push_back(at(s.start_deg + s.sweep_deg * k / segments, inner));
      } else {
        pts.push_back(c);
      }
      out.fill_polygon(std::move(pts), Color::rgb(chart_colour(s.point)));
    }
    // The separating lines come after all the fills, otherwise the next slice would cover half of
    // the line before it.
    for (const auto& s : slices)
      out.line(at(s.start_deg, inner), at(s.start_deg, radius + 0.5f), pal(th, kCard), 1.5f);
    float label_r = inner > 0 ? (radius + inner) / 2 : 0.64f * radius;
    for (const auto& s : slices)
      if (!s.label.empty())
        anchored_text(out, engine, s.label, semibold(11 * z), Color{255, 255, 255, 255},
                      at(s.start_deg + s.sweep_deg / 2, label_r), 1, 1);
    return;
  }

  // ---- axes
  AxisScale y = value_axis(kind, data);
  auto code = tick_format(data.value_format, y.step);
  Font small = regular(10.5f * z);
  std::vector<std::string> tick_labels;
  float widest_tick = 0;
  for (double t : y.ticks) {
    tick_labels.push_back(tick_text(t, code));
    widest_tick = std::max(widest_tick, width_of(engine, tick_labels.back(), small));
  }
  // The widest of an even sample: measuring every label of a long series
  // would cost a layout per point and frame.
  float widest_cat = 0;
  // Integer division keeps the number of measured labels below 1000: 999 labels give step 1 and
  // are all measured, 1200 give step 2 and 600 are measured.
  const std::size_t measure_step = std::max<std::size_t>(1, data.categories.size() / kMeasuredLabels);
  for (std::size_t i = 0; i < data.categories.size(); i += measure_step)
    widest_cat = std::max(widest_cat, width_of(engine, data.categories[i], small));
  const bool bar = kind == ChartKind::Bar;
  gui::Rect plot;
  // Bars have the category names on the left, capped at 30 % of the width so that long names leave
  // room for the plot; the other kinds have the tick labels there. The 18 units below hold the row
  // of labels under the plot.
  if (bar) {
    plot = {{x0 + std::min(widest_cat, 0.3f * rect.width()) + 8 * z, y0 + 4 * z}, {x1 - 8 * z, y1 - 18 * z}};
  } else {
    plot = {{x0 + widest_tick + 8 * z, y0 + 6 * z}, {x1 - 4 * z, y1 - 18 * z}};
  }
  const std::size_t n = data.categories.size();
  for (std::size_t i = 0; i < y.ticks.size(); ++i) {
    float f = float(y.fraction(y.ticks[i]));
    // Ticks are sums of min and multiples of step, so the zero tick may carry a rounding
    // remainder: -0.3 + 3 × 0.1 gives about 5.6e-17. It is therefore compared with a tiny part of
    // the step.
    bool zero = std::abs(y.ticks[i]) < y.step * 1e-9;
    if (bar) {
      float x = plot.min.x + plot.width() * f;
      out.line({x, plot.min.y}, {x, plot.max.y}, pal(th, kGridLines), 0.6f);
      anchored_text(out, engine, tick_labels[i], small, pal(th, kSecondaryText), {x, plot.max.y + 4 * z}, 1, 0);
    } else {
      float yy = plot.max.y - plot.height() * f;
      out.line({plot.min.x, yy}, {plot.max.x, yy}, zero ? pal(th, kBorder) : pal(th, kGridLines), zero ? 1.0f : 0.6f);
      anchored_text(out, engine, tick_labels[i], small, pal(th, kSecondaryText), {plot.min.x - 6 * z, yy}, 2, 1);
    }
  }
  // Without categories this divides by zero and gives an infinity or NaN, which the check before
  // the data part catches.
  float slot = (bar ? plot.height() : plot.width()) / float(n);
  std::optional<AxisScale> xs;
  if (kind == ChartKind::Scatter) {
    xs = x_axis(data);
    for (double t : xs->ticks) {
      float x = plot.min.x + plot.width() * float(xs->fraction(t));
      anchored_text(out, engine, tick_text(t, std::nullopt), small, pal(th, kSecondaryText), {x, plot.max.y + 4 * z}, 1, 0);
    }
  } else {
    // Bar labels need only the height of a row, the others the widest name plus a gap. A room of
    // 68 on slots of 20 gives k = 4, so labels 0, 4, 8 and so on are drawn.
    std::size_t k = label_stride(bar ? 14 * z : widest_cat + 8 * z, slot, n);
    for (std::size_t i = 0; i < n; i += k) {
      if (bar)
        anchored_text(out, engine, data.categories[i], small, pal(th, kSecondaryText),
                      {plot.min.x - 6 * z, plot.min.y + (float(i) + 0.5f) * slot}, 2, 1);
      else
        anchored_text(out, engine, data.categories[i], small, pal(th, kSecondaryText),
                      {plot.min.x + (float(i) + 0.5f) * slot, plot.max.y + 4 * z}, 1, 0);
    }
  }
  // Written as a negation so that NaN leaves here too.
  if (!(slot > 0) || !std::isfinite(slot)) return;  // no room for the data

  // ---- data
  const std::size_t ns = data.series.size();
  double base = std::max(0.0, y.min);
  auto along = [&](double v) {  // value to the screen coordinate along the value axis
    float f = float(y.fraction(v));
    return bar ? plot.min.x + plot.width() * f : plot.max.y - plot.height() * f;
  };
  if (kind == ChartKind::Column || kind == ChartKind::Bar) {
    // The group takes 72 % of the slot, and each series 84 % of its share with 8 % free on either
    // side. A slot of 100 with 2 series gives w = 36 and columns from 16.88 to 47.12 and from
    // 52.88 to 83.12.
    float group = 0.72f * slot, w = group / float(ns);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t s = 0; s < ns; ++s) {
        auto v = data.series[s].values[i];
        if (!v) continue;
        float a = (float(i) + 0.5f) * slot - group / 2 + float(s) * w + 0.08f * w;
        float b = a + 0.84f * w;
        float from = along(base), to = along(*v);
        // A value below the base ends on the other side of it, so the ends are sorted to keep min
        // below max.
        gui::Rect r = bar ? gui::Rect{{std::min(from, to), plot.min.y + a}, {std::max(from, to), plot.min.y + b}}
                          : gui::Rect{{plot.min.x + a, std::min(from, to)}, {plot.min.x + b, std::max(from, to)}};
        bool positive = *v >= base;
        // Only the end at the value is rounded; the end on the base line stays square.
        std::uint8_t corners = bar ? (positive ? kTopRight | kBottomRight : kTopLeft | kBottomLeft)
                                   : (positive ? kTopLeft | kTopRight : kBottomLeft | kBottomRight);
        out.fill_rect(r, Color::rgb(chart_colour(s)), float(bar_radius(r.width(), r.height())), corners);
      }
    return;
  }
  if (kind == ChartKind::StackedColumn) {
    float w = 0.6f * slot;
    for (std::size_t i = 0; i < n; ++i) {
      double pos = 0, neg = 0;
      float left = plot.min.x + (float(i) + 0.5f) * slot - w / 2;
      for (std::size_t s = 0; s < ns; ++s) {
        auto v = data.series[s].values[i];
        if (!v) continue;
        // Positive and negative values pile up separately from zero: 5, -2, 3 become 0 to 5, 0 to
        // -2 and 5 to 8. value_range sums the same way, so the piles fit the axis.
        double& acc = *v >= 0 ? pos : neg;
        double from = acc;
        acc += *v;
        float ya = along(from), yb = along(acc);
        gui::Rect r{{left, std::min(ya, yb)}, {left + w, std::max(ya, yb)}};
        out.fill_rect(r, Color::rgb(chart_colour(s)));
        out.line({r.min.x, r.min.y}, {r.max.x, r.min.y}, pal(th, kCard), 1.0f);
      }
    }
    return;
  }
  PlotGeometry g{plot, n, y, xs};
  float base_y = along(std::clamp(0.0, y.min, y.max));
  // Runs from the last series to the first, so the first is painted on top; testing before the
  // decrement lets the unsigned index stop at 0.
  for (std::size_t s = ns; s-- > 0;) {
    const auto& series = data.series[s];
    std::vector<gui::Vec2> pts;
    // A point without a position is skipped and the line joins its neighbours directly; the others
    // keep their x, as it comes from i.
    for (std::size_t i = 0; i < n; ++i)
      if (auto q = chart_point_position(g, i, series.values[i], xs ? data.x_values[i] : std::nullopt)) pts.push_back(*q);
    Color col = Color::rgb(chart_colour(s));
    // One strip per pair of neighbouring points, down to base_y. Scaling fades alpha too, so the
    // grid and the series behind show through.
    if (kind == ChartKind::Area && pts.size() >= 2)
      for (std::size_t k = 0; k + 1 < pts.size(); ++k)
        out.fill_polygon({pts[k], pts[k + 1], {pts[k + 1].x, base_y}, {pts[k].x, base_y}}, col.scaled(0.28f));
    if (kind != ChartKind::Scatter) {
      if (pts.size() >= 2) out.polyline(pts, col, 2.2f * z);
      // A single point has no line, so its marker is all that shows of it.
      if (pts.size() <= kMaxMarkedPoints)
        for (auto q : pts) out.circle(q, 2.6f * z, col, pal(th, kCard), 1.0f);
    } else {
      for (auto q : pts) out.circle(q, 3.5f * z, col, pal(th, kCard), 1.0f);
    }
  }
}

void chart_handles(const SheetPalette& palette, DrawList& out, gui::Rect r) {
  for (gui::Vec2 c : {r.min, gui::Vec2{r.max.x, r.min.y}, r.max, gui::Vec2{r.min.x, r.max.y}})
    out.circle(c, 4.5f, pal(palette, kCard), pal(palette, kAccent), 1.5f);
}

void chart_frame(const ChartPaint& p, gui::TextEngine& engine, DrawList& out, gui::Rect rect, bool selected) {
  out.fill_rect(rect, pal(p.palette, kCard), 8);
  if (selected) out.stroke_rect(rect, pal(p.palette, kAccent), 2.0f, 8);
  else out.stroke_rect(rect, pal(p.palette, kBorder), 0.5f, 8);
  float m = 12 * p.zoom;
  try {
    chart_view(p, engine, out, {{rect.min.x + m, rect.min.y + m}, {rect.max.x - m, rect.max.y - m}});
  } catch (const std::bad_alloc&) {
    // A chart the memory cannot hold stays an empty card; the window goes on.
  }
  // Recorded last, so the handles lie over the card's outline and the chart.
  if (selected) chart_handles(p.palette, out, rect);
}

}  // namespace tabrix_grid::chart
