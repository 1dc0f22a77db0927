#include "lumivo/pptx/read/chart.hpp"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>

#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {

using lumivo_model::Chart;
using lumivo_model::ChartKind;
using lumivo_model::ChartLook;
using lumivo_model::ChartText;
using lumivo_model::LegendPos;
using lumivo_model::Series;

namespace {

XmlElement find_container(XmlElement source) {
  for (std::string_view n : {"strCache", "numCache", "strLit", "numLit", "lvl"})
    if (XmlElement c = first_descendant(source, n)) return c;
  return {};
}

std::vector<double> numbers_of(const std::vector<std::string>& texts) {
  std::vector<double> out;
  out.reserve(texts.size());
  for (const auto& t : texts) out.push_back(xml_number(t).value_or(0));
  return out;
}

std::optional<lumivo_model::Color> series_color(XmlElement ser, const ColorContext& colors) {
  XmlElement sppr = child(ser, "spPr");
  XmlElement fill = child(sppr, "solidFill");
  if (!fill) fill = child_path(sppr, {"ln", "solidFill"});
  if (!fill) fill = child_path(ser, {"marker", "spPr", "solidFill"});
  if (!fill) return std::nullopt;
  return read_drawingml_color(fill, colors);
}

std::string series_name(XmlElement ser) {
  XmlElement tx = child(ser, "tx");
  auto cache = read_chart_cache(tx);
  if (!cache.empty()) return cache.front();
  return std::string(child(tx, "v").text());
}

bool shows_values(XmlElement owner) {
  return xml_bool(attribute(child_path(owner, {"dLbls", "showVal"}), "val").value_or(""));
}

// What a run property element (defRPr, rPr) sets over `base`.
ChartText text_over(XmlElement rpr, const ColorContext& colors, ChartText base) {
  if (!rpr) return base;
  if (auto sz = attribute_number(rpr, "sz"); sz && *sz >= 100 && *sz <= 400000) base.size = float(*sz / 100);
  if (auto b = attribute(rpr, "b")) base.bold = xml_bool(*b);
  if (XmlElement fill = child(rpr, "solidFill"))
    if (auto c = read_drawingml_color(fill, colors)) base.color = c;
  if (auto face = attribute(child(rpr, "latin"), "typeface"); face && !face->empty() && !face->starts_with("+mn"))
    base.font = std::string(*face);
  return base;
}

// A text properties element (txPr, rich): its first paragraph's defaults.
ChartText text_of(XmlElement tx_pr, const ColorContext& colors, const ChartText& base) {
  return text_over(child_path(tx_pr, {"p", "pPr", "defRPr"}), colors, base);
}

// The DrawingML line of `sp_pr`: its colour, fully transparent for a hidden
// line, none when the file leaves it to the program.
std::optional<lumivo_model::Color> line_color(XmlElement sp_pr, const ColorContext& colors) {
  XmlElement ln = child(sp_pr, "ln");
  if (child(ln, "noFill")) return lumivo_model::Color::rgb(0, 0, 0, 0);
  if (XmlElement fill = child(ln, "solidFill")) return read_drawingml_color(fill, colors);
  return std::nullopt;
}

// The value axis of the plot (for scatter charts the one beside the plot).
XmlElement value_axis_of(XmlElement plot_area, bool scatter) {
  XmlElement first;
  for (XmlElement ax : children(plot_area)) {
    if (ax.name() != "valAx") continue;
    if (!first) first = ax;
    std::string_view pos = attribute(child(ax, "axPos"), "val").value_or("");
    if (!scatter || pos == "l" || pos == "r") return ax;
  }
  return first;
}

// Sizes, legend place, axis scaling and bar spacing as the file gives them,
// with the defaults the format gives where it is silent (10 pt texts, a
// bold title 1.2 times the chart's text, the legend at the right).
ChartLook read_look(XmlElement root, XmlElement chart_el, XmlElement plot_area, XmlElement plot, bool scatter,
                    const ColorContext& colors) {
  ChartLook look;
  ChartText base;
  base.size = 10;
  base = text_of(child(root, "txPr"), colors, base);
  ChartText title = base;
  title.size = base.size * 1.2f;
  title.bold = true;
  XmlElement t = child(chart_el, "title");
  title = text_of(child(t, "txPr"), colors, title);
  XmlElement rich = child_path(t, {"tx", "rich"});
  title = text_of(rich, colors, title);
  std::vector<XmlElement> runs;
  descendants_named(rich, "rPr", runs);
  if (!runs.empty()) title = text_over(runs.front(), colors, title);
  look.title = title;

  XmlElement legend = child(chart_el, "legend");
  look.legend = text_of(child(legend, "txPr"), colors, base);
  std::string_view pos = attribute(child(legend, "legendPos"), "val").value_or("r");
  look.legend_pos = pos == "b" ? LegendPos::Bottom : pos == "t" ? LegendPos::Top : pos == "l" ? LegendPos::Left
                                                                                              : LegendPos::Right;

  XmlElement cat_ax;
  if (!scatter) cat_ax = child(plot_area, "catAx");
  if (!scatter && !cat_ax) cat_ax = child(plot_area, "dateAx");
  XmlElement val_ax = value_axis_of(plot_area, scatter);
  look.axis = text_of(child(val_ax, "txPr"), colors, base);
  look.categories = text_of(child(cat_ax, "txPr"), colors, base);
  if (scatter)
    for (XmlElement ax : children(plot_area))
      if (ax.name() == "valAx" && ax != val_ax) look.categories = text_of(child(ax, "txPr"), colors, base);
  // Turned labels (in 60000ths of a degree); the format's "automatic" value is no turn.
  if (auto rot = attribute_number(child(child(cat_ax, "txPr"), "bodyPr"), "rot");
      rot && *rot > -5400000.5 && *rot < 5400000.5)
    look.category_angle = float(*rot / 60000);

  XmlElement labels = child(plot, "dLbls");
  if (!child(labels, "txPr"))
    for (XmlElement ser : children(plot))
      if (ser.name() == "ser" && child_path(ser, {"dLbls", "txPr"})) {
        labels = child(ser, "dLbls");
        break;
      }
  look.labels = text_of(child(labels, "txPr"), colors, base);

  XmlElement scaling = child(val_ax, "scaling");
  const auto finite = [](std::optional<double> v) { return v && std::isfinite(*v) ? v : std::nullopt; };
  look.min = finite(attribute_number(child(scaling, "min"), "val"));
  look.max = finite(attribute_number(child(scaling, "max"), "val"));
  if (auto step = finite(attribute_number(child(val_ax, "majorUnit"), "val")); step && *step > 0) look.step = step;
  if (look.min && look.max && !(*look.min < *look.max)) look.min = look.max = std::nullopt;
  look.hide_value_axis = attribute_bool(child(val_ax, "delete"), "val").value_or(false) ||
                         attribute(child(val_ax, "tickLblPos"), "val") == std::optional<std::string_view>("none");
  look.hide_gridlines = val_ax && !child(val_ax, "majorGridlines");
  look.grid_color = line_color(child_path(val_ax, {"majorGridlines", "spPr"}), colors);
  look.axis_color = line_color(child(cat_ax, "spPr"), colors);
  // The axis' own format, or with a linked one the format of the first values.
  XmlElement fmt = child(val_ax, "numFmt");
  std::string code(attribute(fmt, "formatCode").value_or(""));
  if (code.empty() || (code == "General" && attribute_bool(fmt, "sourceLinked").value_or(false)))
    for (XmlElement ser : children(plot))
      if (ser.name() == "ser") {
        code = std::string(child(first_descendant(child(ser, scatter ? "yVal" : "val"), "numCache"), "formatCode").text());
        break;
      }
  look.format = code == "General" ? std::string() : code;
  look.percent = attribute(child(plot, "grouping"), "val") == std::optional<std::string_view>("percentStacked");
  if (plot.name() == "barChart" || plot.name() == "bar3DChart") {
    const auto gap = attribute_number(child(plot, "gapWidth"), "val");
    look.gap = gap && *gap >= 0 && *gap <= 500 ? float(*gap) : 150.0f;
    if (auto o = attribute_number(child(plot, "overlap"), "val"); o && *o >= -100 && *o <= 100) look.overlap = float(*o);
  }
  return look;
}

// Whether a number format shows a date: a year or day code outside quotes
// and brackets.
bool is_date_format(std::string_view code) {
  bool quoted = false;
  int bracket = 0;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == '\\') ++i;
    else if (c == '[') ++bracket;
    else if (c == ']') bracket = std::max(0, bracket - 1);
    else if (bracket == 0 && (c == 'y' || c == 'Y' || c == 'd' || c == 'D')) return true;
  }
  return false;
}

std::string two_digits(int v) { return {char('0' + v / 10 % 10), char('0' + v % 10)}; }

// A spreadsheet date serial in the date format's year, month and day codes
// (times of day are left out): 37261 with "m/d/yyyy" gives "1/5/2002".
std::string date_text(double serial, std::string_view code, bool date1904) {
  static constexpr std::string_view kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
  static constexpr std::string_view kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                               "Saturday"};
  // Days from 1970-01-01; the 1900 system counts a 29 February 1900 that
  // never was, so serials from 61 on start one day earlier.
  long long day = static_cast<long long>(std::floor(serial));
  day = date1904 ? day - 24107 : day - (day >= 61 ? 25569 : 25568);
  // Civil date from days (Howard Hinnant's algorithm).
  const long long z = day + 719468, era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097, yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1), m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  long long y = yoe + era * 400 + (m <= 2);
  int weekday = static_cast<int>(((day % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  if (!date1904 && std::floor(serial) == 60) y = 1900, m = 2, d = 29, weekday = 3;  // the day that never was
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < code.size();) {
    const char c = code[i];
    auto run = [&](char letter) {
      size_t n = 0;
      while (i + n < code.size() && std::tolower(static_cast<unsigned char>(code[i + n])) == letter) ++n;
      return n;
    };
    if (c == '"') {
      quoted = !quoted;
      ++i;
    } else if (quoted) {
      out += c;
      ++i;
    } else if (c == '\\' && i + 1 < code.size()) {
      out += code[i + 1];
      i += 2;
    } else if (c == '[') {
      const size_t end = code.find(']', i);
      i = end == std::string_view::npos ? code.size() : end + 1;
    } else if (c == ';') {
      break;  // the sections for negative numbers and text
    } else if (c == 'y' || c == 'Y') {
      const size_t n = run('y');
      out += n <= 2 ? two_digits(static_cast<int>(((y % 100) + 100) % 100)) : std::to_string(y);
      i += n;
    } else if (c == 'h' || c == 'H') {
      break;  // the time of day and what follows it are not shown
    } else if (c == 'm' || c == 'M') {
      const size_t n = run('m');
      if (n >= 4) out += kMonths[m - 1];
      else if (n == 3) out += kMonths[m - 1].substr(0, 3);
      else out += n == 2 ? two_digits(m) : std::to_string(m);
      i += n;
    } else if (c == 'd' || c == 'D') {
      const size_t n = run('d');
      if (n >= 4) out += kDays[weekday];
      else if (n == 3) out += kDays[weekday].substr(0, 3);
      else out += n == 2 ? two_digits(d) : std::to_string(d);
      i += n;
    } else if (c == 's' || c == 'S' || c == '@' || c == '_' || c == '*') {
      i += (c == '_' || c == '*') ? 2 : 1;  // times and spacing are not shown
    } else {
      out += c;
      ++i;
    }
  }
  // Separators left over from a time part that was dropped.
  while (!out.empty() && (out.back() == ' ' || out.back() == ':')) out.pop_back();
  return out;
}

}  // namespace

std::vector<std::string> read_chart_cache(XmlElement source) {
  std::vector<std::string> out;
  XmlElement c = find_container(source);
  if (!c) return out;
  size_t count = 0;
  if (auto n = attribute_number(child(c, "ptCount"), "val"))
    count = static_cast<size_t>(std::clamp(*n, 0.0, double(kMaxChartPoints)));
  std::vector<std::pair<size_t, std::string_view>> pts;
  size_t len = count;
  for (XmlElement pt : children(c)) {
    if (pt.name() != "pt") continue;
    auto idx = attribute_number(pt, "idx");
    if (!idx || *idx >= double(kMaxChartPoints)) continue;
    size_t i = static_cast<size_t>(std::max(*idx, 0.0));
    pts.emplace_back(i, child(pt, "v").text());
    len = std::max(len, i + 1);
  }
  out.resize(len);
  for (const auto& [i, t] : pts) out[i] = std::string(t);
  return out;
}

std::vector<std::string> extension_categories(XmlElement talvo) {
  std::vector<std::string> out;
  for (XmlElement c : children(talvo))
    if (c.name() == "talvoCat") out.emplace_back(attribute(c, "v").value_or(""));
  return out;
}

std::vector<Series> read_extension_series(XmlElement talvo, const ColorContext& colors) {
  std::vector<Series> out;
  for (XmlElement c : children(talvo)) {
    if (c.name() != "talvoSer") continue;
    Series s;
    s.name = std::string(attribute(c, "name").value_or(""));
    if (auto v = attribute(c, "v")) {
      std::string_view t = *v;
      size_t i = 0;
      while (i < t.size()) {
        auto sc = platform::next_scalar(t, i);
        if (sc.length && platform::is_white_space(sc.value)) {
          i += sc.length;
          continue;
        }
        size_t start = i;
        while (i < t.size()) {
          auto c2 = platform::next_scalar(t, i);
          if (c2.length && platform::is_white_space(c2.value)) break;
          i += c2.length ? c2.length : 1;
        }
        std::string_view piece = t.substr(start, i - start);
        double d = 0;
        std::string_view p = piece.starts_with('+') ? piece.substr(1) : piece;
        auto r = std::from_chars(p.data(), p.data() + p.size(), d);
        bool letters = false;
        for (char ch : p)
          if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+' || ch == 'e' || ch == 'E')) letters = true;
        if (letters || r.ec != std::errc() || r.ptr != p.data() + p.size() || !std::isfinite(d)) d = 0;
        s.values.push_back(d);
      }
    }
    if (XmlElement f = child(c, "solidFill")) s.color = read_drawingml_color(f, colors);
    out.push_back(std::move(s));
  }
  return out;
}

bool values_match(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(std::abs(a[i] - b[i]) <= 1e-9 * std::max(1.0, std::abs(a[i])))) return false;
  return true;
}

std::optional<Chart> read_pptx_chart(XmlElement root, const ColorContext& colors) {
  XmlElement chart_el = child(root, "chart");
  XmlElement plot_area = child(chart_el, "plotArea");
  if (!plot_area) return std::nullopt;
  XmlElement plot, first_chart;
  for (XmlElement c : children(plot_area)) {
    if (!c.name().ends_with("Chart")) continue;
    if (!first_chart) first_chart = c;
    if (child(c, "ser")) {
      plot = c;
      break;
    }
  }
  if (!plot) plot = first_chart;
  if (!plot) return std::nullopt;

  Chart chart;
  std::string_view n = plot.name();
  if (n == "barChart" || n == "bar3DChart")
    chart.kind = attribute(child(plot, "barDir"), "val") == std::optional<std::string_view>("bar") ? ChartKind::Bar
                                                                                                   : ChartKind::Column;
  else if (n == "lineChart" || n == "line3DChart" || n == "radarChart" || n == "stockChart") chart.kind = ChartKind::Line;
  else if (n == "areaChart" || n == "area3DChart") chart.kind = ChartKind::Area;
  else if (n == "pieChart" || n == "pie3DChart" || n == "ofPieChart") chart.kind = ChartKind::Pie;
  else if (n == "doughnutChart") chart.kind = ChartKind::Doughnut;
  else if (n == "scatterChart" || n == "bubbleChart") chart.kind = ChartKind::Scatter;
  else chart.kind = ChartKind::Column;

  chart.stacked = attribute(child(plot, "grouping"), "val").value_or("").find("tacked") != std::string_view::npos;
  chart.labels = shows_values(plot);
  chart.legend = bool(child(chart_el, "legend"));

  bool first = true;
  for (XmlElement ser : children(plot)) {
    if (ser.name() != "ser") continue;
    if (shows_values(ser)) chart.labels = true;
    Series s;
    s.name = series_name(ser);
    s.color = series_color(ser, colors);
    if (chart.kind == ChartKind::Scatter) {
      if (first) {
        auto xs = read_chart_cache(child(ser, "xVal"));
        Series x;
        x.name = "X";
        x.values = numbers_of(xs);
        // X values that are texts place the points at 1, 2, 3, ... as
        // spreadsheet charts do.
        for (const auto& text : xs)
          if (!platform::trim_white_space(text).empty() && !xml_number(text)) {
            for (size_t i = 0; i < x.values.size(); ++i) x.values[i] = double(i + 1);
            break;
          }
        chart.categories = std::move(xs);
        chart.series.push_back(std::move(x));
      }
      s.values = numbers_of(read_chart_cache(child(ser, "yVal")));
    } else {
      if (first) {
        chart.categories = read_chart_cache(child(ser, "cat"));
        // Date categories are kept as serial numbers in the file; they are
        // shown as the date format of the data, else of the date axis, says.
        XmlElement cache = first_descendant(child(ser, "cat"), "numCache");
        std::string code(child(cache, "formatCode").text());
        if (!is_date_format(code) && child(plot_area, "dateAx"))
          code = attribute(child_path(plot_area, {"dateAx", "numFmt"}), "formatCode").value_or("");
        if (!is_date_format(code) && child(plot_area, "dateAx")) code = "d/m/yyyy";
        if (cache && is_date_format(code)) {
          const bool date1904 = xml_bool(attribute(child(root, "date1904"), "val").value_or("0"));
          for (auto& text : chart.categories)
            if (auto v = xml_number(text); v && *v >= 1 && *v < 2958466) text = date_text(*v, code, date1904);
        }
      }
      s.values = numbers_of(read_chart_cache(child(ser, "val")));
    }
    chart.series.push_back(std::move(s));
    first = false;
  }

  if (XmlElement title = child(chart_el, "title")) {
    std::vector<XmlElement> ts;
    descendants_named(title, "t", ts);
    std::string joined;
    for (size_t i = 0; i < ts.size(); ++i) {
      if (i) joined += ' ';
      joined += ts[i].text();
    }
    std::string trimmed(platform::trim_white_space(joined));
    size_t data_series = chart.series.size() - (chart.kind == ChartKind::Scatter && !chart.series.empty() ? 1 : 0);
    if (!trimmed.empty()) chart.title = trimmed;
    else if (data_series == 1 && !chart.series.back().name.empty()) chart.title = chart.series.back().name;
    // A title without text over several series shows the default title.
    else if (!attribute_bool(child(chart_el, "autoTitleDeleted"), "val").value_or(false)) chart.title = "Chart Title";
  }

  chart.look = read_look(root, chart_el, plot_area, plot, chart.kind == ChartKind::Scatter, colors);

  // The program's own extension.
  XmlElement talvo;
  for (XmlElement ext : children(child(root, "extLst"))) {
    if (ext.name() != "ext") continue;
    if (XmlElement t = child(ext, "talvoChart")) {
      talvo = t;
      break;
    }
  }
  if (!talvo) return chart;
  auto ext_series = read_extension_series(talvo, colors);
  if (chart.kind == ChartKind::Pie || chart.kind == ChartKind::Doughnut) {
    if (chart.series.size() == 1 && !ext_series.empty() && values_match(ext_series[0].values, chart.series[0].values))
      for (size_t i = 1; i < ext_series.size(); ++i) chart.series.push_back(std::move(ext_series[i]));
  } else if (chart.kind == ChartKind::Scatter && !ext_series.empty()) {
    std::vector<double> xs;
    std::vector<Series> ys;
    if (ext_series.size() >= 2) {
      xs = ext_series[0].values;
      ys.assign(ext_series.begin() + 1, ext_series.end());
    } else {
      for (size_t i = 1; i <= ext_series[0].values.size(); ++i) xs.push_back(double(i));
      ys = ext_series;
    }
    bool ok = chart.series.size() == ys.size() + 1 && values_match(chart.series[0].values, xs);
    for (size_t k = 0; ok && k < ys.size(); ++k) ok = values_match(chart.series[k + 1].values, ys[k].values);
    if (ok) {
      chart.categories = extension_categories(talvo);
      chart.series = std::move(ext_series);
    }
  }
  return chart;
}

}  // namespace lumivo_pptx
