// Positions in the page layout: text positions (paragraph, char offset) to
// points on pages and back. Declared with PageLayout in page_layout.hpp.

#include <algorithm>
#include <cmath>
#include <limits>

#include "shared/platform/unicode.hpp"
#include "vantrel/layout/page_layout.hpp"

namespace vantrel_layout {

namespace {

// The row that shows a caret at the galley offset. At a soft wrap the caret
// belongs to the row that starts there: a click at the start of a wrapped
// line must show the caret there, and Down from it must reach the next line.
std::size_t row_for(const gui::Galley& g, std::size_t offset) {
  // Rows before the first that ends at or after the offset cannot hold it.
  auto first = std::lower_bound(g.rows.begin(), g.rows.end(), offset,
                                [](const gui::GalleyRow& row, std::size_t o) { return row.char_end < o; });
  for (std::size_t r = std::size_t(first - g.rows.begin()); r < g.rows.size(); ++r) {
    const gui::GalleyRow& row = g.rows[r];
    if (offset < row.char_start) continue;
    if (offset < row.char_end) return r;
    if (offset == row.char_end && (row.ends_with_newline || r + 1 == g.rows.size())) return r;
  }
  return g.rows.empty() ? 0 : g.rows.size() - 1;
}

float x_in_row(const gui::GalleyRow& row, std::size_t offset) {
  if (row.carets.empty()) return row.rect.min.x;
  std::size_t k = std::clamp(offset, row.char_start, row.char_end) - row.char_start;
  return row.carets[std::min(k, row.carets.size() - 1)];
}

// The piece that shows row r: on the active page while a header or footer
// is edited, else the first that holds it, else the last piece.
const PagePiece* piece_for_row(const PageLayout& l, const LaidParagraph& p, std::size_t r, bool strict_active) {
  if (l.story != Story::Body) {
    for (const auto& pc : p.pieces)
      if (r >= pc.first_row && r < pc.end_row && pc.page == l.active_page) return &pc;
    if (strict_active) return nullptr;
  }
  // The body's pieces follow each other in row order.
  auto it = std::upper_bound(p.pieces.begin(), p.pieces.end(), r,
                             [](std::size_t row, const PagePiece& pc) { return row < pc.first_row; });
  if (l.story == Story::Body && it != p.pieces.begin() && r < std::prev(it)->end_row) return &*std::prev(it);
  if (l.story == Story::Body && strict_active) return nullptr;
  for (const auto& pc : p.pieces)
    if (r >= pc.first_row && r < pc.end_row) return &pc;
  if (strict_active) return nullptr;
  return p.pieces.empty() ? nullptr : &p.pieces.back();
}

}  // namespace

std::optional<PageRect> PageLayout::caret_rect(std::size_t para, std::size_t offset) const {
  if (para >= paragraphs.size() || paragraphs[para].pieces.empty() || !paragraphs[para].galley) return std::nullopt;
  const LaidParagraph& p = paragraphs[para];
  const gui::Galley& g = *p.galley;
  if (g.rows.empty()) return std::nullopt;
  std::size_t go = std::min(para_to_galley(p.fields, offset), g.char_count);
  std::size_t r = row_for(g, go);
  const gui::GalleyRow& row = g.rows[r];
  float x = x_in_row(row, go);
  const PagePiece* pc = piece_for_row(*this, p, r, false);
  return PageRect{pc->page, {{x + pc->x, row.rect.min.y + pc->y}, {x + pc->x, row.rect.max.y + pc->y}}};
}

DocPos PageLayout::hit_test(std::size_t page, float x, float y) const {
  if (paragraphs.empty()) return {0, 0};
  const LaidParagraph* best = nullptr;
  const PagePiece* best_piece = nullptr;
  std::size_t best_index = 0;
  float best_score = std::numeric_limits<float>::infinity();
  if (page < page_index.size()) {
    for (auto [i, j] : page_index[page]) {
      const LaidParagraph& p = paragraphs[i];
      const PagePiece& pc = p.pieces[j];
      if (!p.galley || pc.end_row <= pc.first_row || pc.end_row > p.galley->rows.size()) continue;
      float top = pc.y + p.galley->rows[pc.first_row].rect.min.y;
      float bottom = pc.y + p.galley->rows[pc.end_row - 1].rect.max.y;
      float dy = y < top ? top - y : y > bottom ? y - bottom : 0.f;
      float dx = x < p.left ? p.left - x : x > p.right ? x - p.right : 0.f;
      float score = 4 * dy + dx;
      if (!best || score < best_score) {
        best = &p;
        best_piece = &pc;
        best_index = i;
        best_score = score;
      }
    }
  }
  if (!best) return {paragraphs.size() - 1, 0};
  const gui::Galley& g = *best->galley;
  float lo = g.rows[best_piece->first_row].rect.min.y + 0.5f;
  float hi = g.rows[best_piece->end_row - 1].rect.max.y - 0.5f;
  float ly = std::isfinite(y) ? std::clamp(y - best_piece->y, std::min(lo, hi), std::max(lo, hi)) : lo;
  float lx = std::isfinite(x) ? x - best_piece->x : 0.f;
  std::size_t go = g.char_at({lx, ly});
  return {best_index, galley_to_para(best->fields, go)};
}

std::vector<PageRect> PageLayout::range_rects(const vantrel_doc::ParagraphList& story, DocPos start,
                                              DocPos end) const {
  std::vector<PageRect> out;
  if (paragraphs.empty()) return out;
  std::size_t last = std::min(end.para, paragraphs.size() - 1);
  for (std::size_t j = start.para; j <= last; ++j) {
    const LaidParagraph& p = paragraphs[j];
    if (!p.galley) continue;
    const gui::Galley& g = *p.galley;
    // Counted only for a paragraph the range runs past: a range inside one
    // costs what its rows cost.
    std::size_t end_in_j = j == end.para ? end.offset
                           : j < story.size() ? story[j].char_len()
                                              : galley_to_para(p.fields, g.char_count);
    // The rows from the one the range starts in, up to the one it ends in.
    std::size_t from = 0;
    if (j == start.para) {
      auto it = std::upper_bound(p.row_starts.begin(), p.row_starts.end(), start.offset);
      from = it == p.row_starts.begin() ? 0 : std::size_t(it - p.row_starts.begin()) - 1;
    }
    for (std::size_t k = from; k < g.rows.size() && k < p.row_starts.size(); ++k) {
      const gui::GalleyRow& row = g.rows[k];
      std::size_t s = p.row_starts[k];
      if (s > end_in_j) break;
      std::size_t h = galley_to_para(p.fields, row.char_end);
      std::size_t m = j == start.para && start.offset >= s ? start.offset : s;
      std::size_t e = std::min(h, end_in_j);
      if (e < m) continue;
      bool last_row = k + 1 == g.rows.size();
      bool takes_break = last_row && j < end.para && e == h;
      if (e == m && !takes_break) continue;
      const PagePiece* pc = piece_for_row(*this, p, k, true);
      if (!pc) continue;
      float x0 = x_in_row(row, para_to_galley(p.fields, m));
      float x1 = x_in_row(row, para_to_galley(p.fields, e));
      if (takes_break) x1 += 5 * scale;
      out.push_back({pc->page, {{x0 + pc->x, row.rect.min.y + pc->y}, {x1 + pc->x, row.rect.max.y + pc->y}}});
    }
  }
  return out;
}

namespace {

struct FoundRow {
  std::size_t para = 0;
  const PagePiece* piece = nullptr;
  std::size_t row = 0;
  float top = 0, bottom = 0;
};

template <typename Visit>
void rows_on_page(const PageLayout& l, std::size_t pg, Visit&& visit) {
  if (pg >= l.page_index.size()) return;
  for (auto [i, j] : l.page_index[pg]) {
    const LaidParagraph& p = l.paragraphs[i];
    const PagePiece& pc = p.pieces[j];
    if (!p.galley || pc.end_row <= pc.first_row || pc.end_row > p.galley->rows.size()) continue;
    for (std::size_t r = pc.first_row; r < pc.end_row; ++r) {
      const gui::Rect& rr = p.galley->rows[r].rect;
      visit(FoundRow{i, &pc, r, pc.y + rr.min.y, pc.y + rr.max.y});
    }
  }
}

// The first row below (the last above) a height of a page, on that page or
// the following (preceding) ones: `beyond` says which rows of the start
// page count. Of rows side by side (table cells) the one nearest goal x.
template <typename Beyond>
std::optional<FoundRow> next_row(const PageLayout& l, std::size_t page, bool down, bool crosses, float goal_x,
                                 Beyond&& beyond) {
  auto pick = [&](std::size_t pg) -> std::optional<FoundRow> {
    const bool start = pg == page;
    std::optional<FoundRow> best;
    rows_on_page(l, pg, [&](const FoundRow& f) {
      if (start && !beyond(f)) return;
      if (!best || (down ? f.top < best->top : f.bottom > best->bottom)) best = f;
    });
    if (!best) return std::nullopt;
    std::optional<FoundRow> near;
    float near_dx = 0;
    rows_on_page(l, pg, [&](const FoundRow& f) {
      if ((start && !beyond(f)) || !(f.top < best->bottom && f.bottom > best->top)) return;
      const gui::Rect& rr = l.paragraphs[f.para].galley->rows[f.row].rect;
      float x0 = f.piece->x + rr.min.x, x1 = f.piece->x + rr.max.x;
      float dx = goal_x < x0 ? x0 - goal_x : goal_x > x1 ? goal_x - x1 : 0.f;
      if (!near || dx < near_dx) {
        near = f;
        near_dx = dx;
      }
    });
    return near;
  };
  if (down) {
    for (std::size_t pg = page; pg < l.page_count; ++pg) {
      if (auto f = pick(pg)) return f;
      if (!crosses) break;
    }
  } else {
    for (std::size_t pg = page + 1; pg-- > 0;) {
      if (auto f = pick(pg)) return f;
      if (!crosses) break;
    }
  }
  return std::nullopt;
}

DocPos position_in_row(const PageLayout& l, const FoundRow& f, float goal_x) {
  const LaidParagraph& p = l.paragraphs[f.para];
  const gui::GalleyRow& row = p.galley->rows[f.row];
  std::size_t go = p.galley->char_at({goal_x - f.piece->x, row.rect.center().y});
  return {f.para, galley_to_para(p.fields, go)};
}

}  // namespace

std::optional<DocPos> PageLayout::line_move(std::size_t para, std::size_t offset, float goal_x, bool down) const {
  // The nearest row above or below the caret's own row, whatever lies
  // between: spacing, a heading's larger rows or the end of a page. Aiming
  // at a point a fixed distance away lands in gaps and comes back.
  auto caret = caret_rect(para, offset);
  if (!caret) return std::nullopt;
  const float mid = caret->rect.center().y;
  auto target = next_row(*this, caret->page, down, story == Story::Body, goal_x,
                         [&](const FoundRow& f) { return down ? f.top >= mid : f.bottom <= mid; });
  if (!target) return std::nullopt;
  DocPos hit = position_in_row(*this, *target, goal_x);
  if (hit == DocPos{para, offset}) return std::nullopt;
  return hit;
}

std::optional<DocPos> PageLayout::screen_move(std::size_t para, std::size_t offset, float goal_x, float distance,
                                              float page_step, bool down) const {
  auto caret = caret_rect(para, offset);
  if (!caret || story != Story::Body || !(distance > 0) || !(page_step > 0) || page_count == 0) return std::nullopt;
  // The place one screen away on the stacked pages; the row there, or the
  // next one in the direction of the move when it is empty paper.
  const double at = double(caret->page) * page_step + caret->rect.center().y + (down ? distance : -distance);
  const double whole = std::floor(at / page_step);
  const std::size_t page = whole <= 0 ? 0 : std::min<std::size_t>(std::size_t(whole), page_count - 1);
  const float y = float(at - double(page) * page_step);
  auto target = next_row(*this, page, down, true, goal_x,
                         [&](const FoundRow& f) { return down ? f.bottom > y : f.top < y; });
  // Past the last (first) text: its last (first) row.
  if (!target) target = next_row(*this, page, !down, true, goal_x, [](const FoundRow&) { return true; });
  if (!target) return std::nullopt;
  DocPos hit = position_in_row(*this, *target, goal_x);
  if (hit == DocPos{para, offset}) return std::nullopt;
  return hit;
}

std::optional<vantrel_editor::CaretBox> EditorLayout::caret_rect(std::size_t para, std::size_t offset) const {
  auto r = layout_.caret_rect(para, offset);
  if (!r) return std::nullopt;
  return vantrel_editor::CaretBox{r->page, r->rect.min.x, r->rect.min.y, r->rect.max.x, r->rect.max.y};
}

std::optional<DocPos> EditorLayout::line_move(std::size_t para, std::size_t offset, float goal_x, bool down) const {
  return layout_.line_move(para, offset, goal_x, down);
}

std::optional<DocPos> EditorLayout::screen_move(std::size_t para, std::size_t offset, float goal_x, bool down) const {
  return layout_.screen_move(para, offset, goal_x, screen_height_, page_step_, down);
}

std::vector<vantrel_editor::LineSpan> EditorLayout::lines(std::size_t para) const {
  std::vector<vantrel_editor::LineSpan> out;
  if (para >= layout_.paragraphs.size() || !layout_.paragraphs[para].galley) return out;
  const LaidParagraph& p = layout_.paragraphs[para];
  std::u32string chars = platform::decode_utf8_lossy(p.galley->text);
  for (std::size_t k = 0; k < p.galley->rows.size() && k < p.row_starts.size(); ++k) {
    const gui::GalleyRow& row = p.galley->rows[k];
    // End stops before the spaces a wrapped line ends with, so the caret
    // stays on that line.
    std::size_t e = row.char_end;
    if (!row.ends_with_newline && k + 1 < p.galley->rows.size())
      while (e > row.char_start && e <= chars.size() && chars[e - 1] == U' ') --e;
    std::size_t end = galley_to_para(p.fields, e);
    out.push_back({p.row_starts[k], end >= p.row_starts[k] ? end - p.row_starts[k] : 0});
  }
  return out;
}

std::vector<std::size_t> EditorLayout::paragraph_pages() const {
  std::vector<std::size_t> out;
  out.reserve(layout_.body_pages.size());
  for (std::size_t p : layout_.body_pages) out.push_back(p + 1);
  return out;
}

}  // namespace vantrel_layout
