/*
 * Turns one shape element of a slide, layout or master into a model shape, and collects the
 * placeholder templates that shapes inherit from. read_pptx_shape_tree first decides whether the
 * element counts at its level, matches its placeholder to layout and master templates, places the
 * frame and takes an id; then it branches by tag into text shapes, pictures, groups, tables and
 * charts. Group children are read with a transform composed from their parents', so frames end up
 * in slide coordinates. The shared ImportContext supplies ids and media, caches restyled list
 * styles and counts lost features.
 */
#include "lumivo/pptx/read/shape_tree.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "lumivo/pptx/read/as_read.hpp"
#include "lumivo/pptx/read/chart.hpp"
#include "lumivo/pptx/read/cust_geom.hpp"
#include "lumivo/pptx/read/line_props.hpp"
#include "lumivo/pptx/read/lost_scan.hpp"
#include "lumivo/pptx/read/shape_props.hpp"
#include "lumivo/pptx/read/slide.hpp"
#include "lumivo/pptx/read/small_readers.hpp"
#include "lumivo/pptx/read/table_style.hpp"
#include "lumivo/pptx/read/text_body.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {

using lumivo_model::Color;
using lumivo_model::Fill;
using lumivo_model::Kind;
using lumivo_model::PhKind;
using lumivo_model::Shape;
using lumivo_model::Slot;

// ============================================================================
// [SECTION] placeholders
// ============================================================================

namespace {

// Both fields stay optional on purpose: a missing type can be filled in from the matched layout
// template, and a missing idx must not match a template as though it were 0.
struct PhInfo {
  std::optional<std::string> type;
  std::optional<uint32_t> idx;
};

std::optional<uint32_t> ph_idx(XmlElement ph) {
  auto v = attribute(ph, "idx");
  if (!v) return std::nullopt;
  auto n = xml_number(*v);
  if (!n) return std::nullopt;
  // The clamp comes before the cast because a double outside the range of uint32_t has no defined
  // conversion; -1 becomes 0. Text that is not a number counts as no idx at all.
  return static_cast<uint32_t>(std::clamp(*n, 0.0, 4294967295.0));
}

// The element with a shape's name and id is called differently for each tag (nvSpPr, nvPicPr,
// nvGrpSpPr), so it is found by the prefix they share.
XmlElement nv_child(XmlElement el) {
  for (XmlElement c : children(el))
    if (c.name().starts_with("nv")) return c;
  return {};
}

// Takes the element found by nv_child, not the shape itself. An empty result means the shape is no
// placeholder, which the level rules below rely on.
std::optional<PhInfo> placeholder_of(XmlElement nv) {
  XmlElement ph = child_path(nv, {"nvPr", "ph"});
  if (!ph) return std::nullopt;
  PhInfo info;
  if (auto t = attribute(ph, "type")) info.type = std::string(*t);
  info.idx = ph_idx(ph);
  return info;
}

// Types with the same key count as alike where no exact match exists. A missing type has a key
// too, so it can still match. The keys title and body also choose the master's text style later.
std::string key_of(const std::optional<std::string>& type) {
  return placeholder_type_key(type ? std::optional<std::string_view>(*type) : std::nullopt);
}

// Used for master templates, where idx plays no part. The exact type is searched through the whole
// list before any key, so an exact match far down beats an earlier template that only shares the
// key.
const PlaceholderTemplate* match_exact_then_key(const std::vector<PlaceholderTemplate>& tpls,
                                                const std::optional<std::string>& type) {
  if (type)
    for (const auto& t : tpls)
      if (t.type == type) return &t;
  std::string key = key_of(type);
  for (const auto& t : tpls)
    if (key_of(t.type) == key) return &t;
  return nullptr;
}

// Tries idx together with the key, then the exact type, then the key alone, taking the first
// template in list order each time. An equal idx is not enough: a template with that idx but
// another key is passed over. The pointer leads into the given vector, which must stay unchanged
// while it is used.
const PlaceholderTemplate* match_layout(const std::vector<PlaceholderTemplate>& tpls, const PhInfo& ph) {
  std::string key = key_of(ph.type);
  if (ph.idx)
    for (const auto& t : tpls)
      if (t.idx == ph.idx && key_of(t.type) == key) return &t;
  if (ph.type)
    for (const auto& t : tpls)
      if (t.type == ph.type) return &t;
  for (const auto& t : tpls)
    if (key_of(t.type) == key) return &t;
  return nullptr;
}

// An a:t with text or a slide-number field somewhere below.
bool has_visible_text(XmlElement el) {
  const XmlDocument* d = el.document();
  // The nodes lie in document order and end is the index just past the element's last descendant,
  // so a plain loop covers the whole subtree without recursion.
  uint32_t end = d->nodes[el.index()].end;
  for (uint32_t i = el.index() + 1; i < end; ++i) {
    XmlElement e(d, i);
    if (e.name() == "t" && !platform::trim_white_space(e.text()).empty()) return true;
    if (e.name() == "fld" && attribute(e, "type") == std::optional<std::string_view>("slidenum")) return true;
  }
  return false;
}

// ============================================================================
// [SECTION] frames
// ============================================================================

XmlElement usable_xfrm(XmlElement el) {
  // Shapes and pictures keep their transform in spPr, graphic frames directly below themselves and
  // groups in grpSpPr. A transform lacking either off or ext is treated as absent, so the caller
  // inherits a complete one instead of mixing two.
  for (XmlElement x : {child_path(el, {"spPr", "xfrm"}), child(el, "xfrm"), child_path(el, {"grpSpPr", "xfrm"})})
    if (x && child(x, "off") && child(x, "ext")) return x;
  return {};
}

// EMU to points: 914400 gives 72. A missing attribute gives 0.
double emu_pt(XmlElement e, std::string_view a) { return attribute_number(e, a).value_or(0) / 12700.0; }

// A frame as written, in points and degrees and in the coordinates of the enclosing group. place
// turns it into the slide's coordinates, and doubles keep rounding out of that step.
struct RawFrame {
  double x = 0, y = 0, w = 0, h = 0, rot = 0;
  bool flip_h = false, flip_v = false;
};

RawFrame frame_of(XmlElement xfrm) {
  RawFrame f;
  XmlElement off = child(xfrm, "off"), ext = child(xfrm, "ext");
  f.x = emu_pt(off, "x");
  f.y = emu_pt(off, "y");
  // Negative extents become 0, so no shape gets a negative width or height.
  f.w = std::max(0.0, emu_pt(ext, "cx"));
  f.h = std::max(0.0, emu_pt(ext, "cy"));
  f.rot = attribute_number(xfrm, "rot").value_or(0) / 60000.0;
  f.flip_h = attribute_bool(xfrm, "flipH").value_or(false);
  f.flip_v = attribute_bool(xfrm, "flipV").value_or(false);
  return f;
}

// The centre goes through the transform and the size is scaled apart from it, because a shape
// turns about its centre and its frame is stored unrotated. With a = 2, b = 0, c = 5 and sx = 2, a
// frame at x 10 with width 20 has its centre moved from 20 to 45 and its width made 40, so its
// left edge is at 25.
void place(Shape& s, const RawFrame& f, const CoordTransform& t) {
  double cx = f.x + f.w / 2, cy = f.y + f.h / 2;
  double mx = t.a * cx + t.b * cy + t.c, my = t.d * cx + t.e * cy + t.f;
  double w = f.w * t.sx, h = f.h * t.sy;
  s.frame = {static_cast<float>(mx - w / 2), static_cast<float>(my - h / 2), static_cast<float>(w),
             static_cast<float>(h)};
  // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270. An
  // infinite angle gives NaN here and is set to 0.
  double rot = std::fmod(f.rot + t.rot, 360.0);
  if (rot < 0) rot += 360;
  if (!std::isfinite(rot)) rot = 0;
  s.rot = static_cast<float>(rot);
  s.flip_h = f.flip_h;
  s.flip_v = f.flip_v;
}

// Starts from the first shape instead of from zero, otherwise the bounds would reach out to the
// slide's corner. Shapes from 10 to 30 and from 50 to 60 give x 10 and width 50. Rotation is not
// taken into account.
lumivo_model::Rect bounds_of_shapes(const std::vector<Shape>& shapes) {
  if (shapes.empty()) return {};
  float x0 = shapes[0].frame.x, y0 = shapes[0].frame.y;
  float x1 = x0 + shapes[0].frame.w, y1 = y0 + shapes[0].frame.h;
  for (const auto& s : shapes) {
    x0 = std::min(x0, s.frame.x);
    y0 = std::min(y0, s.frame.y);
    x1 = std::max(x1, s.frame.x + s.frame.w);
    y1 = std::max(y1, s.frame.y + s.frame.h);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// ============================================================================
// [SECTION] geometry
// ============================================================================

std::vector<float> preset_adjust(XmlElement prst) {
  // Values are gathered by index first, since the gd elements need not come in order. A later
  // entry for the same index replaces the earlier one.
  std::map<size_t, float> byIndex;
  for (XmlElement gd : children(child(prst, "avLst"))) {
    if (gd.name() != "gd") continue;
    std::string_view name = attribute(gd, "name").value_or("");
    std::optional<size_t> index;
    if (name == "adj") index = 0;
    else if (name.starts_with("adj") && name.size() > 3) {
      auto n = xml_number(name.substr(3));
      bool digits = std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
      // The number counts from 1: adj1 gives index 0, the same as plain adj, and adj2 gives index
      // 1. adj0 is refused, and the digit test also refuses names such as adj1.5.
      if (digits && n && *n >= 1 && *n < 1e6) index = static_cast<size_t>(*n) - 1;
    }
    if (!index) continue;
    std::string_view f = attribute(gd, "fmla").value_or("");
    // Only constant formulas are taken: val 50000 gives 50000, and other formulas are skipped.
    if (!f.starts_with("val ")) continue;
    auto v = xml_number(f.substr(4));
    if (!v) continue;
    byIndex[*index] = static_cast<float>(*v);
  }
  std::vector<float> adj;
  // A value's position in the vector is its index, so the list ends at the first gap: adj1 and
  // adj3 without adj2 give just the value of adj1.
  for (size_t i = 0;; ++i) {
    auto it = byIndex.find(i);
    if (it == byIndex.end()) break;
    adj.push_back(it->second);
  }
  return adj;
}

// The list style of a style's fontRef: theme font and colour on every level.
// A list style read with its own part's colour map, read again with the
// shape's when the two differ: a master's tx1 is the light colour on a layout
// or slide that swaps dark and light, as its background is.
ListStylePtr in_shape_colors(ImportContext& ctx, const ListStylePtr& read, const ColorContext& read_with,
                             XmlElement source, const RelMap* rels, const PartContext& pc) {
  // When the colour map and the keep_theme flag are equal, the list that was read first is already
  // right and is shared as it is. The same goes when there is no element to read again.
  if (!source || (read_with.map == pc.colors.map && read_with.keep_theme == pc.colors.keep_theme)) return read;
  uint32_t map = pc.colors.keep_theme;
  for (Slot s : pc.colors.map) map = map * 16 + static_cast<uint32_t>(s);
  // Per theme too: theme fonts and colours resolve against the part's own theme.
  const auto key = std::make_tuple(static_cast<const void*>(source.document()), source.index(), map,
                                   static_cast<const void*>(pc.theme.get()));
  // Shapes that need the same second reading share one list from this cache. The key holds the
  // addresses of the document and the theme, so both must stay alive as long as the cache is used.
  if (auto it = ctx.restyled.find(key); it != ctx.restyled.end()) return it->second;
  auto again = std::make_shared<const ListStyle>(read_list_style(source, PartContext{rels, pc.colors, pc.theme}));
  ctx.restyled.emplace(key, again);
  return again;
}

// Without a fontRef the result is null and callers add nothing. An idx of major picks the theme's
// heading font, and other values pick the body font. The colour may stay unset, which the
// placeholder branch below checks before it uses the list.
ListStylePtr font_ref_list_style(XmlElement font_ref, const PartContext& pc) {
  if (!font_ref) return nullptr;
  auto ls = std::make_shared<ListStyle>();
  std::string token = attribute(font_ref, "idx") == std::optional<std::string_view>("major") ? "+mj-lt" : "+mn-lt";
  auto color = read_drawingml_color(font_ref, pc.colors);
  for (auto& l : ls->levels) {
    l.run.font = resolve_typeface(token, pc);
    l.run.color = color;
  }
  return ls;
}

// ============================================================================
// [SECTION] tables
// ============================================================================

std::optional<double> fraction_attr(XmlElement e, std::string_view a) {
  // Two spellings are understood: 25% and 25000 both give 0.25. Text that is not a number gives
  // nothing, so the caller's default applies.
  auto v = attribute(e, a);
  if (!v) return std::nullopt;
  std::string_view t = platform::trim_white_space(*v);
  if (t.ends_with('%')) {
    auto n = xml_number(t.substr(0, t.size() - 1));
    return n ? std::optional<double>(*n / 100) : std::nullopt;
  }
  auto n = xml_number(t);
  return n ? std::optional<double>(*n / 100000) : std::nullopt;
}

// Reads the grid, then the rows, and finally evens the table out so that each row has as many
// cells as there are columns. Caps on columns and cells bound the work, and whatever they cut off
// is counted once as damage. frame_w is needed only for columns the grid gives no width for.
lumivo_model::Table read_table(XmlElement tbl, ImportContext& ctx, const PartContext& pc, float frame_w) {
  lumivo_model::Table table;
  XmlElement pr = child(tbl, "tblPr");
  bool styled = child(pr, "tableStyleId") || child(pr, "tblStyle");
  table.style_id = std::string(platform::trim_white_space(child(pr, "tableStyleId").text()));
  // An inline style or an empty id: a style of its own, which this reader does not know.
  const std::string_view style_key = styled && table.style_id.empty() ? std::string_view("{}") : table.style_id;
  table.header = attribute_bool(pr, "firstRow").value_or(false);
  table.banded = attribute_bool(pr, "bandRow").value_or(false);
  table.first_col = attribute_bool(pr, "firstCol").value_or(false);
  for (XmlElement gc : children(child(tbl, "tblGrid"))) {
    if (gc.name() != "gridCol") continue;
    if (table.cols.size() >= kMaxTableColumns) break;
    table.cols.push_back(static_cast<float>(attribute_number(gc, "w").value_or(0) / 12700));
  }

  // The style definitions come from the deck, so the presentation reader has to store them before
  // it reads layouts and slides.
  const TableLook look(style_key, ctx.deck.table_styles, pc.colors);
  std::vector<ListStylePtr> chain{in_shape_colors(ctx, ctx.default_text_style, ctx.colors,
                                                  ctx.default_text_style_element.element, nullptr, pc)};
  // The style's text in the header row, the first column (of a table with
  // the flag) and the rest of a styled table.
  const auto with_text = [&](const TableLook::Text& text) {
    std::vector<ListStylePtr> out = chain;
    // Tables without a style, and styles that set neither colour nor bold, use the base chain
    // unchanged. Otherwise a list with just these two settings is added behind it.
    if (!styled || (!text.color && !text.bold)) return out;
    auto ls = std::make_shared<ListStyle>();
    for (auto& l : ls->levels) {
      l.run.bold = text.bold;
      l.run.color = text.color;
    }
    out.push_back(ls);
    return out;
  };
  const std::vector<ListStylePtr> header_chain = with_text(look.header_text());
  const std::vector<ListStylePtr> first_col_chain = with_text(look.first_column_text());
  const std::vector<ListStylePtr> body_chain = with_text(look.body_text());

  size_t cells = 0;
  bool truncated = false;
  std::optional<lumivo_model::Line> border;
  size_t row_index = 0;
  for (XmlElement tr : children(tbl)) {
    if (tr.name() != "tr") continue;
    lumivo_model::Row row;
    row.height = static_cast<float>(std::max(0.0, attribute_number(tr, "h").value_or(0) / 12700));
    bool header_row = styled && table.header && row_index == 0;
    for (XmlElement tc : children(tr)) {
      if (tc.name() != "tc") continue;
      // Tested before the cell is read, so cells over a cap cost no reading. A row past the column
      // cap loses its remaining cells, and the rows after it go on.
      if (cells >= kMaxTableCells || row.cells.size() >= kMaxTableColumns) {
        truncated = true;
        break;
      }
      ++cells;
      lumivo_model::Cell cell;
      XmlElement tcpr = child(tc, "tcPr");
      // The row is still empty only while its first cell is read. In the corner cell the header
      // row wins over the first column.
      const bool first_col_cell = styled && table.first_col && row.cells.empty() && !header_row;
      cell.text = read_pptx_text_body(child(tc, "txBody"), pc,
                                      header_row ? header_chain : first_col_cell ? first_col_chain : body_chain, {},
                                      &ctx.lost);
      static constexpr std::string_view margins[] = {"marL", "marT", "marR", "marB"};
      // Points for left, top, right and bottom. The default is multiplied by 12700 below so that
      // it passes through the same division as a margin from the file.
      static constexpr float defaults[] = {7.2f, 3.6f, 7.2f, 3.6f};
      for (int i = 0; i < 4; ++i)
        cell.text.inset[i] = static_cast<float>(attribute_number(tcpr, margins[i]).value_or(defaults[i] * 12700.0) / 12700);
      if (auto a = attribute(tcpr, "anchor")) {
        using lumivo_model::Anchor;
        cell.text.anchor = *a == "b" ? Anchor::Bottom : *a == "ctr" ? Anchor::Middle : Anchor::Top;
      } else {
        cell.text.anchor = lumivo_model::Anchor::Top;
      }
      std::optional<Fill> fill;
      if (XmlElement f = first_fill_child(tcpr)) fill = read_drawingml_fill(f, ctx, *pc.rels, pc.colors, std::nullopt);
      // The style's fill is used only when the cell gave nothing usable. An explicit noFill yields
      // Fill::none(), which is a value, and so it keeps the style's fill out.
      if (!fill) fill = look.fill(table.header, table.banded, row_index, first_col_cell);
      cell.fill = *fill;
      auto span = [&](std::string_view a) {
        // Limited before the cast to 16 bits. The lower bound of 1 also keeps a written 0 from
        // being mistaken for the mark set below.
        return static_cast<uint16_t>(std::clamp(attribute_number(tc, a).value_or(1), 1.0, 65535.0));
      };
      cell.row_span = span("rowSpan");
      cell.col_span = span("gridSpan");
      // A span of 0 marks a cell covered by a merged neighbour. The cell stays in the row, so the
      // cells after it keep their column.
      if (attribute_bool(tc, "vMerge").value_or(false)) cell.row_span = 0;
      if (attribute_bool(tc, "hMerge").value_or(false)) cell.col_span = 0;
      // The table has a single border, so the first cell side with a solid line decides for all of
      // it, looked up in the order top, left, bottom, right.
      if (!border) {
        for (std::string_view side : {"lnT", "lnL", "lnB", "lnR"}) {
          XmlElement ln = child(tcpr, side);
          if (!ln || !child(ln, "solidFill")) continue;
          LineSource src{ln, std::nullopt};
          border = read_line_props(std::span<const LineSource>(&src, 1), pc.colors);
          // A line that cannot be read still settles the border, as a default line, so later cells
          // are not searched.
          if (!border) border = lumivo_model::Line{};
          break;
        }
      }
      row.cells.push_back(std::move(cell));
    }
    table.rows.push_back(std::move(row));
    ++row_index;
    if (cells >= kMaxTableCells) {
      // Rows still to come are dropped with their cells.
      if (tr.next_sibling()) truncated = true;
      break;
    }
  }
  if (truncated) ctx.lost.add(LostFeature::DamagedPart);

  // A border found in a cell needs a colour to count. Where no cell had one, a styled table takes
  // its style's border; in the remaining cases the colour is cleared.
  if (border && border->color) table.border = *border;
  else if (!border && styled) table.border = look.border();
  else table.border.color.reset();

  size_t columns = table.cols.size();
  // The widest of the grid and the rows sets the column count, since rows may hold more cells than
  // the grid names.
  for (const auto& r : table.rows) columns = std::max(columns, r.cells.size());
  columns = std::min(columns, kMaxTableColumns);
  // Padding must not grow past the cell cap either.
  if (!table.rows.empty() && columns * table.rows.size() > kMaxTableCells) {
    // Rows are cut to what the cell cap leaves at this width, but at least one stays. With 10
    // columns that is a tenth of the cap.
    size_t rows = std::max<size_t>(1, kMaxTableCells / std::max<size_t>(columns, 1));
    if (rows < table.rows.size()) {
      table.rows.resize(rows);
      // Damage already counted while reading the cells is not counted a second time.
      if (!truncated) ctx.lost.add(LostFeature::DamagedPart);
    }
  }
  while (table.cols.size() < columns) table.cols.push_back(columns ? frame_w / float(columns) : 0);
  // Short rows are filled up with empty cells without fill, so a column index below the count is
  // valid in each row.
  for (auto& r : table.rows)
    while (r.cells.size() < columns) {
      lumivo_model::Cell c;
      c.fill = Fill::none();
      r.cells.push_back(std::move(c));
    }
  return table;
}

}  // namespace

// A missing type counts as body text, while a type not named here becomes Other.
PhKind ph_kind_from_type(std::optional<std::string_view> type) {
  if (!type) return PhKind::Body;
  if (*type == "title") return PhKind::Title;
  if (*type == "ctrTitle") return PhKind::CenterTitle;
  if (*type == "subTitle") return PhKind::Subtitle;
  if (*type == "body") return PhKind::Body;
  if (*type == "pic") return PhKind::Picture;
  if (*type == "dt") return PhKind::Date;
  if (*type == "ftr") return PhKind::Footer;
  if (*type == "sldNum") return PhKind::Number;
  return PhKind::Other;
}

// Maps the coordinates a group's children use into those of the slide. With off 100, ext 200,
// chOff 0 and chExt 400 the scale is 0.5 and the shift 100, so a child at 40 lands at 120 before
// the parent's transform is applied. A group without off or ext passes the parent's transform on
// unchanged.
CoordTransform compose_group_transform(XmlElement xfrm, const CoordTransform& p) {
  if (!xfrm || !child(xfrm, "off") || !child(xfrm, "ext")) return p;
  XmlElement off = child(xfrm, "off"), ext = child(xfrm, "ext");
  XmlElement choff = child(xfrm, "chOff"), chext = child(xfrm, "chExt");
  double ox = emu_pt(off, "x"), oy = emu_pt(off, "y");
  double ex = emu_pt(ext, "cx"), ey = emu_pt(ext, "cy");
  // Missing child values take the group's own, which gives scale 1 and no shift.
  double cox = choff ? emu_pt(choff, "x") : ox, coy = choff ? emu_pt(choff, "y") : oy;
  double cex = chext ? emu_pt(chext, "cx") : ex, cey = chext ? emu_pt(chext, "cy") : ey;
  // A child extent of 0 cannot be divided by, so that axis keeps its scale.
  double sx = cex > 0 ? ex / cex : 1, sy = cey > 0 ? ey / cey : 1;
  double tx = ox - cox * sx, ty = oy - coy * sy;
  CoordTransform t;
  t.a = p.a * sx;
  t.b = p.b * sy;
  t.c = p.a * tx + p.b * ty + p.c;
  t.d = p.d * sx;
  t.e = p.e * sy;
  t.f = p.d * tx + p.e * ty + p.f;
  t.sx = p.sx * sx;
  t.sy = p.sy * sy;
  // The group's own rotation stays on the group shape, where place put it. Only what the parent
  // transform carries goes on to the children.
  t.rot = p.rot;
  return t;
}

// Gathers the placeholders of a layout or master in document order, which decides between equal
// matches later. Placeholders are taken from the top level and from the chosen branch of alternate
// content, not from inside groups. Each template holds the document, so its element stays valid
// after the caller's tree is gone.
std::vector<PlaceholderTemplate> collect_placeholder_templates(const std::shared_ptr<const XmlDocument>& doc,
                                                               XmlElement sptree, const PartContext& pc) {
  std::vector<PlaceholderTemplate> out;
  auto visit = [&](XmlElement c) {
    if (out.size() >= kMaxPlaceholderTemplates) return;
    XmlElement nv = nv_child(c);
    auto ph = placeholder_of(nv);
    if (!ph) return;
    PlaceholderTemplate t;
    t.type = ph->type;
    t.idx = ph->idx;
    t.element = HeldElement{doc, c};
    t.list_style = std::make_shared<ListStyle>(read_list_style(child_path(c, {"txBody", "lstStyle"}), pc));
    // Kept next to the list style so that in_shape_colors can tell whether a shape's colour map
    // differs from the one used here.
    t.colors = pc.colors;
    out.push_back(std::move(t));
  };
  for (XmlElement c : children(sptree)) {
    if (c.name() == "AlternateContent") {
      for (XmlElement k : children(choose_alternate_content(c))) visit(k);
    } else {
      visit(c);
    }
  }
  return out;
}

namespace {

// A group transform whose children stand in the slide's coordinates.
bool identity_child_space(XmlElement xfrm) {
  if (!xfrm) return true;
  const auto same = [&](std::string_view a, std::string_view b, std::string_view name_a, std::string_view name_b) {
    const auto x = attribute_number(child(xfrm, a), name_a), y = attribute_number(child(xfrm, b), name_b);
    // A child value that is not given counts as equal, as compose_group_transform falls back to
    // the group's own. One that stands without its counterpart does not.
    return !y || (x && *x == *y);
  };
  return same("off", "chOff", "x", "x") && same("off", "chOff", "y", "y") && same("ext", "chExt", "cx", "cx") &&
         same("ext", "chExt", "cy", "cy");
}

}  // namespace

// Returns nothing for elements that are not read at this level or cannot be shown. src supplies
// the layout for slides and the master for layouts, and pc.rels must be set. ids gets the file's
// id text for each shape placed. An id can be used up by an element that is dropped later, so
// callers must not expect ids without gaps.
std::optional<Shape> read_pptx_shape_tree(XmlElement el, ImportContext& ctx, const PartContext& pc, ReadLevel level,
                                          TemplateSource src, const CoordTransform& parent, ShapeIdMap& ids) {
  std::string_view tag = el.name();
  if (tag != "sp" && tag != "pic" && tag != "cxnSp" && tag != "grpSp" && tag != "graphicFrame") return std::nullopt;
  if (!el.first_child()) return std::nullopt;
  XmlElement nv = nv_child(el);
  if (!nv) return std::nullopt;

  Shape shape;
  shape.kind = Kind{Kind::Geom{"rect", {}}};
  shape.fill = Fill::none();
  // Shapes start without fill and outline, since tables and charts do not pass through
  // read_shape_appearance and would otherwise show the model's defaults.
  shape.line.color.reset();
  XmlElement cnvpr = child(nv, "cNvPr");
  shape.name = std::string(attribute(cnvpr, "name").value_or(""));
  auto id_text = attribute(cnvpr, "id");
  shape.alt = std::string(attribute(cnvpr, "descr").value_or(""));
  shape.hidden = attribute_bool(cnvpr, "hidden").value_or(false);
  if (auto rid = attribute(child(cnvpr, "hlinkClick"), "r:id")) {
    auto it = pc.rels->find(std::string(*rid));
    // Only targets outside the package become a link.
    if (it != pc.rels->end() && it->second.external) shape.link = it->second.target;
  }
  for (XmlElement c : children(nv))
    for (XmlElement k : children(c))
      if (k.name().ends_with("Locks")) {
        if (attribute_bool(k, "noMove").value_or(false) || attribute_bool(k, "noSelect").value_or(false))
          shape.locked = true;
        if (auto xml = element_as_written(k)) shape.locks = std::move(*xml);
        break;
      }
  auto ph = placeholder_of(nv);

  // Level rules.
  if (level == ReadLevel::Master && ph) return std::nullopt;
  if (level == ReadLevel::Layout && !ph) return std::nullopt;
  if (ph) {
    // A layout's date, footer and number stay with it for the native file
    // and a design of the program's own; a slide's only with what it shows.
    const lumivo_model::Placeholder kind{
        ph_kind_from_type(ph->type ? std::optional<std::string_view>(*ph->type) : std::nullopt), 0};
    if (kind.footer_like() && level == ReadLevel::Slide && !has_visible_text(el)) return std::nullopt;
  }

  // Placeholder matching.
  const PlaceholderTemplate* layout_tpl = nullptr;
  const PlaceholderTemplate* master_tpl = nullptr;
  const MasterInfo* master = nullptr;
  std::optional<std::string> type = ph ? ph->type : std::nullopt;
  if (ph && level == ReadLevel::Slide && src.layout) {
    layout_tpl = match_layout(src.layout->templates, *ph);
    master = src.layout->master.get();
    // A placeholder without a type takes the one of its layout template. This has to happen before
    // the master lookup on the next line, which goes by type alone; the placeholder's kind and
    // text style below use the completed type as well.
    if (!type && layout_tpl) type = layout_tpl->type;
    if (master) master_tpl = match_exact_then_key(master->templates, type);
  } else if (ph && level == ReadLevel::Layout && src.master) {
    master = src.master;
    master_tpl = match_exact_then_key(master->templates, type);
  }
  std::vector<XmlElement> inherited;  // layout template's element, then master template's
  if (layout_tpl) inherited.push_back(layout_tpl->element.element);
  if (master_tpl) inherited.push_back(master_tpl->element.element);

  // Frame.
  XmlElement xfrm = usable_xfrm(el);
  // The frame is inherited whole from the nearest template that has a complete one. If none has,
  // the shape covers the entire slide.
  for (size_t i = 0; !xfrm && i < inherited.size(); ++i) xfrm = usable_xfrm(inherited[i]);
  RawFrame raw;
  if (xfrm) raw = frame_of(xfrm);
  else raw = RawFrame{0, 0, ctx.deck.width, ctx.deck.height, 0, false, false};
  place(shape, raw, parent);

  // Id.
  shape.id = ctx.deck.new_id();
  // Lets elements that refer to shapes by the file's id find the new one. If an id text is
  // repeated, the last shape wins.
  if (id_text) ids[std::string(*id_text)] = shape.id;

  if (ph) {
    shape.placeholder = lumivo_model::Placeholder{
        ph_kind_from_type(type ? std::optional<std::string_view>(*type) : std::nullopt), ph->idx.value_or(0)};
  }

  XmlElement sppr = child(el, "spPr");
  std::vector<XmlElement> sppr_chain;
  for (XmlElement e : inherited) sppr_chain.push_back(child(e, "spPr"));
  std::vector<XmlElement> style_chain;
  for (XmlElement e : inherited) style_chain.push_back(child(e, "style"));
  XmlElement style = child(el, "style");
  // This style, the shape's own or the nearest template's, serves the text only. The appearance
  // reader gets the own style and the chain apart, because it ranks them level by level.
  for (size_t i = 0; !style && i < inherited.size(); ++i) style = style_chain[i];
  ShapeParts parts{el, sppr, sppr_chain, &pc, child(el, "style"), style_chain};
  if (auto xml = element_as_written(child(el, "style"))) shape.style = std::move(*xml);

  auto fold_blip_alpha = [&](XmlElement blip, Shape& s) {
    auto adj = read_picture_adjust(blip);
    // A transparency the shape's opacity cannot take up is counted as a lost effect.
    if (adj.alpha && !fold_alpha_into_opacity(s, *adj.alpha)) count_effect_feature(ctx.lost);
  };

  if (tag == "sp" || tag == "cxnSp") {
    XmlElement owner;
    for (XmlElement s : {sppr}) 
      if (child(s, "prstGeom") || child(s, "custGeom")) owner = s;
    // Geometry comes from the nearest properties that name any. Where none do, the rectangle set
    // at the start stays.
    for (size_t i = 0; !owner && i < sppr_chain.size(); ++i)
      if (child(sppr_chain[i], "prstGeom") || child(sppr_chain[i], "custGeom")) owner = sppr_chain[i];
    if (XmlElement prst = child(owner, "prstGeom")) {
      std::string name(attribute(prst, "prst").value_or("rect"));
      if (name == "flowChartInputOutput") name = "flowChartData";
      shape.kind = Kind{Kind::Geom{name, preset_adjust(prst)}};
    } else if (XmlElement cust = child(owner, "custGeom")) {
      // The reader is given the size in EMU, so the points are turned back, and the frame must
      // already be placed. Without usable paths the rectangle stays.
      auto paths = read_pptx_cust_geom(cust, double(shape.frame.w) * 12700, double(shape.frame.h) * 12700);
      if (!paths.empty()) shape.kind = Kind{Kind::Path{std::move(paths)}};
    }
    read_shape_appearance(parts, ctx, shape);
    // Text.
    std::vector<ListStylePtr> lists;
    std::vector<XmlElement> bodies;
    // Only a placeholder with a known master starts from the master's text styles. One without a
    // master is treated like an ordinary shape and starts from the presentation's default.
    bool ph_text = ph && level != ReadLevel::Master && master;
    if (ph_text) {
      std::string key = key_of(type);
      XmlElement styles = child(master->tree.root(), "txStyles");
      lists.push_back(key == "title"  ? in_shape_colors(ctx, master->title_style, master->colors,
                                                        child(styles, "titleStyle"), &master->rels, pc)
                      : key == "body" ? in_shape_colors(ctx, master->body_style, master->colors,
                                                        child(styles, "bodyStyle"), &master->rels, pc)
                                      : in_shape_colors(ctx, master->other_style, master->colors,
                                                        child(styles, "otherStyle"), &master->rels, pc));
      // The colour of the shape's style reference wins over the master's
      // text styles (a title whose white text comes from its style).
      if (auto fr = font_ref_list_style(child(style, "fontRef"), pc); fr && fr->levels[0].run.color) {
        // Only the colour is taken over for placeholders. The fonts are cleared so that those of
        // the master's text style stay in force.
        auto colour_only = std::make_shared<ListStyle>(*fr);
        for (auto& l : colour_only->levels) l.run.font.reset();
        lists.push_back(colour_only);
      }
      // Later lists win over earlier ones, so the master's template goes in before the layout's.
      for (const PlaceholderTemplate* tpl : {master_tpl, layout_tpl})
        if (tpl)
          lists.push_back(in_shape_colors(ctx, tpl->list_style, tpl->colors,
                                          child_path(tpl->element.element, {"txBody", "lstStyle"}), nullptr, pc));
    } else {
      lists.push_back(in_shape_colors(ctx, ctx.default_text_style, ctx.colors, ctx.default_text_style_element.element,
                                      nullptr, pc));
      if (auto fr = font_ref_list_style(child(style, "fontRef"), pc)) lists.push_back(fr);
    }
    if (master_tpl) bodies.push_back(child_path(master_tpl->element.element, {"txBody", "bodyPr"}));
    if (layout_tpl) bodies.push_back(child_path(layout_tpl->element.element, {"txBody", "bodyPr"}));
    std::erase_if(bodies, [](XmlElement e) { return !e; });
    XmlElement txbody = child(el, "txBody");
    // A placeholder gets a text body even when it has no txBody, so the inherited settings are
    // there once text is typed. An ordinary shape without one stays without text.
    if (txbody || (ph && level != ReadLevel::Master)) {
      // A layout's placeholder keeps no text, so nothing of its looks is lost;
      // its date, footer and number keep theirs, what slides show there.
      auto body = read_pptx_text_body(txbody, pc, lists, bodies, level != ReadLevel::Layout ? &ctx.lost : nullptr);
      if (level == ReadLevel::Layout && ph && !shape.placeholder->footer_like()) {
        // The resize leaves exactly one paragraph and makes the access below valid even if the
        // body had none. The first run's style moves to the paragraph's end, so the look survives
        // when the runs are cleared.
        body.paras.resize(1);
        auto& p = body.paras[0];
        if (!p.runs.empty()) p.end = p.runs.front().style;
        p.runs.clear();
      }
      shape.text = std::move(body);
    }
    // read_shape_appearance has cleared the transparency on the fill, so folding it into the
    // opacity here applies it once.
    if (XmlElement bf = child(sppr, "blipFill"); bf && std::holds_alternative<Fill::Picture>(shape.fill.v))
      fold_blip_alpha(child(bf, "blip"), shape);
    return shape;
  }

  if (tag == "pic") {
    XmlElement blip_fill = child(el, "blipFill");
    // Office for Mac puts the picture into alternate content (its own PDF
    // picture with a PNG fallback); the branch that is read holds it.
    for (XmlElement c : children(el)) {
      if (blip_fill) break;
      if (c.name() == "AlternateContent") blip_fill = child(choose_alternate_content(c), "blipFill");
    }
    XmlElement blip = child(blip_fill, "blip");
    auto picture = read_blip(blip_fill, ctx, *pc.rels);
    // Called for the outline and shadow. The fill it finds is dropped right after, since the
    // picture takes its place.
    read_shape_appearance(parts, ctx, shape);
    shape.fill = Fill::none();
    XmlElement nvpr = child(nv, "nvPr");
    // The embedded media element is asked first, then the video and audio links. Only a target
    // inside the package can be stored; otherwise the shape is read on as a plain picture.
    std::optional<std::string_view> media_id;
    if (XmlElement m = first_descendant(nvpr, "media")) media_id = attribute(m, "r:embed");
    if (!media_id) media_id = attribute(child(nvpr, "videoFile"), "r:link");
    if (!media_id) media_id = attribute(child(nvpr, "audioFile"), "r:link");
    std::optional<std::string> media;
    std::string mime;
    if (media_id) {
      auto it = pc.rels->find(std::string(*media_id));
      if (it != pc.rels->end() && !it->second.external) {
        media = import_media_part(ctx, it->second.target);
        if (media) mime = content_type_of(ctx.package, it->second.target);
      }
    }
    auto adj = read_picture_adjust(blip);
    if (media) {
      // The still picture is kept with the media and may be empty.
      shape.kind = Kind{Kind::Media{*media, mime, picture}};
      shape.adjust = adj.adjust;
    } else if (!picture) {
      // A picture linked from outside the file, or a frame the file left
      // empty, stays an empty frame with its own fill.
      if (blip && !attribute(blip, "r:link") && attribute(blip, "r:embed")) return std::nullopt;
      Kind::Picture p;
      if (auto id = attribute(blip, "r:link")) {
        auto it = pc.rels->find(std::string(*id));
        // A linked picture needs a relationship that leads outside the package, else the shape is
        // dropped.
        if (it == pc.rels->end() || !it->second.external) return std::nullopt;
        p.link = it->second.target;
      }
      shape.kind = Kind{std::move(p)};
      // Read a second time because the fill was cleared above, and an empty frame is to show its
      // own.
      read_shape_appearance(parts, ctx, shape);
    } else {
      std::string_view prst = attribute(child_path(sppr, {"prstGeom"}), "prst").value_or("rect");
      // Only a rectangle becomes a picture with a crop. Another preset outline becomes that
      // geometry with the picture as its fill.
      if (prst == "rect") {
        Kind::Picture p{*picture, {}};
        XmlElement rect = child(blip_fill, "srcRect");
        static constexpr std::string_view sides[] = {"l", "t", "r", "b"};
        for (int i = 0; i < 4; ++i) p.crop[i] = static_cast<float>(fraction_attr(rect, sides[i]).value_or(0));
        shape.kind = Kind{std::move(p)};
        shape.adjust = adj.adjust;
      } else {
        shape.kind = Kind{Kind::Geom{std::string(prst), {}}};
        shape.fill = Fill::picture(*picture, false);
      }
    }
    if (adj.alpha && !fold_alpha_into_opacity(shape, *adj.alpha)) count_effect_feature(ctx.lost);
    return shape;
  }

  if (tag == "grpSp") {
    CoordTransform t = compose_group_transform(child_path(el, {"grpSpPr", "xfrm"}), parent);
    auto kids = read_shape_list(ctx, el, pc, level, src, t, ids);
    // A group of which no child could be read is dropped altogether.
    if (kids.empty()) return std::nullopt;
    if (!usable_xfrm(el)) {
      // Without its own transform the group had been given the whole slide as its frame, so the
      // area its children cover replaces it.
      shape.frame = bounds_of_shapes(kids);
      shape.rot = 0;
    }
    // Children the model has no record for go back as read where the group
    // places its children as the slide does (as written, and as it is written).
    std::vector<lumivo_model::KeptElement> kept;
    if (level == ReadLevel::Slide && identity_child_space(child_path(el, {"grpSpPr", "xfrm"})))
      kept = kept_elements(ctx, kids, el, *pc.rels, ids);
    // The children are moved away here, so the kept elements, which are worked out from them, have
    // to be collected before.
    shape.kind = Kind{Kind::Group{std::move(kids)}};
    shape.fill = Fill::none();
    shape.line.color.reset();
    shape.shadow.reset();
    if (!kept.empty()) {
      lumivo_model::ShapeAsRead read;
      read.children = std::move(kept);
      // The group's placement at reading time is recorded beside the kept children.
      read.frame = shape.frame;
      read.rot = shape.rot;
      read.flip_h = shape.flip_h;
      read.flip_v = shape.flip_v;
      shape.as_read.p = std::make_shared<const lumivo_model::ShapeAsRead>(std::move(read));
    }
    return shape;
  }

  // graphicFrame
  XmlElement data = child_path(el, {"graphic", "graphicData"});
  if (XmlElement tbl = child(data, "tbl")) {
    shape.kind = Kind{read_table(tbl, ctx, pc, shape.frame.w)};
    return shape;
  }
  if (XmlElement ch = child(data, "chart")) {
    auto id = attribute(ch, "r:id");
    if (!id) return std::nullopt;
    auto it = pc.rels->find(std::string(*id));
    if (it == pc.rels->end() || it->second.external) return std::nullopt;
    auto tree = read_xml_part(ctx.package, it->second.target);
    if (!tree) return std::nullopt;
    // The chart is coloured with the context of the part that shows it. A missing relationship,
    // part or chart gives no shape at all.
    auto chart = read_pptx_chart(tree->root(), pc.colors);
    if (!chart) return std::nullopt;
    shape.kind = Kind{std::move(*chart)};
    // The chart area's fill and outline are the frame's; its pictures are
    // the chart part's relationships.
    if (XmlElement sp = child(tree->root(), "spPr")) {
      if (XmlElement f = first_fill_child(sp)) {
        const RelMap chart_rels = read_rels(ctx.package, it->second.target);
        if (auto fill = read_drawingml_fill(f, ctx, chart_rels, pc.colors, std::nullopt)) shape.fill = *fill;
      }
      if (XmlElement ln = child(sp, "ln")) {
        const LineSource src{ln, std::nullopt};
        if (auto line = read_line_props(std::span<const LineSource>(&src, 1), pc.colors)) shape.line = *line;
      }
    }
    // The chart's parts as read, for what the model holds of it only in part.
    if (auto kept = object_parts_as_read(ctx, {it->second.target}))
      shape.chart_as_read.p = std::make_shared<const lumivo_model::ChartAsRead>(
          lumivo_model::ChartAsRead{std::move(*kept), shape.kind, shape.fill, shape.line});
    return shape;
  }
  // Other graphic data is shown by the picture it carries. That picture is read at master level
  // without templates, and the scratch map keeps its id text out of ids. It then takes the id,
  // name and frame of the graphic frame, whose id is already registered.
  if (XmlElement pic = first_descendant(data, "pic")) {
    ShapeIdMap scratch;
    auto inner = read_pptx_shape_tree(pic, ctx, pc, ReadLevel::Master, {}, CoordTransform{}, scratch);
    if (!inner) return std::nullopt;
    inner->id = shape.id;
    inner->name = shape.name;
    inner->frame = shape.frame;
    return inner;
  }
  return std::nullopt;
}

}  // namespace lumivo_pptx
