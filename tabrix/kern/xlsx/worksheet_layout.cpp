// The worksheet's columns, view and merged areas, read from the tree of what
// lies outside sheetData (row heights and hidden rows come with the cells),
// and the features of the sheet the model drops, named as lost.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/xlsx/detail/worksheet_sections.hpp"

namespace tabrix_kern::xlsx {

// [SECTION] columns, view, merges
// [SECTION] features reported as lost

namespace detail {

// ---------------------------------------------------------------------------
// [SECTION] columns, view, merges
// ---------------------------------------------------------------------------

namespace {

bool outline_level_set(const XmlElement& e) {
  auto v = e.attr("outlineLevel");
  if (!v) return false;
  auto l = parse_u8(*v);
  return l && *l != 0;
}

// Later col elements win where they overlap. Ranges are painted last to
// first, each column once (a "next unpainted column" chain), so the work
// stays bounded however many elements repeat wide ranges.
class ColumnPainter {
 public:
  ColumnPainter() : next_(kMaxCols + 2) { std::iota(next_.begin(), next_.end(), 0u); }
  template <class Fn>
  void paint(std::uint32_t first, std::uint32_t last, Fn&& fn) {
    for (std::uint32_t i = find(first); i <= last; i = find(i + 1)) {
      fn(i);
      next_[i] = i + 1;
    }
  }

 private:
  std::uint32_t find(std::uint32_t i) {
    while (next_[i] != i) {
      next_[i] = next_[next_[i]];
      i = next_[i];
    }
    return i;
  }
  std::vector<std::uint32_t> next_;
};

}  // namespace

void read_columns(const XmlElement& root, const SheetReadContext& context, Sheet& sheet, LossList& losses) {
  const XmlElement* cols = root.child("cols");
  if (!cols) return;
  struct Span {
    std::uint32_t first, last;  // column numbers from 1
    std::optional<float> px;
    bool hidden;
    std::optional<std::size_t> style;  // a cell format other than the default
  };
  std::vector<Span> spans;
  // A width not marked as the user's own holds where it is not the default
  // width, the file's or else the one the writer gives such a column:
  // other programs show it.
  double default_width = 11.2857;
  if (const XmlElement* format = root.child("sheetFormatPr"))
    if (auto w = attr_f64(format->attr("defaultColWidth")); w && std::isfinite(*w)) default_width = *w;
  for (const XmlElement* col : cols->children_named("col")) {
    auto min = attr_u32(col->attr("min"));
    auto max = attr_u32(col->attr("max"));
    // An element without a usable range is skipped whole, its outline level too.
    if (!min || !max) continue;
    if (outline_level_set(*col)) add_loss(losses, ImportLoss::Outlines);
    std::optional<float> px;
    if (auto w = attr_f32(col->attr("width"));
        w && *w > 0 && std::isfinite(*w) &&
        (attr_is_true(col->attr("customWidth")) || std::abs(double(*w) - default_width) > 0.005))
      if (float x = round_hundredths(*w * 7.0f + 5.0f); std::isfinite(x)) px = x;
    // A width of 0 hides the column, as other programs show it.
    const auto zero = attr_f32(col->attr("width"));
    bool hidden = attr_is_true(col->attr("hidden")) || (zero && *zero == 0.0f);
    std::optional<std::size_t> style;
    if (auto s = attr_u32(col->attr("style")); s && *s > 0 && *s < context.styles.cell_formats.size() &&
                                              !context.styles.cell_formats[*s].is_default())
      style = *s;
    std::uint32_t first = std::max<std::uint32_t>(*min, 1);
    std::uint32_t last = std::min<std::uint32_t>(*max, kMaxCols);
    if (first <= last && (px || hidden || style)) spans.push_back({first, last, px, hidden, style});
  }
  if (spans.empty()) return;
  std::vector<float> widths(kMaxCols + 1, 0.0f);
  std::vector<bool> hidden(kMaxCols + 1, false);
  std::vector<std::optional<std::size_t>> styles(kMaxCols + 1);
  ColumnPainter width_painter, hidden_painter, style_painter;
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    if (it->px) width_painter.paint(it->first, it->last, [&](std::uint32_t n) { widths[n] = *it->px; });
    if (it->hidden) hidden_painter.paint(it->first, it->last, [&](std::uint32_t n) { hidden[n] = true; });
    if (it->style) style_painter.paint(it->first, it->last, [&](std::uint32_t n) { styles[n] = it->style; });
  }
  for (std::uint32_t n = 1; n <= kMaxCols; ++n) {
    if (widths[n] > 0) sheet.col_widths.insert_or_assign(n - 1, widths[n]);
    if (hidden[n]) sheet.hidden_cols.insert(n - 1);
    if (styles[n]) {
      const std::size_t s = *styles[n];
      sheet.col_styles.insert_or_assign(
          n - 1, s < context.style_refs.size() ? context.style_refs[s] : StyleRef(context.styles.cell_formats[s]));
    }
  }
}

namespace {

std::uint32_t split_count(std::optional<std::string_view> v) {
  if (!v) return 0;
  auto x = parse_f64(*v);
  if (!x || std::isnan(*x) || *x <= 0) return 0;
  if (*x >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(*x);
}

std::optional<Pos> cell_attr(std::optional<std::string_view> text) {
  auto ref = text ? parse_cell_ref(*text) : std::nullopt;
  if (!ref) return std::nullopt;
  return Pos{ref->row, ref->col};
}

}  // namespace

void read_sheet_view(const XmlElement& root, const SheetReadContext& context, Sheet& sheet) {
  // What the program does not show of the sheet's look is kept to be written
  // back: the tab colour, the first cell shown, a split window, the default
  // sizes, the direction and the print setup (none of them when the file
  // has none).
  SheetFileSettings& kept = sheet.file_settings;
  if (const XmlElement* pr = root.child("sheetPr")) {
    if (const XmlElement* tab = pr->child("tabColor")) kept.tab_color = read_color(*tab, context.theme);
    KeptElement properties = keep_element(*pr);
    std::erase_if(properties.children, [](const KeptElement& e) { return e.name == "tabColor"; });
    kept.properties = std::move(properties);
  }
  if (const XmlElement* p = root.child("sheetProtection")) kept.protection = keep_element(*p);
  if (const XmlElement* s = root.child("sortState")) kept.sort_state = keep_element(*s);
  for (std::string_view name :
       {"printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks", "ignoredErrors"}) {
    const XmlElement* e = root.child(name);
    if (!e) continue;
    KeptElement element = keep_element(*e);
    // The printer's own settings are a part the program does not keep.
    if (name == "pageSetup")
      std::erase_if(element.attrs, [](const auto& a) { return a.first == "id"; });
    kept.print_setup.push_back(std::move(element));
  }
  SheetDefaults defaults;
  if (const XmlElement* format = root.child("sheetFormatPr")) {
    defaults.base_col_width = attr_f64(format->attr("baseColWidth"));
    defaults.col_width = attr_f64(format->attr("defaultColWidth"));
    defaults.row_height = attr_f64(format->attr("defaultRowHeight"));
    defaults.custom_height = attr_is_true(format->attr("customHeight"));
    auto usable = [](std::optional<double>& v) {
      if (v && !(std::isfinite(*v) && *v >= 0 && *v < 1e6)) v.reset();
    };
    usable(defaults.base_col_width);
    usable(defaults.col_width);
    usable(defaults.row_height);
  }
  kept.defaults = defaults;

  const XmlElement* views = root.child("sheetViews");
  const XmlElement* view = views ? views->child("sheetView") : nullptr;
  if (!view) return;
  auto grid = view->attr("showGridLines");
  sheet.show_gridlines = !(grid && (*grid == "false" || *grid == "0"));
  kept.right_to_left = attr_is_true(view->attr("rightToLeft"));
  kept.top_left = cell_attr(view->attr("topLeftCell"));
  const XmlElement* pane = view->child("pane");
  if (!pane) return;
  auto state = pane->attr("state");
  if (!state || (*state != "frozen" && *state != "frozenSplit")) {
    SplitPane split;
    split.x_split = attr_f64(pane->attr("xSplit")).value_or(0);
    split.y_split = attr_f64(pane->attr("ySplit")).value_or(0);
    split.top_left = cell_attr(pane->attr("topLeftCell"));
    auto active = pane->attr("activePane").value_or("");
    for (std::string_view known : {"bottomRight", "topRight", "bottomLeft", "topLeft"})
      if (active == known) split.active_pane = std::string(known);
    const bool usable = std::isfinite(split.x_split) && std::isfinite(split.y_split) && split.x_split >= 0 &&
                        split.y_split >= 0 && split.x_split < 1e9 && split.y_split < 1e9;
    if (usable && (split.x_split > 0 || split.y_split > 0)) kept.split = split;
    return;
  }
  // The model limits frozen panes to the sheet.
  sheet.frozen_rows = std::min(split_count(pane->attr("ySplit")), kMaxRows);
  sheet.frozen_cols = std::min(split_count(pane->attr("xSplit")), kMaxCols);
}

void read_merges(const XmlElement& root, Sheet& sheet) {
  const XmlElement* merges = root.child("mergeCells");
  if (!merges) return;
  for (const XmlElement* m : merges->children_named("mergeCell")) {
    auto ref = m->attr("ref");
    if (!ref) continue;
    if (auto area = parse_area(*ref)) sheet.merges.push_back(*area);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] features reported as lost
// ---------------------------------------------------------------------------

void check_losses(const XmlElement& root, LossList& losses) {
  if (const XmlElement* p = root.child("sheetProtection"); p && attr_is_true(p->attr("sheet")))
    add_loss(losses, ImportLoss::Protection);
  // Data add-ins keep with the sheet, in parts of their own.
  if (const XmlElement* c = root.child("customProperties"); c && !c->children.empty())
    add_loss(losses, ImportLoss::Objects);
  for (const XmlElement* v : collect_named(root, "dataValidation")) {
    auto type = v->attr("type");
    if (v->attrs.empty() || !type || *type != "list") {
      add_loss(losses, ImportLoss::Validations);
      break;
    }
  }
  if (const XmlElement* ext = root.child("extLst")) {
    for (const XmlElement* rule : collect_named(*ext, "cfRule")) {
      auto type = rule->attr("type");
      if (rule->attrs.empty() || !type || *type != "dataBar") {
        add_loss(losses, ImportLoss::ConditionalFormats);
        break;
      }
    }
  }
  for (const auto& child : root.children) {
    if (child.find("sparklineGroup")) {
      add_loss(losses, ImportLoss::Sparklines);
      break;
    }
  }
}

}  // namespace detail

}  // namespace tabrix_kern::xlsx
