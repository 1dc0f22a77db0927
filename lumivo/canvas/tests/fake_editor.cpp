/*
 * Plays the window's part in text editing and builds the small decks that tests start from.
 * Opening an edit sets the selection and the edit state together, and the list levels are then
 * shifted in whatever body that edit points to. None of these functions takes an undo snapshot, so
 * a test's step count comes from the code it calls. Ids for slides and shapes come from the deck's
 * one counter.
 */
#include "lumivo/canvas/tests/fake_editor.hpp"

namespace lumivo_canvas::testing {

namespace lm = lumivo_model;

void FakeEditor::begin_text_edit(std::uint64_t id, std::optional<CellIndex> cell, bool caret_only) {
  lm::Shape* shape = deck_.slides.at(current).shape_by_id_mut(id);
  // The empty body has to exist before the edit looks it up below. Lines and shapes without
  // geometry get none.
  if (shape && !shape->text && shape->geom() && !shape->is_line_like()) {
    lm::TextBody body = lm::TextBody::from_plain_text("", lm::RunStyle::body(18, lm::Color::theme(lm::Slot::Lt1)));
    body.anchor = lm::Anchor::Middle;
    body.paras.front().align = lm::Align::Center;
    shape->text = std::move(body);
  }
  selected = {id};
  TextEditState e;
  e.target = cell;
  e.shape = id;
  e.caret_time = clock;
  edit = e;
  const lm::TextBody* body = edited_text_body(*this, e);
  const std::uint64_t end = body ? body->char_len() : 0;
  edit->caret = end;
  // With "Hallo" the caret lands at 5 and the anchor at 0, selecting the whole text; with
  // caret_only both are 5. Without a body both are 0.
  edit->anchor = caret_only ? end : 0;
}

void FakeEditor::shift_list_level(std::uint64_t a, std::uint64_t b, bool deeper) {
  // Recorded before the body is looked up, so a test sees the call even when nothing is being
  // edited.
  level_shifts.emplace_back(a, b, deeper);
  lm::TextBody* body = edited_text_body(*this);
  if (!body) return;
  const std::size_t first = body->locate(a).first, last = body->locate(b).first;
  // Expects a at or before b: if a's paragraph comes later, the loop does not run.
  for (std::size_t p = first; p <= last && p < body->paras.size(); ++p) {
    auto& para = body->paras[p];
    // Levels move within 0 to 8: a 7 still rises to 8, an 8 stays.
    if (deeper && para.level <= 7) ++para.level;
    if (!deeper && para.level > 0) --para.level;
  }
}

// Numbers the parent before its children, depth first. With next_id at 5, a group of two shapes
// becomes 6, 7 and 8, and next_id ends on the last id used.
void FakeEditor::renumber_ids(lm::Shape& tree) {
  tree.id = ++deck_.next_id;
  if (auto* children = tree.children())
    for (lm::Shape& c : *children) renumber_ids(c);
}

lm::Deck blank_deck() {
  lm::Deck deck;
  deck.theme.colors[0] = {0, 0, 0};
  deck.theme.colors[1] = {255, 255, 255};
  deck.theme.body_font = deck.theme.heading_font = "DejaVu Sans";
  lm::Slide slide;
  slide.id = deck.new_id();
  slide.background = lm::Fill::solid(lm::Color::rgb(255, 255, 255));
  deck.slides.push_back(std::move(slide));
  return deck;
}

lm::Shape& add_rect(lm::Deck& deck, lm::Rect frame, std::size_t slide) {
  lm::Shape s;
  s.id = deck.new_id();
  s.name = "Rechteck " + std::to_string(s.id);
  s.frame = frame;
  s.fill = lm::Fill::solid(lm::Color::rgb(80, 120, 200));
  return deck.slides.at(slide).shapes.emplace_back(std::move(s));
}

// Still a rectangle from add_rect, so it keeps that name and id; only the fill is removed and text
// added.
lm::Shape& add_text_box(lm::Deck& deck, lm::Rect frame, std::string_view text, std::size_t slide) {
  lm::Shape& s = add_rect(deck, frame, slide);
  s.fill = lm::Fill::none();
  s.text = lm::TextBody::from_plain_text(text, lm::RunStyle::body(18, lm::Color::rgb(0, 0, 0)));
  return s;
}

}  // namespace lumivo_canvas::testing
