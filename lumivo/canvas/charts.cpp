#include "lumivo/canvas/charts.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <imgui.h>

#include "lumivo/canvas/data_builders.hpp"
#include "lumivo/canvas/geometry.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

ImVec2 im(gui::Vec2 v) { return {v.x, v.y}; }

// Values that are not finite count as 0, like missing ones.
double value_at(const lm::Series& s, std::size_t m) {
  return m < s.values.size() && std::isfinite(s.values[m]) ? s.values[m] : 0.0;
}

}  // namespace

// ============================================================================
// numbers and texts
// ============================================================================

std::string chart_number(const CanvasHost& host, double v) {
  if (std::isnan(v)) return "0";
  if (std::isinf(v)) return std::to_string(v > 0 ? std::numeric_limits<std::int64_t>::max()
                                                  : std::numeric_limits<std::int64_t>::min());
  const double r = std::round(v);
  if (std::abs(v - r) <= 1e-9) {
    if (r >= 9.2233720368547758e18) return std::to_string(std::numeric_limits<std::int64_t>::max());
    if (r <= -9.2233720368547758e18) return std::to_string(std::numeric_limits<std::int64_t>::min());
    return std::to_string(static_cast<std::int64_t>(r));
  }
  return host.format_decimal(host.language(), v, 1);
}

void chart_text(const SlidePaint& paint, std::string_view text, gui::Vec2 at, float size, Premul color, int h, int v) {
  if (text.empty() || !paint.painter) return;
  const float px = size * paint.scale;
  if (!(px > 0.05f) || !std::isfinite(px)) return;
  gui::TextFormat f;
  const FontChoice font = paint.host.family_for(paint.ctx, paint.deck.theme.body_font, false, false);
  f.family = font.family;
  f.italic = font.slant;
  f.size = px;
  f.color = straight(color);
  const gui::Align ha = h == 1 ? gui::Align::Center : h == 2 ? gui::Align::Right : gui::Align::Left;
  const gui::VAlign va = v == 1 ? gui::VAlign::Center : v == 2 ? gui::VAlign::Bottom : gui::VAlign::Top;
  gui::draw_text(paint.painter, gui::text_engine(paint.ctx), at, ha, va, text, f, paint.pixels_per_point);
}

// ============================================================================
// axis
// ============================================================================

ValueAxis nice_axis(double min, double max) {
  double step = std::max(max - min, 1e-9) / 5;
  const double p = std::pow(10.0, std::floor(std::log10(step)));
  const double f = step / p;
  const double factor = f <= 1 ? 1 : f <= 2 ? 2 : f <= 2.5 ? 2.5 : f <= 5 ? 5 : 10;
  step = p * factor;
  return {step, std::floor(min / step) * step, std::ceil(max / step) * step};
}

std::vector<double> gridline_values(const ValueAxis& a) {
  std::vector<double> out;
  // A flat range of huge values has steps too small to move a double: stop
  // counting instead of looping.
  for (int k = 0; k < 100; ++k) {
    const double v = a.bottom + k * a.step;
    if (!(v <= a.top + 0.01 * a.step)) break;
    out.push_back(v);
  }
  return out;
}

// ============================================================================
// painting
// ============================================================================

namespace {

struct Box {
  float left, top, right, bottom;
  float width() const { return right - left; }
  float height() const { return bottom - top; }
};

void paint_pie(const SlidePaint& paint, const lm::Chart& chart, const Box& c, float o) {
  if (chart.series.empty()) return;
  const lm::Series& series = chart.series.front();
  double total = 0;
  for (std::size_t i = 0; i < series.values.size(); ++i) total += std::max(value_at(series, i), 0.0);
  if (!(total > 0)) return;
  const gui::Vec2 centre{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
  const float r = std::min(c.width(), c.height()) / 2;
  if (!(r > 0)) return;
  const bool doughnut = chart.kind == lm::ChartKind::Doughnut;
  const float hole = doughnut ? 0.55f * r : 0.0f;
  const float label_r = doughnut ? 0.78f * r : 0.62f * r;
  const Premul white = scaled({255, 255, 255, 255}, o);
  float start = -std::numbers::pi_v<float> / 2;
  for (std::size_t i = 0; i < series.values.size(); ++i) {
    const double v = value_at(series, i);
    const float sweep = static_cast<float>(std::max(v, 0.0) / total) * 2 * std::numbers::pi_v<float>;
    const int n = std::max(2, static_cast<int>(sweep * 20));
    const std::uint32_t col = imgui_color(category_color(i, paint.deck.theme, o));
    gui::Mesh m;
    for (int k = 0; k <= n; ++k) {
      const float t = start + static_cast<float>(k) * sweep / static_cast<float>(n);
      const gui::Vec2 d{std::cos(t), std::sin(t)};
      m.vertices.push_back({centre + d * hole, {}, col});
      m.vertices.push_back({centre + d * r, {}, col});
      if (k >= 1) {
        const auto b = static_cast<std::uint32_t>(2 * k);
        m.indices.insert(m.indices.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
      }
    }
    gui::draw_mesh(paint.painter, m);
    if (chart.labels) {
      const float mid = start + sweep / 2;
      chart_text(paint, chart_number(paint.host, v), centre + gui::Vec2{std::cos(mid), std::sin(mid)} * label_r, 10,
                 white, 1, 1);
    }
    start += sweep;
  }
}

}  // namespace

void paint_chart(const SlidePaint& paint, const lm::Shape& shape, float o) {
  const auto* chart = std::get_if<lm::Chart>(&shape.kind.v);
  if (!chart || !paint.painter) return;
  ImDrawList* dl = paint.painter;
  const lm::Theme& theme = paint.deck.theme;
  const float s = paint.scale;
  const lm::Rect& fr = shape.frame;
  const Box f{paint.origin.x + fr.x * s, paint.origin.y + fr.y * s, paint.origin.x + (fr.x + fr.w) * s,
              paint.origin.y + (fr.y + fr.h) * s};
  Box c{f.left + 6 * s, f.top + 6 * s, f.right - 6 * s, f.bottom - 6 * s};
  // The design's text colour, so the texts read on dark slides too.
  const Premul text = vertex_color(lm::Color::theme(paint.text_slot, 0, 255), theme, o);

  std::size_t n = chart->categories.size();
  if (!chart->series.empty())
    for (const lm::Series& se : chart->series) n = std::max(n, se.values.size());

  if (chart->title) {
    chart_text(paint, *chart->title, {(f.left + f.right) / 2, c.top}, 14, text, 1, 0);
    c.top += 22 * s;
  }
  const bool round = chart->kind == lm::ChartKind::Pie || chart->kind == lm::ChartKind::Doughnut;
  if (chart->legend) {
    const std::vector<LegendEntry> entries = round ? legend_entries_for_categories(chart->categories, theme, o)
                                                   : legend_entries_for_series(chart->series, theme, o);
    const float slot = c.width() / static_cast<float>(std::max<std::size_t>(entries.size(), 1));
    const float y = c.bottom - 6 * s;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const float x = c.left + (static_cast<float>(i) + 0.5f) * slot;
      // The name is centred on x; the swatch sits left of it by half the
      // name's length, counted in characters.
      const auto chars = static_cast<float>(platform::char_count(entries[i].text));
      const gui::Vec2 sw{x - (chars * 2.6f * s + 4 * s), y};
      dl->AddRectFilled({sw.x - 3.5f * s, sw.y - 3.5f * s}, {sw.x + 3.5f * s, sw.y + 3.5f * s},
                        imgui_color(entries[i].color), 1.0f);
      chart_text(paint, entries[i].text, {x, y}, 10, text, 1, 1);
    }
    c.bottom -= 18 * s;
  }
  if (round) {
    paint_pie(paint, *chart, c, o);
    return;
  }

  const lm::ChartKind kind = chart->kind;
  const bool bar = kind == lm::ChartKind::Bar;
  const bool stack = chart->stacked &&
                     (kind == lm::ChartKind::Column || kind == lm::ChartKind::Bar || kind == lm::ChartKind::Area);
  double hi = 0, lo = 0;
  for (std::size_t m = 0; m < n; ++m) {
    double positive = 0;
    for (const lm::Series& se : chart->series) {
      const double v = value_at(se, m);
      positive += std::max(v, 0.0);
      if (!stack) hi = std::max(hi, v), lo = std::min(lo, v);
    }
    if (stack) hi = std::max(hi, positive);
  }
  ValueAxis axis = nice_axis(lo, hi);
  // A value that reaches an end exactly gets one step of room beyond it, as
  // in the PDF (data up to 5 gets an axis up to 6).
  // Stacked bars are left alone: a hundred-percent stack ends at its top.
  if (!stack && hi > 0 && std::abs(axis.top - hi) <= axis.step * 1e-9) axis.top += axis.step;
  if (!stack && lo < 0 && std::abs(axis.bottom - lo) <= axis.step * 1e-9) axis.bottom -= axis.step;
  c.left += 28 * s;
  c.bottom -= 14 * s;
  const float extent = bar ? c.height() : c.width();
  const float band = extent / static_cast<float>(std::max<std::size_t>(n, 1));
  const double span = std::max(axis.top - axis.bottom, 1e-9);
  const auto pos = [&](double v) {
    const auto t = static_cast<float>((v - axis.bottom) / span);
    return bar ? c.left + t * c.width() : c.bottom - t * c.height();
  };

  const Premul grid = scaled(text, 0.18f);
  for (double v : gridline_values(axis)) {
    const float p = pos(v);
    const std::string label = chart_number(paint.host, v);
    if (bar) {
      dl->AddLine({p, c.top}, {p, c.bottom}, imgui_color(grid), 0.7f);
      chart_text(paint, label, {p, c.bottom + 2}, 10, text, 1, 0);
    } else {
      dl->AddLine({c.left, p}, {c.right, p}, imgui_color(grid), 0.7f);
      chart_text(paint, label, {c.left - 4, p}, 10, text, 2, 1);
    }
  }
  for (std::size_t m = 0; m < std::max<std::size_t>(n, 1); ++m) {
    const std::string_view name = m < chart->categories.size() ? std::string_view(chart->categories[m]) : "";
    const float mid = (static_cast<float>(m) + 0.5f) * band;
    // Horizontal bars count their categories from the bottom up, as in the PDF.
    if (bar)
      chart_text(paint, name, {c.left - 4, c.bottom - mid}, 10, text, 2, 1);
    else
      chart_text(paint, name, {c.left + mid, c.bottom + 3}, 10, text, 1, 0);
  }

  const std::size_t count = chart->series.size();
  if (kind == lm::ChartKind::Column || bar) {
    for (std::size_t m = 0; m < n; ++m) {
      double running = 0;
      for (std::size_t j = 0; j < count; ++j) {
        const double v = value_at(chart->series[j], m);
        double base = 0, top = v;
        float offset = 0, width = 0;
        if (stack) {
          base = running;
          top = base + v;
          running = top;
          offset = 0.2f * band;
          width = 0.6f * band;
        } else {
          base = std::max(axis.bottom, 0.0);
          width = 0.7f * band / static_cast<float>(std::max<std::size_t>(count, 1));
          offset = static_cast<float>(j) * width + 0.15f * band;
        }
        const float start = bar ? c.bottom - (band * static_cast<float>(m) + offset) - 0.92f * width
                                : c.left + band * static_cast<float>(m) + offset;
        const float a = std::min(pos(base), pos(top)), b = std::max(pos(base), pos(top));
        const std::uint32_t col = imgui_color(series_color(chart->series[j], j, theme, o));
        const gui::Vec2 min = bar ? gui::Vec2{a, start} : gui::Vec2{start, a};
        const gui::Vec2 max = bar ? gui::Vec2{b, start + 0.92f * width} : gui::Vec2{start + 0.92f * width, b};
        dl->AddRectFilled(im(min), im(max), col);
        if (chart->labels) {
          if (bar)
            chart_text(paint, chart_number(paint.host, v), {max.x + 2, (min.y + max.y) / 2}, 10, text, 0, 1);
          else
            chart_text(paint, chart_number(paint.host, v), {(min.x + max.x) / 2, min.y - 1}, 10, text, 1, 2);
        }
      }
    }
  } else {
    std::vector<double> base(n, 0.0);
    const float line_w = 2.2f * std::max(s, 0.5f);
    const float marker = 3.2f * std::max(s, 0.4f);
    const SeriesAxis sa{axis.bottom, axis.top, false, {{c.left, c.top}, {c.right, c.bottom}}, c.left, band};
    for (std::size_t j = 0; j < count; ++j) {
      const lm::Series& se = chart->series[j];
      std::vector<double> values(n);
      for (std::size_t m = 0; m < n; ++m) values[m] = value_at(se, m);
      const std::vector<gui::Vec2> pts = line_series_points(values, stack, base, sa, 0, n);
      const Premul col = series_color(se, j, theme, o);
      if (kind == lm::ChartKind::Area && !pts.empty()) {
        gui::Mesh mesh;
        const std::uint32_t fill = imgui_color(scaled(col, 0.75f));
        for (std::size_t m = 0; m < pts.size(); ++m) {
          const double b = stack ? base[m] : std::max(axis.bottom, 0.0);
          mesh.vertices.push_back({pts[m], {}, fill});
          mesh.vertices.push_back({{pts[m].x, pos(b)}, {}, fill});
          if (m >= 1) {
            const auto k = static_cast<std::uint32_t>(2 * m);
            mesh.indices.insert(mesh.indices.end(), {k - 2, k - 1, k, k - 1, k, k + 1});
          }
        }
        gui::draw_mesh(dl, mesh);
      }
      if (kind != lm::ChartKind::Scatter && pts.size() >= 2) {
        std::vector<ImVec2> line;
        for (gui::Vec2 p : pts) line.push_back(im(p));
        dl->AddPolyline(line.data(), static_cast<int>(line.size()), imgui_color(col), ImDrawFlags_None, line_w);
      }
      if (kind != lm::ChartKind::Area)
        for (gui::Vec2 p : pts) dl->AddCircleFilled(im(p), marker, imgui_color(col));
      if (chart->labels)
        for (std::size_t m = 0; m < pts.size(); ++m)
          chart_text(paint, chart_number(paint.host, values[m]), {pts[m].x, pts[m].y - 5}, 10, text, 1, 2);
      if (stack)
        for (std::size_t m = 0; m < n; ++m) base[m] += values[m];
    }
  }
  const std::uint32_t axis_col = imgui_color(scaled(text, 0.5f));
  if (bar)
    dl->AddLine({c.left, c.top}, {c.left, c.bottom}, axis_col, 1.0f);
  else
    dl->AddLine({c.left, c.bottom}, {c.right, c.bottom}, axis_col, 1.0f);
}

}  // namespace lumivo_canvas
