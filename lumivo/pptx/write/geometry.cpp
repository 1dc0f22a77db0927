/*
 * Writes a Geom or Path shape as a complete p:sp or p:cxnSp element. write_pptx_geometry first
 * renders the outline into a string of its own, then decides between connector and ordinary shape,
 * and hands the outline to write_pptx_sp_pr, which sets it between transform and fill. Text
 * follows last, with two marks left in the shared PartWriter: the ids of shapes with visible text,
 * and a flag that is up only while a placeholder's body is being written.
 */
#include "lumivo/pptx/write/geometry.hpp"

#include <cmath>

#include "lumivo/pptx/write/emit.hpp"
#include "lumivo/pptx/write/fill.hpp"
#include "lumivo/pptx/write/shape.hpp"
#include "lumivo/pptx/write/text_body.hpp"

namespace lumivo_pptx {

using lumivo_model::Kind;
using lumivo_model::PhKind;
using lumivo_model::Seg;
using lumivo_model::Shape;

namespace {

// Searched as words of one text, as the format's list is usually kept.
constexpr std::string_view kPresets =
    " line lineInv triangle rtTriangle rect diamond parallelogram trapezoid nonIsoscelesTrapezoid pentagon hexagon "
    "heptagon octagon decagon dodecagon star4 star5 star6 star7 star8 star10 star12 star16 star24 star32 roundRect "
    "round1Rect round2SameRect round2DiagRect snipRoundRect snip1Rect snip2SameRect snip2DiagRect plaque ellipse "
    "teardrop homePlate chevron pieWedge pie blockArc donut noSmoking rightArrow leftArrow upArrow downArrow "
    "stripedRightArrow notchedRightArrow bentUpArrow leftRightArrow upDownArrow leftUpArrow leftRightUpArrow "
    "quadArrow leftArrowCallout rightArrowCallout upArrowCallout downArrowCallout leftRightArrowCallout "
    "upDownArrowCallout quadArrowCallout bentArrow uturnArrow circularArrow leftCircularArrow "
    "leftRightCircularArrow curvedRightArrow curvedLeftArrow curvedUpArrow curvedDownArrow swooshArrow cube can "
    "lightningBolt heart sun moon smileyFace irregularSeal1 irregularSeal2 foldedCorner bevel frame halfFrame "
    "corner diagStripe chord arc leftBracket rightBracket leftBrace rightBrace bracketPair bracePair "
    "straightConnector1 bentConnector2 bentConnector3 bentConnector4 bentConnector5 curvedConnector2 "
    "curvedConnector3 curvedConnector4 curvedConnector5 callout1 callout2 callout3 accentCallout1 accentCallout2 "
    "accentCallout3 borderCallout1 borderCallout2 borderCallout3 accentBorderCallout1 accentBorderCallout2 "
    "accentBorderCallout3 wedgeRectCallout wedgeRoundRectCallout wedgeEllipseCallout cloudCallout cloud ribbon "
    "ribbon2 ellipseRibbon ellipseRibbon2 leftRightRibbon verticalScroll horizontalScroll wave doubleWave plus "
    "flowChartProcess flowChartDecision flowChartInputOutput flowChartPredefinedProcess flowChartInternalStorage "
    "flowChartDocument flowChartMultidocument flowChartTerminator flowChartPreparation flowChartManualInput "
    "flowChartManualOperation flowChartConnector flowChartPunchedCard flowChartPunchedTape "
    "flowChartSummingJunction flowChartOr flowChartCollate flowChartSort flowChartExtract flowChartMerge "
    "flowChartOfflineStorage flowChartOnlineStorage flowChartMagneticTape flowChartMagneticDisk "
    "flowChartMagneticDrum flowChartDisplay flowChartDelay flowChartAlternateProcess flowChartOffpageConnector "
    "actionButtonBlank actionButtonHome actionButtonHelp actionButtonInformation actionButtonForwardNext "
    "actionButtonBackPrevious actionButtonEnd actionButtonBeginning actionButtonReturn actionButtonDocument "
    "actionButtonSound actionButtonMovie gear6 gear9 funnel mathPlus mathMinus mathMultiply mathDivide mathEqual "
    "mathNotEqual cornerTabs squareTabs plaqueTabs chartX chartStar chartPlus ";

// Presets whose single guide is called "adj".
constexpr std::string_view kSingleAdj =
    " roundRect triangle parallelogram trapezoid hexagon octagon plus donut can cube chevron homePlate star4 star5 "
    "star6 star7 star8 star10 star12 star16 star24 star32 snip1Rect round1Rect plaque bevel foldedCorner smileyFace "
    "sun moon noSmoking diagStripe teardrop bracketPair bracePair leftBracket rightBracket verticalScroll "
    "horizontalScroll flowChartOffpageConnector ";

// The name is searched with a blank on either side, so "star1" is not found inside "star10" and
// "rect" not inside "roundRect". That works only while the lists begin and end with a blank and
// each broken line of them ends in one. A name that holds a blank is refused, since "rect diamond"
// would otherwise match two neighbouring words.
bool in_word_list(std::string_view list, std::string_view name) {
  if (name.empty() || name.find(' ') != std::string_view::npos) return false;
  std::string key = " ";
  key += name;
  key += ' ';
  return list.find(key) != std::string_view::npos;
}

// Path coordinates are shares of the shape's box: 0.25 becomes 25000. The factor must stay equal
// to the w and h that custom_geometry_xml gives each path, or the outline would be drawn at the
// wrong scale.
void append_point(std::string& out, float x, float y) {
  out += "<a:pt";
  append_attr(out, "x", round_f32(x * 100000.0f));
  append_attr(out, "y", round_f32(y * 100000.0f));
  out += "/>";
}

// The German prompt for a layout's placeholder; kinds without a wording of their own get the
// general text prompt.
std::string_view prompt_for(PhKind k) {
  switch (k) {
    case PhKind::Title:
    case PhKind::CenterTitle: return "Klicken Sie, um Titel hinzuzufügen";
    case PhKind::Subtitle: return "Klicken Sie, um Untertitel hinzuzufügen";
    case PhKind::Picture: return "Klicken Sie auf das Symbol, um ein Bild hinzuzufügen";
    default: return "Klicken Sie, um Text hinzuzufügen";
  }
}

}  // namespace

bool is_known_preset(std::string_view name) { return in_word_list(kPresets, name); }

void preset_geometry_xml(const Kind::Geom& geom, std::string& out) {
  // The model's "flowChartData" is known to DrawingML as flowChartInputOutput. Without this step
  // it would fail the list test and turn into a rectangle.
  std::string_view name = geom.preset == "flowChartData" ? std::string_view("flowChartInputOutput") : geom.preset;
  if (!is_known_preset(name)) name = "rect";
  // Depends on both the count and the preset: roundRect with one value writes "adj", while a
  // preset outside the single list writes "adj1" even for one value. A guide under the wrong name
  // would not reach the shape's formula.
  bool single = geom.adj.size() == 1 && in_word_list(kSingleAdj, name);
  out += "<a:prstGeom prst=\"";
  out += name;
  out += "\"><a:avLst>";
  for (size_t i = 0; i < geom.adj.size(); ++i) {
    float v = geom.adj[i];
    // A value that is not finite is skipped but keeps its place in the numbering: for NaN and 5000
    // only adj2 is written, and the first guide falls back to the preset's default.
    if (!std::isfinite(v)) continue;
    out += "<a:gd name=\"adj";
    if (!single) append_uint(out, i + 1);
    out += "\" fmla=\"val ";
    append_int(out, round_f32(v));
    out += "\"/>";
  }
  out += "</a:avLst></a:prstGeom>";
}

// The text rectangle is set to the full box through the built-in guides l, t, r and b; the empty
// lists before it say that there are no adjustments, guides, handles or connection sites.
void custom_geometry_xml(const Kind::Path& path, std::string& out) {
  out += "<a:custGeom><a:avLst/><a:gdLst/><a:ahLst/><a:cxnLst/><a:rect l=\"l\" t=\"t\" r=\"r\" b=\"b\"/><a:pathLst>";
  for (const auto& p : path.paths) {
    out += "<a:path w=\"100000\" h=\"100000\"";
    // Filling and stroking are on by default in the format, so only their absence is written.
    if (!p.fill) out += " fill=\"none\"";
    if (!p.stroke) out += " stroke=\"0\"";
    out += '>';
    // A path has to begin with a moveTo, which the model's segments do not guarantee. `started` is
    // reset for each path and records whether a current point exists.
    bool started = false;
    for (const Seg& s : p.segs) {
      if (auto* m = std::get_if<Seg::Move>(&s.v)) {
        out += "<a:moveTo>";
        append_point(out, m->x, m->y);
        out += "</a:moveTo>";
        started = true;
      } else if (auto* l = std::get_if<Seg::Line>(&s.v)) {
        // A line that comes first has no point to start from, so its end point becomes the opening
        // moveTo and no line is drawn for it.
        out += started ? "<a:lnTo>" : "<a:moveTo>";
        append_point(out, l->x, l->y);
        out += started ? "</a:lnTo>" : "</a:moveTo>";
        started = true;
      } else if (auto* c = std::get_if<Seg::Cubic>(&s.v)) {
        // A curve that comes first starts at its own first control point, which keeps all of its
        // three points in the output.
        if (!started) {
          out += "<a:moveTo>";
          append_point(out, c->x1, c->y1);
          out += "</a:moveTo>";
        }
        out += "<a:cubicBezTo>";
        append_point(out, c->x1, c->y1);
        append_point(out, c->x2, c->y2);
        append_point(out, c->x, c->y);
        out += "</a:cubicBezTo>";
        // What is left after move, line and curve is the closing segment; with no point set yet
        // there is nothing to close and it is dropped.
        started = true;
      } else if (started) {
        out += "<a:close/>";
      }
    }
    out += "</a:path>";
  }
  out += "</a:pathLst></a:custGeom>";
}

// Expects a Geom or a Path: any other kind makes std::get throw. The text body, if there is one,
// must come after properties and style, as the schema orders them.
void write_pptx_geometry(PartWriter& w, std::string& out, const Shape& shape, uint32_t id, bool is_layout) {
  std::string geometry;
  const auto* geom = shape.geom();
  if (geom) preset_geometry_xml(*geom, geometry);
  else custom_geometry_xml(std::get<Kind::Path>(shape.kind.v), geometry);

  // A connector element can hold neither text nor a placeholder, so a line-like shape with either
  // stays a p:sp. The arc preset is kept out as well and is written as an ordinary shape.
  if (!shape.text && shape.is_line_like() && !shape.placeholder && !(geom && geom->preset == "arc")) {
    out += "<p:cxnSp><p:nvCxnSpPr>";
    write_pptx_shape_c_nv_pr(w, out, shape, id);
    out += "<p:cNvCxnSpPr>";
    Shape loose = shape;
    loose.placeholder.reset();
    out += locks_xml("a:cxnSpLocks", loose, "");
    out += "</p:cNvCxnSpPr><p:nvPr/></p:nvCxnSpPr>";
    write_pptx_sp_pr(w, out, shape, geometry);
    out += style_xml(shape);
    out += "</p:cxnSp>";
    return;
  }

  out += "<p:sp><p:nvSpPr>";
  write_pptx_shape_c_nv_pr(w, out, shape, id);
  // Marked as a text box only if nothing but the text would show: a plain rectangle with no fill
  // and no drawn line, and not a placeholder. Giving such a shape a fill or a visible outline
  // turns it into an ordinary shape on the next export.
  bool text_box = !shape.placeholder && shape.text && shape.fill.is_none() && geom && geom->preset == "rect" &&
                  (!shape.line.color || !(shape.line.width > 0));
  out += text_box ? "<p:cNvSpPr txBox=\"1\">" : "<p:cNvSpPr>";
  out += locks_xml("a:spLocks", shape, "");
  out += "</p:cNvSpPr>";
  write_pptx_nv_pr(out, shape.placeholder);
  out += "</p:nvSpPr>";
  write_pptx_sp_pr(w, out, shape, geometry);
  out += style_xml(shape);
  if (shape.text) {
    // Paragraphs whose runs are all empty do not count, so a shape that has a text body but no
    // characters is not entered in text_shapes.
    bool visible = false;
    for (const auto& p : shape.text->paras)
      for (const auto& r : p.runs)
        if (!r.text.empty()) visible = true;
    if (visible) w.text_shapes.insert(id);
    std::optional<std::string_view> prompt;
    // A layout's date, footer and number say what the slides show there.
    if (is_layout && shape.placeholder && !shape.placeholder->footer_like()) prompt = prompt_for(shape.placeholder->kind);
    // Raised only around this one call and lowered straight after, because the PartWriter goes on
    // to the part's next shapes.
    w.placeholder_text = bool(shape.placeholder);
    write_pptx_text_body(w, out, "p:txBody", *shape.text, prompt);
    w.placeholder_text = false;
  } else if (shape.placeholder) {
    // A placeholder without text still gets an empty body; other shapes without text get none.
    write_pptx_text_body(w, out, "p:txBody", lumivo_model::TextBody{}, std::nullopt);
  }
  out += "</p:sp>";
}

}  // namespace lumivo_pptx
