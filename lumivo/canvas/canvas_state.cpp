/*
 * Answers questions about shapes, table cells and text on a slide without painting or changing
 * anything. The table and text lookups fetch the deck and current slide from the host on each
 * call, so a stale shape id or slide index gives an empty result. Both measure through
 * canvas_paint. The shape pointers handed out refer to the caller's own shape lists and must not
 * be kept across a change to them.
 */
#include "lumivo/canvas/canvas_state.hpp"

#include "lumivo/canvas/outline.hpp"
#include "lumivo/canvas/tables.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

std::vector<const lm::Shape*> shapes_by_ids(std::span<const std::uint64_t> ids, const std::vector<lm::Shape>& shapes) {
  // Follows the order of the ids, not of the slide, and an id listed twice gives its shape twice.
  std::vector<const lm::Shape*> out;
  for (std::uint64_t id : ids)
    if (const lm::Shape* s = lm::find_shape(shapes, id)) out.push_back(s);
  return out;
}

std::vector<CellIndex> visible_table_cells(const lm::Table& table) {
  std::vector<CellIndex> out;
  for (std::size_t r = 0; r < table.rows.size(); ++r)
    for (std::size_t c = 0; c < table.rows[r].cells.size(); ++c) {
      const lm::Cell& cell = table.rows[r].cells[c];
      // A span of 0 marks a cell covered by a merge. Indices remain those of the stored grid: if
      // the first of two rows is merged across two columns, the result is (0,0), (1,0), (1,1).
      if (cell.row_span != 0 && cell.col_span != 0) out.push_back({r, c});
    }
  return out;
}

SlidePaint canvas_paint(EditorHost& host, gui::Context& ctx, const CanvasView& view) {
  // The null painter makes this a context for measuring only. Slide index 0 becomes slide number
  // 1.
  return SlidePaint{.painter = nullptr,
                    .ctx = ctx,
                    .deck = host.deck(),
                    .host = host,
                    .pictures = host.pictures(),
                    .slide_number = host.current_slide() + 1,
                    .origin = view.origin,
                    .scale = view.zoom,
                    .opacity = 1,
                    .show_prompts = true};
}

std::optional<CellIndex> table_cell_at(EditorHost& host, gui::Context& ctx, const CanvasView& view,
                                       std::uint64_t shape_id, gui::Vec2 point) {
  const lm::Deck& deck = host.deck();
  const std::size_t index = host.current_slide();
  if (index >= deck.slides.size()) return std::nullopt;
  const lm::Shape* shape = deck.slides[index].find_shape(shape_id);
  if (!shape) return std::nullopt;
  const auto* table = std::get_if<lm::Table>(&shape->kind.v);
  if (!table) return std::nullopt;
  // Edges count as inside on both sides, so a point on a shared border belongs to the cell that
  // comes first in the list.
  for (const CellRect& r : table_cell_rects(canvas_paint(host, ctx, view), *shape, *table))
    if (point.x >= r.x && point.x <= r.x + r.w && point.y >= r.y && point.y <= r.y + r.h) return CellIndex{r.row, r.col};
  return std::nullopt;
}

std::optional<TextEditLayout> edited_text_layout(EditorHost& host, gui::Context& ctx, const CanvasView& view,
                                                 std::uint64_t shape_id, std::optional<CellIndex> cell, bool fit) {
  const lm::Deck& deck = host.deck();
  const std::size_t index = host.current_slide();
  // Also catches an empty deck, where even index 0 is out of range.
  if (index >= deck.slides.size()) return std::nullopt;
  const lm::Shape* shape = deck.slides[index].find_shape(shape_id);
  if (!shape) return std::nullopt;
  return text_edit_layout(canvas_paint(host, ctx, view), *shape, cell, fit);
}

const lm::Shape* top_shape_at(const lm::Slide& slide, gui::Vec2 point, float tolerance) {
  // Later shapes lie on top, so the search runs from the back. Hidden shapes are passed over and
  // let the one beneath be hit.
  for (auto it = slide.shapes.rbegin(); it != slide.shapes.rend(); ++it)
    if (!it->hidden && shape_hit_test(*it, point.x, point.y, tolerance)) return &*it;
  return nullptr;
}

bool has_no_text(const lm::TextBody& body) {
  // A body without paragraphs, or with only empty runs, has no text; a single space already counts
  // as text.
  for (const lm::Para& p : body.paras)
    for (const lm::Run& r : p.runs)
      if (!r.text.empty()) return false;
  return true;
}

}  // namespace lumivo_canvas
