/*
 * Paints the cells of an area in five passes: fills and data bars, texts, note markers, cell
 * borders, table rules. The first pass settles each cell's merge, table band, fill and value and
 * queues a text job; the second lays the jobs out, so a text running into empty neighbours is
 * drawn after their fills. Two helpers serve that second pass: one limits a long text to what
 * could fit in the cell, the other offers shorter forms of a number that is too wide. The sheet
 * and the results are only read, and everything drawn goes to the draw list.
 */
#include "tabrix/grid/paint.hpp"

#include <algorithm>
#include <cmath>

#include "shared/platform/unicode.hpp"
#include "tabrix/app/style.hpp"
#include "tabrix/grid/formula_check.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/workbook/result_format.hpp"

namespace tabrix_grid {

using tabrix_kern::Area;
using tabrix_kern::CellStyle;
using tabrix_kern::Rgb;
using tabrix_kern::Value;

namespace {

enum class Band : std::uint8_t { None, Header, Footer, Banded, Body };

// A cell whose text waits for the second pass. For a merge, row and col name its top left cell
// while rect covers all of it. cond points into the override map local to cell_painter, so a job
// must not outlive that call or a change to the map.
struct TextJob {
  gui::Rect rect;
  Value value;
  std::uint32_t row = 0, col = 0;
  Band band = Band::None;
  bool merged = false;
  const CondOverride* cond = nullptr;
  bool own_fill = false;  // a conditional or style fill
  std::optional<Rgb> fill;
  std::size_t table = 0;
};

bool contains(const Area& a, std::uint32_t r, std::uint32_t c) {
  return r >= a.r0 && r <= a.r1 && c >= a.c0 && c <= a.c1;
}

bool intersects(const Area& a, const Area& b) {
  return std::max(a.r0, b.r0) <= std::min(a.r1, b.r1) && std::max(a.c0, b.c0) <= std::min(a.c1, b.c1);
}

// Expects a cell inside the table. Headers win over footers, and both over banding. With rows 2 to
// 10, one header row and one footer row, row 2 is Header, row 3 Body, row 4 Banded and row 10
// Footer. The header test comes first, which also keeps the unsigned subtraction in the banding
// test from wrapping.
Band band_of(const tabrix_kern::Table& t, std::uint32_t r, std::uint32_t c) {
  const Area& a = t.area;
  if (r < a.r0 + t.header_rows || c < a.c0 + t.header_cols) return Band::Header;
  if (t.footer_rows > 0 && r + t.footer_rows > a.r1) return Band::Footer;
  if (t.banded && ((r - (a.r0 + t.header_rows)) & 1) == 1) return Band::Banded;
  return Band::Body;
}

bool is_darkish(Rgb c) { return c.r <= 59 && c.g <= 59 && c.b <= 59; }

// Spans from the first corner to the last, so a has to be the top left cell and b the bottom right
// one.
gui::Rect join(gui::Rect a, gui::Rect b) { return {a.min, b.max}; }

}  // namespace

// Candidates for a General number that is too wide, most precise first, so the caller can take the
// first that fits. 3.14159 gives 3.1416, 3.142, 3.14, 3.1 and 3, then the scientific forms.
// Integers and numbers already shown with an exponent get only the scientific forms; infinity and
// NaN get none.
std::vector<std::string> shorter_general_texts(double x) {
  std::vector<std::string> out;
  if (!std::isfinite(x)) return out;
  const std::string shown = tabrix_kern::format_value(Value::number(x), std::nullopt).text;
  const std::size_t sep = shown.find_first_of(".,");
  if (shown.find('E') == std::string::npos && sep != std::string::npos) {
    // Fewer decimals, rounded, as long as something other than 0 is left.
    for (int d = int(shown.size() - sep - 1) - 1; d >= 0; --d) {
      const double scale = std::pow(10.0, d);
      const double rounded = std::round(x * scale) / scale;
      // 0.04 would round to 0 at one decimal, which misstates the value, so the scientific forms
      // take over.
      if (rounded == 0.0) break;
      out.push_back(tabrix_kern::format_value(Value::number(rounded), std::nullopt).text);
    }
  }
  for (std::string_view code : {"0.0000E+00", "0.000E+00", "0.00E+00", "0.0E+00", "0E+00"})
    out.push_back(tabrix_kern::format_value(Value::number(x), code).text);
  return out;
}

// Bounds the text by assuming that a character is at least 0.1 of the font size wide and a row at
// least 0.8 of it high. At size 12 a clip of 120 by 12 gives 3 rows of 101, so 303 characters.
// Both factors are at least 1, so a text that is not empty never becomes empty here.
std::string_view visible_text(std::string_view text, int align, float width, float height, float size) {
  const float s = std::max(size, 1.f);
  const double rows = std::ceil(std::max(height, 0.f) / (0.8 * s)) + 1;
  const double per_row = std::ceil(std::max(width, 0.f) / (0.1 * s)) + 1;
  // The cap also keeps the value in range for the conversion to size_t below.
  const double most = std::min(rows * per_row, 1e7);
  if (double(text.size()) <= most) return text;  // never more characters than bytes
  const std::size_t n = std::size_t(most);
  // The start of the character `k` characters before byte `at`.
  const auto back = [&](std::size_t at, std::size_t k) {
    for (; k > 0 && at > 0; --k) at = platform::char_boundary_at_or_before(text, at - 1);
    return at;
  };
  std::size_t from = 0;
  // The part kept is the one the alignment shows: the end for right-aligned text, the middle for
  // centred text, otherwise the start.
  if (align == 3) from = back(text.size(), n);
  else if (align == 2) from = back(platform::char_boundary_at_or_before(text, text.size() / 2), n / 2);
  const std::string_view rest = text.substr(from);
  return rest.substr(0, platform::byte_offset_of_char(rest, n));
}

// rect_of is also asked about cells outside area: the corners of merges, the columns a text runs
// into and the edges of tables. clip limits the texts only; fills, borders and rules are passed on
// without it.
void cell_painter(const CellPaintContext& ctx, gui::TextEngine& engine, DrawList& out, const Area& area,
                  CellRectFn rect_of, gui::Rect clip) {
  const auto& sheet = ctx.workbook.sheets[ctx.sheet];
  const SheetPalette& palette = ctx.palette;
  const bool dark = palette.dark();
  const float z = ctx.zoom;
  SheetCells cells{ctx.workbook, ctx.results, ctx.sheet};
  // Without a spill, a cell with no content of its own has no value, so the first pass can skip
  // the lookup for it.
  const bool any_spill = !ctx.results.spill_cover.empty();

  // ---- preparation
  CondOverrides cond;
  if (ctx.tools && ctx.tools->conditional_format_overrides) cond = ctx.tools->conditional_format_overrides(cells, area);
  std::vector<Area> merges;
  for (const auto& m : sheet.merges)
    if (intersects(m, area)) merges.push_back(m);
  // Holds an entry for every table, even one outside the area, so that the index of a table in the
  // sheet also finds its colours.
  std::vector<TableColours> table_styles;
  for (const auto& t : sheet.tables)
    table_styles.push_back(table_colours(t.style, dark));
  auto merge_at = [&](std::uint32_t r, std::uint32_t c) -> const Area* {
    for (const auto& m : merges)
      if (contains(m, r, c)) return &m;
    return nullptr;
  };
  // Searches all merges of the sheet, since an overflowing text can reach columns beyond the area,
  // which the filtered list need not cover.
  auto any_merge_at = [&](std::uint32_t r, std::uint32_t c) {
    for (const auto& m : sheet.merges)
      if (contains(m, r, c)) return true;
    return false;
  };

  // ---- first pass: fills, bars, text jobs
  std::vector<TextJob> jobs;
  for (std::uint32_t r = area.r0; r <= area.r1; ++r) {
    // The stored cells are walked alongside the columns, which spares a map search per position.
    auto it = sheet.cells.lower_bound(tabrix_kern::Pos{r, area.c0});
    for (std::uint32_t c = area.c0; c <= area.c1; ++c) {
      while (it != sheet.cells.end() && it->first < tabrix_kern::Pos{r, c}) ++it;
      std::uint32_t cr = r, cc = c;
      bool merged = false;
      gui::Rect rect;
      if (const Area* m = merge_at(r, c)) {
        // A merge is painted once, at its first cell within the area. If B2:D4 meets an area that
        // starts at row 3 and column A, that is B3, while value and style still come from B2.
        if (r != std::max(m->r0, area.r0) || c != std::max(m->c0, area.c0)) continue;
        cr = m->r0;
        cc = m->c0;
        merged = true;
        rect = join(rect_of(m->r0, m->c0), rect_of(m->r1, m->c1));
      } else {
        rect = rect_of(r, c);
      }
      const tabrix_kern::SheetCell* stored = nullptr;
      if (!merged) {
        if (it != sheet.cells.end() && it->first == tabrix_kern::Pos{r, c}) stored = &it->second;
      } else {
        stored = sheet.cell_at(cr, cc);
      }
      const CellStyle& style = stored ? stored->style.get() : sheet.base_style(cr, cc).get();

      Band band = Band::None;
      std::size_t table = 0;
      // Where tables overlap, the first in the list decides.
      for (std::size_t t = 0; t < sheet.tables.size(); ++t)
        if (contains(sheet.tables[t].area, cr, cc)) {
          band = band_of(sheet.tables[t], cr, cc);
          table = t;
          break;
        }
      auto ci = cond.find(tabrix_kern::Pos{cr, cc});
      const CondOverride* co = ci == cond.end() ? nullptr : &ci->second;

      std::optional<Color> fill;
      std::optional<Rgb> own_fill;
      // A conditional fill beats the cell's own, and either beats the table's. Body rows get no
      // fill from the table.
      if (co && co->fill) {
        own_fill = co->fill;
      } else if (style.fill_color) {
        own_fill = style.fill_color;
      }
      if (own_fill) {
        fill = Color::rgb(*own_fill);
      } else if (band == Band::Header) {
        fill = table_styles[table].header_fill;
      } else if (band == Band::Banded || band == Band::Footer) {
        fill = table_styles[table].band_fill;
      }
      if (fill) out.fill_rect(rect, *fill);
      if (co && co->bar) {
        // The ratio is clamped so that the bar stays within its 2 unit margins: in a cell 104
        // wide, 0.5 gives a bar 50 long.
        double ratio = std::clamp(co->bar->first, 0.0, 1.0);
        gui::Rect bar{{rect.min.x + 2, rect.min.y + 0.2f * rect.height()},
                      {rect.min.x + 2 + float(ratio) * (rect.width() - 4), rect.min.y + 0.8f * rect.height()}};
        out.fill_rect(bar, Color::rgb(co->bar->second).scaled(0.55f), 2);
      }

      Value v;
      if (stored && !stored->content.is_empty()) {
        if (ctx.show_formulas && stored->content.is_formula()) {
          v = Value::text(tabrix_kern::SharedText(formula_display_text(*stored->content.formula())));
        } else {
          v = cells.value(cr, cc);
        }
      } else if (any_spill) {
        v = cells.value(cr, cc);  // a cell an array spills into: a value but no content of its own
      } else {
        continue;
      }
      if (v.is_empty()) continue;
      jobs.push_back({rect, std::move(v), cr, cc, band, merged, co, own_fill.has_value(), own_fill, table});
    }
  }

  // ---- second pass: texts
  auto links_has = [&](std::uint32_t r, std::uint32_t c) { return sheet.links.contains(tabrix_kern::Pos{r, c}); };
  for (const TextJob& job : jobs) {
    const CellStyle& style = sheet.style_at(job.row, job.col);
    const bool shows_formula = ctx.show_formulas && sheet.content_at(job.row, job.col).is_formula();
    float clip_right = job.rect.max.x;
    // Only unmerged, unwrapped text with left or automatic alignment may run to the right. It
    // stops before the first merged or filled cell: with B1 empty and C1 filled, the text of A1 is
    // clipped at the right edge of B1.
    if (job.value.is_text() && !job.merged && !style.wrap && (style.h_align == 0 || style.h_align == 1)) {
      for (std::uint32_t k = 1; k <= kMaxOverflowColumns && job.col + k <= tabrix_kern::kLastCol; ++k) {
        std::uint32_t nc = job.col + k;
        if (any_merge_at(job.row, nc) || !cells.value(job.row, nc).is_empty()) break;
        clip_right = rect_of(job.row, nc).max.x;
      }
    }
    float size = style.font_size.value_or(12.f) * z;
    bool header_or_footer = job.band == Band::Header || job.band == Band::Footer;
    bool bold = style.bold || (job.cond && job.cond->bold) || header_or_footer;
    Font font = cell_font(size, bold, style.italic);

    // A date function's result in a General cell shows as a date.
    const std::optional<std::string> shown_code =
        shows_formula ? std::nullopt
                      : tabrix_kern::shown_number_format(ctx.workbook, ctx.sheet, job.row, job.col, job.value);
    tabrix_kern::FormattedValue formatted;
    if (shows_formula)
      formatted.text = std::string(job.value.as_text());
    else
      formatted = tabrix_kern::format_value(
          job.value, shown_code ? std::optional<std::string_view>(*shown_code) : std::nullopt);
    std::string text = std::move(formatted.text);

    Color colour;
    bool has_link = links_has(job.row, job.col);
    const auto& header_text = job.band == Band::Header ? table_styles[job.table].header_text : std::nullopt;
    std::optional<Rgb> darkable;  // rules 3 and 4, which dark mode may lighten
    // The first match wins: conditional colour, number format, link, table header, the cell's own
    // colour, contrast with its fill, then the default. The conditional and link colours leave
    // darkable unset, so dark mode keeps them as they are.
    if (job.cond && job.cond->text) {
      colour = Color::rgb(*job.cond->text);
    } else if (formatted.colour) {
      // The number format's colour ([Red] for negatives) wins over the
      // cell's own, as in the PDF and in other spreadsheets.
      colour = Color::rgb(*formatted.colour);
      darkable = formatted.colour;
    } else if (has_link) {
      colour = pal(palette, kAccent);
    } else if (header_text) {
      colour = *header_text;
      darkable = Rgb{header_text->r, header_text->g, header_text->b};
    } else if (style.text_color) {
      colour = Color::rgb(*style.text_color);
      darkable = style.text_color;
    } else if (job.own_fill) {
      colour = Color::rgb(tabrix_app::contrast_text_color(*job.fill));
    } else {
      colour = pal(palette, kText);
    }
    // Near-black text would vanish on the dark grid. On a fill of the cell's own it stays, since
    // the colour may have been picked to suit that fill.
    if (dark && darkable && is_darkish(*darkable) && !job.own_fill) colour = pal(palette, kText);

    gui::Rect box{{job.rect.min.x + 5 * z, job.rect.min.y + 2 * z}, {job.rect.max.x - 5 * z, job.rect.max.y - 2 * z}};
    float box_w = box.width();
    int align = style.h_align;
    // Automatic alignment puts numbers right, text left and other values, such as booleans, in the
    // centre. A displayed formula falls through to the left.
    if (align == 0 && !shows_formula) align = job.value.is_number() ? 3 : job.value.is_text() ? 1 : 2;
    if (align == 0) align = 1;
    gui::Rect text_clip{{job.rect.min.x, job.rect.min.y}, {clip_right, job.rect.max.y}};
    text_clip = text_clip.intersect(clip);
    text_clip.min.x += 1;
    text_clip.max.x -= 1;
    // Drawing a cell costs what fits in it, however long its text.
    const std::string_view shown = visible_text(text, style.wrap ? 1 : align, text_clip.width(), text_clip.height(), font.size);
    // Wrapped rows keep the cell's alignment inside the box's width.
    const gui::Align rows = !style.wrap || align == 1 ? gui::Align::Left : align == 2 ? gui::Align::Center : gui::Align::Right;
    // The lower limit of 1 matters in a column narrower than the padding, where box_w can drop to
    // 0, the width passed for unwrapped text, or below.
    auto galley = layout_text(engine, shown, font, style.wrap ? std::max(box_w, 1.f) : 0, rows);
    if (job.value.is_number() && !style.wrap && galley->size.x > box_w + 1) {
      // A number in the General format gives up decimals before it gives
      // up its digits; a fixed format shows hashes at once.
      bool fitted = false;
      if (!shown_code && !shows_formula)
        for (const std::string& shorter : shorter_general_texts(job.value.as_number())) {
          auto candidate = layout_text(engine, shorter, font);
          if (candidate->size.x <= box_w + 1) {
            galley = std::move(candidate);
            fitted = true;
            break;
          }
        }
      if (!fitted) {
        // A hash is taken as 0.62 of the font size wide: a box of 40 at size 12 gets 5. At least
        // one is drawn, even when the box has no width left.
        int n = std::max(1, int(std::floor(box_w / (0.62f * font.size))));
        galley = layout_text(engine, std::string(std::size_t(n), '#'), font);
      }
    }
    float w = galley->size.x, h = galley->size.y;
    float x;
    if (style.wrap || align == 1) x = box.min.x;
    else if (align == 2) x = box.center().x - w / 2;
    else x = box.max.x - w;
    float y;
    // 2 is top, 1 is middle, anything else bottom. A bottom-aligned text taller than its box
    // starts at most 1 above the box, so its first row stays in view and the excess is cut off
    // below.
    if (style.v_align == 2) y = box.min.y;
    else if (style.v_align == 1) y = box.center().y - h / 2;
    else y = std::max(box.max.y - h, box.min.y - 1);
    gui::Vec2 pos{std::round(x), std::round(y)};
    out.text(galley, pos, colour, text_clip);
    if (style.underline || has_link) {
      float ly = pos.y + h - 0.18f * font.size + 1.5f;
      out.line({pos.x, ly}, {pos.x + w, ly}, colour, 0.8f * z);
    }
    if (style.strike) {
      float ly = pos.y + h / 2 + 0.05f * font.size;
      out.line({pos.x, ly}, {pos.x + w, ly}, colour, 0.8f * z);
    }
  }

  // ---- third pass: note markers
  const float s = 6 * std::max(z, 0.8f);
  // Notes are ordered by row first, so the walk can start at the first visible row and stop after
  // the last, but columns outside the area still have to be skipped.
  for (auto it = sheet.notes.lower_bound(tabrix_kern::Pos{area.r0, 0});
       it != sheet.notes.end() && it->first.row <= area.r1; ++it) {
    if (it->first.col < area.c0 || it->first.col > area.c1) continue;
    gui::Rect r = rect_of(it->first.row, it->first.col);
    out.fill_polygon({{r.max.x, r.min.y}, {r.max.x, r.min.y + s}, {r.max.x - s, r.min.y}}, kNoteMarker);
  }

  // ---- fourth pass: borders along each cell's own rectangle
  const float m = std::max(z, 0.75f);
  auto border = [&](const tabrix_kern::Border& b, gui::Vec2 a, gui::Vec2 e, bool horizontal) {
    if (b.style == tabrix_kern::kNoBorder) return;
    Color c = (dark && is_darkish(b.color)) ? pal(palette, kSecondaryText) : Color::rgb(b.color);
    switch (tabrix_kern::drawn_line_style(b.style)) {
      case 1: out.line(a, e, c, 1.6f * m); break;
      case 2: out.line(a, e, c, 2.4f * m); break;
      case 3: {
        // The two strokes of a double line are moved apart across its direction: up and down for a
        // horizontal edge, sideways for a vertical one.
        gui::Vec2 d = horizontal ? gui::Vec2{0, 1.2f} : gui::Vec2{1.2f, 0};
        out.line(a - d, e - d, c, 0.8f);
        out.line(a + d, e + d, c, 0.8f);
        break;
      }
      case 4: out.line(a, e, c, 0.9f * m, {4, 3}); break;
      case 5: out.line(a, e, c, 0.9f * m, {1, 2}); break;
      default: out.line(a, e, c, 0.9f * m); break;
    }
  };
  auto borders_of = [&](std::uint32_t r, std::uint32_t c, const CellStyle& st) {
    if (st.border_top.style == tabrix_kern::kNoBorder && st.border_bottom.style == tabrix_kern::kNoBorder &&
        st.border_left.style == tabrix_kern::kNoBorder && st.border_right.style == tabrix_kern::kNoBorder)
      return;
    gui::Rect rc = rect_of(r, c);
    border(st.border_top, rc.min, {rc.max.x, rc.min.y}, true);
    border(st.border_bottom, {rc.min.x, rc.max.y}, rc.max, true);
    border(st.border_left, rc.min, {rc.min.x, rc.max.y}, false);
    border(st.border_right, {rc.max.x, rc.min.y}, rc.max, false);
  };
  for (std::uint32_t r = area.r0; r <= area.r1; ++r) {
    // A row or column format can give borders to cells that are not stored, so every position has
    // to be asked. Otherwise walking the stored cells is enough, which is much cheaper on a sparse
    // sheet.
    if (sheet.has_line_styles()) {
      // Rows and columns with formats of their own: every visible position.
      for (std::uint32_t c = area.c0; c <= area.c1; ++c) borders_of(r, c, sheet.style_at(r, c));
      continue;
    }
    for (auto it = sheet.cells.lower_bound(tabrix_kern::Pos{r, area.c0});
         it != sheet.cells.end() && it->first.row == r && it->first.col <= area.c1; ++it)
      borders_of(r, it->first.col, it->second.style);
  }

  // ---- fifth pass: table rules
  for (std::size_t t = 0; t < sheet.tables.size(); ++t) {
    const auto& tb = sheet.tables[t];
    if (!intersects(tb.area, area)) continue;
    Color rule = table_styles[t].rule;
    Color strong = pal(palette, kSecondaryText).scaled(0.7f);
    // Rows are limited to the visible part, but the rules span the full width of the table, even
    // past the area.
    std::uint32_t from = std::max(tb.area.r0, area.r0), to = std::min(tb.area.r1, area.r1);
    for (std::uint32_t r = from; r <= to; ++r) {
      float left = rect_of(r, tb.area.c0).min.x, right = rect_of(r, tb.area.c1).max.x;
      float y = rect_of(r, tb.area.c0).max.y;
      // The strong rules lie under the last header row and under the row before the footer. With
      // rows 2 to 10 and one row of each, those are rows 2 and 9.
      bool below_header = tb.header_rows > 0 && r == tb.area.r0 + tb.header_rows - 1;
      bool above_footer = tb.footer_rows > 0 && r + tb.footer_rows == tb.area.r1;
      if (below_header || above_footer) out.line({left, y}, {right, y}, strong, 1.2f * z);
      else out.line({left, y}, {right, y}, rule, 0.5f);
    }
    // Each rule above lies at the bottom of its row, so the table's top edge needs one more,
    // unless its first row is above the area.
    if (tb.area.r0 >= area.r0) {
      gui::Rect top = rect_of(tb.area.r0, tb.area.c0);
      out.line({top.min.x, top.min.y}, {rect_of(tb.area.r0, tb.area.c1).max.x, top.min.y}, rule, 0.5f);
    }
  }
}

}  // namespace tabrix_grid
