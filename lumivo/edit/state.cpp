/*
 * Shared helpers over the edit state: they find the current slide and its shapes, repair the view
 * after the deck changed, turn table cells into text and make small edits to a shape. Lookups go
 * from the clamped slide index to a search by id, so a stale index or id yields a valid slide or
 * no shape. normalize_state writes these corrections back into the state, while the lookups leave
 * it unchanged. The two undoable edits take their snapshot before they touch the shape.
 */
#include "lumivo/edit/state.hpp"

#include <algorithm>

#include "lumivo/edit/host.hpp"

namespace lumivo_edit {

using lumivo_model::Shape;
using lumivo_model::Slide;

std::size_t current_slide_index(const EditState& s) {
  const std::size_t n = s.doc.deck.slides.size();
  // With 3 slides and a stored index of 7 this gives 2; the empty case is split off because n - 1
  // would wrap around.
  return n == 0 ? 0 : std::min(s.current_slide, n - 1);
}

Slide& current_slide(EditState& s) { return s.doc.deck.slides[current_slide_index(s)]; }
const Slide& current_slide(const EditState& s) { return s.doc.deck.slides[current_slide_index(s)]; }

void end_text_edit(EditState& s) { s.text_edit.reset(); }

void normalize_state(EditState& s) {
  auto& deck = s.doc.deck;
  if (deck.slides.empty()) {
    std::uint64_t layout = 0;
    if (deck.layouts.size() >= 2)
      layout = deck.layouts[1].id;
    else if (deck.layouts.size() == 1)
      layout = deck.layouts[0].id;
    deck.insert_slide(layout, 0);
  }
  // Needs the slide inserted above, since size() - 1 wraps on an empty deck. The clamp also comes
  // before the pruning, which must test the ids against the slide that is now current.
  s.current_slide = std::min(s.current_slide, deck.slides.size() - 1);
  const Slide& slide = deck.slides[s.current_slide];
  prune_selection_to_slide(s.selection, slide);
  if (s.text_edit && !slide.find_shape(s.text_edit->shape_id)) end_text_edit(s);
}

std::chrono::steady_clock::time_point program_start() {
  static const auto start = std::chrono::steady_clock::now();
  return start;
}

double seconds_since_start(std::chrono::steady_clock::time_point now) {
  const auto start = program_start();
  // A caller may read its clock before the first call fixes the start, so the first reading can
  // lie slightly before it; the result is then 0, not negative.
  if (now < start) return 0;
  return std::chrono::duration<double>(now - start).count();
}

const Shape* find_on_current_slide(const EditState& s, std::uint64_t id) {
  if (s.doc.deck.slides.empty()) return nullptr;
  return current_slide(s).find_shape(id);
}

// Ids without a shape are skipped, so the result can be shorter than the selection.
std::vector<const Shape*> selected_shapes(const EditState& s) {
  std::vector<const Shape*> out;
  for (std::uint64_t id : s.selection)
    if (const Shape* shape = find_on_current_slide(s, id)) out.push_back(shape);
  return out;
}

void prune_selection_to_slide(ShapeSelection& selection, const Slide& slide) {
  std::erase_if(selection, [&](std::uint64_t id) { return slide.find_shape(id) == nullptr; });
}

std::vector<std::string> row_cell_texts(const std::vector<lumivo_model::Cell>& cells) {
  std::vector<std::string> out;
  for (const auto& cell : cells) {
    if (cell.row_span == 0 || cell.col_span == 0) continue;
    std::string text = cell.text.plain_text();
    std::replace(text.begin(), text.end(), '\n', ' ');
    out.push_back(std::move(text));
  }
  return out;
}

void table_row_lines(const std::vector<lumivo_model::Row>& rows, std::vector<std::string>& lines) {
  for (const auto& row : rows) {
    std::string line;
    // A flag and not a test for an empty line: the texts "" and "x" must give a tab followed by x,
    // or x would slip into the first column.
    bool first = true;
    for (const auto& text : row_cell_texts(row.cells)) {
      if (!first) line += '\t';
      line += text;
      first = false;
    }
    lines.push_back(std::move(line));
  }
}

// Switching on replaces a shadow the shape already has, including its own colour and distance.
void set_default_shadow(Shape& shape, bool on) {
  if (!on) {
    shape.shadow.reset();
    return;
  }
  lumivo_model::Shadow shadow;
  shadow.color = lumivo_model::Color::rgb(0, 0, 0, 90);
  shadow.blur = 8;
  shadow.distance = 3;
  shadow.angle = 90;
  shape.shadow = shadow;
}

std::optional<std::uint64_t> layout_for_new_slide(std::optional<std::uint64_t> given, const EditState& s) {
  if (given) return given;
  const auto& deck = s.doc.deck;
  if (deck.slides.empty()) {
    if (deck.layouts.empty()) return std::nullopt;
    return deck.layouts.size() >= 2 ? deck.layouts[1].id : deck.layouts[0].id;
  }
  const std::uint64_t id = current_slide(s).layout;
  // With layouts 10 and 20, a current slide on 10 leads to 20, and one on 20 stays on 20. The
  // empty test must come first, as front() needs an element.
  if (deck.layouts.empty() || id != deck.layouts.front().id) return id;
  if (deck.layouts.size() >= 2) return deck.layouts[1].id;
  // The only layout: a new slide takes it rather than nothing.
  return id;
}

namespace {

// The index is not checked here; callers compare it with the slide count first.
Shape* shape_on_slide(EditState& s, std::size_t slide, std::uint64_t id) {
  return lumivo_model::shape_by_id_mut(s.doc.deck.slides[slide].shapes, id);
}

// For "  Box 1 " a stops at 2 and b at 7, leaving "Box 1"; text of only white space gives an empty
// string.
std::string trimmed(std::string_view text) {
  const auto white = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  std::size_t a = 0, b = text.size();
  while (a < b && white(text[a])) ++a;
  while (b > a && white(text[b - 1])) --b;
  return std::string(text.substr(a, b - a));
}

}  // namespace

std::optional<std::string> single_line_text(std::optional<std::string> text) {
  if (!text || text->empty() || text->find('\n') != std::string::npos) return std::nullopt;
  return text;
}

std::optional<std::string> plain_clipboard_text(std::optional<std::string> text) {
  if (text && text->starts_with(kShapesPayloadPrefix)) return std::nullopt;
  return text;
}

bool rename_shape(EditState& s, std::size_t slide, std::uint64_t id, std::string_view name) {
  if (slide >= s.doc.deck.slides.size()) return false;
  push_undo_snapshot_plain(s);
  Shape* shape = shape_on_slide(s, slide, id);
  if (!shape) return false;
  shape->name = trimmed(name);
  return true;
}

// A link of nullopt removes the shape's present link.
bool apply_shape_link(EditState& s, std::optional<std::string> link, std::size_t slide, std::uint64_t id) {
  if (slide >= s.doc.deck.slides.size()) return false;
  push_undo_snapshot_plain(s);
  Shape* shape = shape_on_slide(s, slide, id);
  if (!shape) return false;
  shape->link = std::move(link);
  return true;
}

}  // namespace lumivo_edit
