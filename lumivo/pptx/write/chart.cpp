/*
 * Turns a chart of the model into a chart part and a graphic frame on the slide that refers to it.
 * write_pptx_chart picks a free part name, then writes back the chart as read if the shape still
 * matches it, or has pptx_chart_part_xml build a new one. The XML is built front to back in the
 * element order the chart schema sets, so moving a step can make the part unreadable. The writer's
 * opacity is handed down and folded into the colours. Pie, doughnut and scatter charts also carry
 * their full data in an extension, because their plot markup cannot hold all of it.
 */
#include "lumivo/pptx/write/chart.hpp"

#include "lumivo/pptx/write/as_read.hpp"

#include <algorithm>
#include <cmath>

#include "lumivo/pptx/common/drawingml.hpp"
#include "lumivo/pptx/write/emit.hpp"
#include "lumivo/pptx/write/fill.hpp"
#include "lumivo/pptx/write/shape.hpp"

namespace lumivo_pptx {

using lumivo_model::Chart;
using lumivo_model::ChartKind;
using lumivo_model::Color;
using lumivo_model::Series;

namespace {

// The plot names its axes by these ids, and the axes written after it must use the same two: the
// first for categories or a scatter chart's x, the second for values. Each axis also names the
// other as the one it crosses.
constexpr std::string_view kAxes = "<c:axId val=\"111111111\"/><c:axId val=\"222222222\"/>";

// Columns and bars share one element; c:barDir, written later, tells them apart.
std::string_view plot_name(ChartKind k) {
  switch (k) {
    case ChartKind::Column:
    case ChartKind::Bar: return "barChart";
    case ChartKind::Line: return "lineChart";
    case ChartKind::Area: return "areaChart";
    case ChartKind::Pie: return "pieChart";
    case ChartKind::Doughnut: return "doughnutChart";
    case ChartKind::Scatter: return "scatterChart";
  }
  return "barChart";
}

// The run properties of a chart text; empty for the painter's own look.
std::string text_properties(const lumivo_model::ChartText& t, float angle, float opacity) {
  // An empty result leaves the text to the chart-wide properties at the end of the part. An angle
  // alone is enough to write the element.
  if (t == lumivo_model::ChartText{} && angle == 0) return {};
  std::string out = "<c:txPr><a:bodyPr";
  // Angles count in 60000ths of a degree, so -45 becomes -2700000.
  if (angle != 0) append_attr(out, "rot", static_cast<int64_t>(std::lround(angle * 60000)));
  out += "/><a:lstStyle/><a:p><a:pPr><a:defRPr";
  // Sizes count in hundredths of a point, so 10.5 becomes 1050. A size of 0 means none was set,
  // and the attribute is left out.
  if (t.size > 0) append_attr(out, "sz", static_cast<int64_t>(std::lround(t.size * 100)));
  if (t.bold) out += " b=\"1\"";
  out += '>';
  // The colour has to come before the typeface, as the schema orders the children of run
  // properties.
  if (t.color) {
    out += "<a:solidFill>";
    write_folded_color(*t.color, opacity, out);
    out += "</a:solidFill>";
  }
  if (t.font) {
    out += "<a:latin typeface=\"";
    pptx_escape_attr(*t.font, out);
    out += "\"/>";
  }
  out += "</a:defRPr></a:pPr><a:endParaRPr lang=\"de-DE\"/></a:p></c:txPr>";
  return out;
}

// A line of `color`; a fully transparent colour is no line.
std::string line_properties(const std::optional<Color>& color, float opacity) {
  // No colour gives an empty string, which leaves the line to the application's default; that
  // differs from a colour with alpha 0, which switches the line off.
  if (!color) return {};
  if (const auto* rgb = std::get_if<lumivo_model::ColorRgb>(&color->v); rgb && rgb->a == 0)
    return "<c:spPr><a:ln><a:noFill/></a:ln></c:spPr>";
  // 9525 EMU is 0.75 pt, at 12700 EMU to the point.
  std::string out = "<c:spPr><a:ln w=\"9525\"><a:solidFill>";
  write_folded_color(*color, opacity, out);
  out += "</a:solidFill></a:ln></c:spPr>";
  return out;
}

// `values`: the axis that carries the chart's values (it gets the look's
// scaling, format, gridlines and texts).
void value_axis(std::string& out, std::string_view id, std::string_view pos, bool values, std::string_view cross,
                const lumivo_model::ChartLook& look, float opacity) {
  out += "<c:valAx><c:axId val=\"";
  out += id;
  out += "\"/><c:scaling><c:orientation val=\"minMax\"/>";
  // Maximum comes before minimum in the schema's order, and both follow the orientation.
  if (values && look.max) {
    out += "<c:max val=\"";
    append_double(out, *look.max);
    out += "\"/>";
  }
  if (values && look.min) {
    out += "<c:min val=\"";
    append_double(out, *look.min);
    out += "\"/>";
  }
  out += "</c:scaling><c:delete val=\"";
  out += values && look.hide_value_axis ? '1' : '0';
  out += "\"/><c:axPos val=\"";
  out += pos;
  out += "\"/>";
  // Without a grid colour the element is still written, but empty: its presence turns the
  // gridlines on, and its absence turns them off.
  if (values && !look.hide_gridlines) {
    const std::string line = line_properties(look.grid_color, opacity);
    out += line.empty() ? "<c:majorGridlines/>" : "<c:majorGridlines>" + line + "</c:majorGridlines>";
  }
  out += "<c:numFmt formatCode=\"";
  if (values && !look.format.empty()) pptx_escape_attr(look.format, out);
  else out += "General";
  // A format of the chart's own must be unlinked from the cells, or the source's format would
  // apply instead.
  out += values && !look.format.empty() ? "\" sourceLinked=\"0\"/>" : "\" sourceLinked=\"1\"/>";
  out += "<c:majorTickMark val=\"none\"/><c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/>";
  // The axis colour goes to the axis without values, here the x axis of a scatter chart. In the
  // other kinds with axes the category axis takes it.
  if (!values) out += line_properties(look.axis_color, opacity);
  out += text_properties(values ? look.axis : look.categories, values ? 0.0f : look.category_angle, opacity);
  out += "<c:crossAx val=\"";
  out += cross;
  out += "\"/><c:crosses val=\"autoZero\"/><c:crossBetween val=\"between\"/>";
  // The step between gridlines may come no earlier than this, since c:majorUnit follows
  // c:crossBetween in the schema.
  if (values && look.step) {
    out += "<c:majorUnit val=\"";
    append_double(out, *look.step);
    out += "\"/>";
  }
  out += "</c:valAx>";
}

// Writes the reference to the sheet along with a cache of the values. Row 1 holds the headings, so
// three values in column B give $B$2:$B$4, where the last row is the count plus 1.
void numbers(std::string& out, std::string_view tag, std::string_view column, const std::vector<double>& values) {
  out += "<c:";
  out += tag;
  out += "><c:numRef><c:f>Tabelle1!$";
  out += column;
  out += "$2:$";
  out += column;
  out += '$';
  append_uint(out, values.size() + 1);
  out += "</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount";
  append_attr(out, "val", static_cast<int64_t>(values.size()));
  out += "/>";
  for (size_t i = 0; i < values.size(); ++i) {
    // A value that is not finite has no form in the cache and is left out, but it still counts: 1,
    // NaN, 3 gives a point count of 3 with points at 0 and 2, and the missing one shows as a gap.
    if (!std::isfinite(values[i])) continue;
    out += "<c:pt";
    append_attr(out, "idx", static_cast<int64_t>(i));
    out += "><c:v>";
    append_double(out, values[i]);
    out += "</c:v></c:pt>";
  }
  out += "</c:numCache></c:numRef></c:";
  out += tag;
  out += '>';
}

std::optional<Color> series_color(const Chart& chart, const Series& s, size_t k, float opacity) {
  // At full strength a series without a colour stays without one, which leaves the choice to the
  // application.
  if (opacity >= 1) return s.color;
  bool round = chart.kind == ChartKind::Pie || chart.kind == ChartKind::Doughnut;
  // Slices of a round chart differ in colour by themselves; one colour for the series would paint
  // them all alike.
  if (round && !s.color) return std::nullopt;
  // The transparency needs a colour to sit on.
  Color c = s.color ? *s.color
                    : Color::theme(static_cast<lumivo_model::Slot>(static_cast<size_t>(lumivo_model::Slot::Accent1) + k % 6),
                                   k < 6 ? 0.0f : -0.3f, 255);
  // A series without a colour got an accent slot by its index, repeating after six and with -0.3
  // in place of 0 from the seventh on: k = 7 takes the slot one after Accent1, with -0.3.
  return fold_alpha(c, opacity);
}

void write_series(std::string& out, const Chart& chart, const Series& s, size_t k, size_t points,
                  const std::vector<double>* x_values, float opacity) {
  // Column A holds the categories or the x values, so series 0 stands in column B. k counts the
  // series as written, which for a scatter chart may be one less than its place in the model.
  std::string col = column_letters(k + 2);
  out += "<c:ser><c:idx";
  append_attr(out, "val", static_cast<int64_t>(k));
  out += "/><c:order";
  append_attr(out, "val", static_cast<int64_t>(k));
  out += "/><c:tx><c:strRef><c:f>Tabelle1!$";
  out += col;
  out += "$1</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>";
  pptx_escape(s.name, out);
  out += "</c:v></c:pt></c:strCache></c:strRef></c:tx>";

  // Without a colour no fill is written at all, and the application picks one.
  auto color = series_color(chart, s, k, opacity);
  std::string fill;
  if (color) {
    fill = "<a:solidFill>";
    color_xml(*color, fill);
    fill += "</a:solidFill>";
  }
  if (chart.kind == ChartKind::Scatter) {
    // Switches off the line that would join the points, so that a scatter chart shows just its
    // markers.
    out += "<c:spPr><a:ln w=\"19050\"><a:noFill/></a:ln></c:spPr>";
    if (color) {
      out += "<c:marker><c:symbol val=\"circle\"/><c:size val=\"7\"/><c:spPr>";
      out += fill;
      out += "</c:spPr></c:marker>";
    }
  } else if (color) {
    // A line chart takes the colour on its stroke, 28575 EMU or 2.25 pt wide; columns, bars, areas
    // and round charts take it as their fill.
    if (chart.kind == ChartKind::Line) {
      out += "<c:spPr><a:ln w=\"28575\" cap=\"rnd\">";
      out += fill;
      out += "<a:round/></a:ln></c:spPr>";
    } else {
      out += "<c:spPr>";
      out += fill;
      out += "</c:spPr>";
    }
  }
  // Keeps the series' own fill on bars below zero, which could otherwise be drawn inverted.
  if (chart.kind == ChartKind::Column || chart.kind == ChartKind::Bar) out += "<c:invertIfNegative val=\"0\"/>";

  if (chart.kind != ChartKind::Scatter) {
    // The range and the count follow points, not the number of categories. With 3 categories and a
    // series of 5 values, the range is $A$2:$A$6 and the count 5, with labels for the first three.
    out += "<c:cat><c:strRef><c:f>Tabelle1!$A$2:$A$";
    append_uint(out, points + 1);
    out += "</c:f><c:strCache><c:ptCount";
    append_attr(out, "val", static_cast<int64_t>(points));
    out += "/>";
    for (size_t j = 0; j < chart.categories.size(); ++j) {
      out += "<c:pt";
      append_attr(out, "idx", static_cast<int64_t>(j));
      out += "><c:v>";
      pptx_escape(chart.categories[j], out);
      out += "</c:v></c:pt>";
    }
    out += "</c:strCache></c:strRef></c:cat>";
    numbers(out, "val", col, s.values);
  } else {
    // A scatter series reads x_values without a check, so the caller must pass them; for the other
    // kinds it may be null.
    numbers(out, "xVal", "A", *x_values);
    numbers(out, "yVal", col, s.values);
  }
  if (chart.kind == ChartKind::Line || chart.kind == ChartKind::Scatter) out += "<c:smooth val=\"0\"/>";
  out += "</c:ser>";
}

// Keeps what the plot cannot show: the series of a pie after the first, the categories of a
// scatter chart, and values that are not finite.
void write_extension(std::string& out, const Chart& chart, float opacity) {
  out += "<c:extLst><c:ext uri=\"";
  out += kChartExtensionUri;
  out += "\" xmlns:lv=\"";
  out += kChartExtensionNs;
  out += "\"><lv:talvoChart>";
  for (const auto& c : chart.categories) {
    out += "<lv:talvoCat v=\"";
    pptx_escape_attr(c, out);
    out += "\"/>";
  }
  for (const auto& s : chart.series) {
    out += "<lv:talvoSer name=\"";
    pptx_escape_attr(s.name, out);
    out += "\" v=\"";
    // Values are joined by single spaces, with words for those that are not finite: 1, NaN, 3
    // becomes "1 NaN 3".
    for (size_t i = 0; i < s.values.size(); ++i) {
      if (i) out += ' ';
      double v = s.values[i];
      if (std::isnan(v)) out += "NaN";
      else if (std::isinf(v)) out += v > 0 ? "inf" : "-inf";
      else append_double(out, v);
    }
    out += "\">";
    if (s.color) {
      out += "<a:solidFill>";
      write_folded_color(*s.color, opacity, out);
      out += "</a:solidFill>";
    }
    out += "</lv:talvoSer>";
  }
  out += "</lv:talvoChart></c:ext></c:extLst>";
}

}  // namespace

// Counts from 1 with no digit for zero, hence the decrement before each step. For 28: 27 % 26 = 1
// gives B and 27 / 26 = 1 remains, which gives A; reversed, that is AB. 26 gives Z, and 0 gives an
// empty string.
std::string column_letters(uint64_t column) {
  std::string rev;
  while (column > 0) {
    --column;
    rev += static_cast<char>('A' + column % 26);
    column /= 26;
  }
  return std::string(rev.rbegin(), rev.rend());
}

// area_props is finished markup for the chart area and may be empty. It goes in after the closing
// c:chart, where the schema expects the shape properties.
std::string pptx_chart_part_xml(const Chart& chart, float opacity, lumivo_model::Slot text_slot,
                                std::string_view area_props) {
  const ChartKind kind = chart.kind;
  std::string out;
  out.reserve(4096);
  out += kXmlDeclaration;
  out += "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><c:date1904 val=\"0\"/>"
         "<c:lang val=\"de-DE\"/><c:roundedCorners val=\"0\"/><c:chart>";
  const lumivo_model::ChartLook& look = chart.look;
  if (chart.title) {
    // The title's own size and weight, else the 14 pt regular title of the
    // slide's chart.
    out += "<c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:defRPr";
    append_attr(out, "sz", look.title.size > 0 ? static_cast<int64_t>(std::lround(look.title.size * 100)) : 1400);
    out += look.title.bold ? " b=\"1\">" : " b=\"0\">";
    if (look.title.color) {
      out += "<a:solidFill>";
      write_folded_color(*look.title.color, opacity, out);
      out += "</a:solidFill>";
    }
    if (look.title.font) {
      out += "<a:latin typeface=\"";
      pptx_escape_attr(*look.title.font, out);
      out += "\"/>";
    }
    out += "</a:defRPr></a:pPr><a:r><a:rPr lang=\"de-DE\"/><a:t>";
    pptx_escape(*chart.title, out);
    out += "</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title><c:autoTitleDeleted val=\"0\"/>";
  } else {
    // Has to be said outright: an application may otherwise title a chart of one series with that
    // series' name.
    out += "<c:autoTitleDeleted val=\"1\"/>";
  }
  std::string_view plot = plot_name(kind);
  // percent counts just for stacked charts. Pie, doughnut and scatter charts get a value here too,
  // but the switch below does not write it for them.
  std::string_view grouping = chart.stacked ? (look.percent ? "percentStacked" : "stacked")
                              : (kind == ChartKind::Line || kind == ChartKind::Area) ? "standard"
                                                                                      : "clustered";
  out += "<c:plotArea><c:layout/><c:";
  out += plot;
  out += '>';
  switch (kind) {
    case ChartKind::Column:
    case ChartKind::Bar:
      out += kind == ChartKind::Column ? "<c:barDir val=\"col\"/>" : "<c:barDir val=\"bar\"/>";
      // The direction must come before the grouping, so bars write theirs and then share the rest
      // with lines and areas.
      [[fallthrough]];
    case ChartKind::Line:
    case ChartKind::Area:
      out += "<c:grouping val=\"";
      out += grouping;
      out += "\"/><c:varyColors val=\"0\"/>";
      break;
    case ChartKind::Pie:
    case ChartKind::Doughnut: out += "<c:varyColors val=\"1\"/>"; break;
    case ChartKind::Scatter: out += "<c:scatterStyle val=\"lineMarker\"/><c:varyColors val=\"0\"/>"; break;
  }

  // The longest of the categories and all series, so that the category range covers every value.
  size_t points = chart.categories.size();
  for (const auto& s : chart.series) points = std::max(points, s.values.size());
  if (kind == ChartKind::Pie || kind == ChartKind::Doughnut) {
    // A round chart plots its first series alone; with no series, the plot stays empty.
    if (!chart.series.empty()) write_series(out, chart, chart.series[0], 0, points, nullptr, opacity);
  } else if (kind == ChartKind::Scatter) {
    // The first series then serves as x for all the others and is not drawn itself. Numbering
    // starts again at 0, so three series give two, in columns B and C, with their x values in
    // column A.
    if (chart.first_series_holds_x()) {
      for (size_t i = 1; i < chart.series.size(); ++i)
        write_series(out, chart, chart.series[i], i - 1, points, &chart.series[0].values, opacity);
    } else if (!chart.series.empty()) {
      // With no x series, the points are numbered from 1: three values get x = 1, 2, 3. xs has to
      // live until write_series returns, as it is passed by pointer.
      std::vector<double> xs(chart.series[0].values.size());
      for (size_t i = 0; i < xs.size(); ++i) xs[i] = static_cast<double>(i + 1);
      write_series(out, chart, chart.series[0], 0, points, &xs, opacity);
    }
  } else {
    for (size_t i = 0; i < chart.series.size(); ++i) write_series(out, chart, chart.series[i], i, points, nullptr, opacity);
  }

  // These labels hold for the whole plot, and they must stand after the series and before the gap
  // width.
  out += "<c:dLbls>";
  out += text_properties(look.labels, 0, opacity);
  out += "<c:showLegendKey val=\"0\"/><c:showVal val=\"";
  out += chart.labels ? '1' : '0';
  out += "\"/><c:showCatName val=\"0\"/><c:showSerName val=\"0\"/><c:showPercent val=\"0\"/><c:showBubbleSize "
         "val=\"0\"/></c:dLbls>";
  switch (kind) {
    case ChartKind::Column:
    case ChartKind::Bar:
      // append returns out itself, so the attribute lands in the tag just opened. The gap is a
      // percentage of the bar width, 150 when none is set.
      append_attr(out.append("<c:gapWidth"), "val", static_cast<int64_t>(std::lround(look.gap.value_or(150))));
      out += "/>";
      // Stacked bars need a full overlap, or the pieces of one stack would stand side by side. The
      // look's own overlap is therefore used just for bars that are not stacked.
      if (chart.stacked) {
        out += "<c:overlap val=\"100\"/>";
      } else if (look.overlap != 0) {
        append_attr(out.append("<c:overlap"), "val", static_cast<int64_t>(std::lround(look.overlap)));
        out += "/>";
      }
      out += kAxes;
      break;
    case ChartKind::Line:
      out += "<c:marker val=\"1\"/>";
      out += kAxes;
      break;
    case ChartKind::Area:
    case ChartKind::Scatter: out += kAxes; break;
    case ChartKind::Pie: out += "<c:firstSliceAng val=\"0\"/>"; break;
    case ChartKind::Doughnut: out += "<c:firstSliceAng val=\"0\"/><c:holeSize val=\"50\"/>"; break;
  }
  out += "</c:";
  out += plot;
  out += '>';
  // A scatter chart has two value axes and no category axis; just the vertical one gets the look's
  // scaling, format and gridlines. Round charts have no axes.
  if (kind == ChartKind::Scatter) {
    value_axis(out, "111111111", "b", false, "222222222", look, opacity);
    value_axis(out, "222222222", "l", true, "111111111", look, opacity);
  } else if (kind != ChartKind::Pie && kind != ChartKind::Doughnut) {
    // Horizontal bars swap the sides: categories go to the left and values to the bottom.
    bool bar = kind == ChartKind::Bar;
    out += "<c:catAx><c:axId val=\"111111111\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete "
           "val=\"0\"/><c:axPos val=\"";
    out += bar ? 'l' : 'b';
    out += "\"/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/><c:majorTickMark val=\"none\"/><c:minorTickMark "
           "val=\"none\"/><c:tickLblPos val=\"nextTo\"/>";
    out += line_properties(look.axis_color, opacity);
    out += text_properties(look.categories, look.category_angle, opacity);
    out += "<c:crossAx val=\"222222222\"/><c:crosses val=\"autoZero\"/>"
           "<c:auto val=\"1\"/><c:lblAlgn val=\"ctr\"/><c:lblOffset val=\"100\"/><c:noMultiLvlLbl val=\"0\"/>"
           "</c:catAx>";
    value_axis(out, "222222222", bar ? "b" : "l", true, "111111111", look, opacity);
  }
  out += "</c:plotArea>";
  if (chart.legend) {
    // The order must match that of the legend_pos values, with 0 at the bottom. The remainder
    // keeps the index inside the table.
    constexpr std::string_view kPos[] = {"b", "r", "t", "l"};
    out += "<c:legend><c:legendPos val=\"";
    out += kPos[static_cast<size_t>(look.legend_pos) % 4];
    out += "\"/><c:overlay val=\"0\"/>";
    out += text_properties(look.legend, 0, opacity);
    out += "</c:legend>";
  }
  // Points left out of the cache stay gaps and are not drawn as zero.
  out += "<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart>";
  out += area_props;
  // The default for every chart text without properties of its own: 10 pt in the colour of
  // text_slot, faded like the rest.
  out += "<c:txPr><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:defRPr sz=\"1000\"><a:solidFill>";
  write_folded_color(lumivo_model::Color::theme(text_slot, 0, 255), opacity, out);
  out += "</a:solidFill></a:defRPr></a:pPr><a:endParaRPr lang=\"de-DE\"/></a:p></c:txPr>";
  // The extension list has to be the last child of the chart space.
  if (kind == ChartKind::Pie || kind == ChartKind::Doughnut || kind == ChartKind::Scatter)
    write_extension(out, chart, opacity);
  out += "</c:chartSpace>";
  return out;
}

void write_pptx_chart(PartWriter& w, std::string& out, const lumivo_model::Shape& shape, const Chart& chart,
                      uint32_t id) {
  // Parts kept as read may have taken the names counted here.
  std::string name;
  // The counter goes up before each try, so no number is used twice. The names built here are in
  // lower case already and can be looked up in lower_names as they are.
  do {
    name = "ppt/charts/chart";
    append_uint(name, ++w.parts.chart_count);
    name += ".xml";
  } while (w.parts.lower_names.contains(name));
  std::string target = "../charts/" + name.substr(std::string_view("ppt/charts/").size());
  // The chart as read while the shape still shows what it gave, in full
  // strength.
  if (const auto& read = shape.chart_as_read; read && !read->parts.empty() && read->kind == shape.kind &&
                                               read->fill == shape.fill && read->line == shape.line && w.opacity >= 1) {
    // The chart's own part comes first in the list and gets the name just found; its companions
    // are renamed where theirs are taken. Below full opacity this path is not used, because kept
    // markup cannot be faded.
    const std::string written = write_kept_object(read->parts, w.parts, name).at(read->parts.front().name);
    std::string rid = add_rel(w.rels, "chart", "../charts/" + written.substr(std::string_view("ppt/charts/").size()));
    write_pptx_graphic_frame_head(w, out, shape, id);
    out += "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
           "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"";
    out += rid;
    out += "\"/></a:graphicData></a:graphic></p:graphicFrame>";
    return;
  }
  // The frame's fill and outline are the chart area's, with the part's own
  // relationships for a picture.
  std::string area;
  // A writer of its own collects the relationships of a picture fill, which must belong to the
  // chart part and not to the slide. The package parts are shared with w.
  PartWriter part = new_part_writer(w.deck, w.parts, {});
  // With neither a fill nor a visible outline, area stays empty and the part has no shape
  // properties.
  if (!shape.fill.is_none() || (shape.line.color && shape.line.width > 0)) {
    area += "<c:spPr>";
    write_pptx_fill(part, area, shape.fill, w.opacity);
    write_pptx_line(area, "a:ln", &shape.line, w.opacity);
    area += "</c:spPr>";
  }
  add_package_part(w.parts, name, "application/vnd.openxmlformats-officedocument.drawingml.chart+xml",
                   pptx_chart_part_xml(chart, w.opacity, w.text_slot, area));
  // Comes after the fill is written, since that is what adds relationships to part; with none, no
  // relationship file is needed.
  if (!part.rels.empty()) w.parts.add_file(rels_name_of(name), pptx_rels_xml(part.rels));
  std::string rid = add_rel(w.rels, "chart", target);
  write_pptx_graphic_frame_head(w, out, shape, id);
  out += "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
         "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"";
  out += rid;
  out += "\"/></a:graphicData></a:graphic></p:graphicFrame>";
}

}  // namespace lumivo_pptx
