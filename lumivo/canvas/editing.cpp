/*
 * Adds finished pen strokes and picked-up formats to the deck, and finds the text body being
 * edited. Both edits clear coalescing and take the snapshot before they change the deck, so undo
 * leads back to the state before them. The lookups return pointers into the deck itself, valid
 * only while the shape and its text stay in place.
 */
#include "lumivo/canvas/editing.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

const PenStyle& pen_style(std::uint64_t pen) { return PEN_STYLES[pen < 3 ? pen : 3]; }

std::uint64_t add_ink_shape(EditorHost& host, std::vector<lm::Seg> segs, std::string_view pen_name, float x, float y,
                            float w, float h, const lm::Color& color, float width, std::size_t slide) {
  host.clear_coalescing();
  host.push_undo_snapshot();
  lm::Deck& deck = host.deck();
  lm::Shape shape;
  shape.id = deck.new_id();
  shape.name = pen_name == "Textmarker" ? "Textmarker" : "Freihand";
  shape.frame = {x, y, w, h};
  shape.kind.v = lm::Kind::Path{{lm::Path{std::move(segs), false, true}}};
  shape.fill = lm::Fill::none();
  shape.line = lm::Line{color, width, lm::Dash::Solid, lm::Arrow::None, lm::Arrow::None};
  // Copied out before the shape is moved away. A slide index past the end adds nothing, yet the id
  // is still returned.
  const std::uint64_t id = shape.id;
  if (slide < deck.slides.size()) deck.slides[slide].shapes.push_back(std::move(shape));
  return id;
}

void apply_painter_style(EditorHost& host, std::size_t slide, std::uint64_t shape_id,
                         const std::optional<ShapeFormat>& shape_format, const std::optional<lm::RunStyle>& run_style) {
  host.clear_coalescing();
  host.push_undo_snapshot();
  lm::Deck& deck = host.deck();
  if (slide >= deck.slides.size()) return;
  lm::Shape* shape = deck.slides[slide].shape_by_id_mut(shape_id);
  if (!shape) return;
  if (shape_format) {
    shape->fill = shape_format->fill;
    shape->line = shape_format->line;
    shape->shadow = shape_format->shadow;
    shape->opacity = shape_format->opacity;
  }
  if (run_style && shape->text) {
    for (lm::Para& para : shape->text->paras) {
      for (lm::Run& run : para.runs) run.style = lm::RunStyle::inherit(*run_style, run.style);
      // The paragraph's end style is merged like its runs, so a paragraph without runs takes the
      // format too.
      para.end = lm::RunStyle::inherit(*run_style, para.end);
    }
  }
}

namespace {

// A cell target counts only on a table: other shapes give their own text, and a row or column out
// of range gives null.
template <typename ShapeT>
auto* body_in(ShapeT* shape, const std::optional<CellIndex>& cell) {
  using Body = std::conditional_t<std::is_const_v<ShapeT>, const lm::TextBody, lm::TextBody>;
  // A typed null, because every return must deduce the same pointer type.
  Body* none = nullptr;
  if (!shape) return none;
  if (cell) {
    auto* table = std::get_if<lm::Table>(&shape->kind.v);
    if (!table) return shape->text ? &*shape->text : none;
    if (cell->row >= table->rows.size() || cell->col >= table->rows[cell->row].cells.size()) return none;
    return &table->rows[cell->row].cells[cell->col].text;
  }
  return shape->text ? &*shape->text : none;
}

}  // namespace

lm::TextBody* edited_text_body(EditorHost& host) {
  const auto edit = host.text_edit();
  if (!edit) return nullptr;
  lm::Deck& deck = host.deck();
  const std::size_t index = host.current_slide();
  if (index >= deck.slides.size()) return nullptr;
  return body_in(deck.slides[index].shape_by_id_mut(edit->shape), edit->target);
}

// Takes the edit from the caller instead of asking the host; the const deck leads to a read-only
// body.
const lm::TextBody* edited_text_body(EditorHost& host, const TextEditState& edit) {
  const lm::Deck& deck = host.deck();
  const std::size_t index = host.current_slide();
  if (index >= deck.slides.size()) return nullptr;
  return body_in(deck.slides[index].find_shape(edit.shape), edit.target);
}

}  // namespace lumivo_canvas
