// Charts for the PDF.
//
// [SECTION] numbers and axes
// [SECTION] drawing helpers
// [SECTION] title and legend
// [SECTION] category charts: column, bar, line, area
// [SECTION] scatter
// [SECTION] pie and doughnut

#include "lumivo/pdf/chart.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumivo/pdf/fills.hpp"
#include "lumivo/pdf/geometry.hpp"
#include "lumivo/pdf/text_draw.hpp"
#include "lumivo/pdf/text_layout.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_pdf {

using lumivo_model::Align;
using lumivo_model::Chart;
using lumivo_model::ChartKind;
using lumivo_model::Color;
using lumivo_model::Point;
using lumivo_model::Rgba;
using lumivo_model::Slot;

// ============================================================================
// [SECTION] numbers and axes
// ============================================================================

std::string format_number_de(double x) {
  if (!std::isfinite(x)) return {};
  // fmt rounds correctly from the double's exact value, ties to even.
  std::string s = fmt::format("{:.2f}", x);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

double held(double v) { return std::isfinite(v) ? v : (v > 0 ? kMax : -kMax); }

// (a - b) / d without overflowing in the difference.
double span_ratio(double a, double b, double d) {
  const double plain = (a - b) / d;
  if (std::isfinite(a - b)) return plain;
  return (a / 2 - b / 2) / (d / 2);
}

}  // namespace

NiceAxis with_headroom(NiceAxis axis, double low, double high) {
  const double tolerance = std::abs(axis.step) * 1e-9;
  if (high > 0 && std::abs(axis.upper - high) <= tolerance && std::isfinite(axis.upper + axis.step))
    axis.upper = held(axis.upper + axis.step);
  if (low < 0 && std::abs(axis.lower - low) <= tolerance && std::isfinite(axis.lower - axis.step))
    axis.lower = held(axis.lower - axis.step);
  return axis;
}

NiceAxis nice_axis(double low, double high) {
  if (std::isnan(low)) low = 0;
  if (std::isnan(high)) high = 0;
  high = held(std::max(high, 0.0));
  low = held(std::min(low, 0.0));
  if (high - low < 1e-12) high = low + 1;
  double raw = (high - low) / 5;
  if (!std::isfinite(raw)) raw = high / 5 - low / 5;
  double step = std::pow(10.0, std::floor(std::log10(raw)));
  const double t = raw * 0.999;
  if (step < t) {
    if (2 * step >= t) {
      step = 2 * step;
    } else if (2.5 * step >= t) {
      step = 2.5 * step;
    } else if (5 * step >= t) {
      step = 5 * step;
    } else {
      step = 10 * step;
    }
  }
  step = held(step);
  return {held(std::floor(low / step) * step), held(std::ceil(high / step) * step), step};
}

std::vector<double> axis_ticks(const NiceAxis& axis) {
  const double q = span_ratio(axis.upper, axis.lower, axis.step);
  double count = std::isnan(q) ? 1 : std::clamp(std::round(q), 1.0, 20.0);
  std::vector<double> out;
  for (int k = 0; k <= static_cast<int>(count); ++k) out.push_back(axis.lower + k * axis.step);
  return out;
}

double axis_fraction(const NiceAxis& axis, double v) {
  if (std::isfinite(axis.upper - axis.lower) && std::isfinite(v - axis.lower))
    return (v - axis.lower) / (axis.upper - axis.lower);
  return (v / 2 - axis.lower / 2) / (axis.upper / 2 - axis.lower / 2);
}

// ============================================================================
// [SECTION] drawing helpers
// ============================================================================

void draw_marker(float opacity, cairo_t* cr, Point c, Rgba color) {
  constexpr float r = 3, k = 1.6568542f;
  PdfPath p;
  p.move_to(c.x + r, c.y);
  p.cubic_to(c.x + r, c.y + k, c.x + k, c.y + r, c.x, c.y + r);
  p.cubic_to(c.x - k, c.y + r, c.x - r, c.y + k, c.x - r, c.y);
  p.cubic_to(c.x - r, c.y - k, c.x - k, c.y - r, c.x, c.y - r);
  p.cubic_to(c.x + k, c.y - r, c.x + r, c.y - k, c.x + r, c.y);
  p.close();
  fill_path(cr, p, color.r, color.g, color.b, clamp_opacity(opacity * color.a / 255.0f));
}

void stroke_polyline(float opacity, cairo_t* cr, std::span<const Point> points, float width, Rgba color) {
  const auto path = path_from_points(points, false);
  if (!path) return;
  Stroke s{.r = color.r, .g = color.g, .b = color.b, .width = width, .miter_limit = 10,
           .cap = CAIRO_LINE_CAP_BUTT, .join = CAIRO_LINE_JOIN_ROUND,
           .opacity = clamp_opacity(opacity * color.a / 255.0f), .dash = {}};
  stroke_path(cr, *path, s);
}

void arc_path(PdfPath& path, float cx, float cy, float r, float start, float sweep) {
  if (!std::isfinite(sweep) || !std::isfinite(start)) return;
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 90.0f)));
  const float theta = sweep / static_cast<float>(pieces);
  constexpr float kRad = 0.017453292f;
  const float k = 4.0f / 3.0f * std::tan(theta * kRad / 4) * r;
  for (int i = 0; i < pieces; ++i) {
    const float a0 = (start + theta * static_cast<float>(i)) * kRad;
    const float a1 = (start + theta * static_cast<float>(i + 1)) * kRad;
    const float x0 = cx + r * std::cos(a0), y0 = cy + r * std::sin(a0);
    const float x3 = cx + r * std::cos(a1), y3 = cy + r * std::sin(a1);
    path.cubic_to(x0 - k * std::sin(a0), y0 + k * std::cos(a0), x3 + k * std::sin(a1), y3 - k * std::cos(a1), x3, y3);
  }
}

namespace {

Rgba accent_color(const PdfDrawContext& ctx, size_t i) {
  return Color::theme(static_cast<Slot>(static_cast<size_t>(Slot::Accent1) + i % 6), 0, 255).resolve(ctx.theme());
}

Rgba series_color(const PdfDrawContext& ctx, const Chart& chart, size_t s) {
  if (s < chart.series.size() && chart.series[s].color) return chart.series[s].color->resolve(ctx.theme());
  return accent_color(ctx, s);
}

double value(const Chart& chart, size_t s, size_t i) {
  if (s >= chart.series.size() || i >= chart.series[s].values.size()) return 0;
  const double v = chart.series[s].values[i];
  return std::isfinite(v) ? v : 0;
}

float label_width(PdfDrawContext& ctx, std::string_view text) {
  return widest_line(layout_label(ctx, text, 10, Align::Left));
}

float widest_tick_label(PdfDrawContext& ctx, const NiceAxis& axis) {
  float w = 0;
  for (double v : axis_ticks(axis)) w = std::max(w, label_width(ctx, format_number_de(v)));
  return w;
}

}  // namespace

void draw_value_axis(PdfDrawContext& ctx, cairo_t* cr, const NiceAxis& axis, const PlotRect& plot, bool horizontal) {
  for (double v : axis_ticks(axis)) {
    const Rgba c = Color::theme(ctx.text_slot, 0, v == 0 ? 255 : 48).resolve(ctx.theme());
    const Stroke s{.r = c.r, .g = c.g, .b = c.b, .width = 0.5f, .miter_limit = 10, .cap = CAIRO_LINE_CAP_BUTT,
                   .join = CAIRO_LINE_JOIN_ROUND, .opacity = clamp_opacity(ctx.opacity * c.a / 255.0f), .dash = {}};
    const auto f = static_cast<float>(axis_fraction(axis, v));
    const std::string label = format_number_de(v);
    PdfPath p;
    if (horizontal) {
      const float x = plot.x + f * plot.w;
      p.move_to(x, plot.y);
      p.line_to(x, plot.y + plot.h);
      stroke_path(cr, p, s);
      draw_label(ctx, cr, label, x, plot.y + plot.h + 2, Align::Center);
    } else {
      const float y = plot.y + plot.h - f * plot.h;
      p.move_to(plot.x, y);
      p.line_to(plot.x + plot.w, y);
      stroke_path(cr, p, s);
      draw_label(ctx, cr, label, plot.x - 4, y - 6, Align::Right);
    }
  }
}

// ============================================================================
// [SECTION] title and legend
// ============================================================================

namespace {

struct Area {
  float top = 6, bottom = 0;
};

Area draw_title_and_legend(PdfDrawContext& ctx, cairo_t* cr, const Chart& chart, float w, float h) {
  Area a;
  if (chart.title && !platform::trim_white_space(*chart.title).empty()) {
    draw_label(ctx, cr, *chart.title, w * 0.5f, 6, Align::Center);
    a.top = 24;
  }
  a.bottom = h - 6;
  if (!chart.legend) return a;
  std::vector<std::pair<std::string_view, Rgba>> entries;
  if (chart.kind == ChartKind::Pie || chart.kind == ChartKind::Doughnut) {
    for (size_t i = 0; i < chart.categories.size(); ++i) entries.emplace_back(chart.categories[i], accent_color(ctx, i));
  } else {
    for (size_t s = 0; s < chart.series.size(); ++s) {
      if (chart.kind == ChartKind::Scatter && chart.series.size() >= 2 && s == 0) continue;
      entries.emplace_back(chart.series[s].name, series_color(ctx, chart, s));
    }
  }
  if (entries.empty()) return a;
  std::vector<float> widths;
  float total = -12;
  for (const auto& e : entries) {
    widths.push_back(label_width(ctx, e.first));
    total += widths.back() + 24;
  }
  float x = std::max((w - total) * 0.5f, 6.0f);
  const float y = a.bottom - 12;
  for (size_t k = 0; k < entries.size(); ++k) {
    fill_rect(ctx.opacity, cr, x, y + 2, 8, 8, entries[k].second);
    draw_label(ctx, cr, entries[k].first, x + 12, y, Align::Left);
    x += widths[k] + 24;
  }
  a.bottom -= 18;
  return a;
}

// ============================================================================
// [SECTION] category charts
// ============================================================================

void draw_category_chart(PdfDrawContext& ctx, cairo_t* cr, const Chart& chart, float W, float H, float top) {
  size_t n = chart.categories.size();
  for (const auto& s : chart.series) n = std::max(n, s.values.size());
  if (n == 0) return;
  const ChartKind kind = chart.kind;
  const bool bar = kind == ChartKind::Bar;
  const bool stacking = chart.stacked && (kind == ChartKind::Column || bar || kind == ChartKind::Area);
  const size_t S = chart.series.size();

  double low = 0, high = 0;
  for (size_t i = 0; i < n; ++i) {
    double pos = 0, neg = 0;
    for (size_t s = 0; s < S; ++s) {
      const double v = value(chart, s, i);
      if (stacking) {
        if (v > 0) pos += v;
        if (v < 0) neg += v;
      } else {
        low = std::min(low, v);
        high = std::max(high, v);
      }
    }
    if (stacking) {
      low = std::min(low, neg);
      high = std::max(high, pos);
    }
  }
  // Stacked bars are left alone: a hundred-percent stack ends at its top.
  const NiceAxis axis = stacking ? nice_axis(low, high) : with_headroom(nice_axis(low, high), low, high);

  PlotRect plot;
  float left = 0;
  if (bar) {
    float L = 0;
    for (const auto& c : chart.categories) L = std::max(L, label_width(ctx, c));
    left = L + 4;
    plot.w = W - left - 10;
    plot.h = H - 14;
    plot.y = top;
  } else {
    left = widest_tick_label(ctx, axis) + 4;
    const float extra = chart.labels ? 12.0f : 0.0f;
    plot.w = W - left;
    plot.y = top + extra;
    plot.h = H - 14 - extra;
  }
  plot.x = left + 6;
  if (!(plot.w > 0) || !(plot.h > 0)) return;

  draw_value_axis(ctx, cr, axis, plot, bar);
  const float band = (bar ? plot.h : plot.w) / static_cast<float>(n);
  for (size_t i = 0; i < chart.categories.size(); ++i) {
    const float mid = (static_cast<float>(i) + 0.5f) * band;
    if (bar) {
      // Horizontal bars count their categories from the bottom up.
      draw_label(ctx, cr, chart.categories[i], plot.x - 4, plot.y + plot.h - mid - 6, Align::Right);
    } else {
      draw_label(ctx, cr, chart.categories[i], plot.x + mid, plot.y + plot.h + 2, Align::Center);
    }
  }
  const auto position = [&](double v) {
    const auto f = static_cast<float>(axis_fraction(axis, v));
    return bar ? plot.x + f * plot.w : plot.y + plot.h - f * plot.h;
  };

  if (kind == ChartKind::Column || bar) {
    for (size_t i = 0; i < n; ++i) {
      double pos_total = 0, neg_total = 0;
      for (size_t s = 0; s < S; ++s) {
        const double v = value(chart, s, i);
        double from = 0, to = v;
        float thick, offset;
        if (stacking) {
          double& total = v >= 0 ? pos_total : neg_total;
          from = total;
          to = total + v;
          total = to;
          thick = band * 0.6f;
          offset = band * 0.2f;
        } else {
          thick = band * 0.75f / static_cast<float>(S);
          offset = static_cast<float>(s) * thick + band * 0.125f;
        }
        const float a = position(from), b = position(to);
        const float lo = std::min(a, b), extent = std::abs(a - b);
        const Rgba color = series_color(ctx, chart, s);
        // Horizontal bars: the first category and series at the bottom.
        const float cross = bar ? plot.y + plot.h - (static_cast<float>(i) * band + offset) - thick
                                : plot.x + static_cast<float>(i) * band + offset;
        if (bar) {
          fill_rect(ctx.opacity, cr, lo, cross, extent, thick, color);
        } else {
          fill_rect(ctx.opacity, cr, cross, lo, thick, extent, color);
        }
        if (!chart.labels) continue;
        const std::string label = format_number_de(v);
        const float centre_across = cross + thick * 0.5f;
        if (stacking) {
          const float centre_along = lo + extent * 0.5f;
          if (bar) {
            draw_label(ctx, cr, label, centre_along, centre_across - 6, Align::Center);
          } else {
            draw_label(ctx, cr, label, centre_across, centre_along - 6, Align::Center);
          }
        } else if (bar) {
          if (v >= 0) {
            draw_label(ctx, cr, label, b + 3, centre_across - 6, Align::Left);
          } else {
            draw_label(ctx, cr, label, b - 3, centre_across - 6, Align::Right);
          }
        } else {
          draw_label(ctx, cr, label, centre_across, v >= 0 ? b - 12 : b, Align::Center);
        }
      }
    }
    return;
  }

  // Line and area.
  std::vector<double> totals(n, 0.0);
  for (size_t s = 0; s < S; ++s) {
    std::vector<Point> points, bases;
    for (size_t i = 0; i < n; ++i) {
      const double v = value(chart, s, i);
      double p = v, base = 0;
      if (stacking) {
        p = totals[i] + v;
        base = totals[i];
        totals[i] = p;
      }
      const float x = plot.x + (static_cast<float>(i) + 0.5f) * band;
      points.push_back({x, position(p)});
      bases.push_back({x, position(base)});
    }
    const Rgba color = series_color(ctx, chart, s);
    if (kind == ChartKind::Area) {
      std::vector<Point> polygon = points;
      polygon.insert(polygon.end(), bases.rbegin(), bases.rend());
      const auto area = path_from_points(polygon, true);
      if (area) fill_path(cr, *area, color.r, color.g, color.b, clamp_opacity(ctx.opacity * color.a / 255.0f));
    } else {
      stroke_polyline(ctx.opacity, cr, points, 2.25f, color);
      for (const Point& p : points) draw_marker(ctx.opacity, cr, p, color);
    }
    if (chart.labels) {
      for (size_t i = 0; i < n; ++i)
        draw_label(ctx, cr, format_number_de(value(chart, s, i)), points[i].x, points[i].y - 14, Align::Center);
    }
  }
}

// ============================================================================
// [SECTION] scatter
// ============================================================================

void draw_scatter(PdfDrawContext& ctx, cairo_t* cr, const Chart& chart, float W, float H, float top) {
  if (chart.series.empty()) return;
  std::vector<double> xs;
  std::vector<size_t> ys;
  if (chart.series.size() == 1) {
    for (size_t i = 0; i < chart.series[0].values.size(); ++i) xs.push_back(static_cast<double>(i + 1));
    ys.push_back(0);
  } else {
    xs = chart.series[0].values;
    for (size_t s = 1; s < chart.series.size(); ++s) ys.push_back(s);
  }
  double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
  for (double x : xs) {
    if (!std::isfinite(x)) continue;
    xlo = std::min(xlo, x);
    xhi = std::max(xhi, x);
  }
  for (size_t s : ys) {
    for (double y : chart.series[s].values) {
      if (!std::isfinite(y)) continue;
      ylo = std::min(ylo, y);
      yhi = std::max(yhi, y);
    }
  }
  const NiceAxis xa = nice_axis(xlo, xhi), ya = nice_axis(ylo, yhi);
  const float L = widest_tick_label(ctx, ya);
  PlotRect plot{L + 4 + 6, top, W - (L + 4) - 10, H - 14};
  if (!(plot.h > 0) || !(plot.w > 0)) return;
  draw_value_axis(ctx, cr, ya, plot, false);
  // As many x labels as the value axis would draw ticks: a huge range must not
  // mean endless labels.
  for (double x : axis_ticks(xa)) {
    const auto f = static_cast<float>(axis_fraction(xa, x));
    draw_label(ctx, cr, format_number_de(x), plot.x + f * plot.w, plot.y + plot.h + 2, Align::Center);
  }
  for (size_t s : ys) {
    const Rgba color = series_color(ctx, chart, s);
    const auto& values = chart.series[s].values;
    const size_t count = std::min(values.size(), xs.size());
    for (size_t i = 0; i < count; ++i) {
      if (!std::isfinite(xs[i]) || !std::isfinite(values[i])) continue;
      const auto fx = static_cast<float>(axis_fraction(xa, xs[i]));
      const auto fy = static_cast<float>(axis_fraction(ya, values[i]));
      const Point p{plot.x + fx * plot.w, plot.y + plot.h - fy * plot.h};
      draw_marker(ctx.opacity, cr, p, color);
      if (chart.labels) draw_label(ctx, cr, format_number_de(values[i]), p.x, p.y - 14, Align::Center);
    }
  }
}

// ============================================================================
// [SECTION] pie and doughnut
// ============================================================================

void draw_pie(PdfDrawContext& ctx, cairo_t* cr, const Chart& chart, float W, float H, float top) {
  if (chart.series.empty() || chart.series[0].values.empty()) return;
  const auto& values = chart.series[0].values;
  std::vector<double> v(values.size(), 0.0);
  double total = 0, largest = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    if (std::isfinite(values[i]) && values[i] > 0) v[i] = values[i];
    total += v[i];
    largest = std::max(largest, v[i]);
  }
  // Shares of a total past the double range, taken relative to the largest.
  std::vector<double> share = v;
  if (!std::isfinite(total)) {
    total = 0;
    for (double& x : share) total += (x /= largest);
  }
  if (!(total > 0)) return;
  const bool doughnut = chart.kind == ChartKind::Doughnut;
  const float r = std::min(W, H) * 0.5f;
  const float cx = W * 0.5f + 6, cy = top + H * 0.5f;
  const float hole = doughnut ? r * 0.5f : 0.0f;
  const float label_r = doughnut ? (r + hole) * 0.5f : r * 0.65f;
  constexpr float kRad = 0.017453292f;
  const auto at = [&](float deg, float radius) {
    return Point{cx + radius * std::cos(deg * kRad), cy + radius * std::sin(deg * kRad)};
  };
  const Rgba edge = Color::theme(Slot::Lt1).resolve(ctx.theme());
  const Stroke outline{.r = edge.r, .g = edge.g, .b = edge.b, .width = 1, .miter_limit = 10,
                       .cap = CAIRO_LINE_CAP_BUTT, .join = CAIRO_LINE_JOIN_ROUND,
                       .opacity = clamp_opacity(ctx.opacity * edge.a / 255.0f), .dash = {}};
  float a = -90;
  for (size_t i = 0; i < v.size(); ++i) {
    const auto sweep = static_cast<float>(share[i] / total * 360);
    if (!(sweep > 0)) continue;
    PdfPath p;
    const Point start = at(a, r);
    p.move_to(start.x, start.y);
    arc_path(p, cx, cy, r, a, sweep);
    if (doughnut) {
      const Point inner = at(a + sweep, hole);
      p.line_to(inner.x, inner.y);
      arc_path(p, cx, cy, hole, a + sweep, -sweep);
    } else {
      p.line_to(cx, cy);
    }
    p.close();
    const Rgba fill = accent_color(ctx, i);
    fill_path(cr, p, fill.r, fill.g, fill.b, clamp_opacity(ctx.opacity * fill.a / 255.0f));
    stroke_path(cr, p, outline);
    if (chart.labels) {
      const Point l = at(a + sweep * 0.5f, label_r);
      draw_label(ctx, cr, format_number_de(v[i]), l.x, l.y - 6, Align::Center);
    }
    a += sweep;
  }
}

}  // namespace

void draw_chart(PdfDrawContext& ctx, cairo_t* cr, const Chart& chart, float w, float h) {
  const Area area = draw_title_and_legend(ctx, cr, chart, w, h);
  const float W = std::max(w - 12, 0.0f), H = std::max(area.bottom - area.top, 0.0f);
  switch (chart.kind) {
    case ChartKind::Column:
    case ChartKind::Bar:
    case ChartKind::Line:
    case ChartKind::Area: draw_category_chart(ctx, cr, chart, W, H, area.top); break;
    case ChartKind::Scatter: draw_scatter(ctx, cr, chart, W, H, area.top); break;
    case ChartKind::Pie:
    case ChartKind::Doughnut: draw_pie(ctx, cr, chart, W, H, area.top); break;
  }
}

}  // namespace lumivo_pdf
