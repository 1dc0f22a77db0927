#include "lumivo/pptx/read/chart.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {

using lumivo_model::Chart;
using lumivo_model::ChartKind;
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
        chart.categories = std::move(xs);
        chart.series.push_back(std::move(x));
      }
      s.values = numbers_of(read_chart_cache(child(ser, "yVal")));
    } else {
      if (first) chart.categories = read_chart_cache(child(ser, "cat"));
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
