// The page renderer: header and footer of every page and the cell pages.
//
// [SECTION] text painter
// [SECTION] header and footer
// [SECTION] cell text layout
// [SECTION] cell pages
// [SECTION] the page

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/workbook/geometry.hpp"
#include "tabrix/kern/workbook/result_format.hpp"
#include "tabrix/pdf/render.hpp"
#include "tabrix/pdf/unicode_font.hpp"

namespace tabrix_pdf {

using tabrix_kern::CellOverride;
using tabrix_kern::CellStyle;
using tabrix_kern::Sheet;
using tabrix_kern::Value;
using tabrix_kern::ValueKind;

namespace {
// Used for the sheet name, the page number, the heading labels and the heavier rules that set a
// table's header and footer off from its body.
constexpr Rgb kGrey{110, 110, 115};
// Shared by the row and column headings and by a table's header cells, where it applies only if
// neither a conditional format nor the cell's style gives a fill.
constexpr Rgb kHeadingFill{241, 241, 243};
constexpr Rgb kGridline{199, 199, 204};
constexpr Rgb kRowRule{218, 218, 223};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] text painter
// ---------------------------------------------------------------------------

float TextPainter::width(std::string_view text, bool bold, float size) const {
  // The condition is the same as in draw(). The two must stay alike, or text would be measured in
  // one font and drawn in another, and centring, wrapping and clipping would all be off.
  if (unicode && !fits_win_ansi(text) && unicode->available(bold)) return unicode->width(text, bold, size);
  return pdf_text_width(text, bold, size);
}

void TextPainter::draw(ContentStream& out, int font, float size, Rgb color, float x, float baseline,
                       std::string_view text) const {
  // Fonts 2 and 4 are the bold ones in the numbering of layout_cell_text. The Unicode fonts are
  // chosen by weight alone, so italic text that falls outside WinAnsi is drawn upright: font 3
  // becomes the regular face and font 4 the bold one.
  const bool bold = font == 2 || font == 4;
  if (unicode && !fits_win_ansi(text) && unicode->available(bold)) {
    out.text(UnicodeFonts::font_number(bold), size, color, x, baseline, unicode->text_op(text, bold, size));
  } else {
    out.text(font, size, color, x, baseline, pdf_text_op(text));
  }
}

// ---------------------------------------------------------------------------
// [SECTION] header and footer
// ---------------------------------------------------------------------------

namespace {

// Both numbers are printed as given, so the caller counts pages from one. A language without a
// case of its own gets the German wording.
std::string footer_text(std::size_t no, std::size_t of) {
  const std::string n = std::to_string(no), o = std::to_string(of);
  switch (tabrix_kern::ui_language()) {
    case tabrix_kern::UiLanguage::English: return "Page " + n + " of " + o;
    case tabrix_kern::UiLanguage::Turkish: return "Sayfa " + n + " / " + o;
    case tabrix_kern::UiLanguage::Polish: return "Strona " + n + " z " + o;
    default: return "Seite " + n + " von " + o;
  }
}

}  // namespace

Rgb contrast_text(Rgb background) {
  // Undoes the sRGB transfer curve, since the luminance weights below hold for linear light and
  // not for the stored bytes.
  auto linear = [](std::uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double l = 0.2126 * linear(background.r) + 0.7152 * linear(background.g) + 0.0722 * linear(background.b);
  return (l + 0.05) * (l + 0.05) <= 0.0525 ? kWhite : kBlack;
}

// ---------------------------------------------------------------------------
// [SECTION] cell text layout
// ---------------------------------------------------------------------------

namespace {

// Index of the row or column number in the page's list, or none.
std::optional<std::size_t> index_of(const std::vector<std::uint32_t>& list, std::uint32_t value) {
  // A hit of the binary search is checked for equality, so it is right even if the list as a whole
  // is not ascending. Only a miss needs the scan.
  const auto it = std::lower_bound(list.begin(), list.end(), value);
  if (it == list.end() || *it != value) {
    // Repeated rows come first and are ascending too; fall back to a scan.
    const auto found = std::find(list.begin(), list.end(), value);
    if (found == list.end()) return std::nullopt;
    return std::size_t(found - list.begin());
  }
  return std::size_t(it - list.begin());
}

// The pointer leads into ctx.merges_on_page, so that vector must not grow while the result is in
// use. Null means the cell lies in no merge that touches the page.
const Area* merge_on_page(const CellPageContext& ctx, std::uint32_t row, std::uint32_t col) {
  for (const Area& a : ctx.merges_on_page)
    if (row >= a.r0 && row <= a.r1 && col >= a.c0 && col <= a.c1) return &a;
  return nullptr;
}

// Greedy wrapping at single spaces: each word joins the current line if the joined text still
// fits, else it starts a new one. A word wider than the cell gets a line to itself and is not
// split. An empty paragraph gives one empty line, so blank lines in a cell keep their height.
std::vector<std::string> wrap_paragraph(const TextPainter& painter, std::string_view paragraph, bool bold, float size,
                                        float width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t from = 0;
  // The bound includes the size itself, so an empty paragraph and a trailing space each still
  // yield a last, empty word.
  while (from <= paragraph.size()) {
    std::size_t at = paragraph.find(' ', from);
    if (at == std::string_view::npos) at = paragraph.size();
    const std::string_view word = paragraph.substr(from, at - from);
    // Only the very first word is taken without a joining space. Later empty words, from doubled
    // spaces, go through the join and so keep their spaces.
    if (line.empty() && lines.empty() && from == 0) {
      line = std::string(word);
    } else {
      const std::string joined = line + " " + std::string(word);
      if (painter.width(joined, bold, size) <= width) {
        line = joined;
      } else {
        lines.push_back(line);
        line = std::string(word);
      }
    }
    from = at + 1;
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

// Fills in everything drawing needs from an item that so far has only its cell, value, rectangle
// and flags. It may widen item.rect to the right, which the gridline pass of render_cells then
// reads, so it has to run before that pass.
void layout_cell_text(const CellPageContext& ctx, CellTextItem& item) {
  const CellStyle& style = ctx.sheet.style_at(item.row, item.col);
  const float s = ctx.page.scale;
  item.size = style.font_size.value_or(12.0f) * s;
  const bool bold = style.bold || item.bold;
  // Gives 1 for regular, 2 for bold, 3 for italic and 4 for bold italic. A table header or a
  // conditional format can make the text bold through item.bold even if the style is not.
  item.font = 1 + (bold ? 1 : 0) + (style.italic ? 2 : 0);
  // The padding is 5 units left and right and 2 above and below, scaled with the page. Width and
  // height stop at zero in cells smaller than their padding.
  const float bx = item.rect[0] + 5 * s, by = item.rect[1] + 2 * s;
  const float bw = std::max(item.rect[2] - 10 * s, 0.0f), bh = std::max(item.rect[3] - 4 * s, 0.0f);

  const auto code = tabrix_kern::shown_number_format(ctx.workbook, ctx.sheet_index, item.row, item.col, item.value);
  tabrix_kern::FormattedValue formatted =
      tabrix_kern::format_value(item.value, code ? std::optional<std::string_view>(*code) : std::nullopt);
  std::vector<std::string> texts;
  {
    std::string_view all = formatted.text;
    for (std::size_t from = 0;;) {
      const std::size_t at = all.find('\n', from);
      const std::string_view paragraph = all.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
      if (style.wrap) {
        for (auto& line : wrap_paragraph(ctx.painter, paragraph, bold, item.size, bw)) texts.push_back(std::move(line));
      } else {
        texts.emplace_back(paragraph);
      }
      if (at == std::string_view::npos) break;
      from = at + 1;
    }
  }
  const ValueKind kind = item.value.kind();
  // A number that does not fit is never cut, since its remaining digits would read as another
  // number. It is replaced by as many # as fit: with 20 units of room and a # of 6 units,
  // floor(3.33) gives "###". At least one is shown and at most 99. The half unit of tolerance
  // spares numbers that only just touch the padding.
  if (kind == ValueKind::Number && !style.wrap && texts.size() == 1 &&
      ctx.painter.width(texts[0], bold, item.size) > bw + 0.5f) {
    const float hash = pdf_text_width("#", bold, item.size);
    const double n = hash > 0 ? std::floor(bw / hash) : 1;
    texts[0] = std::string(std::size_t(std::clamp(n, 1.0, 99.0)), '#');
  }

  int align = style.h_align;
  // Alignment 0 means by kind: numbers go right (3), booleans and errors to the centre (2) and the
  // rest left (1).
  if (align == 0) align = kind == ValueKind::Number ? 3 : (kind == ValueKind::Bool || kind == ValueKind::Error) ? 2 : 1;
  const float lh = 1.2f * item.size;
  const float block = float(texts.size()) * lh;
  float top = by;
  // Vertical alignment 0 is bottom, 1 is middle and any other value top. Bottom-aligned text
  // taller than the cell starts at most one unit above the padding, so its first lines stay
  // visible and the surplus runs out below.
  if (style.v_align == 0) top = std::max(by + bh - block, by - 1);
  else if (style.v_align == 1) top = by + (bh - block) / 2;
  item.lines.clear();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    TextLine line;
    line.width = ctx.painter.width(texts[i], bold, item.size);
    line.x = align == 1 ? bx : align == 2 ? bx + (bw - line.width) / 2 : bx + bw - line.width;
    // 0.856 centres the glyphs in the line: with 0.718 of the size above the baseline and 0.207
    // below, a line of 1.2 leaves 0.275 over, and half of that plus 0.718 is about 0.856.
    line.baseline = top + float(i) * lh + 0.856f * item.size;
    // The move empties texts[i], so the width has to be measured before it.
    line.text = std::move(texts[i]);
    item.lines.push_back(std::move(line));
  }

  // Overflow of a plain text into empty neighbours to the right.
  if (kind == ValueKind::Text && !item.merged && !style.wrap && (style.h_align == 0 || style.h_align == 1)) {
    float right = 0;
    for (const auto& line : item.lines) right = std::max(right, line.x + line.width);
    auto col = index_of(ctx.page.cols, item.col);
    const auto row = item.row;
    bool stopped = false;  // by a neighbour that is not empty
    // Takes in one column of the page at a time until the text fits, a neighbour holds a value or
    // belongs to a merge, or the page's columns end. Only the rectangle grows; the lines keep the
    // positions they got from the cell's own width.
    while (col && right > item.rect[0] + item.rect[2] && *col + 1 < ctx.page.cols.size()) {
      const std::size_t next = *col + 1;
      const std::uint32_t c = ctx.page.cols[next];
      stopped = !tabrix_kern::cell_value(ctx.results, ctx.workbook, ctx.sheet_index, row, c).is_empty() ||
                merge_on_page(ctx, row, c) || ctx.sheet.merge_at(row, c);
      if (stopped) break;
      item.rect[2] = ctx.cols[next].pos + ctx.cols[next].size - item.rect[0];
      col = next;
    }
    // Past the used area's last column the sheet's columns are empty, as on
    // screen: the text runs on over them to the content area's edge.
    if (col && !stopped && ctx.page.open_right && *col + 1 == ctx.page.cols.size()) {
      // These columns are not in ctx.cols, so their widths come from the sheet, scaled by s.
      // Hidden ones add nothing, and the sum is cut at content_right, which also ends the loop.
      for (std::uint32_t c = ctx.page.cols.back() + 1;
           c <= tabrix_kern::kLastCol && right > item.rect[0] + item.rect[2] &&
           item.rect[0] + item.rect[2] < ctx.content_right;
           ++c) {
        if (ctx.sheet.hidden_cols.contains(c)) continue;
        if (!tabrix_kern::cell_value(ctx.results, ctx.workbook, ctx.sheet_index, row, c).is_empty() ||
            ctx.sheet.merge_at(row, c))
          break;
        const float* w = ctx.sheet.col_widths.get(c);
        item.rect[2] = std::min(item.rect[2] + s * (w ? *w : tabrix_kern::kDefaultColumnWidth),
                                ctx.content_right - item.rect[0]);
      }
    }
  }

  const float x0 = item.rect[0], y0 = item.rect[1], x1 = x0 + item.rect[2], y1 = y0 + item.rect[3];
  // Set only if some line sticks out of the final rectangle, so text that was given room by empty
  // neighbours needs no clip. The 0.01 absorbs float rounding.
  item.clip = false;
  for (const auto& line : item.lines)
    if (line.x < x0 - 0.01f || line.x + line.width > x1 + 0.01f) item.clip = true;
  if (!item.lines.empty()) {
    if (item.lines.front().baseline - 0.718f * item.size < y0 - 0.01f) item.clip = true;
    if (item.lines.back().baseline + 0.207f * item.size > y1 + 0.01f) item.clip = true;
  }

  const std::optional<Rgb> background = item.override && item.override->fill ? item.override->fill : style.fill_color;
  // The first colour found wins: conditional format, then number format (such as red negatives),
  // then the cell's style. Without any of them the text is white or black by the fill behind it.
  if (item.override && item.override->text_color) item.color = *item.override->text_color;
  else if (formatted.colour) item.color = *formatted.colour;
  else if (style.text_color) item.color = *style.text_color;
  else item.color = background ? contrast_text(*background) : kBlack;
  item.underline = style.underline;
  item.strike = style.strike;
}

// ---------------------------------------------------------------------------
// [SECTION] cell pages
// ---------------------------------------------------------------------------

namespace {

// Layout measures from the top of the page while PDF measures from the bottom. y() gives the lower
// edge of a box and base() turns a single height around. On a page 800 high, a box at 100 with
// height 20 starts at y(100, 20) = 680, and the line at 100 lies at base(100) = 700.
struct Flip {
  float height;
  float y(float top, float h) const { return height - (top + h); }
  float base(float b) const { return height - b; }
};

// Coordinates are already in PDF direction. The horizontal flag matters only for the double line,
// whose two thin strokes are shifted 0.8 to either side across the line's direction. A style
// outside the listed cases draws nothing.
void draw_border(ContentStream& out, const tabrix_kern::Border& border, float x1, float y1, float x2, float y2,
                 bool horizontal) {
  switch (tabrix_kern::drawn_line_style(border.style)) {
    case 0: out.line(border.color, 0.5f, "", x1, y1, x2, y2); break;
    case 1: out.line(border.color, 1.0f, "", x1, y1, x2, y2); break;
    case 2: out.line(border.color, 1.5f, "", x1, y1, x2, y2); break;
    case 3:
      for (float d : {-0.8f, 0.8f}) {
        if (horizontal) out.line(border.color, 0.4f, "", x1, y1 + d, x2, y2 + d);
        else out.line(border.color, 0.4f, "", x1 + d, y1, x2 + d, y2);
      }
      break;
    case 4: out.line(border.color, 0.5f, "3 2", x1, y1, x2, y2); break;
    case 5: out.line(border.color, 0.5f, "0.5 1.5", x1, y1, x2, y2); break;
    default: break;
  }
}

// Paints in layers, and the order decides what covers what: fills and data bars, gridlines, table
// rules, texts, borders, then headings. All texts are laid out between the fills and the
// gridlines, because the gridlines depend on how far each text runs.
void render_cells(const Workbook& workbook, const RecalcResult& results, bool gridlines, const PageGeometry& g,
                  const PdfPage& pdf_page, const CellPage& page, const TextPainter& painter, ContentStream& out) {
  const Sheet& sheet = workbook.sheets[pdf_page.sheet];
  const Flip flip{g.height};
  const float s = page.scale, m = g.margin;
  CellPageContext ctx{workbook, results, sheet, pdf_page.sheet, page, {}, {}, {}, painter, g.width - m};
  {
    // The 16 units under the margin are the strip of the sheet name; the column headings follow,
    // if any. ctx.cols and ctx.rows run parallel to page.cols and page.rows, so one index serves
    // both lists.
    float x = m + s * page.heading_width;
    const tabrix_kern::PageAxisMap cols = tabrix_kern::page_column_offsets(sheet, page.cols, x, s);
    for (std::uint32_t c : page.cols) ctx.cols.push_back(Span{cols.at(c).first, cols.at(c).second});
    float y = m + 16 + s * page.heading_height;
    const tabrix_kern::PageAxisMap rows = tabrix_kern::page_row_offsets(sheet, page.rows, y, s);
    for (std::uint32_t r : page.rows) ctx.rows.push_back(Span{rows.at(r).first, rows.at(r).second});
  }
  // The code below takes the smallest and largest entry and the last column, which needs non-empty
  // lists. The return also has to come before the clip is opened, so that no clip is left without
  // its end.
  if (page.rows.empty() || page.cols.empty()) return;
  // Merged areas by the rows and columns present on the page.
  auto present = [](const std::vector<std::uint32_t>& list, std::uint32_t a, std::uint32_t b)
      -> std::optional<std::pair<std::size_t, std::size_t>> {
    // Returns positions in the page's list, not sheet numbers: for the list 0, 1, 5, 6, 7 and the
    // range 4 to 6 it gives 2 and 3. Where repeated rows break the ascending order, entries
    // between the two may lie outside the range.
    std::optional<std::size_t> first, last;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i] < a || list[i] > b) continue;
      if (!first) first = i;
      last = i;
    }
    if (!first) return std::nullopt;
    return std::pair{*first, *last};
  };
  struct OnPage {
    Area area;
    std::size_t r0, r1, c0, c1;  // indices in the page lists
  };
  std::vector<OnPage> merges;
  for (const Area& a : sheet.merges) {
    const auto rs = present(page.rows, a.r0, a.r1);
    const auto cs = present(page.cols, a.c0, a.c1);
    if (!rs || !cs) continue;
    merges.push_back({a, rs->first, rs->second, cs->first, cs->second});
    ctx.merges_on_page.push_back(a);
  }
  auto merge_of = [&](std::uint32_t r, std::uint32_t c) -> const OnPage* {
    for (const auto& on : merges)
      if (r >= on.area.r0 && r <= on.area.r1 && c >= on.area.c0 && c <= on.area.c1) return &on;
    return nullptr;
  };

  // Leaves 16 units free at both ends for the sheet name and the page number. As the strips are
  // equal, the box needs no flip. It is closed by the last end_clip().
  out.begin_clip(m, m + 16, g.width - 2 * m, g.height - 2 * m - 32);

  tabrix_kern::CellOverrides overrides;
  if (!sheet.conditional_formats.empty()) {
    // The smallest and largest entries are searched for and not read from the ends, because
    // repeated rows can stand before lower ones.
    const auto [rmin, rmax] = std::minmax_element(page.rows.begin(), page.rows.end());
    const auto [cmin, cmax] = std::minmax_element(page.cols.begin(), page.cols.end());
    overrides = tabrix_kern::conditional_format_overrides(workbook, results, pdf_page.sheet,
                                                          Area{*rmin, *cmin, *rmax, *cmax});
  }

  // One rectangle for each cell drawn, row by row, with a merge counted once. The gridline pass
  // walks the page in the same order and relies on it.
  std::vector<std::array<float, 4>> grid;  // top-down x, y, w, h
  std::vector<CellTextItem> items;
  for (std::size_t ri = 0; ri < page.rows.size(); ++ri) {
    for (std::size_t ci = 0; ci < page.cols.size(); ++ci) {
      std::uint32_t row = page.rows[ri], col = page.cols[ci];
      std::array<float, 4> rect{ctx.cols[ci].pos, ctx.rows[ri].pos, ctx.cols[ci].size, ctx.rows[ri].size};
      bool merged = false;
      if (const OnPage* on = merge_of(row, col)) {
        // A merge is drawn once, at its first row and column on this page, over all the rows and
        // columns it has here. Row and column then switch to the area's top left cell, whose style
        // and value stand for the whole merge even if that cell is on another page.
        if (ri != on->r0 || ci != on->c0) continue;
        merged = true;
        rect = {ctx.cols[on->c0].pos, ctx.rows[on->r0].pos,
                ctx.cols[on->c1].pos + ctx.cols[on->c1].size - ctx.cols[on->c0].pos,
                ctx.rows[on->r1].pos + ctx.rows[on->r1].size - ctx.rows[on->r0].pos};
        row = on->area.r0;
        col = on->area.c0;
      }
      const CellStyle& style = sheet.style_at(row, col);
      bool header = false, footer = false;
      if (const auto t = sheet.table_index_at(row, col)) {
        const tabrix_kern::Table& table = sheet.tables[*t];
        // A cell in both the header and the footer counts as header. The sums are made in 64 bits
        // so that they cannot wrap. With a table ending at row 9 and one footer row, only row 9
        // gives 9 + 1 > 9.
        header = row < std::uint64_t(table.area.r0) + table.header_rows ||
                 col < std::uint64_t(table.area.c0) + table.header_cols;
        footer = !header && table.footer_rows && std::uint64_t(row) + table.footer_rows > table.area.r1;
      }
      std::optional<CellOverride> over;
      if (const auto it = overrides.find(tabrix_kern::Pos{row, col}); it != overrides.end()) over = it->second;
      std::optional<Rgb> fill = over && over->fill ? over->fill : style.fill_color;
      if (!fill && header) fill = kHeadingFill;
      if (fill) out.fill_rect(*fill, rect[0], flip.y(rect[1], rect[3]), rect[2], rect[3]);
      if (over && over->bar) {
        const Rgb c = over->bar->color;
        auto light = [](std::uint8_t v) {
          // Keeps 45 percent of the colour's distance from white, so 0 becomes 140 and 255 stays
          // 255, and black text on the bar remains readable.
          return std::uint8_t(std::clamp<long>(std::lround(255 - (255 - double(v)) * 0.45), 0, 255));
        };
        // The bar is inset by 2 on each side and takes the middle 60 percent of the height. In a
        // cell 104 wide, a fraction of 0.5 gives a bar 50 long.
        const float bw = std::max(rect[2] - 4, 0.0f) * over->bar->fraction;
        out.fill_rect(Rgb{light(c.r), light(c.g), light(c.b)}, rect[0] + 2, flip.y(rect[1] + 0.2f * rect[3], 0.6f * rect[3]),
                      bw, 0.6f * rect[3]);
      }
      grid.push_back(rect);
      Value value = tabrix_kern::cell_value(results, workbook, pdf_page.sheet, row, col);
      // An empty cell has had its fill and its grid rectangle by now and needs no text item. The
      // rectangle must be stored before this point, or the grid would lose step with the cells.
      if (value.is_empty()) continue;
      CellTextItem item;
      item.value = std::move(value);
      item.row = row;
      item.col = col;
      item.rect = rect;
      item.merged = merged;
      item.override = over;
      item.bold = header || footer || (over && over->bold);
      items.push_back(std::move(item));
    }
  }
  // Runs after the loop above, when every fill is in the stream, so text that spills to the right
  // is not painted over by a neighbour's fill.
  for (auto& item : items) layout_cell_text(ctx, item);

  if (gridlines) {
    // A rectangle a text runs across is replaced by the text's grown cell
    // (its own) or left out (a neighbour's), so no line crosses the text.
    std::unordered_map<std::uint32_t, std::vector<const CellTextItem*>> by_row;
    // The map holds pointers into items, so nothing may be added to items from here on.
    for (const auto& item : items) by_row[item.row].push_back(&item);
    std::vector<std::array<float, 4>> rects;
    std::size_t gi = 0;
    for (std::size_t ri = 0; ri < page.rows.size(); ++ri) {
      for (std::size_t ci = 0; ci < page.cols.size() && gi < grid.size(); ++ci) {
        const std::uint32_t row = page.rows[ri], col = page.cols[ci];
        if (const OnPage* on = merge_of(row, col); on && (ri != on->r0 || ci != on->c0)) continue;
        // gi moves on only for cells that stored a rectangle. The skip above must therefore match
        // the one in the fill loop.
        std::array<float, 4> rect = grid[gi++];
        bool keep = true;
        if (const auto it = by_row.find(row); it != by_row.end()) {
          for (const CellTextItem* t : it->second) {
            if (t->col > col || t->merged) continue;
            // True for the cell's own text and for a text from the left that reaches into this
            // cell. If B2 runs over C2 and D2, B2 gets the grown rectangle and C2 and D2 get none.
            if (t->rect[0] + t->rect[2] > rect[0] + 0.01f) {
              if (t->col == col) {
                // Gridlines end with the page's columns, however far the text runs.
                rect = t->rect;
                rect[2] = std::min(rect[2], ctx.cols.back().pos + ctx.cols.back().size - rect[0]);
              } else {
                keep = false;
              }
              break;
            }
          }
        }
        if (keep) rects.push_back({rect[0], flip.y(rect[1], rect[3]), rect[2], rect[3]});
      }
    }
    if (!rects.empty()) out.stroke_rects(kGridline, 0.3f, rects);
  }

  for (const tabrix_kern::Table& table : sheet.tables) {
    const auto rs = present(page.rows, table.area.r0, table.area.r1);
    const auto cs = present(page.cols, table.area.c0, table.area.c1);
    if (!rs || !cs) continue;
    const float x1 = ctx.cols[cs->first].pos, x2 = ctx.cols[cs->second].pos + ctx.cols[cs->second].size;
    for (std::size_t ri = rs->first; ri <= rs->second; ++ri) {
      const std::uint32_t r = page.rows[ri];
      // The positions between first and second can include rows outside the table where repeated
      // rows break the order.
      if (r < table.area.r0 || r > table.area.r1) continue;
      // Rows count from the area's inclusive ends: a table on rows 2 to 9 with one header and one
      // footer row gets the heavier line below rows 2 and 8.
      const bool last_header = table.header_rows && r == std::uint64_t(table.area.r0) + table.header_rows - 1;
      const bool above_footer = table.footer_rows && std::uint64_t(r) + table.footer_rows == table.area.r1;
      const float y = flip.base(ctx.rows[ri].pos + ctx.rows[ri].size);
      if (last_header || above_footer) out.line(kGrey, 0.8f, "", x1, y, x2, y);
      else out.line(kRowRule, 0.4f, "", x1, y, x2, y);
    }
  }

  for (const auto& item : items) {
    // This clip nests in the page's, and each one opened here is closed after the item's last
    // line.
    if (item.clip) out.begin_clip(item.rect[0], flip.y(item.rect[1], item.rect[3]), item.rect[2], item.rect[3]);
    for (const auto& line : item.lines) {
      if (!line.text.empty()) painter.draw(out, item.font, item.size, item.color, line.x, flip.base(line.baseline), line.text);
      // Thickness follows the font size but not below 0.3, so the line stays visible on pages
      // scaled far down. Heights are still measured from the top here, so adding to the baseline
      // goes below it and subtracting goes up.
      const float t = std::max(0.06f * item.size, 0.3f);
      if (item.underline) out.fill_rect(item.color, line.x, flip.y(line.baseline + 0.1f * item.size, t), line.width, t);
      if (item.strike) out.fill_rect(item.color, line.x, flip.y(line.baseline - 0.3f * item.size, t), line.width, t);
    }
    if (item.clip) out.end_clip();
  }

  for (std::size_t ri = 0; ri < page.rows.size(); ++ri) {
    for (std::size_t ci = 0; ci < page.cols.size(); ++ci) {
      const std::uint32_t row = page.rows[ri], col = page.cols[ci];
      const CellStyle& style = sheet.style_at(row, col);
      const auto none = tabrix_kern::kNoBorder;
      if (style.border_top.style == none && style.border_bottom.style == none && style.border_left.style == none &&
          style.border_right.style == none)
        continue;
      bool top = true, bottom = true, left = true, right = true;
      // Each cell of a merge brings its own border style, but only the sides on the merge's outer
      // edge are drawn, so no line crosses the merged area.
      if (const auto area = sheet.merge_at(row, col)) {
        top = row == area->r0;
        bottom = row == area->r1;
        left = col == area->c0;
        right = col == area->c1;
      }
      const float x0 = ctx.cols[ci].pos, x1 = x0 + ctx.cols[ci].size;
      const float y0 = flip.base(ctx.rows[ri].pos), y1 = flip.base(ctx.rows[ri].pos + ctx.rows[ri].size);
      if (top) draw_border(out, style.border_top, x0, y0, x1, y0, true);
      if (bottom) draw_border(out, style.border_bottom, x0, y1, x1, y1, true);
      if (left) draw_border(out, style.border_left, x0, y0, x0, y1, false);
      if (right) draw_border(out, style.border_right, x1, y0, x1, y1, false);
    }
  }

  if (page.heading_width > 0) {
    std::vector<std::array<float, 4>> rects;
    const float size = 10 * s;
    // Draws the fill and label at once but only collects the outline. All outlines are stroked at
    // the end, as the next heading's fill would otherwise cover half of a shared edge. The 0.359
    // is half of the 0.718 glyph height and centres the label vertically.
    auto heading = [&](float x, float y, float w, float h, const std::string& text) {
      out.fill_rect(kHeadingFill, x, flip.y(y, h), w, h);
      rects.push_back({x, flip.y(y, h), w, h});
      if (text.empty()) return;
      const float tw = painter.width(text, false, size);
      painter.draw(out, 1, size, kGrey, x + (w - tw) / 2, flip.base(y + h / 2 + 0.359f * size), text);
    };
    heading(m, m + 16, s * page.heading_width, s * page.heading_height, "");
    for (std::size_t ci = 0; ci < page.cols.size(); ++ci)
      heading(ctx.cols[ci].pos, m + 16, ctx.cols[ci].size, s * page.heading_height,
              tabrix_kern::column_letters(page.cols[ci]));
    for (std::size_t ri = 0; ri < page.rows.size(); ++ri)
      heading(m, ctx.rows[ri].pos, s * page.heading_width, ctx.rows[ri].size, std::to_string(std::uint64_t(page.rows[ri]) + 1));
    out.stroke_rects(kGridline, 0.3f, rects);
  }
  out.end_clip();
}

void render_charts(const Workbook& workbook, const RecalcResult& results, const PageGeometry& g, const PdfPage& pdf_page,
                   const ChartPage& page, const TextPainter& painter, ContentStream& out) {
  const Sheet& sheet = workbook.sheets[pdf_page.sheet];
  // Charts are stacked downwards from the strip of the sheet name. No page is broken here: the
  // page's list decides which charts share it.
  const float cw = g.content_width(), ch = g.content_height();
  float cursor = g.margin + 16;
  for (std::uint32_t index : page.charts) {
    if (index >= sheet.charts.size()) continue;
    const tabrix_kern::Chart& chart = sheet.charts[index];
    const float w = std::max(chart.size.first, 120.0f), h = std::max(chart.size.second, 90.0f);
    // Shrinks a chart to fit the height and width of the content area but never enlarges it. With
    // 500 by 700 available, a chart of 1000 by 400 gets min(684 / 400, 500 / 1000, 1) = 0.5 and is
    // drawn 500 by 200.
    float c = (ch - 16) / h;
    if (const float ratio = cw / w; !std::isnan(ratio)) c = std::min(c, ratio);
    c = std::min(c, 1.0f);
    const float bw = w * c, bh = h * c;
    render_chart(workbook, results, pdf_page.sheet, chart, g.margin + (cw - bw) / 2, cursor, bw, bh, g, out, painter);
    cursor += bh + 16;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] the page
// ---------------------------------------------------------------------------

std::string render_pdf_page(const Workbook& workbook, const RecalcResult& results, bool gridlines,
                            const PageGeometry& geometry, const PdfPage& page, std::size_t page_number,
                            std::size_t page_count, const TextPainter& painter) {
  ContentStream out;
  // A page whose sheet index is out of range still gets its footer, so the page count holds, and
  // returns before anything reads the sheet.
  const bool valid = page.sheet < workbook.sheets.size();
  if (valid && !workbook.sheets[page.sheet].name.empty()) {
    painter.draw(out, 1, 8, kGrey, geometry.margin, geometry.height - geometry.margin - 9, workbook.sheets[page.sheet].name);
  }
  const std::string footer = footer_text(page_number, page_count);
  painter.draw(out, 1, 8, kGrey, (geometry.width - painter.width(footer, false, 8)) / 2, geometry.margin + 3, footer);
  if (!valid) return out.take();
  if (const auto* cells = std::get_if<CellPage>(&page.kind)) {
    render_cells(workbook, results, gridlines, geometry, page, *cells, painter, out);
  } else if (const auto* charts = std::get_if<ChartPage>(&page.kind)) {
    render_charts(workbook, results, geometry, page, *charts, painter, out);
  }
  return out.take();
}

}  // namespace tabrix_pdf
