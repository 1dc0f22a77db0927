/*
 * Draws a chart shape into an ImGui draw list, straight from the model on each call and with no
 * state kept between calls. paint_chart works by cutting strips off one box in a fixed order:
 * title, legend, then the gutters for tick and category texts, so each step sees only the room the
 * ones before it left. Pies and doughnuts branch off to paint_pie after the legend. The other
 * kinds first settle the value range, turn it into an axis with round steps, and then place grid,
 * bars, lines and fills through one value-to-pixel mapping.
 */
#include "lumivo/canvas/charts.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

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
  // The bounds check lets a short series be read at every position of the longest one, so the
  // loops over positions need no length test of their own.
  return m < s.values.size() && std::isfinite(s.values[m]) ? s.values[m] : 0.0;
}

}  // namespace

// ============================================================================
// numbers and texts
// ============================================================================

std::string chart_number(const CanvasHost& host, double v) {
  // The special values go first because converting a NaN, an infinity or a number beyond the
  // 64-bit range to an integer is undefined behaviour in C++. Such numbers end at the nearest
  // integer limit, and NaN shows as 0.
  if (std::isnan(v)) return "0";
  if (std::isinf(v)) return std::to_string(v > 0 ? std::numeric_limits<std::int64_t>::max()
                                                  : std::numeric_limits<std::int64_t>::min());
  const double r = std::round(v);
  // The tolerance hides rounding noise from the axis arithmetic: 30.000000000000004 prints as
  // "30", while 2.5 is passed on to the host to be formatted for its language with one decimal.
  if (std::abs(v - r) <= 1e-9) {
    if (r >= 9.2233720368547758e18) return std::to_string(std::numeric_limits<std::int64_t>::max());
    if (r <= -9.2233720368547758e18) return std::to_string(std::numeric_limits<std::int64_t>::min());
    return std::to_string(static_cast<std::int64_t>(r));
  }
  return host.format_decimal(host.language(), v, 1);
}

// Draws one line of text anchored at `at`. `h` is 0 for left, 1 for centre and 2 for right; `v` is
// 0 for top, 1 for centre and 2 for bottom. `size` is in slide units and is multiplied by the
// paint scale here, whereas `at` must already be in screen pixels. Empty text draws nothing, which
// callers use to suppress a label.
void chart_text(const SlidePaint& paint, std::string_view text, gui::Vec2 at, float size, Premul color, int h, int v,
                bool bold, const std::optional<std::string>& face) {
  if (text.empty() || !paint.painter) return;
  const float px = size * paint.scale;
  // Written as a negated comparison so that a NaN size is turned away as well; infinity passes the
  // comparison and needs the second test.
  if (!(px > 0.05f) || !std::isfinite(px)) return;
  gui::TextFormat f;
  const std::string family = paint.deck.theme.font_for(face.value_or(""));
  const FontChoice font = paint.host.family_for(paint.ctx, family, bold, false);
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
  const double span = max - min;
  // A twentieth of the range beyond the data at each end that has data, so
  // that the tallest bar never touches the top (data up to 5 gets 6).
  if (span >= 1e-12) {
    if (max > 0) max += span / 20;
    if (min < 0) min -= span / 20;
  }
  // Aims at about ten steps and rounds the step up to 1, 2, 5 or 10 times a power of ten. For 0 to
  // 100 the padded top is 105, the raw step 10.5, so p is 10, f is 1.05 and the step becomes 20;
  // the top is then rounded up to 120. The lower bound of 1e-9 keeps the logarithm defined when
  // both ends are equal.
  double step = std::max(max - min, 1e-9) / 10;
  const double p = std::pow(10.0, std::floor(std::log10(step)));
  const double f = step / p;
  const double factor = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
  step = p * factor;
  // Both ends move outwards to whole multiples of the step, so the data stays inside and zero
  // falls on a gridline whenever it is in the range.
  return {step, std::floor(min / step) * step, std::ceil(max / step) * step};
}

std::vector<double> gridline_values(const ValueAxis& a) {
  std::vector<double> out;
  // A flat range of huge values has steps too small to move a double: stop
  // counting instead of looping.
  for (int k = 0; k < 100; ++k) {
    // Each value is computed from the bottom rather than by adding to the last one, so rounding
    // errors do not pile up. The slack of a hundredth of a step keeps the topmost line when its
    // value lands a hair above the top.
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

// Edges in screen pixels, with y growing downwards. The layout moves the edges inwards one by one,
// so on a tiny frame width() or height() can become zero or negative.
struct Box {
  float left, top, right, bottom;
  float width() const { return right - left; }
  float height() const { return bottom - top; }
};

// Paints the first series as slices of a circle inside `c`, with `o` as the opacity handed to the
// colours. Negative values count as 0 in both the total and the slices, so the sweeps add up to
// one full turn; without a positive total nothing is drawn.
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
  // Slices start at twelve o'clock and run clockwise, because y points down on the screen.
  float start = -std::numbers::pi_v<float> / 2;
  for (std::size_t i = 0; i < series.values.size(); ++i) {
    const double v = value_at(series, i);
    const float sweep = static_cast<float>(std::max(v, 0.0) / total) * 2 * std::numbers::pi_v<float>;
    // About 20 segments per radian: a half circle has a sweep of 3.14 and gets 62 segments. The
    // minimum of 2 also covers a slice with no sweep.
    const int n = std::max(2, static_cast<int>(sweep * 20));
    const std::uint32_t col = imgui_color(category_color(i, paint.deck.theme, o));
    gui::Mesh m;
    // Each step adds an inner and an outer vertex, and from the second step on two triangles join
    // them to the previous pair: at k = 1 these are 0, 1, 3 and 0, 3, 2. For a pie the inner
    // radius is 0, so all inner vertices lie on the centre and the same code serves both kinds.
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

  std::span<const lm::Series> shown = chart->series;
  if (chart->first_series_holds_x()) shown = shown.subspan(1);
  // The number of positions is the longest of the category list and the shown series, so values
  // without a category name still get their place.
  std::size_t n = chart->categories.size();
  for (const lm::Series& se : shown) n = std::max(n, se.values.size());

  // A text as the file gives it (size, weight, colour, face), else the
  // painter's own size in the design's text colour.
  const lm::ChartLook& look = chart->look;
  struct Say {
    float size;
    Premul color;
    bool bold;
    const std::optional<std::string>* face;
  };
  // `own` is the fallback for a size that is zero, negative or not finite. The face is kept as a
  // pointer into the chart's look, so a Say must not outlive the chart.
  const auto say = [&](const lm::ChartText& t, float own) {
    return Say{t.size > 0 && std::isfinite(t.size) ? std::min(t.size, 400.0f) : own,
               t.color ? vertex_color(*t.color, theme, o) : text, t.bold, &t.font};
  };
  const auto write = [&](const Say& w, std::string_view str, gui::Vec2 at, int h, int v) {
    chart_text(paint, str, at, w.size, w.color, h, v, w.bold, *w.face);
  };
  const Say title = say(look.title, 14), legend = say(look.legend, 10), ticks = say(look.axis, 10),
            names = say(look.categories, 10), values_say = say(look.labels, 10);

  if (chart->title) {
    write(title, *chart->title, {(f.left + f.right) / 2, c.top}, 1, 0);
    // The plot box starts below the title: at its own size of 14 the title takes 22 slide units.
    c.top += (title.size + 8) * s;
  }
  const bool round = chart->kind == lm::ChartKind::Pie || chart->kind == lm::ChartKind::Doughnut;
  if (chart->legend) {
    const std::vector<LegendEntry> entries = round ? legend_entries_for_categories(chart->categories, theme, o)
                                                   : legend_entries_for_series(shown, theme, o);
    const float z = legend.size / 10 * s;  // the swatch, gaps and rows follow the text
    if (look.legend_pos == lm::LegendPos::Right || look.legend_pos == lm::LegendPos::Left) {
      // One entry a row, centred beside the plot; names are measured in
      // characters as below.
      float widest = 0;
      for (const LegendEntry& e : entries)
        widest = std::max(widest, static_cast<float>(platform::char_count(e.text)) * 5.2f * z);
      // At size 10 and scale 1 a longest name of 10 characters gives 52 pixels, plus 12 for the
      // swatch and its gap, so the block is 64 wide and the plot ends 8 pixels before it.
      const float block = widest + 12 * z, row = 15 * z;
      const float left = look.legend_pos == lm::LegendPos::Right ? std::max(c.right - block, c.left) : c.left;
      float y = std::max((c.top + c.bottom) / 2 - row * static_cast<float>(entries.size()) / 2, c.top) + row / 2;
      for (const LegendEntry& e : entries) {
        dl->AddRectFilled({left, y - 3.5f * z}, {left + 7 * z, y + 3.5f * z}, imgui_color(e.color), 1.0f);
        write(legend, e.text, {left + 11 * z, y}, 0, 1);
        y += row;
      }
      if (look.legend_pos == lm::LegendPos::Right) c.right = left - 8 * z;
      else c.left = left + block + 8 * z;
    } else {
      const bool top = look.legend_pos == lm::LegendPos::Top;
      const float slot = c.width() / static_cast<float>(std::max<std::size_t>(entries.size(), 1));
      const float y = top ? c.top + 6 * z : c.bottom - 6 * z;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const float x = c.left + (static_cast<float>(i) + 0.5f) * slot;
        // The name is centred on x; the swatch sits left of it by half the
        // name's length, counted in characters.
        const auto chars = static_cast<float>(platform::char_count(entries[i].text));
        const gui::Vec2 sw{x - (chars * 2.6f * z + 4 * z), y};
        dl->AddRectFilled({sw.x - 3.5f * z, sw.y - 3.5f * z}, {sw.x + 3.5f * z, sw.y + 3.5f * z},
                          imgui_color(entries[i].color), 1.0f);
        write(legend, entries[i].text, {x, y}, 1, 1);
      }
      if (top) c.top += 18 * z;
      else c.bottom -= 18 * z;
    }
  }
  if (round) {
    paint_pie(paint, *chart, c, o);
    return;
  }

  const lm::ChartKind kind = chart->kind;
  const bool bar = kind == lm::ChartKind::Bar;
  const bool stack = chart->stacked && (kind == lm::ChartKind::Column || kind == lm::ChartKind::Bar ||
                                        kind == lm::ChartKind::Area || kind == lm::ChartKind::Line);
  // A hundred-per-cent stack divides each position by its total.
  const bool percent = stack && look.percent;
  // A factor per position, 1 unless the stack is in per cent. Values 30 and 10 have a total of 40
  // and a factor of 0.025, so they become 0.75 and 0.25. Magnitudes are summed so that values of
  // opposite sign cannot cancel the total out, and a total of 0 gives the factor 0 instead of a
  // division by zero.
  std::vector<double> share(n, 1.0);
  if (percent)
    for (std::size_t m = 0; m < n; ++m) {
      double total = 0;
      for (const lm::Series& se : shown) total += std::abs(value_at(se, m));
      share[m] = total > 0 && std::isfinite(total) ? 1 / total : 0;
    }
  const auto at = [&](const lm::Series& se, std::size_t m) { return value_at(se, m) * share[m]; };
  // Starting from 0 keeps zero on an automatic axis: data from 40 to 50 gets an axis from 0 to 60.
  // A stack is as high as the sum of its positive values, so 3 and 4 at one position need 7.
  double hi = 0, lo = 0;
  for (std::size_t m = 0; m < n; ++m) {
    double positive = 0;
    for (const lm::Series& se : shown) {
      const double v = at(se, m);
      positive += std::max(v, 0.0);
      if (!stack) hi = std::max(hi, v), lo = std::min(lo, v);
    }
    if (stack) hi = std::max(hi, positive);
  }
  // The file's fixed ends and step where it has them.
  ValueAxis axis = nice_axis(look.min.value_or(lo), look.max.value_or(hi));
  if (percent) axis = {0.1, 0, 1};
  // The order matters: a given step first rounds the ends outwards, then given ends replace the
  // rounded ones exactly. With a minimum of 5 and a step of 10 the bottom is rounded to 0 and then
  // set back to 5, and the gridlines count 5, 15, 25 from there.
  if (look.step) {
    axis.step = *look.step;
    axis.bottom = std::floor(axis.bottom / axis.step) * axis.step;
    axis.top = std::ceil(axis.top / axis.step) * axis.step;
  }
  if (look.min) axis.bottom = *look.min;
  if (look.max) axis.top = *look.max;
  c.left += look.hide_value_axis ? 0.0f : 2.8f * ticks.size * s;
  c.bottom -= 1.4f * names.size * s;
  const float extent = bar ? c.height() : c.width();
  // The share of the category direction that one position gets; the maximum with 1 avoids a
  // division by zero in a chart without data.
  const float band = extent / static_cast<float>(std::max<std::size_t>(n, 1));
  const double span = std::max(axis.top - axis.bottom, 1e-9);
  // Maps a value to a pixel along the value direction: x from the left for horizontal bars, y from
  // the bottom up otherwise. On an axis from 0 to 6 the value 3 lands halfway. It captures `c` by
  // reference, so the box must have its final size before the first call.
  const auto pos = [&](double v) {
    const auto t = static_cast<float>((v - axis.bottom) / span);
    return bar ? c.left + t * c.width() : c.bottom - t * c.height();
  };

  const Premul grid = look.grid_color ? vertex_color(*look.grid_color, theme, o) : scaled(text, 0.18f);
  for (double v : gridline_values(axis)) {
    const float p = pos(v);
    const std::string label =
        look.hide_value_axis ? std::string() : percent ? chart_number(paint.host, v * 100) + " %" : chart_number(paint.host, v);
    if (bar) {
      if (!look.hide_gridlines) dl->AddLine({p, c.top}, {p, c.bottom}, imgui_color(grid), 0.7f);
      write(ticks, label, {p, c.bottom + 2}, 1, 0);
    } else {
      if (!look.hide_gridlines) dl->AddLine({c.left, p}, {c.right, p}, imgui_color(grid), 0.7f);
      write(ticks, label, {c.left - 4, p}, 2, 1);
    }
  }
  // Labels wider than their band are thinned to every k-th (measured in
  // characters, as the legend is), so that they do not run into each other.
  std::size_t every = 1;
  if (!bar && band > 0) {
    float widest = 0;
    for (const auto& name : chart->categories) {
      // Skips UTF-8 continuation bytes, so that "ü" counts as one character and not two.
      const auto chars = std::count_if(name.begin(), name.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
      widest = std::max(widest, static_cast<float>(chars) * 0.55f * names.size * s);
    }
    // Names of 10 characters at size 10 and scale 1 need 55 pixels plus 5 of air; in bands of 25
    // that makes 2.4, so every third name is written. The cap at 1e6 keeps the conversion to an
    // integer in range.
    const float k = std::ceil((widest + 0.5f * names.size * s) / band);
    if (k > 1 && std::isfinite(k)) every = static_cast<std::size_t>(std::min(k, 1e6f));
  }
  for (std::size_t m = 0; m < std::max<std::size_t>(n, 1); ++m) {
    if (m % every != 0) continue;
    const std::string_view name = m < chart->categories.size() ? std::string_view(chart->categories[m]) : "";
    const float mid = (static_cast<float>(m) + 0.5f) * band;
    // Horizontal bars count their categories from the bottom up, as in the PDF.
    if (bar)
      write(names, name, {c.left - 4, c.bottom - mid}, 2, 1);
    else
      write(names, name, {c.left + mid, c.bottom + 3}, 1, 0);
  }

  const std::size_t count = shown.size();
  if (kind == lm::ChartKind::Column || bar) {
    for (std::size_t m = 0; m < n; ++m) {
      double running = 0;
      for (std::size_t j = 0; j < count; ++j) {
        const double v = at(shown[j], m);
        double base = 0, top = v;
        float offset = 0, width = 0;
        if (look.gap) {
          // The file's gap between groups and overlap within one, per cent of
          // a bar; the drawn bar is 0.92 of its slot.
          const float gap = std::clamp(*look.gap, 0.0f, 500.0f) / 100;
          const float overlap = stack ? 1.0f : std::clamp(look.overlap, -100.0f, 100.0f) / 100;
          const float bars = stack ? 1.0f : static_cast<float>(std::max<std::size_t>(count, 1));
          // Solved so that half a gap, the bars and half a gap fill the band. With a band of 90, a
          // gap of 100 and two series without overlap, a drawn bar is 90 / 3 = 30 wide and the
          // offsets are 15 and 45. Overlap of at most 1 and a gap of at least 0 keep the divisor
          // at 1 or above. `width` is the slot, hence the division by 0.92.
          width = band / (gap + bars - (bars - 1) * overlap) / 0.92f;
          offset = 0.46f * width * gap + (stack ? 0.0f : static_cast<float>(j) * 0.92f * width * (1 - overlap));
        }
        if (stack) {
          base = running;
          top = base + v;
          running = top;
          if (!look.gap) {
            offset = 0.2f * band;
            width = 0.6f * band;
          }
        } else {
          // Bars grow from zero, or from the bottom of the axis when that lies above zero, so that
          // they do not reach down past the plot.
          base = std::max(axis.bottom, 0.0);
          if (!look.gap) {
            width = 0.7f * band / static_cast<float>(std::max<std::size_t>(count, 1));
            offset = static_cast<float>(j) * width + 0.15f * band;
          }
        }
        // For horizontal bars this is the upper edge: position and offset are measured up from the
        // bottom, and the bar's own thickness is taken off because y grows downwards.
        const float start = bar ? c.bottom - (band * static_cast<float>(m) + offset) - 0.92f * width
                                : c.left + band * static_cast<float>(m) + offset;
        // A negative value puts its top on the other side of the base, so the two are sorted
        // before they become the corners of a rectangle.
        const float a = std::min(pos(base), pos(top)), b = std::max(pos(base), pos(top));
        const std::uint32_t col = imgui_color(series_color(shown[j], j, theme, o));
        const gui::Vec2 min = bar ? gui::Vec2{a, start} : gui::Vec2{start, a};
        const gui::Vec2 max = bar ? gui::Vec2{b, start + 0.92f * width} : gui::Vec2{start + 0.92f * width, b};
        dl->AddRectFilled(im(min), im(max), col);
        if (chart->labels) {
          // The label reads the series itself, not the scaled value, so a per cent stack shows the
          // original numbers on its bars.
          const std::string number = chart_number(paint.host, value_at(shown[j], m));
          if (bar)
            write(values_say, number, {max.x + 2, (min.y + max.y) / 2}, 0, 1);
          else
            write(values_say, number, {(min.x + max.x) / 2, min.y - 1}, 1, 2);
        }
      }
    }
  } else {
    // The running height of the stack at each position. It is read for the points and for the
    // lower edge of the fill, and only raised at the end of each series; raising it earlier would
    // put a series on top of itself.
    std::vector<double> base(n, 0.0);
    // The minimum scales keep lines and markers visible in small previews: at a scale of 0.2 a
    // line is still 1.1 pixels wide.
    const float line_w = 2.2f * std::max(s, 0.5f);
    const float marker = 3.2f * std::max(s, 0.4f);
    const SeriesAxis sa{axis.bottom, axis.top, false, {{c.left, c.top}, {c.right, c.bottom}}, c.left, band};
    for (std::size_t j = 0; j < count; ++j) {
      const lm::Series& se = shown[j];
      std::vector<double> values(n);
      for (std::size_t m = 0; m < n; ++m) values[m] = at(se, m);
      const std::vector<gui::Vec2> pts = line_series_points(values, stack, base, sa, 0, n);
      const Premul col = series_color(se, j, theme, o);
      if (kind == lm::ChartKind::Area && !pts.empty()) {
        gui::Mesh mesh;
        const std::uint32_t fill = imgui_color(scaled(col, 0.75f));
        for (std::size_t m = 0; m < pts.size(); ++m) {
          // The fill of a stacked area ends at the series below it, otherwise at zero or the
          // bottom of the axis. Point m is paired with base[m], so the points have to stay in the
          // order of the positions.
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
          write(values_say, chart_number(paint.host, value_at(se, m)), {pts[m].x, pts[m].y - 5}, 1, 2);
      if (stack)
        for (std::size_t m = 0; m < n; ++m) base[m] += values[m];
    }
  }
  // Painted last so that the line along the categories stays visible over the bars and fills that
  // touch it.
  const std::uint32_t axis_col = imgui_color(scaled(text, 0.5f));
  if (bar)
    dl->AddLine({c.left, c.top}, {c.left, c.bottom}, axis_col, 1.0f);
  else
    dl->AddLine({c.left, c.bottom}, {c.right, c.bottom}, axis_col, 1.0f);
}

}  // namespace lumivo_canvas
