/*
 * Turns the charts anchored in a sheet's drawing part into entries of the sheet's chart list, and
 * records pictures, shapes and charts the model cannot hold as losses. Each anchor leads through a
 * relationship to a chart part, whose series references are united into one data area. The chart
 * is kept only if laying that area out again gives the same series, cell for cell. Places are
 * worked out from the sheet's column widths, row heights and hidden lines, so these must be set
 * before the drawing is read. Malformed XML ends the whole read with an error, while a chart that
 * cannot be found or held costs only itself.
 */
#include "tabrix/kern/xlsx/drawing.hpp"

#include <cmath>
#include <limits>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/chart_lines.hpp"
#include "tabrix/kern/workbook/geometry.hpp"

namespace tabrix_kern::xlsx {

namespace {

// Divides drawing offsets and extents into the units of column widths and row heights: an offset
// of 19050 becomes 2.
constexpr float kEmuPerUnit = 9525.0f;
// The size of a chart whose anchor gives neither an extent nor an end marker, and the substitute
// for a computed width or height that cannot be used.
constexpr float kDefaultWidth = 480.0f;
constexpr float kDefaultHeight = 288.0f;

// A marker's row or column: the fraction dropped, negative and unreadable
// values 0, large ones saturated.
std::uint32_t marker_index(const XmlElement* e) {
  if (!e) return 0;
  auto x = parse_f32(e->text);
  if (!x || std::isnan(*x) || *x <= 0) return 0;
  // As a float this limit rounds up to 4294967296, so whatever passes the test fits the cast
  // below; casting a larger float to a 32-bit integer would be undefined.
  if (*x >= 4294967295.0f) return 4294967295u;
  return static_cast<std::uint32_t>(*x);
}

// Infinite and NaN values count as 0 too, so one bad offset cannot spread through the sums that
// place a chart.
float number_or_zero(std::optional<std::string_view> text) {
  if (!text) return 0.0f;
  auto x = parse_f32(*text);
  return x && std::isfinite(*x) ? *x : 0.0f;
}

float child_number(const XmlElement& e, std::string_view name) {
  const XmlElement* c = e.child(name);
  return c ? number_or_zero(std::string_view(c->text)) : 0.0f;
}

bool has_descendant(const XmlElement& e, std::string_view name) {
  for (const auto& c : e.children)
    if (c.find(name)) return true;
  return false;
}

// Picks the nearest kind and never fails: 3-D, radar and unknown types still get one. It is
// deliberately looser than held_kind; chart_is_held compares the two and turns down a chart where
// they differ, such as a stacked line chart, which is Line here and nothing there.
ChartKind kind_of(const XmlElement& type) {
  std::string_view n = type.name;
  if (n == "barChart" || n == "bar3DChart") {
    const XmlElement* dir = type.child("barDir");
    // Direction is tested before grouping, so horizontal bars give Bar even when stacked.
    if (dir && dir->attr("val") == std::optional<std::string_view>("bar")) return ChartKind::Bar;
    const XmlElement* grouping = type.child("grouping");
    auto g = grouping ? grouping->attr("val") : std::nullopt;
    if (g && (*g == "stacked" || *g == "percentStacked")) return ChartKind::StackedColumn;
    return ChartKind::Column;
  }
  if (n == "lineChart" || n == "line3DChart" || n == "stockChart" || n == "radarChart") return ChartKind::Line;
  if (n == "areaChart" || n == "area3DChart") return ChartKind::Area;
  if (n == "pieChart" || n == "pie3DChart" || n == "ofPieChart") return ChartKind::Pie;
  if (n == "doughnutChart") return ChartKind::Donut;
  if (n == "scatterChart" || n == "bubbleChart") return ChartKind::Scatter;
  return ChartKind::Column;
}

// The cells a series part (its name, categories or values) refers to.
struct SeriesRef {
  std::optional<Area> area;              // a cell or a range
  std::optional<std::string> sheet;      // the sheet it names
};

// Parses the reference as a formula and takes an area only when the whole of it is one cell or one
// range: Data!B2:B5 gives that range and the sheet Data. A function, a name or unparsable text
// leaves the area empty, which callers treat as no reference. For a range the sheet is taken from
// its first corner.
SeriesRef series_ref(const XmlElement& part) {
  SeriesRef out;
  const XmlElement* f = part.find("f");
  if (!f) return out;
  auto tree = parse_formula_tree(f->text, false);
  if (!tree) return out;
  const RefCorner* corner = nullptr;
  if (const auto* cell = tree->as<node::CellRef>()) {
    out.area = Area::cell(cell->at.row, cell->at.col);
    corner = &cell->at;
  } else if (const auto* range = tree->as<node::Range>()) {
    out.area = Area::make(range->from.row, range->from.col, range->to.row, range->to.col);
    corner = &range->from;
  }
  if (corner && corner->sheet) out.sheet = std::string(corner->sheet->view());
  return out;
}

// The kind a chart type element is when the model holds its stacking as it
// is; none for the types and groupings it has no kind for.
std::optional<ChartKind> held_kind(const XmlElement& type) {
  auto val = [&](std::string_view child) {
    const XmlElement* c = type.child(child);
    return c ? c->attr("val") : std::nullopt;
  };
  const std::string_view n = type.name;
  if (n == "barChart") {
    // A missing grouping counts as clustered here, and as standard for lines and areas below, so a
    // file that leaves it out is still held.
    const std::string_view grouping = val("grouping").value_or("clustered");
    const bool clustered = grouping == "clustered" || grouping == "standard";
    if (val("barDir") == std::optional<std::string_view>("bar")) return clustered ? std::optional(ChartKind::Bar) : std::nullopt;
    if (clustered) return ChartKind::Column;
    if (grouping == "stacked") return ChartKind::StackedColumn;
    return std::nullopt;
  }
  if (n == "lineChart" || n == "areaChart") {
    if (val("grouping").value_or("standard") != "standard") return std::nullopt;
    return n == "lineChart" ? ChartKind::Line : ChartKind::Area;
  }
  if (n == "pieChart") return ChartKind::Pie;
  if (n == "doughnutChart") return ChartKind::Donut;
  if (n == "scatterChart") return ChartKind::Scatter;
  return std::nullopt;
}

// Collects text in document order at any depth. An rPh element is skipped with all it contains, so
// phonetic hints do not get mixed into the title.
void paragraph_text(const XmlElement& e, std::string& out) {
  for (const auto& c : e.children) {
    if (c.name == "rPh") continue;
    if (c.name == "t") {
      out.append(c.text);
      continue;
    }
    paragraph_text(c, out);
  }
}

// Typed text comes first, its paragraphs joined by one space: "Sales" and "North" give "Sales
// North". Without it the stored value of a referenced cell is used. An empty result can mean no
// title or a title without text; chart_is_held tells these apart by looking at the element again.
std::string title_of(const XmlElement& chart) {
  const XmlElement* title = chart.child("title");
  if (!title) return {};
  if (const XmlElement* rich = title->find("rich")) {
    std::string out;
    bool first = true;
    for (const XmlElement* p : rich->children_named("p")) {
      if (!first) out.push_back(' ');
      first = false;
      paragraph_text(*p, out);
    }
    return out;
  }
  if (const XmlElement* v = title->find("v")) return v->text;
  return {};
}

}  // namespace

// Builds the chart from the first chart type in the plot area and does not look at further ones;
// chart_is_held rejects combined charts afterwards. With a name in B1, categories in A2:A5 and
// values in B2:B5, the united data area is A1:B5. Gives nothing when there is no plot area, no
// chart type or no usable reference.
std::optional<Chart> read_chart_part(const XmlElement& root, std::string_view sheet_name) {
  const XmlElement* chart = root.child("chart");
  const XmlElement* plot = chart ? chart->child("plotArea") : nullptr;
  if (!plot) return std::nullopt;
  const XmlElement* type = nullptr;
  for (const auto& c : plot->children) {
    if (c.name.ends_with("Chart")) {
      type = &c;
      break;
    }
  }
  if (!type) return std::nullopt;
  Chart out;
  out.kind = kind_of(*type);
  std::optional<Area> data;
  std::size_t series = 0;
  for (const XmlElement* ser : type->children_named("ser")) {
    for (std::string_view part : {"tx", "cat", "val", "xVal", "yVal"}) {
      const XmlElement* p = ser->child(part);
      if (!p) continue;
      const SeriesRef ref = series_ref(*p);
      if (!ref.area) continue;
      // A reference without a sheet name is taken to mean this sheet. A single one to another
      // sheet drops the whole chart, since the data area can only cover cells of its own sheet.
      if (ref.sheet &&
          (ref.sheet->size() != sheet_name.size() || !platform::equal_ignoring_ascii_case(*ref.sheet, sheet_name)))
        return std::nullopt;
      const std::optional<Area>& area = ref.area;
      data = data ? Area::unite(*data, *area) : *area;
      // The first series' values decide the direction: B2:E2 runs along a row, B2:B5 does not, and
      // neither does a single cell.
      if (series == 0 && (part == "val" || part == "yVal")) out.by_rows = area->r0 == area->r1 && area->c1 > area->c0;
    }
    ++series;
  }
  if (!data) return std::nullopt;
  out.data = *data;
  out.title = title_of(*chart);
  out.legend = chart->child("legend") != nullptr;
  return out;
}

// Checks that the model would draw this chart as the part describes it. The chart must come from
// read_chart_part on the same root, as its kind, title and data area are compared with that tree.
bool chart_is_held(const XmlElement& root, const Chart& chart, const Sheet& sheet, const ChartCellValue& value) {
  const XmlElement* c = root.child("chart");
  const XmlElement* plot = c ? c->child("plotArea") : nullptr;
  if (!plot) return false;
  const XmlElement* type = nullptr;
  for (const auto& child : plot->children) {
    if (!child.name.ends_with("Chart")) continue;
    if (type) return false;  // a combined chart: the model draws one kind
    type = &child;
  }
  // An empty held_kind compares unequal to every kind, so unsupported types and groupings fail
  // here as well.
  if (!type || held_kind(*type) != chart.kind) return false;
  // A title other programs make from the series' name, and labels on the
  // data, the model does not draw.
  if (const XmlElement* title = c->child("title"); title && chart.title.empty()) {
    const XmlElement* deleted = c->child("autoTitleDeleted");
    if (!(deleted && attr_is_true(deleted->attr("val")))) return false;
  }
  for (const XmlElement* labels : collect_named(*type, "dLbls"))
    for (std::string_view shown : {"showVal", "showCatName", "showSerName", "showPercent", "showBubbleSize"})
      if (const XmlElement* flag = labels->child(shown); flag && attr_is_true(flag->attr("val"))) return false;
  const bool scatter = chart.kind == ChartKind::Scatter;
  const ChartShape shape = chart_shape(chart, sheet, value);
  const std::vector<const XmlElement*> series = type->children_named("ser");
  if (series.size() != shape.series()) return false;
  const std::uint32_t last = shape.points - 1;
  // A part the model would give the series: present with exactly these cells,
  // or absent where the model has none.
  auto same = [](const XmlElement* part, const std::optional<Area>& expected) {
    // A part that is present but whose reference gave no area matches nothing, even where no area
    // is expected. Sheet names need no check, because read_chart_part has already refused other
    // sheets.
    if (!part) return !expected;
    return expected && series_ref(*part).area == expected;
  };
  for (std::uint32_t s = 0; s < series.size(); ++s) {
    const XmlElement& ser = *series[s];
    const std::uint32_t line = s + (shape.category ? 1 : 0);
    std::optional<Area> values = chart_line_area(chart, shape.data, line, shape.first, last);
    std::optional<Area> categories;
    if (shape.category) categories = chart_line_area(chart, shape.data, 0, shape.first, last);
    std::optional<Area> name;
    if (shape.header) name = chart_line_area(chart, shape.data, line, 0, 0);
    if (!same(ser.child(scatter ? "yVal" : "val"), values) || !same(ser.child(scatter ? "xVal" : "cat"), categories) ||
        !same(ser.child("tx"), name))
      return false;
  }
  return true;
}

// Adds the sizes of the columns and rows before the marker's cell to its offset inside that cell,
// giving a point in sheet units.
FloatPair anchor_point(const XmlElement& marker, const Sheet& sheet) {
  // Indexes past the sheet's end are measured at its end.
  std::uint32_t col = std::min(marker_index(marker.child("col")), kMaxCols);
  std::uint32_t row = std::min(marker_index(marker.child("row")), kMaxRows);
  float x = axis_offset(sheet.col_widths, sheet.hidden_cols, kDefaultColumnWidth, col) +
            child_number(marker, "colOff") / kEmuPerUnit;
  float y = axis_offset(sheet.row_heights, sheet.hidden_rows, kDefaultRowHeight, row) +
            child_number(marker, "rowOff") / kEmuPerUnit;
  return {x, y};
}

Read<void> read_sheet_drawing(Package& package, std::string_view part_name, Sheet& sheet, LossList& losses,
                              const ChartCellValue& value) {
  auto bytes = read_zip_part(package, part_name, kTreePartBytes);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  // An absent drawing part is not an error: there is simply nothing to add.
  if (!*bytes) return {};
  auto root = parse_xml(as_text(**bytes));
  if (!root) return std::unexpected(std::move(root.error()));
  auto rels = read_relationships(package, part_name);
  if (!rels) return std::unexpected(std::move(rels.error()));

  for (const XmlElement& anchor : root->children) {
    // Pictures are looked for at any depth, shapes only directly under the anchor. Neither ends
    // the work on this anchor, so a chart beside them is still read.
    if (has_descendant(anchor, "pic")) add_loss(losses, ImportLoss::Pictures);
    if (anchor.child("sp") || anchor.child("grpSp") || anchor.child("cxnSp")) add_loss(losses, ImportLoss::Objects);
    const XmlElement* chart_ref = nullptr;
    for (const auto& c : anchor.children)
      if ((chart_ref = c.find("chart"))) break;
    if (!chart_ref) continue;
    const Relationship* rel = rel_by_id(*rels, *chart_ref);
    if (!rel) {
      add_loss(losses, ImportLoss::Charts);
      continue;
    }
    auto chart_bytes = read_zip_part(package, rel->target, kTreePartBytes);
    if (!chart_bytes) return std::unexpected(std::move(chart_bytes.error()));
    if (!*chart_bytes) {
      add_loss(losses, ImportLoss::Charts);
      continue;
    }
    auto chart_root = parse_xml(as_text(**chart_bytes));
    if (!chart_root) return std::unexpected(std::move(chart_root.error()));
    auto chart = read_chart_part(*chart_root, sheet.name);
    // A chart the model would draw otherwise (another kind or stacking,
    // other series) is not kept as it is: it is named instead.
    if (!chart || !chart_is_held(*chart_root, *chart, sheet, value)) {
      add_loss(losses, ImportLoss::Charts);
      continue;
    }

    const XmlElement* from = anchor.child("from");
    const XmlElement* pos = anchor.child("pos");
    if (!from && !pos) continue;
    // A "from" marker is resolved through the sheet's rows and columns; a "pos" is already a
    // distance from the sheet's corner and only needs scaling.
    FloatPair start = from ? anchor_point(*from, sheet)
                           : FloatPair{number_or_zero(pos->attr("x")) / kEmuPerUnit,
                                       number_or_zero(pos->attr("y")) / kEmuPerUnit};
    // The end is set in rising order of preference: default size, then extent, then "to" marker.
    // An extent of 4572000 by 2743200 gives 480 by 288.
    FloatPair end{start.first + kDefaultWidth, start.second + kDefaultHeight};
    if (const XmlElement* ext = anchor.child("ext"))
      end = {start.first + number_or_zero(ext->attr("cx")) / kEmuPerUnit,
             start.second + number_or_zero(ext->attr("cy")) / kEmuPerUnit};
    if (const XmlElement* to = anchor.child("to")) end = anchor_point(*to, sheet);
    if (from) {
      // The anchor must be an existing cell, so it is limited to the last row and column, whereas
      // anchor_point may measure up to the sheet's far edge.
      chart->anchor = Pos{std::min(marker_index(from->child("row")), kLastRow),
                          std::min(marker_index(from->child("col")), kLastCol)};
    } else {
      // With no marker to name a cell, the one lying under the start point is looked up from the
      // row and column sizes.
      chart->anchor = Pos{std::min(axis_index_at(sheet.row_heights, sheet.hidden_rows, kDefaultRowHeight, start.second),
                                   kLastRow),
                          std::min(axis_index_at(sheet.col_widths, sheet.hidden_cols, kDefaultColumnWidth, start.first),
                                   kLastCol)};
    }
    // Width and height are judged separately: a start at 130 and an end at 100 give -30, replaced
    // by 480, while a valid height stays. A size of zero is kept.
    float width = round_hundredths(end.first - start.first);
    float height = round_hundredths(end.second - start.second);
    // A marker "to" before "from" would give a negative size; such sizes and
    // non-finite ones are not kept, the chart gets the default size instead.
    chart->size = {std::isfinite(width) && width >= 0 ? width : kDefaultWidth,
                   std::isfinite(height) && height >= 0 ? height : kDefaultHeight};
    sheet.charts.push_back(std::move(*chart));
  }
  return {};
}

}  // namespace tabrix_kern::xlsx
