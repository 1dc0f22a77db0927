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
  // Infinity and NaN give an empty text, so a label for them shows nothing.
  if (!std::isfinite(x)) return {};
  // fmt rounds correctly from the double's exact value, ties to even.
  std::string s = fmt::format("{:.2f}", x);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The loop above stops at the point, so zeros of the whole part survive: 100 goes "100.00",
  // "100.", "100", while 1234.5 ends as "1234,5".
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A small negative such as -0.001 rounds to "-0.00" and is stripped to "-0" by now.
  if (s == "-0") s = "0";
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

// Replaces an infinity by the largest double of its sign, so later arithmetic stays finite where
// it can. NaN fails the comparison and would come out as -kMax, which is why nice_axis replaces
// NaN before calling this.
double held(double v) { return std::isfinite(v) ? v : (v > 0 ? kMax : -kMax); }

// (a - b) / d without overflowing in the difference.
double span_ratio(double a, double b, double d) {
  // With a at kMax and b at -kMax the plain difference is infinite. Halving both operands and the
  // divisor keeps the ratio the same and the difference in range.
  const double plain = (a - b) / d;
  if (std::isfinite(a - b)) return plain;
  return (a / 2 - b / 2) / (d / 2);
}

}  // namespace

// Rounds a data range outwards to an axis whose ends are multiples of a step of 1, 2 or 5 times a
// power of ten. Zero is always part of the axis, since low is capped at 0 and high is raised to
// it. Data from 0 to 40 gets a margin of 2, so 42; a tenth of that is 4.2, the step becomes 5 and
// the axis runs from 0 to 45.
NiceAxis nice_axis(double low, double high) {
  if (std::isnan(low)) low = 0;
  if (std::isnan(high)) high = 0;
  high = held(std::max(high, 0.0));
  low = held(std::min(low, 0.0));
  // No data, or only zeros, would give a zero range and a logarithm of zero below; such a chart
  // gets an axis from 0 to 1.
  if (high - low < 1e-12) {
    high = low + 1;
  } else {
    // A twentieth of the range beyond the data at each end that has data, so
    // that the tallest bar never touches the top (data up to 5 gets 6).
    const double margin = held(high - low) / 20;
    if (high > 0) high = held(high + margin);
    if (low < 0) low = held(low - margin);
  }
  // Aims at about ten steps. Where the difference overflows, each end is divided first.
  double raw = (high - low) / 10;
  if (!std::isfinite(raw)) raw = high / 10 - low / 10;
  double step = std::pow(10.0, std::floor(std::log10(raw)));
  // The small tolerance keeps a raw step that lies a rounding error above 2 at 2 instead of
  // jumping to 5.
  const double t = raw * 0.999;
  if (step < t) {
    if (2 * step >= t) {
      step = 2 * step;
    } else if (5 * step >= t) {
      step = 5 * step;
    } else {
      step = 10 * step;
    }
  }
  step = held(step);
  // Floor and ceil move the ends away from the data, so the whole range stays inside the axis.
  return {held(std::floor(low / step) * step), held(std::ceil(high / step) * step), step};
}

// Returns the tick values from the lower end upwards, both ends of the count included: 0 to 45 in
// steps of 5 gives a ratio of 9 and so ten ticks. An axis with a fixed tiny step cannot flood the
// page, as the count stops at 20 steps.
std::vector<double> axis_ticks(const NiceAxis& axis) {
  const double q = span_ratio(axis.upper, axis.lower, axis.step);
  // The clamp comes before the conversion to int, so a huge or infinite ratio is never converted.
  // A NaN ratio counts as one step.
  double count = std::isnan(q) ? 1 : std::clamp(std::round(q), 1.0, 20.0);
  std::vector<double> out;
  for (int k = 0; k <= static_cast<int>(count); ++k) out.push_back(axis.lower + k * axis.step);
  return out;
}

// Share of the way from the lower to the upper end: 9 on an axis from 0 to 45 gives 0.2. The
// result is not clamped, so a value beyond a fixed axis end gives a share below 0 or above 1. The
// axis ends must differ; value_axis sees to that for fixed ends.
double axis_fraction(const NiceAxis& axis, double v) {
  if (std::isfinite(axis.upper - axis.lower) && std::isfinite(v - axis.lower))
    return (v - axis.lower) / (axis.upper - axis.lower);
  return (v / 2 - axis.lower / 2) / (axis.upper / 2 - axis.lower / 2);
}

// ============================================================================
// [SECTION] drawing helpers
// ============================================================================

void draw_marker(float opacity, cairo_t* cr, Point c, Rgba color) {
  // k is r times 0.5523, the control point distance at which a cubic curve closely follows a
  // quarter circle. The two belong together: a new radius needs a new k.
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
  // Without a path there is nothing to stroke.
  if (!path) return;
  Stroke s{.r = color.r, .g = color.g, .b = color.b, .width = width, .miter_limit = 10,
           .cap = CAIRO_LINE_CAP_BUTT, .join = CAIRO_LINE_JOIN_ROUND,
           .opacity = clamp_opacity(opacity * color.a / 255.0f), .dash = {}};
  stroke_path(cr, *path, s);
}

// Appends a circular arc, angles in degrees, as cubic curves. It does not move to the start, so
// the caller must already have put the current point there. A negative sweep runs the arc
// backwards, which draw_pie uses for the inner edge of a ring.
void arc_path(PdfPath& path, float cx, float cy, float r, float start, float sweep) {
  if (!std::isfinite(sweep) || !std::isfinite(start)) return;
  // A curve covers at most a quarter turn, as longer ones drift from the circle: a sweep of 200
  // degrees becomes three pieces of about 66.7. Non-finite angles were turned away above, before
  // this conversion to int.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 90.0f)));
  const float theta = sweep / static_cast<float>(pieces);
  constexpr float kRad = 0.017453292f;
  // Length of the control arms along the tangents. It takes the sign of theta, so the arms turn
  // round by themselves for a backward arc.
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

// The six accents repeat: index 6 is Accent1 again. This relies on the accent slots standing one
// after another in Slot.
Rgba accent_color(const PdfDrawContext& ctx, size_t i) {
  return Color::theme(static_cast<Slot>(static_cast<size_t>(Slot::Accent1) + i % 6), 0, 255).resolve(ctx.theme());
}

// The first drawn series takes the first accent.
Rgba series_color(const PdfDrawContext& ctx, const Chart& chart, size_t s) {
  // A colour from the file wins over the accent.
  if (s < chart.series.size() && chart.series[s].color) return chart.series[s].color->resolve(ctx.theme());
  // When series 0 only holds x values it is not drawn, so the numbers move down by one and series
  // 1 gets Accent1.
  return accent_color(ctx, chart.first_series_holds_x() && s > 0 ? s - 1 : s);
}

// Reads a value with gaps filled by 0: a series shorter than the others, a missing series and a
// non-finite entry all count as 0. This lets the category charts loop over one common length
// without further checks.
double value(const Chart& chart, size_t s, size_t i) {
  if (s >= chart.series.size() || i >= chart.series[s].values.size()) return 0;
  const double v = chart.series[s].values[i];
  return std::isfinite(v) ? v : 0;
}

// A chart text as drawn: the file's size, weight, colour and face, else
// 10 pt in the body font and the design's text colour.
struct TextLook {
  lumivo_model::RunStyle style;
  float size = 10;
};

TextLook text_look(const lumivo_model::ChartText& t) {
  TextLook l;
  // Zero, negative and non-finite sizes keep the default of 10, and very large ones stop at 400.
  // The layout code multiplies this size for its offsets, so it has to stay a finite positive
  // number.
  if (t.size > 0 && std::isfinite(t.size)) l.size = std::min(t.size, 400.0f);
  l.style.size = l.size;
  if (t.bold) l.style.bold = true;
  l.style.color = t.color;
  l.style.font = t.font;
  return l;
}

float label_width(PdfDrawContext& ctx, std::string_view text, const TextLook& look) {
  return widest_line(layout_label(ctx, text, look.style, Align::Left));
}

void label(PdfDrawContext& ctx, cairo_t* cr, std::string_view text, float x, float y, Align align,
           const TextLook& look) {
  draw_label(ctx, cr, text, x, y, align, look.style);
}

// Measures the room needed left of the plot. It must take its texts from the same ticks, format
// and look as draw_value_axis, or the labels would outgrow the space reserved for them.
float widest_tick_label(PdfDrawContext& ctx, const NiceAxis& axis, const TextLook& look, std::string_view format) {
  float w = 0;
  for (double v : axis_ticks(axis)) w = std::max(w, label_width(ctx, format_chart_number(v, format), look));
  return w;
}

// The painted colour of an optional chart colour, else `fallback`.
Rgba resolved(const PdfDrawContext& ctx, const std::optional<Color>& c, Rgba fallback) {
  return c ? c->resolve(ctx.theme()) : fallback;
}

}  // namespace

// Writes a number after a spreadsheet format with German separators. "0.0%" turns 0.256 into
// "25,6%", and "#,##0.00" turns 1234567.891 into "1.234.567,89". Formats it does not handle fall
// back to format_number_de.
std::string format_chart_number(double x, std::string_view format) {
  if (!std::isfinite(x)) return {};
  // The first section serves every value; a format with conditions, texts or
  // colours is written as General.
  std::string_view f = format.substr(0, format.find(';'));
  if (f.empty() || f == "General" || f.find_first_of("[\"@E") != std::string_view::npos) return format_number_de(x);
  const bool percent = f.find('%') != std::string_view::npos;
  // A comma groups thousands only when it stands before the decimal point. Without a point the
  // second find gives npos, which is larger than any position, so "#,##0" groups too.
  const bool grouped = f.find(',') != std::string_view::npos && f.find(',') < f.find('.');
  const size_t point = f.find('.');
  int decimals = 0;
  if (point != std::string_view::npos)
    while (point + 1 + decimals < f.size() && (f[point + 1 + decimals] == '0' || f[point + 1 + decimals] == '#'))
      ++decimals;
  double v = percent ? x * 100 : x;
  if (!std::isfinite(v) || std::abs(v) >= 1e15) return format_number_de(x);
  std::string s = fmt::format("{:.{}f}", v, decimals);
  // A negative value rounded to nothing, as -0.004 with two decimals, loses its sign so that it
  // does not read "-0,00".
  if (s.find_first_not_of("-0.") == std::string::npos && s.starts_with('-')) s.erase(0, 1);
  const size_t dot = s.find('.');
  std::string whole = s.substr(0, dot), frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  // The sign is set aside before grouping; otherwise it would count as a digit and -123 would
  // become "-.123".
  const bool negative = whole.starts_with('-');
  if (negative) whole.erase(0, 1);
  // Works from the right so that an insertion does not shift the positions still to come: 1234567
  // becomes "1234.567", then "1.234.567".
  if (grouped)
    for (size_t i = whole.size(); i > 3; i -= 3) whole.insert(i - 3, ".");
  std::string out = negative ? "-" + whole : whole;
  if (!frac.empty()) out += "," + frac;
  if (percent) out += '%';
  return out;
}

// Draws one line and one label for each tick of the value axis. `horizontal` means that values run
// along x, as in a bar chart, so the lines stand upright and the labels go below the plot;
// otherwise the labels end 4 units left of it.
void draw_value_axis(PdfDrawContext& ctx, cairo_t* cr, const NiceAxis& axis, const PlotRect& plot, bool horizontal,
                     const lumivo_model::ChartLook& look) {
  const TextLook text = text_look(look.axis);
  for (double v : axis_ticks(axis)) {
    // The zero line is the category axis: the file's colour for it, else the
    // gridlines' colour at full strength.
    Rgba c = Color::theme(ctx.text_slot, 0, v == 0 ? 255 : 48).resolve(ctx.theme());
    // Without a colour of its own the zero line takes the file's gridline colour, and only then
    // the faint or full text colour set above.
    if (v == 0 && look.axis_color) c = look.axis_color->resolve(ctx.theme());
    else if (v != 0 || look.grid_color) c = resolved(ctx, look.grid_color, c);
    // Hiding the gridlines leaves the zero line in place; only a fully transparent colour removes
    // that one.
    const bool line = v == 0 ? c.a > 0 : !look.hide_gridlines && c.a > 0;
    const Stroke s{.r = c.r, .g = c.g, .b = c.b, .width = 0.5f, .miter_limit = 10, .cap = CAIRO_LINE_CAP_BUTT,
                   .join = CAIRO_LINE_JOIN_ROUND, .opacity = clamp_opacity(ctx.opacity * c.a / 255.0f), .dash = {}};
    const auto f = static_cast<float>(axis_fraction(axis, v));
    // A hidden axis loses its labels but keeps its lines, so only the text is emptied here.
    const std::string tick = look.hide_value_axis ? std::string() : format_chart_number(v, look.format);
    PdfPath p;
    if (horizontal) {
      const float x = plot.x + f * plot.w;
      p.move_to(x, plot.y);
      p.line_to(x, plot.y + plot.h);
      if (line) stroke_path(cr, p, s);
      label(ctx, cr, tick, x, plot.y + plot.h + 0.2f * text.size, Align::Center, text);
    } else {
      // y grows downwards, so the fraction is taken up from the bottom edge of the plot.
      const float y = plot.y + plot.h - f * plot.h;
      p.move_to(plot.x, y);
      p.line_to(plot.x + plot.w, y);
      if (line) stroke_path(cr, p, s);
      label(ctx, cr, tick, plot.x - 4, y - 0.6f * text.size, Align::Right, text);
    }
  }
}

// ============================================================================
// [SECTION] title and legend
// ============================================================================

namespace {

// The room left for the plot and its axis labels, frame coordinates.
struct Area {
  // These are the positions of the four edges, not widths or heights; the charts take differences
  // to get the room's size.
  float left = 6, right = 0, top = 6, bottom = 0;
};

// Draws the title and the legend and returns the room they leave. The title comes first because a
// legend at the top or the side starts below it. Without a legend, or with one that has no
// entries, only the title takes room.
Area draw_title_and_legend(PdfDrawContext& ctx, cairo_t* cr, const Chart& chart, float w, float h) {
  Area a;
  // Wide charts keep a fiftieth of their width free on either side, as
  // LibreOffice lays out a chart's diagram.
  a.left = std::max(6.0f, 0.02f * w);
  // The right edge mirrors the left one: a chart 720 wide keeps 14.4 free and its room runs from
  // 14.4 to 705.6.
  a.right = w - a.left;
  a.bottom = h - 6;
  // A title of nothing but white space is not drawn and takes no height.
  if (chart.title && !platform::trim_white_space(*chart.title).empty()) {
    const TextLook t = text_look(chart.look.title);
    label(ctx, cr, *chart.title, w * 0.5f, 6 + 0.5f * t.size, Align::Center, t);
    // At 10 pt the title is placed at y = 11 and the room below it starts at 32.
    a.top = 6 + 2.6f * t.size;
  }
  if (!chart.legend) return a;
  std::vector<std::pair<std::string_view, Rgba>> entries;
  // Pies colour by category, not by series. The index passed to accent_color must be the one
  // draw_pie uses for the slice, or legend and slices would disagree.
  if (chart.kind == ChartKind::Pie || chart.kind == ChartKind::Doughnut) {
    for (size_t i = 0; i < chart.categories.size(); ++i) entries.emplace_back(chart.categories[i], accent_color(ctx, i));
  } else {
    for (size_t s = 0; s < chart.series.size(); ++s) {
      // The series that supplies x values has no markers, so it gets no entry.
      if (chart.first_series_holds_x() && s == 0) continue;
      entries.emplace_back(chart.series[s].name, series_color(ctx, chart, s));
    }
  }
  if (entries.empty()) return a;
  const TextLook t = text_look(chart.look.legend);
  const float z = t.size;  // square, gaps and rows scale with the text
  std::vector<float> widths;
  for (const auto& e : entries) widths.push_back(label_width(ctx, e.first, t));
  const lumivo_model::LegendPos pos = chart.look.legend_pos;
  if (pos == lumivo_model::LegendPos::Left || pos == lumivo_model::LegendPos::Right) {
    // One entry a line of text, the block centred on the chart's height and
    // kept off the frame's side by two thirds of the text size, as
    // LibreOffice sets a side legend; the square stands in the middle of its
    // line.
    const float widest = *std::max_element(widths.begin(), widths.end()) + 0.82f * z;
    const float row = 1.2f * z, height = row * static_cast<float>(entries.size());
    const float margin = std::max(0.65f * z, 6.0f);
    // A legend wider than the chart starts at the left margin instead of left of the frame.
    const float x = pos == lumivo_model::LegendPos::Right ? std::max(w - margin - widest, a.left) : margin;
    // A long list is not centred above the title's lower edge; it starts there and runs down.
    float y = std::max((h - height) * 0.5f, a.top);
    for (const auto& e : entries) {
      fill_rect(ctx.opacity, cr, x, y + 0.3f * z, 0.6f * z, 0.6f * z, e.second);
      label(ctx, cr, e.first, x + 0.82f * z, y, Align::Left, t);
      y += row;
    }
    // The plot gives up the legend's width and a gap of 1.2 text sizes on that side only.
    if (pos == lumivo_model::LegendPos::Right) a.right = x - 1.2f * z;
    else a.left = x + widest + 1.2f * z;
    return a;
  }
  // An entry takes 0.9 sizes for square and gap, its text, and 0.6 sizes after it; the negative
  // start drops the gap after the last entry. At size 10, texts 30 and 50 wide make -6 + 45 + 65 =
  // 104.
  float total = -0.6f * z;
  for (float wd : widths) total += wd + 1.5f * z;
  float x = std::max((w - total) * 0.5f, 6.0f);
  // A position other than left, right or top puts the row at the bottom.
  const float y = pos == lumivo_model::LegendPos::Top ? a.top : a.bottom - 0.9f * z;
  for (size_t k = 0; k < entries.size(); ++k) {
    fill_rect(ctx.opacity, cr, x, y + 0.35f * z, 0.6f * z, 0.6f * z, entries[k].second);
    label(ctx, cr, entries[k].first, x + 0.9f * z, y, Align::Left, t);
    x += widths[k] + 1.5f * z;
  }
  if (pos == lumivo_model::LegendPos::Top) a.top += 1.8f * z;
  else a.bottom -= 1.8f * z;
  return a;
}

// ============================================================================
// [SECTION] category charts
// ============================================================================

// A category label, turned by the look's angle about its anchor: the end of
// a label turned upwards meets the tick, as spreadsheet charts set them.
void category_label(PdfDrawContext& ctx, cairo_t* cr, std::string_view text, float x, float y, const TextLook& t,
                    float angle) {
  if (angle == 0) {
    label(ctx, cr, text, x, y, Align::Center, t);
    return;
  }
  const float rad = angle * 0.017453292f;
  // The transform moves the origin to the anchor and turns it, so the label itself is placed at x
  // = 0. With a negative angle the text is right-aligned and ends at the anchor; with a positive
  // one it starts there.
  TransformScope turn(ctx, cr, Affine::translate(x, y).then_after(Affine::rotate_radians(rad)));
  if (turn.active()) label(ctx, cr, text, 0, -0.6f * t.size, angle < 0 ? Align::Right : Align::Left, t);
}

// The depth the category labels take below the plot.
float category_band(PdfDrawContext& ctx, const Chart& chart, const TextLook& t) {
  // A turned label takes the sine of its angle times its width, plus the cosine times its line
  // height. At 45 degrees a label 60 wide in 10 pt needs 42.4 + 8.5 + 4, about 55. The widest
  // label decides for all. Level labels need one line whatever their width.
  const float a = std::abs(chart.look.category_angle) * 0.017453292f;
  if (a == 0) return 1.4f * t.size;
  float widest = 0;
  for (const auto& c : chart.categories) widest = std::max(widest, label_width(ctx, c, t));
  return widest * std::sin(a) + 1.2f * t.size * std::cos(a) + 0.4f * t.size;
}

// The value axis: the file's fixed ends and step where it has them, else
// rounded from the data.
NiceAxis value_axis(const lumivo_model::ChartLook& look, double low, double high) {
  // The order matters here. A rounded axis comes first, the file's step then rounds the free ends
  // again, and the fixed ends go in last so that no rounding can move them. With data up to 42 the
  // axis first ends at 45; a file step of 10 takes it to 50.
  NiceAxis axis = nice_axis(look.min.value_or(low), look.max.value_or(high));
  // Shares end exactly at 1, so this axis has no margin beyond a hundred per cent and steps by
  // tenths.
  if (look.percent) axis = {low < 0 ? -1.0 : 0.0, high > 0 ? 1.0 : 0.0, 0.1};
  if (look.step) {
    axis.step = *look.step;
    if (!look.min) axis.lower = held(std::floor(axis.lower / axis.step) * axis.step);
    if (!look.max) axis.upper = held(std::ceil(axis.upper / axis.step) * axis.step);
  }
  if (look.min) axis.lower = *look.min;
  if (look.max) axis.upper = *look.max;
  // Equal or reversed ends would make axis_fraction divide by zero or turn the chart over. Shares
  // that are all zero arrive here as 0 to 0, and get one step of height.
  if (!(axis.upper > axis.lower)) axis.upper = axis.lower + axis.step;
  return axis;
}

// Draws columns, bars, lines and areas in one frame. The data range fixes the axis, the axis
// labels fix the space beside the plot, and only then can bands and positions be worked out, so
// these steps cannot change places. The axis is drawn before the data so that the data lies on
// top.
void draw_category_chart(PdfDrawContext& ctx, cairo_t* cr, const Chart& chart, const Area& room) {
  size_t n = chart.categories.size();
  // The longest of the category list and the series sets the number of bands. Values without a
  // category are still drawn, only without a name below them.
  for (const auto& s : chart.series) n = std::max(n, s.values.size());
  if (n == 0) return;
  const float W = std::max(room.right - room.left, 0.0f), H = std::max(room.bottom - room.top, 0.0f);
  const float top = room.top;
  const ChartKind kind = chart.kind;
  const bool bar = kind == ChartKind::Bar;
  const bool stacking =
      chart.stacked && (kind == ChartKind::Column || bar || kind == ChartKind::Area || kind == ChartKind::Line);
  const bool percent = stacking && chart.look.percent;
  const size_t S = chart.series.size();
  const TextLook axis_text = text_look(chart.look.axis), cat_text = text_look(chart.look.categories),
                 data_text = text_look(chart.look.labels);

  // A hundred-per-cent stack divides each category by its total.
  std::vector<double> scale(n, 1.0);
  if (percent)
    for (size_t i = 0; i < n; ++i) {
      double total = 0;
      // Absolute values are summed, so negatives take their share too: 30 and -10 become 0.75 and
      // -0.25.
      for (size_t s = 0; s < S; ++s) total += std::abs(value(chart, s, i));
      // A category whose total is zero or overflows is scaled to 0 and drawn flat, rather than
      // divided by zero or infinity.
      scale[i] = total > 0 && std::isfinite(total) ? 1 / total : 0;
    }
  const auto at = [&](size_t s, size_t i) { return value(chart, s, i) * scale[i]; };

  // Starting at zero keeps the base line of the bars within the range.
  double low = 0, high = 0;
  for (size_t i = 0; i < n; ++i) {
    // Positive and negative values pile up on opposite sides of zero: 3, -2 and 4 reach from -2 to
    // 7. The bar loop below keeps the same two totals, so its stacks end where this range does.
    double pos = 0, neg = 0;
    for (size_t s = 0; s < S; ++s) {
      const double v = at(s, i);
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
  const NiceAxis axis = value_axis(chart.look, low, high);

  PlotRect plot;
  float left = 0;
  const float ticks = chart.look.hide_value_axis ? 0.0f : 1.4f * axis_text.size;
  if (bar) {
    float L = 0;
    for (const auto& c : chart.categories) L = std::max(L, label_width(ctx, c, cat_text));
    // The 4 units here and in the other branch are the gap at which the labels are set off the
    // plot's left edge; change them together.
    left = L + 4;
    plot.w = W - left - 10;
    plot.h = H - ticks;
    plot.y = top;
  } else {
    left = chart.look.hide_value_axis ? 0.0f : widest_tick_label(ctx, axis, axis_text, chart.look.format) + 4;
    // Data labels stand above the points, so the plot gives up one line of text at its top for the
    // highest one.
    const float extra = chart.labels ? 1.2f * data_text.size : 0.0f;
    plot.w = W - left;
    plot.y = top + extra;
    plot.h = H - category_band(ctx, chart, cat_text) - extra;
  }
  plot.x = room.left + left;
  // Title, legend or labels can use up the whole frame; then no plot is drawn. Written with
  // negation, the test catches NaN as well.
  if (!(plot.w > 0) || !(plot.h > 0)) return;

  draw_value_axis(ctx, cr, axis, plot, bar, chart.look);
  const float band = (bar ? plot.h : plot.w) / static_cast<float>(n);
  // Level labels wider than their band are thinned to every k-th, as
  // spreadsheet charts do, so that they do not run into each other.
  size_t every = 1;
  if (!bar && chart.look.category_angle == 0 && band > 0) {
    float widest = 0;
    for (const auto& c : chart.categories) widest = std::max(widest, label_width(ctx, c, cat_text));
    // With labels 50 wide at size 10 and bands of 20, (50 + 5) / 20 rounds up to 3, so categories
    // 0, 3 and 6 are named. The extra half text size keeps neighbours apart.
    const float k = std::ceil((widest + 0.5f * cat_text.size) / band);
    // The cap keeps the conversion to an integer in range when bands are extremely narrow.
    if (k > 1 && std::isfinite(k)) every = static_cast<size_t>(std::min(k, 1e6f));
  }
  for (size_t i = 0; i < chart.categories.size(); ++i) {
    if (i % every != 0) continue;
    const float mid = (static_cast<float>(i) + 0.5f) * band;
    if (bar) {
      // Horizontal bars count their categories from the bottom up.
      label(ctx, cr, chart.categories[i], plot.x - 4, plot.y + plot.h - mid - 0.6f * cat_text.size, Align::Right,
            cat_text);
    } else {
      category_label(ctx, cr, chart.categories[i], plot.x + mid, plot.y + plot.h + 0.2f * cat_text.size, cat_text,
                     chart.look.category_angle);
    }
  }
  // Turns a value into a coordinate along the value axis: x for bars, y for the other kinds, where
  // a larger value gives a smaller y.
  const auto position = [&](double v) {
    const auto f = static_cast<float>(axis_fraction(axis, v));
    return bar ? plot.x + f * plot.w : plot.y + plot.h - f * plot.h;
  };

  if (kind == ChartKind::Column || bar) {
    // Bar widths: the file's gap between groups and overlap within them (in
    // per cent of a bar), else three quarters of the band shared.
    float thick_one = band * 0.75f / static_cast<float>(std::max<size_t>(S, 1)), step_one = thick_one;
    float lead = band * 0.125f;
    if (chart.look.gap) {
      const float gap = std::clamp(*chart.look.gap, 0.0f, 500.0f) / 100;
      const float overlap = stacking ? 1.0f : std::clamp(chart.look.overlap, -100.0f, 100.0f) / 100;
      const float count = stacking ? 1.0f : static_cast<float>(std::max<size_t>(S, 1));
      // Bars, overlaps and the gap together fill the band. With a band of 100, two series, a gap
      // of 150 per cent and no overlap, a bar is 100 / 3.5 = 28.6 thick and half the gap, 21.4,
      // lies before the first and after the last. A stack counts as a single bar.
      thick_one = band / (gap + count - (count - 1) * overlap);
      step_one = thick_one * (1 - overlap);
      lead = thick_one * gap * 0.5f;
    } else if (stacking) {
      // A stack without a gap from the file fills three fifths of the band, with a fifth free on
      // either side.
      thick_one = band * 0.6f;
      lead = band * 0.2f;
    }
    for (size_t i = 0; i < n; ++i) {
      double pos_total = 0, neg_total = 0;
      for (size_t s = 0; s < S; ++s) {
        const double v = at(s, i);
        double from = 0, to = v;
        const float thick = thick_one;
        float offset = lead;
        if (stacking) {
          // The reference picks the side to pile on, and the assignment below moves that total on
          // for the next series.
          double& total = v >= 0 ? pos_total : neg_total;
          from = total;
          to = total + v;
          total = to;
        } else {
          offset = static_cast<float>(s) * step_one + lead;
        }
        const float a = position(from), b = position(to);
        // The end of a bar may lie before its start, as with negative values or on an upright
        // axis, so the rectangle is built from the smaller coordinate and a positive extent.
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
        // The label shows the value from the file, even in a hundred-per-cent stack, where the bar
        // is drawn from its share.
        const std::string text = format_number_de(value(chart, s, i));
        const float centre_across = cross + thick * 0.5f;
        const float half = 0.6f * data_text.size;
        if (stacking) {
          const float centre_along = lo + extent * 0.5f;
          if (bar) {
            label(ctx, cr, text, centre_along, centre_across - half, Align::Center, data_text);
          } else {
            label(ctx, cr, text, centre_across, centre_along - half, Align::Center, data_text);
          }
        } else if (bar) {
          if (v >= 0) {
            label(ctx, cr, text, b + 3, centre_across - half, Align::Left, data_text);
          } else {
            label(ctx, cr, text, b - 3, centre_across - half, Align::Right, data_text);
          }
        } else {
          // Column labels go one line above the end of a positive column and directly below the
          // end of a negative one.
          label(ctx, cr, text, centre_across, v >= 0 ? b - 2 * half : b, Align::Center, data_text);
        }
      }
    }
    return;
  }

  // Line and area.
  std::vector<double> totals(n, 0.0);
  // In a stacked chart, totals carries the height reached so far from one series to the next, so a
  // series rests on those before it. Values of 2 and then 3 in a category give points at 2 and 5,
  // the second with its base at 2.
  for (size_t s = 0; s < S; ++s) {
    std::vector<Point> points, bases;
    for (size_t i = 0; i < n; ++i) {
      const double v = at(s, i);
      double p = v, base = 0;
      if (stacking) {
        p = totals[i] + v;
        base = totals[i];
        totals[i] = p;
      }
      // Points sit in the middle of their band, straight above the category label.
      const float x = plot.x + (static_cast<float>(i) + 0.5f) * band;
      points.push_back({x, position(p)});
      bases.push_back({x, position(base)});
    }
    const Rgba color = series_color(ctx, chart, s);
    if (kind == ChartKind::Area) {
      std::vector<Point> polygon = points;
      // The base runs back from right to left, so the outline goes once round the area; in forward
      // order its edges would cross.
      polygon.insert(polygon.end(), bases.rbegin(), bases.rend());
      const auto area = path_from_points(polygon, true);
      if (area) fill_path(cr, *area, color.r, color.g, color.b, clamp_opacity(ctx.opacity * color.a / 255.0f));
    } else {
      stroke_polyline(ctx.opacity, cr, points, 2.25f, color);
      for (const Point& p : points) draw_marker(ctx.opacity, cr, p, color);
    }
    // The labels follow the series' own shape so that its line, markers or filled area do not
    // cover them.
    if (chart.labels) {
      for (size_t i = 0; i < n; ++i)
        label(ctx, cr, format_number_de(value(chart, s, i)), points[i].x, points[i].y - 1.4f * data_text.size,
              Align::Center, data_text);
    }
  }
}

// ============================================================================
// [SECTION] scatter
// ============================================================================

void draw_scatter(PdfDrawContext& ctx, cairo_t* cr, const Chart& chart, const Area& room) {
  // Scatter charts need numeric scales on both axes, so they do their own layout. xs holds the
  // shared x values and ys the indices of the series to draw.
  if (chart.series.empty()) return;
  const float W = std::max(room.right - room.left, 0.0f), H = std::max(room.bottom - room.top, 0.0f);
  const float top = room.top;
  const TextLook y_text = text_look(chart.look.axis), x_text = text_look(chart.look.categories),
                 data_text = text_look(chart.look.labels);
  std::vector<double> xs;
  std::vector<size_t> ys;
  if (chart.first_series_holds_x()) {
    xs = chart.series[0].values;
    for (size_t s = 1; s < chart.series.size(); ++s) ys.push_back(s);
  } else {
    // Without an x series the points of series 0 are numbered 1, 2, 3 along x, and that series
    // alone is drawn.
    for (size_t i = 0; i < chart.series[0].values.size(); ++i) xs.push_back(static_cast<double>(i + 1));
    ys.push_back(0);
  }
  double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
  for (double x : xs) {
    // Non-finite entries are passed over here and not read as 0, in keeping with the drawing loop,
    // which leaves out their points.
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
  // The file's fixed ends and step apply to the value axis only; the x axis is rounded from its
  // data.
  const NiceAxis xa = nice_axis(xlo, xhi), ya = value_axis(chart.look, ylo, yhi);
  // The -4 cancels the gap of 4 added below, so with a hidden axis the plot starts at the room's
  // left edge.
  const float L = chart.look.hide_value_axis ? -4.0f : widest_tick_label(ctx, ya, y_text, chart.look.format);
  PlotRect plot{room.left + L + 4, top, W - (L + 4) - 10, H - 1.4f * x_text.size};
  if (!(plot.h > 0) || !(plot.w > 0)) return;
  draw_value_axis(ctx, cr, ya, plot, false, chart.look);
  // As many x labels as the value axis would draw ticks: a huge range must not
  // mean endless labels.
  for (double x : axis_ticks(xa)) {
    const auto f = static_cast<float>(axis_fraction(xa, x));
    label(ctx, cr, format_number_de(x), plot.x + f * plot.w, plot.y + plot.h + 0.2f * x_text.size, Align::Center,
          x_text);
  }
  for (size_t s : ys) {
    const Rgba color = series_color(ctx, chart, s);
    const auto& values = chart.series[s].values;
    // Values pair up with x by index; those beyond the shorter list have no partner and are not
    // drawn.
    const size_t count = std::min(values.size(), xs.size());
    for (size_t i = 0; i < count; ++i) {
      if (!std::isfinite(xs[i]) || !std::isfinite(values[i])) continue;
      const auto fx = static_cast<float>(axis_fraction(xa, xs[i]));
      const auto fy = static_cast<float>(axis_fraction(ya, values[i]));
      const Point p{plot.x + fx * plot.w, plot.y + plot.h - fy * plot.h};
      draw_marker(ctx.opacity, cr, p, color);
      if (chart.labels)
        label(ctx, cr, format_number_de(values[i]), p.x, p.y - 1.4f * data_text.size, Align::Center, data_text);
    }
  }
}

// ============================================================================
// [SECTION] pie and doughnut
// ============================================================================

void draw_pie(PdfDrawContext& ctx, cairo_t* cr, const Chart& chart, const Area& room) {
  // A pie shows the first series only.
  if (chart.series.empty() || chart.series[0].values.empty()) return;
  const float W = std::max(room.right - room.left, 0.0f), H = std::max(room.bottom - room.top, 0.0f);
  const float top = room.top;
  const TextLook data_text = text_look(chart.look.labels);
  const auto& values = chart.series[0].values;
  std::vector<double> v(values.size(), 0.0);
  double total = 0, largest = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    // Negative and non-finite values become 0 but keep their place, so the colours of later slices
    // still match the legend.
    if (std::isfinite(values[i]) && values[i] > 0) v[i] = values[i];
    total += v[i];
    largest = std::max(largest, v[i]);
  }
  // Shares of a total past the double range, taken relative to the largest.
  std::vector<double> share = v;
  // Two values of 1e308 add up to infinity. Divided by the largest they become 1 and 1, total 2,
  // and take half the circle each.
  if (!std::isfinite(total)) {
    total = 0;
    for (double& x : share) total += (x /= largest);
  }
  // Without a positive value there are no slices, and the division by total below would fail.
  if (!(total > 0)) return;
  const bool doughnut = chart.kind == ChartKind::Doughnut;
  const float r = std::min(W, H) * 0.5f;
  const float cx = room.left + W * 0.5f, cy = top + H * 0.5f;
  const float hole = doughnut ? r * 0.5f : 0.0f;
  // Labels sit in the middle of a ring, at three quarters of the radius, or at 65 per cent of it
  // in a full pie.
  const float label_r = doughnut ? (r + hole) * 0.5f : r * 0.65f;
  constexpr float kRad = 0.017453292f;
  const auto at = [&](float deg, float radius) {
    return Point{cx + radius * std::cos(deg * kRad), cy + radius * std::sin(deg * kRad)};
  };
  const Rgba edge = Color::theme(Slot::Lt1).resolve(ctx.theme());
  const Stroke outline{.r = edge.r, .g = edge.g, .b = edge.b, .width = 1, .miter_limit = 10,
                       .cap = CAIRO_LINE_CAP_BUTT, .join = CAIRO_LINE_JOIN_ROUND,
                       .opacity = clamp_opacity(ctx.opacity * edge.a / 255.0f), .dash = {}};
  // Starts at twelve o'clock and, with y growing downwards, goes clockwise. Values 1, 1 and 2 give
  // sweeps of 90, 90 and 180 degrees, starting at -90, 0 and 90.
  float a = -90;
  for (size_t i = 0; i < v.size(); ++i) {
    const auto sweep = static_cast<float>(share[i] / total * 360);
    if (!(sweep > 0)) continue;
    PdfPath p;
    const Point start = at(a, r);
    // arc_path continues from the current point, so the path has to stand on the outer edge first.
    p.move_to(start.x, start.y);
    arc_path(p, cx, cy, r, a, sweep);
    if (doughnut) {
      const Point inner = at(a + sweep, hole);
      p.line_to(inner.x, inner.y);
      // The inner edge is drawn backwards from the end of the slice to its start, so that closing
      // the path gives the second straight side of the ring piece.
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
      // v still holds the file's values here, while share may have been scaled down to the
      // largest.
      label(ctx, cr, format_number_de(v[i]), l.x, l.y - 0.6f * data_text.size, Align::Center, data_text);
    }
    a += sweep;
  }
}

}  // namespace

void draw_chart(PdfDrawContext& ctx, cairo_t* cr, const Chart& chart, float w, float h) {
  Area area = draw_title_and_legend(ctx, cr, chart, w, h);
  // A tall chart's plot keeps a fiftieth of the height free above and below,
  // past the title and the legend, as LibreOffice lays a diagram out.
  const float extra = std::max(0.0f, 0.02f * h - 6);
  area.top += extra;
  area.bottom -= extra;
  switch (chart.kind) {
    case ChartKind::Column:
    case ChartKind::Bar:
    case ChartKind::Line:
    case ChartKind::Area: draw_category_chart(ctx, cr, chart, area); break;
    case ChartKind::Scatter: draw_scatter(ctx, cr, chart, area); break;
    case ChartKind::Pie:
    case ChartKind::Doughnut: draw_pie(ctx, cr, chart, area); break;
  }
}

}  // namespace lumivo_pdf
