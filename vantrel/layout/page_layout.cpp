#include "vantrel/layout/page_layout.hpp"

#include "vantrel/layout/table_layout.hpp"

#include <algorithm>
#include <map>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

namespace vantrel_layout {

using vantrel_doc::Document;
using vantrel_doc::ListKind;
using vantrel_doc::Paragraph;
using vantrel_doc::ParagraphList;
using vantrel_doc::ParagraphStyle;

namespace {

constexpr float kListStep = 36;
constexpr float kLabelOffset = 18;
// Word's default tab stops, pt, where a list label wider than its room ends.
constexpr float kDefaultTab = 36;
constexpr float kMaxIndent = 14400;
constexpr float kKeepWithNext = 1.4f;
constexpr float kBreakTolerance = 0.5f;
// Paragraphs that keep with the next one looked at after one that does.
constexpr std::size_t kMaxKeptChain = 8;

float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// A paragraph's right indent, pt; a negative one reaches into the margin.
float right_indent(const Paragraph& p) { return std::clamp(finite_or(p.indent_right, 0), -10000.f, 10000.f); }

// Where a paragraph's text starts from the column's left edge, pt: a list
// item of a Word file at its numbering's indent, one of the program's own a
// step per level.
float text_indent(const Paragraph& p) {
  if (!p.list) return std::max(finite_or(p.indent_left, 0), 0.f);
  if (p.list->indent_left && std::isfinite(*p.list->indent_left)) return std::max(*p.list->indent_left, 0.f);
  return float(std::min<int>(p.list->level, 8) + 1) * kListStep;
}

bool is_heading(const Paragraph& p) {
  return p.style == ParagraphStyle::Heading1 || p.style == ParagraphStyle::Heading2 ||
         p.style == ParagraphStyle::Heading3;
}

// From the paper's edge to the header or footer, pt.
float story_distance(const Document& doc, Story kind) {
  const float d = kind == Story::Header ? doc.header_distance : doc.footer_distance;
  return std::isfinite(d) ? std::clamp(d, 0.f, 10000.f) : 35.43307f;
}

// Page geometry in device units.
struct Geometry {
  float scale = 1;
  float paper_w = 0, paper_h = 0;
  float left = 0, top = 0, bottom = 0;  // margins
  float text_w = 0, text_h = 0;
};

Geometry geometry(const Document& doc, float scale) {
  Geometry g;
  g.scale = scale;
  float pw = finite_or(doc.page_width, 0), ph = finite_or(doc.page_height, 0);
  float ml = finite_or(doc.margin_left, 0), mr = finite_or(doc.margin_right, 0);
  float mt = finite_or(doc.margin_top, 0), mb = finite_or(doc.margin_bottom, 0);
  g.paper_w = pw * scale;
  g.paper_h = ph * scale;
  g.left = ml * scale;
  g.top = mt * scale;
  g.bottom = mb * scale;
  g.text_w = (pw - ml - mr) * scale;
  g.text_h = (ph - mt - mb) * scale;
  return g;
}

struct Counters {
  std::array<std::uint32_t, 9> normal{};
  std::array<std::uint32_t, 9> heading{};
  // Lists of a Word file count on by themselves.
  std::map<std::uint32_t, std::array<std::uint32_t, 9>> files;
  std::array<std::uint32_t, 9>& of(const vantrel_doc::ListInfo& l, bool in_heading) {
    if (l.instance != 0) return files[l.instance];
    return in_heading ? heading : normal;
  }
};

// A header's or footer's cell box on page `page`, `dy` lower.
CellBox moved(CellBox b, std::size_t page, float dy) {
  b.page = page;
  b.y0 += dy;
  b.y1 += dy;
  return b;
}

// What rows of a paragraph align against: the left edge, the middle or the right end.
float anchor_x(vantrel_doc::Alignment align, float left, float width) {
  return align == vantrel_doc::Alignment::Right    ? left + width
         : align == vantrel_doc::Alignment::Center ? left + width / 2
                                                   : left;
}

// The columns of a section in device units: x from the text area's left
// edge and width; none for a single column.
std::vector<std::pair<float, float>> column_boxes(const vantrel_doc::TextColumns& c, float text_w, float scale) {
  std::vector<std::pair<float, float>> out;
  if (!std::isfinite(text_w) || text_w <= 0) return out;
  if (!c.widths.empty()) {
    float x = 0;
    for (const auto& [w, space] : c.widths) {
      const float width = std::max(finite_or(w, 0), 0.f) * scale;
      out.push_back({x, width});
      x += width + std::max(finite_or(space, 0), 0.f) * scale;
    }
    // Columns wider than the text area together shrink to it.
    const float used = out.back().first + out.back().second;
    if (used > text_w && used > 0)
      for (auto& [x0, w] : out) x0 *= text_w / used, w *= text_w / used;
  } else if (c.count > 1) {
    const float n = float(c.count);
    const float space = std::clamp(finite_or(c.space, 0) * scale, 0.f, text_w / n);
    const float w = (text_w - space * (n - 1)) / n;
    for (std::uint8_t k = 0; k < c.count; ++k) out.push_back({float(k) * (w + space), w});
  }
  if (out.size() < 2) out.clear();
  return out;
}

// Lines between the columns of a section, on each page it reaches: from the
// top of its text there to the bottom of its longest column.
void add_column_lines(std::vector<ColumnLine>& lines, const std::vector<LaidParagraph>& laid, std::size_t first,
                      const std::vector<std::pair<float, float>>& columns, const Geometry& geo) {
  std::map<std::size_t, std::pair<float, float>> extent;
  for (std::size_t i = first; i < laid.size(); ++i) {
    const LaidParagraph& lp = laid[i];
    if (!lp.galley) continue;
    for (const PagePiece& piece : lp.pieces) {
      if (piece.end_row <= piece.first_row || piece.end_row > lp.galley->rows.size()) continue;
      const float y0 = piece.y + lp.galley->rows[piece.first_row].rect.min.y;
      const float y1 = piece.y + lp.galley->rows[piece.end_row - 1].rect.max.y;
      auto [it, fresh] = extent.try_emplace(piece.page, y0, y1);
      if (!fresh) it->second = {std::min(it->second.first, y0), std::max(it->second.second, y1)};
    }
  }
  for (const auto& [page, span] : extent)
    for (std::size_t k = 0; k + 1 < columns.size(); ++k) {
      const float x = geo.left + (columns[k].first + columns[k].second + columns[k + 1].first) / 2;
      lines.push_back({page, x, span.first, span.second});
    }
}

}  // namespace

ListLabel list_label(gui::FontSystem& fonts, const FontSet& set, const Document& doc, const Paragraph& p,
                     std::string text, float x, float scale) {
  RunLook look = run_font(fonts, set, doc, p, p.format_at(0), scale);
  return ListLabel{std::move(text), look.format.family, look.full_size, look.format.color, x};
}

float label_width(gui::FontSystem& fonts, const FontSet& set, const Document& doc, const Paragraph& p,
                  const std::string& text, float scale, LayoutCache* cache) {
  gui::LayoutJob job;
  job.append(text, run_font(fonts, set, doc, p, p.format_at(0), scale).format);
  const auto g = cache ? cache->get(fonts, job) : std::make_shared<const gui::Galley>(gui::layout(fonts, job));
  return g->rows.empty() || g->rows[0].carets.empty() ? 0.f : g->rows[0].carets.back();
}

std::vector<std::size_t> row_starts_in(const gui::Galley& g, const std::vector<FieldSpan>& fields,
                                       const std::vector<std::size_t>* before, std::size_t untouched_rows) {
  std::vector<std::size_t> out;
  out.reserve(g.rows.size());
  const std::size_t same = before ? std::min({untouched_rows, before->size(), g.rows.size()}) : 0;
  if (same > 0) out.assign(before->begin(), before->begin() + std::ptrdiff_t(same));
  for (std::size_t r = same; r < g.rows.size(); ++r) out.push_back(galley_to_para(fields, g.rows[r].char_start));
  return out;
}

std::vector<PlacedPicture> place_pictures(const Document& doc, const Paragraph& p, const LaidParagraph& lp, float x,
                                          float y, std::size_t first_row, std::size_t end_row, float scale) {
  std::vector<PlacedPicture> out;
  if (!lp.galley) return out;
  const gui::Galley& g = *lp.galley;
  std::size_t offset = 0;
  for (std::size_t r = 0, end = pictures_end(p); r < end; ++r) {
    const auto& run = p.runs[r];
    std::size_t here = offset;
    offset += run.char_len();
    if (!run.picture) continue;
    std::size_t go = para_to_galley(lp.fields, here);
    for (std::size_t r = first_row; r < end_row && r < g.rows.size(); ++r) {
      const gui::GalleyRow& row = g.rows[r];
      if (go < row.char_start || go >= row.char_end) continue;
      const float at = x + row.carets[go - row.char_start];
      float w = run.picture->width * scale, h = run.picture->height * scale;
      if (const auto& f = run.picture->floating) {
        // Beside the lines, at its offsets from the frames the file names.
        using vantrel_doc::FloatFrom;
        const float column = lp.left - text_indent(p) * scale;
        const float fx = f->from_x == FloatFrom::Page       ? 0.f
                         : f->from_x == FloatFrom::Margin    ? finite_or(doc.margin_left, 0) * scale
                         : f->from_x == FloatFrom::Character ? at
                                                             : column;
        const float fy = f->from_y == FloatFrom::Page     ? 0.f
                         : f->from_y == FloatFrom::Margin  ? finite_or(doc.margin_top, 0) * scale
                         : f->from_y == FloatFrom::Line    ? y + row.rect.min.y
                                                           : y + g.rows[first_row].rect.min.y;
        const float left = fx + finite_or(f->x, 0) * scale, top = fy + finite_or(f->y, 0) * scale;
        out.push_back({run.picture, gui::Rect{{left, top}, {left + w, top + h}}, here});
        continue;
      }
      float col = lp.right - lp.left;
      float fit = w > col && w > 0 ? col / w : 1;
      // Word files' pictures stand on the baseline (see layout_lines).
      float bottom = y + (doc.file_styles ? row.baseline : row.rect.max.y);
      out.push_back({run.picture, gui::Rect{{at, bottom - h * fit}, {at + w * fit, bottom}}, here});
    }
  }
  return out;
}

float FlowCursor::bottom() const {
  if (balance && balance->first == page) return std::min(balance->second, text_height);
  return text_height;
}

float FlowCursor::column_x() const { return column < columns.size() ? columns[column].first : 0.f; }

float FlowCursor::column_width(float text_width) const {
  return column < columns.size() ? columns[column].second : text_width;
}

void FlowCursor::next_column() {
  deepest = std::max(deepest, y);
  if (column + 1 < columns.size()) {
    ++column;
    y = top;
    return;
  }
  next_page();
}

void FlowCursor::next_page() {
  ++page;
  column = 0;
  y = top = deepest = 0;
}

PlacedFrom PlacedFrom::of(const FlowCursor& c, float start_y) {
  return {c.page, c.column, c.y, c.top, c.deepest, c.text_height, start_y};
}

PlacedRows place_rows_on_pages(const gui::Galley& galley, FlowCursor& cursor, float start_y, float top, float left,
                               float width, vantrel_doc::Alignment align, bool widow_control, float row_spacing,
                               PlacedBefore before) {
  PlacedRows out;
  const float anchor = anchor_x(align, left, width);
  // Rows that go on in another column move by its distance from this one.
  const float x0 = cursor.column_x();
  float offset = start_y;
  std::size_t first = 0, from = 0;
  const std::size_t n = galley.rows.size();
  if (before.pieces && cursor.columns.size() <= 1 && !cursor.balance) {
    // From the last page the rows before it left as they were start, with a
    // row to spare: a column's last row may take the one before it along.
    const std::vector<PagePiece>& was = *before.pieces;
    std::size_t k = was.size();
    while (k > 1 && was[k - 1].first_row + 2 >= before.untouched_rows) --k;
    if (k > 1) {
      const PagePiece& at = was[k - 1];
      // A page break leaves the cursor at the top of the next page.
      FlowCursor c = cursor;
      c.page = at.page;
      c.column = 0;
      c.y = c.top = c.deepest = 0;
      const float off = c.top - galley.rows[at.first_row].rect.min.y;
      if (was[k - 2].end_row == at.first_row && at.y == top + off && at.x == anchor + c.column_x() - x0) {
        out.pieces.assign(was.begin(), was.begin() + std::ptrdiff_t(k - 1));
        cursor = std::move(c);
        offset = off;
        first = at.first_row;
        from = first + 1;
      }
    }
  }
  for (std::size_t r = from; r < n; ++r) {
    float yr = galley.rows[r].rect.min.y, hr = std::max(galley.rows[r].rect.height() - row_spacing, 0.f);
    if (offset + yr > cursor.top + kBreakTolerance && offset + yr + hr > cursor.bottom() + kBreakTolerance) {
      // The last row alone takes one more with it; the first row alone goes along.
      std::size_t at = r;
      if (widow_control && n - at == 1 && at - first >= 2) --at;
      if (widow_control && first == 0 && at == 1 && n >= 2 && offset + galley.rows[0].rect.min.y > cursor.top + kBreakTolerance)
        at = 0;
      if (at > first) out.pieces.push_back({first, at, cursor.page, anchor + cursor.column_x() - x0, top + offset});
      yr = galley.rows[at].rect.min.y;
      cursor.y = offset + yr;
      cursor.next_column();
      offset = cursor.top - yr;
      first = at;
      r = at;  // the rows from `at` on are checked again in the new column
    }
  }
  out.pieces.push_back({first, galley.rows.size(), cursor.page, anchor + cursor.column_x() - x0, top + offset});
  cursor.y = offset + galley.size.y;
  return out;
}

namespace {

std::string roman(std::uint32_t n, bool upper) {
  static constexpr std::pair<std::uint32_t, const char*> table[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  for (const auto& [value, letters] : table)
    while (n >= value && out.size() < 64) {
      out += letters;
      n -= value;
    }
  if (upper)
    for (char& c : out) c = char(c - 'a' + 'A');
  return out;
}

std::string number_in(std::uint32_t n, vantrel_doc::NumberFormat f) {
  using vantrel_doc::NumberFormat;
  switch (f) {
    case NumberFormat::LowerLetter:
    case NumberFormat::UpperLetter: {
      // a..z, then aa..zz, as Word counts on.
      const char base = f == NumberFormat::LowerLetter ? 'a' : 'A';
      const std::uint32_t k = n == 0 ? 0 : (n - 1) % 26, times = n == 0 ? 1 : std::min<std::uint32_t>((n - 1) / 26 + 1, 8);
      return std::string(times, char(base + k));
    }
    case NumberFormat::LowerRoman: return roman(n, false);
    case NumberFormat::UpperRoman: return roman(n, true);
    case NumberFormat::None: return {};
    default: return std::to_string(n);
  }
}

}  // namespace

std::string list_label_text(const vantrel_doc::ListInfo& list, std::array<std::uint32_t, 9>& counters) {
  using vantrel_doc::NumberFormat;
  if (list.kind == ListKind::Bullet) return vantrel_doc::bullet_label(list);
  if (list.format == NumberFormat::ByLevel) return list_label_text(list.kind, list.level, counters);
  const std::size_t lv = std::min<std::size_t>(list.level, 8);
  counters[lv] += 1;
  for (std::size_t d = lv + 1; d < counters.size(); ++d) counters[d] = 0;
  // The n-th item of a level shows its start value plus n - 1; a level not
  // counted yet shows its start.
  auto shown = [&](std::size_t k) { return std::max<std::uint32_t>(counters[k], 1) - 1 + list.starts[k]; };
  const std::string& pattern = list.pattern.str();
  if (pattern.empty()) return list.format == NumberFormat::None ? std::string() : number_in(shown(lv), list.format) + ".";
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const std::size_t k = std::size_t(pattern[i + 1] - '1');
      // Other levels' numbers show in decimal, as Word shows them in legal lists.
      out += number_in(shown(k), k == lv ? list.format : NumberFormat::Decimal);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string list_label_text(ListKind kind, std::uint8_t level, std::array<std::uint32_t, 9>& counters) {
  std::size_t lv = std::min<std::size_t>(level, 8);
  if (kind == ListKind::Bullet) return std::string(vantrel_doc::program_bullet(level));
  counters[lv] += 1;
  for (std::size_t d = lv + 1; d < counters.size(); ++d) counters[d] = 0;
  std::uint32_t n = counters[lv];
  if (lv % 3 == 0) return std::to_string(n) + ".";
  if (lv % 3 == 1) return std::string(1, char('a' + (n - 1) % 26)) + ".";
  static constexpr std::pair<std::uint32_t, const char*> roman[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  for (const auto& [value, letters] : roman)
    while (n >= value) {
      out += letters;
      n -= value;
    }
  return out + ".";
}

StoryFlow layout_story_flow(gui::FontSystem& fonts, const FontSet& set, const Document& doc, const ParagraphList& story,
                            float scale, PageNumbers numbers, LayoutCache* cache) {
  Geometry geo = geometry(doc, scale);
  StoryFlow out;
  FlowCursor cursor{0, 0, std::numeric_limits<float>::infinity()};
  Counters counters;
  const TableFrame frame{geo.left, 0, geo.text_w, scale};
  float y = 0;
  for (std::size_t i = 0; i < story.size();) {
    const Paragraph& p = story[i];
    if (p.cell) {
      // Tables stand in headers and footers as they do in the body.
      cursor.y = y;
      i = layout_table(fonts, set, doc, story, i, frame, cursor,
                       [&](const vantrel_doc::ListInfo& l) { return list_label_text(l, counters.of(l, false)); },
                       numbers, out.paragraphs, out.boxes, cache);
      y = cursor.y;
      continue;
    }
    float indent = std::max(finite_or(p.indent_left, 0), 0.f) * scale;
    float width = geo.text_w - indent - right_indent(p) * scale;
    LaidLines lines = layout_lines(fonts, set, doc, p, width, indent, scale, numbers, cache);
    LaidParagraph lp;
    lp.galley = lines.galley;
    lp.job = lines.job;
    lp.leaders = std::move(lines.leaders);
    lp.fields = std::move(lines.fields);
    PlacedRows placed = place_rows_on_pages(*lp.galley, cursor, y, 0, geo.left + indent, width, p.align);
    lp.pieces = std::move(placed.pieces);
    lp.row_starts = row_starts_in(*lp.galley, lp.fields);
    y = cursor.y + (p.space_after && std::isfinite(*p.space_after) ? *p.space_after : 0.f) * scale;
    lp.left = geo.left + indent;
    lp.right = lp.left + width;
    lp.pictures = picture_slots(p, width, scale);
    out.paragraphs.push_back(std::move(lp));
    ++i;
  }
  out.height = y;
  return out;
}

namespace {

// Where the body flow stands before a paragraph.
struct FlowState {
  FlowCursor cursor;
  Counters counters;
  float pending_after = 0;  // the space after the paragraph above, already in the cursor
  std::size_t boxes = 0;    // body cell boxes laid out before
};

bool same_flow(const FlowState& a, const FlowState& b) {
  const FlowCursor &x = a.cursor, &y = b.cursor;
  return x.page == y.page && x.y == y.y && x.text_height == y.text_height && x.columns == y.columns &&
         x.column == y.column && x.top == y.top && x.deepest == y.deepest && x.balance == y.balance &&
         a.counters.normal == b.counters.normal && a.counters.heading == b.counters.heading &&
         a.counters.files == b.counters.files && a.pending_after == b.pending_after;
}

// The flow before the first paragraph laid out on a page.
struct PageStart {
  std::size_t para = 0;
  FlowState state;
};

// A long paragraph whose rows are laid out over several calls.
struct GrowingRows {
  std::size_t para = 0;
  float width = 0, indent = 0, lead = 0;  // what the rows are laid out for
  std::shared_ptr<LineJob> job;           // changed in place where the stop alone holds it
  std::shared_ptr<gui::Galley> galley;    // the rows so far
};

// Where row `row` of a paragraph's rows `g` placed as `pieces` starts: its
// page and the part of the page's text height above it.
double row_position(const std::vector<PagePiece>& pieces, const gui::Galley& g, std::size_t row, float top,
                    float text_h) {
  if (pieces.empty()) return 0;
  const PagePiece* in = &pieces.back();
  for (const PagePiece& piece : pieces)
    if (row < piece.end_row) {
      in = &piece;
      break;
    }
  const float y = row < g.rows.size() ? in->y - top + g.rows[row].rect.min.y : 0.f;
  return double(in->page) + (text_h > 0 ? std::clamp(double(y / text_h), 0.0, 1.0) : 0.0);
}

// Where a layout's budget ended: the paragraph to lay out next, or the one
// whose rows are still growing, and the flow before it.
struct Stop {
  std::size_t para = 0;
  FlowState state;
  std::optional<GrowingRows> growing;
};

// Characters past an edit whose rows are laid out at once; rows further on
// come in the following frames.
constexpr std::size_t kEditReach = 4u << 10;

// Where a paragraph's splice wrote, in its job's text: a job spliced from
// the one before holds the paragraph's one run as it stands.
gui::TextEdit text_edit(const vantrel_doc::TextSplice& s) {
  return {s.byte, s.removed, s.added, s.chars_before, s.removed_chars};
}

// The job of `p` after its edit from the record stamped `was_stamp`, and the rows `g`, laid out
// from the job `was`, brought up to it. The edit's note (TextSplice) makes
// the new job from `was` (in place where `alone`: one layout holds it by
// itself; long jobs are made as changeable objects) and tells the rows
// where it wrote; otherwise `build` makes the job anew and the texts are
// compared. None where the paragraph is not long or the rows cannot follow.
struct Followed {
  std::shared_ptr<LineJob> job;
  gui::PartLayout r;
  std::size_t untouched_rows = 0;  // see gui::relayout_edit
};
std::optional<Followed> follow_edit(gui::FontSystem& fonts, const std::shared_ptr<const LineJob>& was, bool alone,
                                    std::uint64_t was_stamp, const Paragraph& p,
                                    const std::function<LineJob()>& build, gui::Galley& g, std::size_t reach) {
  const vantrel_doc::TextSplice* edit = was ? p.splice.from(was_stamp) : nullptr;
  std::shared_ptr<LineJob> now;
  if (edit && alone) {
    auto own = std::const_pointer_cast<LineJob>(was);
    if (splice_line_job(*own, p, *edit)) now = std::move(own);
  }
  if (!now && edit)
    if (auto made = spliced_line_job(*was, p, *edit)) now = std::make_shared<LineJob>(std::move(*made));
  const bool spliced = now != nullptr;
  if (!now) now = std::make_shared<LineJob>(build());
  if (!long_lines(*now) || (!spliced && !was)) return std::nullopt;
  std::size_t untouched = 0;
  const gui::PartLayout r = spliced ? gui::relayout_edit(fonts, now->job, text_edit(*edit), g, reach, &untouched)
                                    : gui::relayout_edit(fonts, was->job, now->job, g, reach, &untouched);
  if (r == gui::PartLayout::Unsupported) return std::nullopt;
  return Followed{std::move(now), r, untouched};
}

// A paragraph with more text than gui's parts take at once.
bool long_paragraph(const Paragraph& p) {
  std::size_t bytes = 0;
  for (const auto& run : p.runs) bytes += run.text.size();
  return bytes > kLongParagraphBytes;
}

}  // namespace

struct LayoutMemo {
  // As laid out, but for the body: its paragraphs are known by their
  // stamps, so that a key may change its paragraph in place.
  Document doc;
  vantrel_doc::ParagraphStamps body;
  float scale = 0;
  Story story = Story::Body;
  std::uint64_t generation = 0;
  Geometry geo;
  // One section of one column, the body edited: a relayout can start at a page.
  bool flowing = false;
  std::vector<PageStart> starts;  // by paragraph
  std::size_t body_boxes = 0;     // the body's cell boxes come first
  std::optional<Stop> stop;       // set while the layout is incomplete
};

namespace {

// Everything of two documents but their bodies is the same: the layout of
// one body in the other's pages would not change.
bool same_but_body(const Document& a, const Document& b) {
  return a.tables == b.tables && a.title == b.title && a.author == b.author && a.header == b.header &&
         a.footer == b.footer && a.import_notes == b.import_notes && a.watermark_text == b.watermark_text &&
         a.watermark_picture == b.watermark_picture && a.font == b.font && a.margin_top == b.margin_top &&
         a.margin_right == b.margin_right && a.margin_bottom == b.margin_bottom && a.margin_left == b.margin_left &&
         a.page_width == b.page_width && a.page_height == b.page_height && a.page_color == b.page_color &&
         a.font_size == b.font_size && a.page_border == b.page_border && a.columns == b.columns &&
         a.header_distance == b.header_distance && a.footer_distance == b.footer_distance &&
         a.file_styles == b.file_styles && a.language == b.language;
}

// Replaces [first, last) of `v` with `with`.
template <typename T>
void splice(std::vector<T>& v, std::size_t first, std::size_t last, std::vector<T>&& with) {
  const std::size_t common = std::min(last - first, with.size());
  std::move(with.begin(), with.begin() + std::ptrdiff_t(common), v.begin() + std::ptrdiff_t(first));
  const auto at = v.begin() + std::ptrdiff_t(first + common);
  if (last - first > common)
    v.erase(at, v.begin() + std::ptrdiff_t(last));
  else
    v.insert(at, std::make_move_iterator(with.begin() + std::ptrdiff_t(common)), std::make_move_iterator(with.end()));
}

// The body's paragraphs flowing over the pages, from a paragraph on.
class BodyFlow {
 public:
  BodyFlow(gui::FontSystem& fonts, const FontSet& set, const Document& doc, const ParagraphList& body,
           const Geometry& geo, float scale, LayoutCache* galleys)
      : fonts_(fonts), set_(set), doc_(doc), body_(body), geo_(geo), scale_(scale), galleys_(galleys),
        base_(std::isfinite(doc.font_size) && doc.font_size > 0 ? doc.font_size : 11.f),
        word_file_(doc.file_styles.has_value()) {}

  FlowState st;
  std::size_t first = 0;  // laid[k] is paragraph first + k
  std::vector<LaidParagraph> laid;
  std::vector<CellBox> boxes;  // the body's cell boxes from st.boxes at `first` on
  std::size_t boxes_before = 0;
  std::vector<PageStart>* starts = nullptr;  // recorded when set
  std::optional<std::size_t> started_page;   // the page of the start before the first recorded
  // A relayout: paragraphs [0, same_front) and [changed_end, n) are those
  // of `before` at their index, respectively at their index - shift.
  const std::vector<LaidParagraph>* before = nullptr;
  const vantrel_doc::ParagraphStamps* before_body = nullptr;  // of the paragraphs `before` was laid out from
  const std::vector<PageStart>* before_starts = nullptr;
  std::size_t same_front = 0, changed_end = 0;
  std::ptrdiff_t shift = 0;
  // Where the flow met the layout before: from that paragraph on (the page
  // start `met_start` of `before_starts`) nothing changes.
  std::optional<std::size_t> met;
  std::size_t met_start = 0;
  // A layout within a budget: where it stopped, and the rows of a long
  // paragraph to grow on from an earlier stop. The budget stops it only
  // before paragraphs ahead of `budget_end`.
  const LayoutBudget* budget = nullptr;
  std::size_t budget_end = std::numeric_limits<std::size_t>::max();
  std::optional<Stop> stopped;
  std::optional<GrowingRows> growing;
  // False: rows grown before that reach past the budget are not grown on.
  bool grow_at_least_a_part = true;
  // An edit's rows that stopped short of the paragraph's end (edited_lines),
  // `edit_reach` characters past the edit.
  std::optional<GrowingRows> edit_unfinished;
  std::size_t edit_reach = std::numeric_limits<std::size_t>::max();
  // Where the edit's rows start (row_position), once its paragraph stopped short.
  std::optional<double> edit_at;
  // The edited long paragraph's lines once made (edited_lines).
  std::optional<std::pair<std::size_t, LaidLines>> edited;

  void lay_range(std::size_t from, std::size_t to);

 private:
  const LaidParagraph* kept(std::size_t i) const {
    if (!before) return nullptr;
    std::size_t j = 0;
    if (i < same_front) j = i;
    else if (i >= changed_end) j = std::size_t(std::ptrdiff_t(i) - shift);
    else return nullptr;
    return j < before->size() ? &(*before)[j] : nullptr;
  }
  bool meets(std::size_t i, const FlowState& now) {
    if (!before_starts || i < changed_end || i == 0) return false;
    const std::ptrdiff_t j = std::ptrdiff_t(i) - shift;
    if (j <= 0) return false;
    auto it = std::lower_bound(before_starts->begin(), before_starts->end(), std::size_t(j),
                               [](const PageStart& s, std::size_t para) { return s.para < para; });
    if (it == before_starts->end() || it->para != std::size_t(j) || !same_flow(it->state, now)) return false;
    met = i;
    met_start = std::size_t(it - before_starts->begin());
    return true;
  }
  LaidLines lines_of(std::size_t i, const Paragraph& p, float width, float indent, float lead) {
    if (const LaidParagraph* k = kept(i); k && k->galley && k->wrap == width && k->tab_indent == indent && k->lead == lead)
      return {k->galley, k->job, k->leaders, k->fields, k->row_spacing};
    if (auto edited = edited_lines(i, p, width, indent, lead)) return std::move(*edited);
    return layout_lines(fonts_, set_, doc_, p, width, indent, scale_, std::nullopt, galleys_, lead);
  }
  std::optional<LaidLines> edited_lines(std::size_t i, const Paragraph& p, float width, float indent, float lead);
  float kept_chain_height(std::size_t at, float column_w);
  LaidLines grown_lines(std::size_t i, const Paragraph& p, float width, float indent, float lead,
                        std::optional<GrowingRows>& unfinished);

  gui::FontSystem& fonts_;
  const FontSet& set_;
  const Document& doc_;
  const ParagraphList& body_;
  const Geometry& geo_;
  float scale_;
  LayoutCache* galleys_;
  float base_;
  bool word_file_;
};

// The height of the paragraphs after `at` that keep with their next one,
// with their spacing; 0 when they fill half a page or more.
float BodyFlow::kept_chain_height(std::size_t at, float column_w) {
  const float scale = scale_;
  float h = 0;
  for (std::size_t j = at + 1; j < body_.size() && j <= at + kMaxKeptChain; ++j) {
    const Paragraph& q = body_[j];
    if (q.cell || q.page_break_before || !q.keep_with_next) break;
    auto [q_before, q_after] = style_spacing(doc_, q.style);
    const float indent = text_indent(q);
    const float w = column_w - indent * scale - right_indent(q) * scale;
    const LaidLines ql = layout_lines(fonts_, set_, doc_, q, w, indent * scale, scale, std::nullopt, galleys_);
    h += ql.galley->size.y + std::max(finite_or(q.space_before.value_or(q_before), 0), 0.f) * scale +
         std::max(finite_or(q.space_after.value_or(q_after), 0), 0.f) * scale;
  }
  return h < geo_.text_h / 2 ? h : 0.f;
}

// The one paragraph an edit changed, when it is long: its galley from before,
// laid out again only where the edit reaches (gui::relayout_edit).
std::optional<LaidLines> BodyFlow::edited_lines(std::size_t i, const Paragraph& p, float width, float indent,
                                                float lead) {
  if (!before || !before_body || shift != 0 || i != same_front || changed_end != same_front + 1 ||
      i >= before->size() || i >= before_body->size())
    return std::nullopt;
  const LaidParagraph& old = (*before)[i];
  const std::uint64_t was_stamp = (*before_body)[i];
  // A long paragraph's rows keep the job they were laid out from.
  if (!old.galley || !old.job || old.wrap != width || old.tab_indent != indent || old.lead != lead ||
      !long_paragraph(p) || !long_lines(*old.job))
    return std::nullopt;
  // Asked again for the same paragraph in this relayout: already done.
  if (edited && edited->first == i) return edited->second;
  const bool job_alone = old.job.use_count() == 1;
  // Long galleys are made as changeable objects (layout_lines, grown_lines)
  // and kept by their layout alone; a copy where another holds it too.
  std::shared_ptr<gui::Galley> g = old.galley.use_count() == 1 ? std::const_pointer_cast<gui::Galley>(old.galley)
                                                               : std::make_shared<gui::Galley>(*old.galley);
  auto followed = follow_edit(
      fonts_, old.job, job_alone, was_stamp, p,
      [&] { return line_job(fonts_, set_, doc_, p, width, scale_, std::nullopt, lead); }, *g, edit_reach);
  if (!followed) return std::nullopt;
  auto [now, r, untouched] = std::move(*followed);
  LaidLines out{g, now, {}, now->fields, now->row_spacing, untouched};
  // Its rows further on come later, as those of a paragraph laid out anew.
  if (r == gui::PartLayout::More) edit_unfinished = GrowingRows{i, width, indent, lead, now, std::move(g)};
  edited.emplace(i, out);
  return out;
}

// A long paragraph's rows, grown from where an earlier stop left them as far
// as the budget reaches; `unfinished` holds them when the paragraph goes on.
LaidLines BodyFlow::grown_lines(std::size_t i, const Paragraph& p, float width, float indent, float lead,
                                std::optional<GrowingRows>& unfinished) {
  std::shared_ptr<LineJob> built;
  std::shared_ptr<gui::Galley> g;
  if (growing && growing->para == i && growing->width == width && growing->indent == indent && growing->lead == lead) {
    built = std::move(growing->job);
    g = std::move(growing->galley);
  } else {
    built = std::make_shared<LineJob>(line_job(fonts_, set_, doc_, p, width, scale_, std::nullopt, lead));
    if (!long_lines(*built)) return lines_of(i, p, width, indent, lead);
    g = std::make_shared<gui::Galley>();
  }
  growing.reset();
  const FlowCursor& cursor = st.cursor;
  const float page_h = std::max(cursor.text_height, 1.f);
  // The rows a relayout kept may reach far enough already.
  if (!grow_at_least_a_part && !g->rows.empty() &&
      budget->spent(double(cursor.page) + std::max(cursor.y + g->size.y, 0.f) / page_h)) {
    unfinished = GrowingRows{i, width, indent, lead, built, g};
    return LaidLines{std::move(g), built, {}, built->fields, built->row_spacing};
  }
  for (;;) {
    // One part at a time (at least one character more).
    const gui::PartLayout r = gui::extend_layout(fonts_, built->job, *g, 1);
    if (r == gui::PartLayout::Unsupported) return lines_of(i, p, width, indent, lead);
    if (r == gui::PartLayout::Done) break;
    // The pages its rows so far reach.
    if (budget->spent(double(cursor.page) + std::max(cursor.y + g->size.y, 0.f) / page_h)) {
      unfinished = GrowingRows{i, width, indent, lead, built, g};
      break;
    }
  }
  return LaidLines{std::move(g), built, {}, built->fields, built->row_spacing};
}

void BodyFlow::lay_range(std::size_t from, std::size_t to) {
  const float scale = scale_;
  const Geometry& geo = geo_;
  FlowCursor& cursor = st.cursor;
  Counters& counters = st.counters;
  float& pending_after = st.pending_after;
  for (std::size_t i = from; i < to;) {
    // Each call lays out one paragraph at least, so that layouts move on.
    if (budget && i > from && i < budget_end && budget->spent(cursor.page)) {
      stopped = Stop{i, st, std::nullopt};
      return;
    }
    const std::optional<std::size_t> last_start = !starts || starts->empty() ? started_page
                                                                              : starts->back().state.cursor.page;
    if (starts && last_start != cursor.page) {
      FlowState now = st;
      now.boxes = boxes_before + boxes.size();
      if (meets(i, now)) return;
      starts->push_back({i, std::move(now)});
    }
    const Paragraph& p = body_[i];
    const float column_w = cursor.column_width(geo.text_w);
    if (p.cell) {
      i = layout_table(fonts_, set_, doc_, body_, i, TableFrame{geo.left + cursor.column_x(), geo.top, column_w, scale},
                       cursor, [&](const vantrel_doc::ListInfo& l) { return list_label_text(l, counters.of(l, false)); },
                       std::nullopt, laid, boxes, galleys_);
      pending_after = 0;
      continue;
    }
    // The flow before a long paragraph: its rows may grow over several calls.
    std::optional<FlowState> before_this;
    if ((budget || before) && long_paragraph(p)) before_this = st;
    bool heading = is_heading(p);
    if (!p.list || heading) counters.normal.fill(0);
    auto [style_before, style_after] = style_spacing(doc_, p.style);
    float after = finite_or(p.space_after.value_or(style_after), 0);
    if (p.page_break_before && (cursor.y > 0 || cursor.column > 0)) cursor.next_page();
    float before = std::max(finite_or(p.space_before.value_or(style_before), 0), 0.f) * scale;
    if (!word_file_) {
      if (cursor.at_top()) before = 0;
    } else if (!cursor.at_top()) {
      // Word files keep the larger of the space after the paragraph above and
      // the space before this one, not both.
      before = std::max(before - pending_after, 0.f);
    } else if (!(p.page_break_before || i == 0)) {
      // Only a page the text flowed onto drops the space before; the
      // document's start and a page break keep it.
      before = 0;
    }
    const float indent = text_indent(p);
    std::optional<std::string> label;
    float label_at = -kLabelOffset, lead = 0;  // the label from the text's left edge; the first row's start after it, pt
    if (p.list) {
      label = list_label_text(*p.list, counters.of(*p.list, heading));
      if (p.list->indent_left && std::isfinite(*p.list->indent_left)) {
        // A Word file's item: its text at the numbering's indent and the
        // label where the first line starts; the first row's text follows
        // at the indent when the label fits before it, else at the next
        // default tab stop.
        label_at = std::clamp(finite_or(p.list->indent_first, 0), -indent, kMaxIndent);
        if (scale > 0) {
          const float label_end = indent + label_at + label_width(fonts_, set_, doc_, p, *label, scale, galleys_) / scale;
          if (label_at >= 0 || label_end > indent + 0.01f)
            lead = std::floor(label_end / kDefaultTab + 1) * kDefaultTab - indent;
        }
      }
    }
    const float right = right_indent(p) * scale;
    float width = column_w - indent * scale - right;
    std::optional<GrowingRows> unfinished;
    // A relayout takes a long paragraph's rows from before where it can.
    LaidLines lines = before_this && budget && !this->before
                          ? grown_lines(i, p, width, indent * scale, lead * scale, unfinished)
                          : lines_of(i, p, width, indent * scale, lead * scale);
    const bool edit_stopped = !unfinished && edit_unfinished && before_this;
    if (edit_stopped) unfinished = std::exchange(edit_unfinished, std::nullopt);
    const bool first_row_fits =
        lines.galley->rows.empty() ||
        cursor.y + before + lines.galley->rows[0].rect.max.y - lines.row_spacing <= cursor.bottom() + kBreakTolerance;
    // Word files keep the paragraphs they mark with the next one, the
    // program's own documents their headings.
    const bool keep = word_file_ ? p.keep_with_next : heading;
    // A Word file's paragraphs that each keep with the next go on to the
    // next page together while they take less than half a page.
    float chain = 0;
    if (keep && word_file_ && !cursor.at_top()) chain = kept_chain_height(i, column_w);
    if (!cursor.at_top() &&
        (!first_row_fits ||
         (keep && lines.galley->size.y + before + cursor.y + after * scale + chain + kKeepWithNext * base_ * scale >
                      cursor.bottom()))) {
      cursor.next_column();
      before = 0;
      // Columns of their own widths lay the paragraph out again.
      if (const float w = cursor.column_width(geo.text_w) - indent * scale - right; w != width) {
        width = w;
        lines = lines_of(i, p, width, indent * scale, lead * scale);
      }
    }
    LaidParagraph lp;
    lp.galley = lines.galley;
    lp.job = lines.job;
    lp.leaders = std::move(lines.leaders);
    lp.fields = std::move(lines.fields);
    lp.row_spacing = lines.row_spacing;
    float left = geo.left + cursor.column_x() + indent * scale;
    const FlowCursor unplaced = cursor;
    // An edit's paragraph placed from where it was before: the pages its
    // rows before the edit fill stay.
    const PlacedFrom from = PlacedFrom::of(cursor, cursor.y + before);
    const LaidParagraph* was = lines.untouched_rows > 0 && this->before && i < this->before->size() &&
                                       (*this->before)[i].galley == lp.galley && (*this->before)[i].placed_from == from
                                   ? &(*this->before)[i]
                                   : nullptr;
    PlacedRows placed = place_rows_on_pages(*lp.galley, cursor, cursor.y + before, geo.top, left, width, p.align,
                                            p.widow_control, lines.row_spacing,
                                            was ? PlacedBefore{&was->pieces, lines.untouched_rows} : PlacedBefore{});
    lp.placed_from = from;
    if (!placed.pieces.empty() && placed.pieces.front().first_row == 0 &&
        (placed.pieces.front().page != unplaced.page || placed.pieces.front().x != anchor_x(p.align, left, width))) {
      // Moved whole to a column of another width: laid out again at that width.
      FlowCursor moved = unplaced;
      moved.next_column();
      if (const float w = moved.column_width(geo.text_w) - indent * scale - right; w != width) {
        cursor = moved;
        width = w;
        left = geo.left + cursor.column_x() + indent * scale;
        lines = lines_of(i, p, width, indent * scale, lead * scale);
        lp.galley = lines.galley;
        lp.job = lines.job;
        lp.leaders = std::move(lines.leaders);
        lp.fields = std::move(lines.fields);
        lp.row_spacing = lines.row_spacing;
        lp.placed_from = PlacedFrom::of(cursor, cursor.y);
        placed = place_rows_on_pages(*lp.galley, cursor, cursor.y, geo.top, left, width, p.align, p.widow_control,
                                     lines.row_spacing);
        was = nullptr;
      }
    }
    lp.wrap = width;
    lp.tab_indent = indent * scale;
    lp.lead = lead * scale;
    lp.pieces = std::move(placed.pieces);
    lp.row_starts = was ? row_starts_in(*lp.galley, lp.fields, &was->row_starts, lines.untouched_rows)
                        : row_starts_in(*lp.galley, lp.fields);
    cursor.y += after * scale;
    pending_after = after * scale;
    // A paragraph whose first row went on in another column takes its edges there.
    const float moved = lp.pieces.empty() ? 0.f : lp.pieces.front().x - anchor_x(p.align, left, width);
    if (label) lp.label = list_label(fonts_, set_, doc_, p, *label, left + moved + label_at * scale, scale);
    lp.left = left + moved;
    lp.right = lp.left + width;
    lp.pictures = picture_slots(p, width, scale);
    if (edit_stopped) edit_at = row_position(lp.pieces, *lp.galley, lines.untouched_rows, geo.top, cursor.text_height);
    laid.push_back(std::move(lp));
    if (unfinished) {
      stopped = Stop{i, std::move(*before_this), std::move(unfinished)};
      return;
    }
    ++i;
  }
}

// The header and footer placed on every page (or, the one being edited, as
// the layout's paragraphs), with their cell boxes.
void place_stories(gui::FontSystem& fonts, const FontSet& set, const Document& doc, const ParagraphList& header,
                   const ParagraphList& footer, Story story, const Geometry& geo, float scale, LayoutCache* cache,
                   PageLayout& out) {
  for (Story kind : {Story::Header, Story::Footer}) {
    const ParagraphList& s = kind == Story::Header ? header : footer;
    if (s.empty()) continue;
    auto offset_for = [&](float total) {
      return kind == Story::Header ? story_distance(doc, kind) * scale
                                   : geo.paper_h - story_distance(doc, kind) * scale - total;
    };
    if (kind == story) {
      StoryFlow edited = layout_story_flow(fonts, set, doc, s, scale, {1, out.page_count}, cache);
      float dy = offset_for(edited.height);
      for (std::size_t pg = 0; pg < out.page_count; ++pg)
        for (const CellBox& b : edited.boxes) out.cell_boxes.push_back(moved(b, pg, dy));
      for (auto& lp : edited.paragraphs) {
        PagePiece piece = lp.pieces.front();
        piece.end_row = lp.pieces.back().end_row;
        piece.y += dy;
        lp.pieces.clear();
        for (std::size_t pg = 0; pg < out.page_count; ++pg) {
          piece.page = pg;
          lp.pieces.push_back(piece);
        }
      }
      out.paragraphs = std::move(edited.paragraphs);
      continue;
    }
    for (std::size_t pg = 0; pg < out.page_count; ++pg) {
      StoryFlow page = layout_story_flow(fonts, set, doc, s, scale, {pg + 1, out.page_count}, cache);
      float dy = offset_for(page.height);
      for (const CellBox& b : page.boxes) out.cell_boxes.push_back(moved(b, pg, dy));
      for (std::size_t k = 0; k < page.paragraphs.size(); ++k) {
        const LaidParagraph& lp = page.paragraphs[k];
        for (const auto& piece : lp.pieces) {
          out.placements.push_back({std::nullopt, lp.leaders, lp.galley, pg, piece.x, piece.y + dy, piece.first_row,
                                    piece.end_row});
          if (k < s.size())
            out.placements.back().pictures =
                place_pictures(doc, s[k], lp, piece.x, piece.y + dy, piece.first_row, piece.end_row, scale);
        }
      }
    }
  }
}

// The stories of a layout: the flowing one, and those at the header's and
// the footer's place (the body while a header or footer is edited).
struct Stories {
  const ParagraphList& body;
  const ParagraphList& header;
  const ParagraphList& footer;
};
Stories stories_of(const Document& doc, Story story) {
  return {story == Story::Header ? doc.header : story == Story::Footer ? doc.footer : doc.body,
          story == Story::Header ? doc.body : doc.header, story == Story::Footer ? doc.body : doc.footer};
}

// The pages of a laid body flow, with the header and footer on them.
void finish_layout(gui::FontSystem& fonts, const FontSet& set, const Document& doc, float scale, Story story,
                   std::size_t requested_page, LayoutCache* cache, const Geometry& geo, BodyFlow& flow,
                   std::shared_ptr<LayoutMemo> memo, PageLayout& out) {
  const Stories st = stories_of(doc, story);
  std::vector<LaidParagraph>& laid = flow.laid;
  out.cell_boxes = std::move(flow.boxes);
  out.page_count = flow.st.cursor.page + 1;
  out.page_width = geo.paper_w;
  out.page_height = geo.paper_h;
  out.body_top = geo.top;
  out.body_bottom = geo.paper_h - geo.bottom;
  out.active_page = std::min(requested_page, out.page_count - 1);
  out.body_pages.clear();
  out.body_pages.reserve(laid.size());
  for (const auto& lp : laid) out.body_pages.push_back(lp.pieces.empty() ? 0 : lp.pieces.front().page);
  const std::size_t body_boxes = out.cell_boxes.size();

  // Header (kind 1) and footer (kind 2).
  out.placements.clear();
  place_stories(fonts, set, doc, st.header, st.footer, story, geo, scale, cache, out);
  if (story == Story::Body) {
    out.paragraphs = std::move(laid);
  } else {
    for (std::size_t n = 0; n < laid.size(); ++n) {
      const LaidParagraph& lp = laid[n];
      for (std::size_t k = 0; k < lp.pieces.size(); ++k) {
        const PagePiece& piece = lp.pieces[k];
        out.placements.push_back({k == 0 ? lp.label : std::nullopt, lp.leaders, lp.galley, piece.page, piece.x, piece.y,
                                  piece.first_row, piece.end_row, {}});
        if (n < st.body.size())
          out.placements.back().pictures =
              place_pictures(doc, st.body[n], lp, piece.x, piece.y, piece.first_row, piece.end_row, scale);
      }
    }
  }
  // An incomplete layout keeps the lists of the pages past its end, empty,
  // for those still to come: a key that leaves the rows of a paragraph of
  // thousands of pages to later frames would free one list per page.
  out.page_index.resize(flow.stopped ? std::max(out.page_count, out.page_index.size()) : out.page_count);
  for (auto& on_page : out.page_index) on_page.clear();
  for (std::size_t i = 0; i < out.paragraphs.size(); ++i)
    for (std::size_t j = 0; j < out.paragraphs[i].pieces.size(); ++j)
      if (out.paragraphs[i].pieces[j].page < out.page_count) out.page_index[out.paragraphs[i].pieces[j].page].push_back({i, j});
  out.complete = !flow.stopped;
  if (memo) {
    memo->doc = doc;
    memo->doc.body.clear();
    memo->body = vantrel_doc::ParagraphStamps(doc.body);
    memo->scale = scale;
    memo->story = story;
    memo->generation = fonts.generation();
    memo->geo = geo;
    memo->body_boxes = body_boxes;
    memo->stop = std::move(flow.stopped);
    out.memo = std::move(memo);
  }
}

float sane_scale(float scale) { return !std::isfinite(scale) || scale < 0 ? 0 : scale; }

void go_on(gui::FontSystem& fonts, const FontSet& set, const Document& doc, float scale, Story story,
           std::size_t requested_page, LayoutCache* cache, PageLayout& layout, const LayoutBudget& budget, bool grow);

// A budget counted from an edit at `at` (row_position) on.
LayoutBudget past_edit(const LayoutBudget& budget, double at, float text_h) {
  LayoutBudget past = budget;
  if (budget.view_height <= 0 || !(text_h > 0)) {
    past.pages = std::size_t(at) + budget.pages;
    past.page_part = 0;
    return past;
  }
  const double end = at + double(budget.view_height / text_h);
  past.pages = std::size_t(end);
  past.page_part = end - std::floor(end);
  return past;
}

// An incomplete layout whose long paragraph, the one still growing, is the
// only one the edit changed: its rows so far are laid out again where the
// edit reaches (gui::relayout_edit) and the layout goes on from there, as
// continue_layout does; false when it cannot.
bool relayout_growing(gui::FontSystem& fonts, const FontSet& set, const Document& doc, float scale, Story story,
                      std::size_t requested_page, LayoutCache* cache, PageLayout& out, const LayoutBudget& budget) {
  const LayoutMemo* m = out.memo.get();
  if (!m || !m->stop || !m->stop->growing || story != Story::Body || !m->flowing || m->story != story ||
      m->scale != scale || m->generation != fonts.generation() || !same_but_body(m->doc, doc))
    return false;
  const GrowingRows& was = *m->stop->growing;
  const ParagraphList& body = doc.body;
  const std::size_t i = was.para;
  if (body.size() != m->body.size() || i >= body.size() || body.shared_front(m->body) != i ||
      body.shared_back(m->body, i) != body.size() - i - 1 || !was.galley || !long_paragraph(body[i]))
    return false;
  // The rows and the job are held by the stop and by the paragraph laid out
  // from them (laid out again from the stop); a copy where another holds
  // them too, or another layout the stop itself.
  const bool laid = i < out.paragraphs.size(), memo_alone = out.memo.use_count() == 1;
  const long galley_holders = laid && out.paragraphs[i].galley == was.galley ? 2 : 1;
  const long job_holders = laid && was.job && out.paragraphs[i].job == was.job ? 2 : 1;
  std::shared_ptr<gui::Galley> g = memo_alone && was.galley.use_count() <= galley_holders
                                       ? was.galley
                                       : std::make_shared<gui::Galley>(*was.galley);
  const bool job_alone = memo_alone && was.job.use_count() <= job_holders;
  auto followed = follow_edit(
      fonts, was.job, job_alone, m->body[i], body[i],
      [&] { return line_job(fonts, set, doc, body[i], was.width, scale, std::nullopt, was.lead); }, *g, kEditReach);
  if (!followed) return false;
  // The rows before the edit stay where they were.
  const float text_h = m->geo.text_h;
  const double edit_at =
      laid ? row_position(out.paragraphs[i].pieces, *g, followed->untouched_rows, m->geo.top, text_h) : 0;
  if (out.memo.use_count() > 1) out.memo = std::make_shared<LayoutMemo>(*out.memo);
  LayoutMemo& own = *out.memo;
  own.stop->growing->job = std::move(followed->job);
  own.stop->growing->galley = std::move(g);
  own.body.share(i, i + 1, body, i, i + 1);
  go_on(fonts, set, doc, scale, story, requested_page, cache, out, past_edit(budget, edit_at, text_h), false);
  return true;
}

// Brings `out` up to date with `doc` from its memo when only body paragraphs
// changed; false when it cannot.
bool relayout_body(gui::FontSystem& fonts, const FontSet& set, const Document& doc, float scale, Story story,
                   std::size_t requested_page, LayoutCache* cache, PageLayout& out, const LayoutBudget* budget) {
  if (!out.memo || story != Story::Body || out.memo->stop) return false;
  if (out.memo.use_count() > 1) out.memo = std::make_shared<LayoutMemo>(*out.memo);
  LayoutMemo& m = *out.memo;
  if (!m.flowing || m.story != story || m.scale != scale || m.generation != fonts.generation() || m.starts.empty() ||
      !same_but_body(m.doc, doc))
    return false;
  const ParagraphList& body = doc.body;
  const std::size_t n_old = m.body.size(), n_new = body.size();
  const std::size_t front = body.shared_front(m.body);
  const std::size_t back = body.shared_back(m.body, front);
  const std::size_t changed_end = n_new - back, old_changed_end = n_old - back;
  const std::ptrdiff_t shift = std::ptrdiff_t(n_new) - std::ptrdiff_t(n_old);
  for (std::size_t k = front; k < changed_end; ++k)
    if (body[k].section_end) return false;
  out.active_page = std::min(requested_page, out.page_count - 1);
  if (front == n_new && front == n_old) return true;

  // Where the change reaches back to: the paragraphs that keep with it, the
  // table it stands in or follows; then the page those start on.
  std::size_t s = front;
  while (s > 0 && front - (s - 1) <= kMaxKeptChain && body[s - 1].keep_with_next) --s;
  while (s > 0 && body[s - 1].cell) --s;
  auto at = std::upper_bound(m.starts.begin(), m.starts.end(), s,
                             [](std::size_t para, const PageStart& st) { return para < st.para; });
  const std::size_t from = std::size_t(at - m.starts.begin()) - 1;
  const PageStart start = m.starts[from];

  LayoutCache local;  // the edited paragraphs' galleys are not kept
  BodyFlow flow(fonts, set, doc, body, m.geo, scale, &local);
  flow.st = start.state;
  flow.first = start.para;
  flow.boxes_before = start.state.boxes;
  std::vector<PageStart> starts;  // of the paragraphs laid out again
  flow.starts = &starts;
  flow.started_page = start.state.cursor.page;
  flow.before = &out.paragraphs;
  flow.before_body = &m.body;
  flow.before_starts = &m.starts;
  // Within a budget, an edit that moves every row after it lays out those
  // near it now and the rest later; so does one that wrote more paragraphs
  // than the budget's pages hold (a paste of megabytes), from its own page.
  LayoutBudget near;
  if (budget) {
    flow.edit_reach = kEditReach;
    near = {start.state.cursor.page + budget->pages, budget->until};
    flow.budget = &near;
    flow.budget_end = changed_end;
  }
  flow.same_front = front;
  flow.changed_end = changed_end;
  flow.shift = shift;
  flow.lay_range(start.para, n_new);
  if (flow.stopped) {
    // The edited paragraph's rows further on are still to come: the layout
    // goes on from there as one being made.
    std::vector<LaidParagraph> laid(std::make_move_iterator(out.paragraphs.begin()),
                                    std::make_move_iterator(out.paragraphs.begin() + std::ptrdiff_t(start.para)));
    laid.insert(laid.end(), std::make_move_iterator(flow.laid.begin()), std::make_move_iterator(flow.laid.end()));
    flow.laid = std::move(laid);
    std::vector<CellBox> boxes(out.cell_boxes.begin(), out.cell_boxes.begin() + std::ptrdiff_t(start.state.boxes));
    boxes.insert(boxes.end(), flow.boxes.begin(), flow.boxes.end());
    flow.boxes = std::move(boxes);
    m.starts.resize(from + 1);
    m.starts.insert(m.starts.end(), starts.begin(), starts.end());
    const std::optional<double> edit_at = flow.edit_at;
    finish_layout(fonts, set, doc, scale, story, requested_page, cache, m.geo, flow, out.memo, out);
    // What the window shows past the edit is laid out now: the rows the
    // edit kept further on are taken back, or laid out anew.
    if (edit_at && budget)
      go_on(fonts, set, doc, scale, story, requested_page, cache, out, past_edit(*budget, *edit_at, m.geo.text_h),
            false);
    return true;
  }

  const std::size_t met = flow.met.value_or(n_new);
  const std::size_t old_met = flow.met ? std::size_t(std::ptrdiff_t(met) - shift) : n_old;
  const std::size_t old_met_boxes = flow.met ? m.starts[flow.met_start].state.boxes : m.body_boxes;
  const std::ptrdiff_t box_shift =
      std::ptrdiff_t(start.state.boxes + flow.boxes.size()) - std::ptrdiff_t(old_met_boxes);
  const std::size_t page_count = flow.met ? out.page_count : flow.st.cursor.page + 1;
  // The first paragraph laid out again keeps its pieces on the pages they
  // were on up to where the edit moved them (a key on the last page of a
  // paragraph of a thousand): the pages before hold what they held.
  std::size_t same_pieces = 0;
  if (!flow.laid.empty() && start.para < out.paragraphs.size()) {
    const std::vector<PagePiece>& now = flow.laid.front().pieces;
    const std::vector<PagePiece>& was = out.paragraphs[start.para].pieces;
    while (same_pieces < now.size() && same_pieces < was.size() && now[same_pieces].page == was[same_pieces].page)
      ++same_pieces;
  }
  const std::size_t last_page = flow.met ? flow.st.cursor.page : page_count - 1;
  const std::size_t first_page = std::min(
      same_pieces > 0 ? std::max(start.state.cursor.page, flow.laid.front().pieces[same_pieces - 1].page)
                      : start.state.cursor.page,
      last_page);

  // Pages [first_page, last_page] hold what was laid out again.
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> rebuilt(last_page - first_page + 1);
  for (std::size_t pg = first_page; pg <= last_page && pg < out.page_index.size(); ++pg)
    for (const auto& e : out.page_index[pg])
      if (e.first < start.para) rebuilt[pg - first_page].push_back(e);
  for (std::size_t k = 0; k < flow.laid.size(); ++k)
    for (std::size_t j = k == 0 && same_pieces > 0 ? same_pieces - 1 : 0; j < flow.laid[k].pieces.size(); ++j) {
      const std::size_t pg = flow.laid[k].pieces[j].page;
      if (pg < page_count && pg >= first_page && pg <= last_page) rebuilt[pg - first_page].push_back({start.para + k, j});
    }
  for (std::size_t pg = first_page; pg <= last_page && pg < out.page_index.size(); ++pg)
    for (const auto& e : out.page_index[pg])
      if (e.first >= old_met) rebuilt[pg - first_page].push_back({std::size_t(std::ptrdiff_t(e.first) + shift), e.second});
  out.page_index.resize(page_count);
  for (std::size_t pg = first_page; pg <= last_page; ++pg) out.page_index[pg] = std::move(rebuilt[pg - first_page]);
  if (shift != 0)
    for (std::size_t pg = last_page + 1; pg < page_count; ++pg)
      for (auto& e : out.page_index[pg]) e.first = std::size_t(std::ptrdiff_t(e.first) + shift);

  std::vector<std::size_t> pages;
  pages.reserve(flow.laid.size());
  for (const auto& lp : flow.laid) pages.push_back(lp.pieces.empty() ? 0 : lp.pieces.front().page);
  splice(out.body_pages, start.para, old_met, std::move(pages));
  splice(out.paragraphs, start.para, old_met, std::move(flow.laid));
  splice(out.cell_boxes, start.state.boxes, old_met_boxes, std::move(flow.boxes));
  const std::size_t body_boxes = std::size_t(std::ptrdiff_t(m.body_boxes) + box_shift);

  const std::size_t kept_starts = from + 1 + starts.size();
  splice(m.starts, from + 1, flow.met ? flow.met_start : m.starts.size(), std::move(starts));
  if (shift != 0 || box_shift != 0)
    for (std::size_t k = kept_starts; k < m.starts.size(); ++k) {
      m.starts[k].para = std::size_t(std::ptrdiff_t(m.starts[k].para) + shift);
      m.starts[k].state.boxes = std::size_t(std::ptrdiff_t(m.starts[k].state.boxes) + box_shift);
    }
  m.body_boxes = body_boxes;
  m.body.share(front, old_changed_end, body, front, changed_end);

  if (page_count != out.page_count) {
    // Page numbers in the header and footer count the pages anew.
    out.page_count = page_count;
    out.cell_boxes.resize(body_boxes);
    out.placements.clear();
    place_stories(fonts, set, doc, doc.header, doc.footer, story, m.geo, scale, cache, out);
  }
  out.active_page = std::min(requested_page, out.page_count - 1);
  return true;
}

}  // namespace

PageLayout layout_document(gui::FontSystem& fonts, const FontSet& set, const Document& doc, float scale, Story story,
                           std::size_t requested_page, LayoutCache* cache, const LayoutBudget* budget) {
  scale = sane_scale(scale);
  if (cache) cache->begin_pass();
  PageLayout out;
  out.scale = scale;
  out.story = story;
  const auto [body, header, footer] = stories_of(doc, story);
  Geometry geo = geometry(doc, scale);
  float base = std::isfinite(doc.font_size) && doc.font_size > 0 ? doc.font_size : 11.f;
  // A header or footer taller than its margin pushes the body away from it,
  // so the two never overlap.
  for (Story kind : {Story::Header, Story::Footer}) {
    const ParagraphList& s = kind == Story::Header ? header : footer;
    if (s.empty()) continue;
    float total = layout_story_flow(fonts, set, doc, s, scale, {1, 1}, cache).height;
    float& margin = kind == Story::Header ? geo.top : geo.bottom;
    float needed = story_distance(doc, kind) * scale + total;
    if (!(needed > margin)) continue;
    float room = std::max(geo.text_h - base * scale, 0.f);  // keep a line of body text
    float extra = std::min(needed - margin, room);
    margin += extra;
    geo.text_h -= extra;
  }
  // Balancing lays a section out more than once; its galleys come from a cache then.
  LayoutCache local_cache;
  LayoutCache* galleys = cache ? cache : &local_cache;
  BodyFlow flow(fonts, set, doc, body, geo, scale, galleys);
  flow.st.cursor = FlowCursor{0, 0, geo.text_h};
  flow.laid.reserve(body.size());
  std::shared_ptr<LayoutMemo> memo;
  if (cache && story == Story::Body) {
    memo = std::make_shared<LayoutMemo>();
    memo->flowing = column_boxes(doc.columns, geo.text_w, scale).empty() &&
                    std::none_of(body.begin(), body.end(), [](const Paragraph& p) { return p.section_end.has_value(); });
    if (memo->flowing) flow.starts = &memo->starts;
    // One text column: what the budget does not reach is laid out later.
    if (memo->flowing && budget) {
      flow.budget = budget;
      flow.lay_range(0, body.size());
      finish_layout(fonts, set, doc, scale, story, requested_page, cache, geo, flow, std::move(memo), out);
      return out;
    }
  }
  FlowCursor& cursor = flow.st.cursor;
  std::vector<LaidParagraph>& laid = flow.laid;

  // Word sections, each with its text columns. A section followed by one
  // that runs on has its columns balanced on its last page, and the next
  // starts below the longest of them, as LibreOffice shows them.
  struct Snapshot {
    FlowState state;
    std::size_t laid, boxes;
  };
  auto snapshot = [&] { return Snapshot{flow.st, laid.size(), flow.boxes.size()}; };
  auto restore = [&](const Snapshot& k) {
    flow.st = k.state;
    laid.erase(laid.begin() + std::ptrdiff_t(k.laid), laid.end());
    flow.boxes.erase(flow.boxes.begin() + std::ptrdiff_t(k.boxes), flow.boxes.end());
  };
  for (std::size_t first = 0; first < body.size();) {
    std::size_t end = first;
    while (end < body.size() && !(body[end].section_end && !body[end].cell)) ++end;
    const bool last = end >= body.size();
    if (!last) ++end;
    const vantrel_doc::TextColumns& columns = last ? doc.columns : *body[end - 1].section_end;
    cursor.columns = column_boxes(columns, geo.text_w, scale);
    cursor.column = 0;
    cursor.top = cursor.y;
    cursor.deepest = cursor.y;
    const std::size_t first_laid = laid.size();
    const Snapshot start = snapshot();
    flow.lay_range(first, end);
    const bool balanced = cursor.columns.size() > 1 && !last && !body[end].page_break_before;
    if (balanced) {
      const std::size_t page = cursor.page;
      float fits = cursor.bottom();
      float lower = page == start.state.cursor.page ? start.state.cursor.top : 0.f;
      for (int step = 0; step < 14 && fits - lower > 0.25f * scale; ++step) {
        const float mid = (lower + fits) / 2;
        restore(start);
        cursor.balance = {page, mid};
        flow.lay_range(first, end);
        (cursor.page == page ? fits : lower) = mid;
      }
      restore(start);
      cursor.balance = {page, fits};
      flow.lay_range(first, end);
      cursor.balance.reset();
    }
    if (columns.line && cursor.columns.size() > 1) add_column_lines(out.column_lines, laid, first_laid, cursor.columns, geo);
    if (!last) {
      cursor.y = std::max(cursor.deepest, cursor.y);
      cursor.columns.clear();
      cursor.column = 0;
    }
    first = end;
  }
  finish_layout(fonts, set, doc, scale, story, requested_page, cache, geo, flow, std::move(memo), out);
  return out;
}

void continue_layout(gui::FontSystem& fonts, const FontSet& set, const Document& doc, float scale, Story story,
                     std::size_t requested_page, LayoutCache* cache, PageLayout& layout, const LayoutBudget& budget) {
  go_on(fonts, set, doc, scale, story, requested_page, cache, layout, budget, true);
}

namespace {

// continue_layout; a long paragraph's rows that reach past the budget
// already grow on only with `grow`.
void go_on(gui::FontSystem& fonts, const FontSet& set, const Document& doc, float scale, Story story,
           std::size_t requested_page, LayoutCache* cache, PageLayout& layout, const LayoutBudget& budget, bool grow) {
  scale = sane_scale(scale);
  if (layout.complete) return;
  LayoutMemo* m = layout.memo.get();
  const bool same = m && m->stop && story == Story::Body && m->story == story && m->scale == scale &&
                    m->generation == fonts.generation() && same_but_body(m->doc, doc) &&
                    doc.body.size() == m->body.size() && doc.body.shared_front(m->body) == doc.body.size();
  if (!same) {
    layout = layout_document(fonts, set, doc, scale, story, requested_page, cache, &budget);
    return;
  }
  if (layout.memo.use_count() > 1) layout.memo = std::make_shared<LayoutMemo>(*layout.memo);
  m = layout.memo.get();
  Stop stop = std::move(*m->stop);
  m->stop.reset();
  BodyFlow flow(fonts, set, doc, doc.body, m->geo, scale, cache);
  flow.st = std::move(stop.state);
  flow.starts = &m->starts;
  flow.budget = &budget;
  flow.grow_at_least_a_part = grow;
  flow.growing = std::move(stop.growing);
  flow.laid = std::move(layout.paragraphs);
  // The paragraph whose rows grow is laid out again from its flow.
  if (flow.growing && flow.laid.size() > stop.para) flow.laid.resize(stop.para);
  layout.cell_boxes.resize(std::min(layout.cell_boxes.size(), m->body_boxes));
  flow.boxes = std::move(layout.cell_boxes);
  flow.lay_range(stop.para, doc.body.size());
  finish_layout(fonts, set, doc, scale, story, requested_page, cache, m->geo, flow, layout.memo, layout);
}

}  // namespace

void relayout_document(gui::FontSystem& fonts, const FontSet& set, const Document& doc, float scale, Story story,
                       std::size_t requested_page, LayoutCache* cache, PageLayout& layout, const LayoutBudget* budget) {
  scale = sane_scale(scale);
  if (budget && relayout_growing(fonts, set, doc, scale, story, requested_page, cache, layout, *budget)) return;
  if (!relayout_body(fonts, set, doc, scale, story, requested_page, cache, layout, budget))
    layout = layout_document(fonts, set, doc, scale, story, requested_page, cache, budget);
}

}  // namespace vantrel_layout
