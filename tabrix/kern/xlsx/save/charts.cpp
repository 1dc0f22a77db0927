/*
 * Turns the charts of a sheet into parts of the saved package: a chart part for each, a drawing
 * that places them over the cells, and the relationships between them. add_chart_parts is the
 * entry and goes through the charts in list order; the position in that list ties an anchor to its
 * relationship. A chart part refers to its cells and also carries their values as a cache. The XML
 * is joined as text in the order the schema fixes, so fragments cannot be moved freely.
 */
#include "tabrix/kern/xlsx/save/charts.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/workbook/chart_lines.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/geometry.hpp"
#include "tabrix/kern/workbook/sheet_objects.hpp"

namespace tabrix_kern {

namespace {

// The text that differs between kinds: `grouping` goes before the series, `series_piece` inside
// each one, `extras` after them. `smooth` tells whether a series carries a c:smooth element at
// all; its value is written as 0, so lines stay straight.
struct KindInfo {
  const char* element;
  const char* grouping;
  const char* extras;
  bool vary;
  const char* first_axis;  // nullptr: no axes
  const char* first_pos;
  const char* second_pos;
  const char* series_piece;
  bool smooth;
};

KindInfo kind_info(ChartKind kind) {
  switch (kind) {
    case ChartKind::Column:
      return {"barChart", "<c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>", "<c:gapWidth val=\"150\"/>",
              false, "catAx", "b", "l", "<c:invertIfNegative val=\"0\"/>", false};
    case ChartKind::StackedColumn:
      return {"barChart", "<c:barDir val=\"col\"/><c:grouping val=\"stacked\"/>",
              "<c:gapWidth val=\"150\"/><c:overlap val=\"100\"/>", false, "catAx", "b", "l",
              "<c:invertIfNegative val=\"0\"/>", false};
    // Bars lie on their side, so the category axis stands at the left and the value axis at the
    // bottom.
    case ChartKind::Bar:
      return {"barChart", "<c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>", "<c:gapWidth val=\"150\"/>",
              false, "catAx", "l", "b", "<c:invertIfNegative val=\"0\"/>", false};
    case ChartKind::Line:
      return {"lineChart", "<c:grouping val=\"standard\"/>", "<c:marker val=\"1\"/>", false, "catAx", "b", "l", "",
              true};
    case ChartKind::Area:
      return {"areaChart", "<c:grouping val=\"standard\"/>", "", false, "catAx", "b", "l", "", false};
    case ChartKind::Pie:
      return {"pieChart", "", "<c:firstSliceAng val=\"0\"/>", true, nullptr, "", "", "", false};
    case ChartKind::Donut:
      return {"doughnutChart", "", "<c:firstSliceAng val=\"0\"/><c:holeSize val=\"50\"/>", true, nullptr, "", "",
              "", false};
    // Both axes are value axes, and the line between points has no fill, which leaves the markers
    // written with each series.
    case ChartKind::Scatter:
      return {"scatterChart", "<c:scatterStyle val=\"lineMarker\"/>", "", false, "valAx", "b", "l",
              "<c:spPr><a:ln w=\"19050\"><a:noFill/></a:ln></c:spPr>", true};
  }
  return kind_info(ChartKind::Column);
}

// One unit is 9525 EMU, 1/96 of an inch, so 10 units give 95250. Converting a float beyond the
// range of int64 is undefined, hence the clamps just inside 2^63, which take infinities too; NaN
// would pass both comparisons by and is caught first.
std::int64_t emu_offset(float units) {
  float emu = units * 9525.0f;
  if (std::isnan(emu)) return 0;
  float r = std::round(emu);
  if (r >= 9.2e18f) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9.2e18f) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

std::string marker(const char* tag, std::uint32_t col, std::int64_t col_off, std::uint32_t row, std::int64_t row_off) {
  std::string out = "<xdr:";
  out += tag;
  out += "><xdr:col>" + std::to_string(col) + "</xdr:col><xdr:colOff>" + std::to_string(col_off) +
         "</xdr:colOff><xdr:row>" + std::to_string(row) + "</xdr:row><xdr:rowOff>" + std::to_string(row_off) +
         "</xdr:rowOff></xdr:";
  out += tag;
  out += ">";
  return out;
}

}  // namespace

ChartShape chart_shape(const SaveContext& ctx, std::size_t sheet_index, const Chart& chart) {
  return tabrix_kern::chart_shape(chart, ctx.workbook.sheets[sheet_index],
                                  [&](std::uint32_t row, std::uint32_t col) { return ctx.value_at(sheet_index, row, col); });
}

// Points `first` to `last` of one line as an absolute reference: if point 0 is cell B1 of the
// sheet Data and the line runs down, points 1 to 4 give Data!$B$2:$B$5. The result is already
// escaped for XML and must not be escaped again.
std::string chart_range_ref(const SaveContext& ctx, std::size_t sheet, const Chart& chart, const ChartShape& shape,
                            std::uint32_t line, std::uint32_t first, std::uint32_t last) {
  Pos a = chart_cell(chart, shape.data, line, first);
  Pos b = chart_cell(chart, shape.data, line, last);
  auto cell = [](std::uint32_t row, std::uint32_t col) {
    return "$" + column_letters(col) + "$" + std::to_string(std::uint64_t(row) + 1);
  };
  std::string ref = quote_sheet_name(ctx.workbook.sheets[sheet].name) + "!";
  // min and max put the upper left corner first whichever way the line runs.
  ref += cell(std::min(a.row, b.row), std::min(a.col, b.col));
  if (a != b) ref += ":" + cell(std::max(a.row, b.row), std::max(a.col, b.col));
  return xml_text(ref);
}

namespace {

// Needs shape.points of at least 1, as points - 1 is unsigned. With first 1 and points 5 the cells
// are points 1 to 4, ptCount is 4 and idx runs from 0 to 3.
std::string num_ref(const SaveContext& ctx, std::size_t sheet, const Chart& chart, const ChartShape& shape,
                    std::uint32_t line) {
  const std::uint32_t first = shape.first;
  const std::uint32_t last = shape.points - 1;
  std::string out = "<c:numRef><c:f>" + chart_range_ref(ctx, sheet, chart, shape, line, first, last) +
                    "</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"" +
                    std::to_string(last - first + 1) + "\"/>";
  for (std::uint32_t p = first; p <= last; ++p) {
    Pos at = chart_cell(chart, shape.data, line, p);
    Value v = ctx.value_at(sheet, at.row, at.col);
    // A cell without a finite number gets no c:pt but still counts in ptCount, so later points
    // keep their idx and a gap is left.
    if (!v.is_number() || !std::isfinite(v.as_number())) continue;
    out += "<c:pt idx=\"" + std::to_string(p - first) + "\"><c:v>" + number_text(v.as_number()) + "</c:v></c:pt>";
  }
  out += "</c:numCache></c:numRef>";
  return out;
}

// Unlike num_ref, this writes a point for every cell, with its display text, empty or not. The
// caller chooses the points: 0 to 0 for a series name, the data points for categories.
std::string str_ref(const SaveContext& ctx, std::size_t sheet, const Chart& chart, const ChartShape& shape,
                    std::uint32_t line, std::uint32_t first, std::uint32_t last) {
  std::string out = "<c:strRef><c:f>" + chart_range_ref(ctx, sheet, chart, shape, line, first, last) +
                    "</c:f><c:strCache><c:ptCount val=\"" + std::to_string(last - first + 1) + "\"/>";
  for (std::uint32_t p = first; p <= last; ++p) {
    Pos at = chart_cell(chart, shape.data, line, p);
    std::string text = cell_display_text(ctx.workbook, sheet, at.row, at.col, ctx.results.computed);
    out += "<c:pt idx=\"" + std::to_string(p - first) + "\"><c:v>" + xml_text(text) + "</c:v></c:pt>";
  }
  out += "</c:strCache></c:strRef>";
  return out;
}

}  // namespace

std::string write_chart_part(const SaveContext& ctx, std::size_t sheet, const Chart& chart) {
  const KindInfo k = kind_info(chart.kind);
  const ChartShape shape = chart_shape(ctx, sheet, chart);
  const bool scatter = chart.kind == ChartKind::Scatter;
  std::string out = "<c:chartSpace xmlns:c=\"";
  out += kNsChart;
  out += "\" xmlns:a=\"";
  out += kNsDrawingMain;
  out += "\" xmlns:r=\"";
  out += kNsOfficeRels;
  out += "\"><c:roundedCorners val=\"0\"/><c:chart>";
  if (!chart.title.empty()) {
    out += "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>" + xml_text(chart.title) +
           "</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>";
  }
  out += "<c:autoTitleDeleted val=\"0\"/><c:plotArea><c:layout/><c:";
  out += k.element;
  out += ">";
  out += k.grouping;
  out += k.vary ? "<c:varyColors val=\"1\"/>" : "<c:varyColors val=\"0\"/>";
  const std::uint32_t skip = shape.category ? 1 : 0;
  for (std::uint32_t s = 0; s + skip < shape.lines; ++s) {
    const std::uint32_t line = s + skip;
    out += "<c:ser><c:idx val=\"" + std::to_string(s) + "\"/><c:order val=\"" + std::to_string(s) + "\"/>";
    if (shape.header) out += "<c:tx>" + str_ref(ctx, sheet, chart, shape, line, 0, 0) + "</c:tx>";
    out += k.series_piece;
    if (scatter) {
      // Points without lines: other programs give automatic markers of every
      // series one colour, so each series names the theme colour of its place.
      static constexpr const char* kAccents[] = {"4472C4", "ED7D31", "A5A5A5", "FFC000", "5B9BD5", "70AD47"};
      out += "<c:marker><c:symbol val=\"circle\"/><c:size val=\"7\"/><c:spPr><a:solidFill><a:srgbClr val=\"";
      out += kAccents[s % std::size(kAccents)];
      out += "\"/></a:solidFill><a:ln><a:noFill/></a:ln></c:spPr></c:marker>";
    }
    if (shape.category) {
      if (scatter) {
        out += "<c:xVal>" + num_ref(ctx, sheet, chart, shape, 0) + "</c:xVal>";
      } else {
        out += "<c:cat>" + str_ref(ctx, sheet, chart, shape, 0, shape.first, shape.points - 1) + "</c:cat>";
      }
    }
    out += scatter ? "<c:yVal>" : "<c:val>";
    out += num_ref(ctx, sheet, chart, shape, line);
    out += scatter ? "</c:yVal>" : "</c:val>";
    if (k.smooth) out += "<c:smooth val=\"0\"/>";
    out += "</c:ser>";
  }
  out += k.extras;
  // These ids must match the two axes written below, where each also names the other in crossAx.
  // They are local to the chart part, so charts can share 1 and 2.
  if (k.first_axis) out += "<c:axId val=\"1\"/><c:axId val=\"2\"/>";
  out += "</c:";
  out += k.element;
  out += ">";
  if (k.first_axis) {
    out += "<c:";
    out += k.first_axis;
    out += "><c:axId val=\"1\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
           "<c:axPos val=\"";
    out += k.first_pos;
    out += "\"/><c:crossAx val=\"2\"/></c:";
    out += k.first_axis;
    out += "><c:valAx><c:axId val=\"2\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
           "<c:delete val=\"0\"/><c:axPos val=\"";
    out += k.second_pos;
    out += "\"/><c:majorGridlines/><c:crossAx val=\"1\"/></c:valAx>";
  }
  out += "</c:plotArea>";
  if (chart.legend) out += "<c:legend><c:legendPos val=\"r\"/><c:overlay val=\"0\"/></c:legend>";
  // Showing blanks as gaps fits the points num_ref leaves out.
  out += "<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart></c:chartSpace>";
  return out;
}

// The end corner is found from distances along the axes: with visible columns 100 units wide,
// anchor column 2 and width 250, x is 450, so the chart ends in column 4, 50 units or 476250 EMU
// into it.
std::string write_chart_anchor(const Sheet& sheet, const Chart& chart, std::size_t k) {
  const Pos anchor{std::min(chart.anchor.row, kLastRow), std::min(chart.anchor.col, kLastCol)};
  // A size that is no number counts as 0, as in the layout part.
  auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  float x = axis_offset(sheet.col_widths, sheet.hidden_cols, kDefaultColumnWidth, anchor.col) + finite(chart.size.first);
  float y =
      axis_offset(sheet.row_heights, sheet.hidden_rows, kDefaultRowHeight, anchor.row) + finite(chart.size.second);
  std::uint32_t to_col =
      std::min<std::uint32_t>(axis_index_at(sheet.col_widths, sheet.hidden_cols, kDefaultColumnWidth, x), kLastCol);
  std::uint32_t to_row =
      std::min<std::uint32_t>(axis_index_at(sheet.row_heights, sheet.hidden_rows, kDefaultRowHeight, y), kLastRow);
  // Measured from the clamped column, so a chart past the edge of the grid keeps its extra width
  // as an offset.
  std::int64_t col_off =
      emu_offset(x - axis_offset(sheet.col_widths, sheet.hidden_cols, kDefaultColumnWidth, to_col));
  std::int64_t row_off =
      emu_offset(y - axis_offset(sheet.row_heights, sheet.hidden_rows, kDefaultRowHeight, to_row));
  std::string name = pick_localized("Diagramm", "Chart", "Grafik", "Wykres");
  std::string out = "<xdr:twoCellAnchor>";
  out += marker("from", anchor.col, 0, anchor.row, 0);
  out += marker("to", to_col, col_off, to_row, row_off);
  // The first chart gets id 2 and a name ending in 1. The frame's own xfrm stays zero, as the two
  // markers set place and size.
  out += "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"" + std::to_string(k + 2) +
         "\" name=\"" + xml_text(name + " " + std::to_string(k + 1)) +
         "\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/>"
         "<a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic><a:graphicData uri=\"";
  out += kNsChart;
  out += "\"><c:chart xmlns:c=\"";
  out += kNsChart;
  // Must be the id this chart has in drawing_rels, which holds nothing but the charts in the same
  // order.
  out += "\" r:id=\"rId" + std::to_string(k + 1) +
         "\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>";
  return out;
}

// `chart_counter` runs on across sheets because chart parts share a folder, while drawings are
// numbered by sheet: from 0, two charts on the first sheet and one on the second give chart1 to
// chart3, drawing1 and drawing2. A sheet without charts leaves everything as it was.
void add_chart_parts(SaveContext& ctx, std::size_t sheet_index, std::uint32_t& chart_counter, RelList& sheet_rels,
                     std::string& tail) {
  const Sheet& sheet = ctx.workbook.sheets[sheet_index];
  if (sheet.charts.empty()) return;
  RelList drawing_rels;
  std::string anchors;
  for (std::size_t k = 0; k < sheet.charts.size(); ++k) {
    ++chart_counter;
    const std::string c = std::to_string(chart_counter);
    ctx.add_part("xl/charts/chart" + c + ".xml", "drawingml.chart+xml",
                 write_chart_part(ctx, sheet_index, sheet.charts[k]));
    add_relationship(drawing_rels, "chart", "../charts/chart" + c + ".xml");
    anchors += write_chart_anchor(sheet, sheet.charts[k], k);
  }
  const std::string n = std::to_string(sheet_index + 1);
  std::string drawing = "<xdr:wsDr xmlns:xdr=\"";
  drawing += kNsSheetDrawing;
  drawing += "\" xmlns:a=\"";
  drawing += kNsDrawingMain;
  drawing += "\" xmlns:r=\"";
  drawing += kNsOfficeRels;
  drawing += "\">" + anchors + "</xdr:wsDr>";
  ctx.add_part("xl/drawings/drawing" + n + ".xml", "drawing+xml", std::move(drawing));
  ctx.add_part("xl/drawings/_rels/drawing" + n + ".xml.rels", "", write_relationships_part(drawing_rels));
  // The sheet's list may already hold other relationships, so the id is taken from the return
  // value and not counted here.
  std::string id = add_relationship(sheet_rels, "drawing", "../drawings/drawing" + n + ".xml");
  tail += "<drawing r:id=\"" + id + "\"/>";
}

}  // namespace tabrix_kern
