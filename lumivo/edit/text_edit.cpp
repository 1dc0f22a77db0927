/*
 * Runs text editing inside a shape or table cell: starting an edit, typing, and reading the
 * selected text and its style. The state lives in the optional text_edit of EditState, which names
 * a shape id and a target instead of holding a pointer, so the body is looked up afresh for each
 * operation. begin_text_edit has to set it before the other functions find a body; without it
 * type_text does nothing, and the style functions fall back to the first selected shape.
 */
#include "lumivo/edit/text_edit.hpp"

#include "lumivo/edit/host.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/undo.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::Shape;
using lumivo_model::TextBody;

template <typename ShapeT>
auto* body_of(ShapeT* shape, const TextTarget& target) {
  using Body = std::conditional_t<std::is_const_v<ShapeT>, const TextBody, TextBody>;
  // A typed null, so that every return deduces the same pointer type.
  Body* none = nullptr;
  if (!shape) return none;
  if (const auto* cell = target.cell()) {
    if (auto* table = std::get_if<lumivo_model::Table>(&shape->kind.v)) {
      // Row and column are checked against the present table, since the target may name a cell
      // that no longer exists. Each row is measured by its own cell count.
      if (cell->row >= table->rows.size() || cell->col >= table->rows[cell->row].cells.size()) return none;
      return &table->rows[cell->row].cells[cell->col].text;
    }
  }
  return shape->text ? &*shape->text : none;
}

}  // namespace

const TextBody* edited_text_body(const EditState& s) {
  if (!s.text_edit || s.doc.deck.slides.empty()) return nullptr;
  return body_of(find_on_current_slide(s, s.text_edit->shape_id), s.text_edit->target);
}

TextBody* edited_text_body_mut(EditState& s) {
  if (!s.text_edit || s.current_slide >= s.doc.deck.slides.size()) return nullptr;
  auto& slide = s.doc.deck.slides[s.current_slide];
  return body_of(slide.shape_by_id_mut(s.text_edit->shape_id), s.text_edit->target);
}

void begin_text_edit(EditState& s, const EditHost& host, std::uint64_t shape_id, TextTarget target,
                     bool caret_at_end) {
  if (!s.doc.deck.slides.empty()) {
    Shape* shape = current_slide(s).shape_by_id_mut(shape_id);
    // A closed geometry shape may have no text body yet. It gets an empty, centred one here so
    // that typing has something to write into and a style to start from.
    if (shape && !shape->text && shape->geom() && !shape->is_line_like()) {
      lumivo_model::RunStyle style;
      style.font = "+mn-lt";
      style.size = 18.0f;
      style.color = lumivo_model::Color::theme(lumivo_model::Slot::Lt1);
      TextBody body = TextBody::from_plain_text("", style);
      body.anchor = lumivo_model::Anchor::Middle;
      body.paras.front().align = lumivo_model::Align::Center;
      shape->text = std::move(body);
    }
  }
  s.selection = {shape_id};
  TextEditState edit;
  edit.target = target;
  edit.shape_id = shape_id;
  edit.caret_time = host.input_time();
  s.text_edit = edit;
  // The lookup reads s.text_edit, so it has to follow the assignment above.
  const TextBody* body = edited_text_body(s);
  const std::uint64_t count = body ? body->char_len() : 0;
  s.text_edit->caret = count;
  // The caret goes to the end either way, and the anchor decides the selection. With 5 characters,
  // an anchor of 0 selects them all, while 5 leaves a bare caret.
  s.text_edit->anchor = caret_at_end ? count : 0;
}

lumivo_model::RunStyle current_run_style(const EditState& s) {
  if (s.text_edit) {
    if (s.text_edit->typing_style) return *s.text_edit->typing_style;
    const TextBody* body = edited_text_body(s);
    if (!body) return {};
    const std::uint64_t lo = s.text_edit->lo(), hi = s.text_edit->hi();
    // A selection from 3 to 7 asks for the style at 4, inside the selected text; a bare caret at 3
    // asks at 3. type_text uses the same rule, so the style shown is the style typed.
    return body->style_at(hi > lo ? lo + 1 : lo);
  }
  auto shapes = selected_shapes(s);
  if (shapes.empty() || !shapes.front()->text) return {};
  const auto& paras = shapes.front()->text->paras;
  if (paras.empty()) return {};
  // A paragraph without runs still carries a style in its end field.
  if (paras.front().runs.empty()) return paras.front().end;
  return paras.front().runs.front().style;
}

std::optional<lumivo_model::RunStyle> style_for_painter(std::optional<lumivo_model::RunStyle> given,
                                                        const EditState& s) {
  if (given) return given;
  auto shapes = selected_shapes(s);
  if (!shapes.empty() && shapes.front()->text) return current_run_style(s);
  // No value, rather than a default style, tells the caller that the selection has no text to take
  // a style from.
  return std::nullopt;
}

bool is_line_preset_name(std::string_view preset) {
  return preset == "line" || preset == "arc" || preset == "straightConnector1" || preset == "bentConnector2" ||
         preset == "bentConnector3" || preset == "curvedConnector3";
}

void type_text(EditState& s, std::string_view text, std::optional<double> input_time) {
  if (!s.text_edit) return;
  // Keyed by shape id, so quick typing in one shape merges into one undo step. It runs before the
  // body is looked up, because the snapshot must hold the text as it was.
  push_undo_snapshot_keyed(s, s.text_edit->shape_id);
  TextEditState edit = *s.text_edit;
  std::uint64_t end = 0;
  if (TextBody* body = edited_text_body_mut(s)) {
    const std::uint64_t lo = edit.lo(), hi = edit.hi();
    const lumivo_model::RunStyle style = edit.typing_style ? *edit.typing_style : body->style_at(hi > lo ? lo + 1 : lo);
    end = body->replace_range(lo, hi, text, style);
  }
  if (!s.text_edit) return;
  s.text_edit->caret = s.text_edit->anchor = end;
  // The typing style served these characters; the next ones follow the text.
  s.text_edit->typing_style.reset();
  if (input_time) s.text_edit->caret_time = *input_time;
}

std::optional<std::string> selected_edit_text(const EditState& s) {
  const TextBody* body = edited_text_body(s);
  // A body is found only while text_edit is set, so this check also covers the dereferences below.
  if (!body) return std::nullopt;
  return body->text_range(s.text_edit->lo(), s.text_edit->hi());
}

}  // namespace lumivo_edit
