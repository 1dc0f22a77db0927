/*
 * Walks shape trees recursively for the editor, descending through Shape::children(), which is
 * null for anything but a group. The two text walks take the same shapes in the same order, but
 * one records addresses and the other copies strings and drops blank shape texts, so their results
 * do not pair up by index. Both append to the caller's vector without clearing it.
 */
#include "lumivo/edit/walkers.hpp"

#include "lumivo/edit/state.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_edit {

using lumivo_model::Shape;

Shape new_shape(std::string name, std::uint64_t id, lumivo_model::Rect frame, lumivo_model::Kind kind) {
  Shape s;
  s.name = std::move(name);
  s.id = id;
  s.frame = frame;
  s.kind = std::move(kind);
  s.fill = lumivo_model::Fill::none();
  s.line = lumivo_model::Line{};
  return s;
}

void renumber_ids(Shape& tree, std::uint64_t& counter) {
  // The group takes its id before its members: with counter at 7, a group of two plain shapes gets
  // 8 and they get 9 and 10.
  tree.id = ++counter;
  if (auto* children = tree.children())
    for (Shape& c : *children) renumber_ids(c, counter);
}

void visit_leaves(Shape& tree, const std::function<void(Shape&)>& visit) {
  // An empty group still has a list, so it ends here without a visit.
  if (auto* children = tree.children()) {
    for (Shape& c : *children) visit_leaves(c, visit);
    return;
  }
  visit(tree);
}

void shape_text_places(const Shape& tree, std::uint64_t slide, std::vector<TextPlace>& places) {
  if (const auto* table = std::get_if<lumivo_model::Table>(&tree.kind.v)) {
    for (std::size_t r = 0; r < table->rows.size(); ++r)
      for (std::size_t c = 0; c < table->rows[r].cells.size(); ++c)
        places.push_back({slide, tree.id, TextTarget::table_cell(r, c)});
  } else if (tree.text) {
    places.push_back({slide, tree.id, TextTarget::shape_text()});
  }
  if (const auto* children = tree.children())
    for (const Shape& c : *children) shape_text_places(c, slide, places);
}

void collect_shape_texts(const Shape& tree, std::vector<std::string>& texts) {
  if (const auto* table = std::get_if<lumivo_model::Table>(&tree.kind.v)) {
    table_row_lines(table->rows, texts);
  } else if (tree.text) {
    std::string text = soft_breaks_to_newlines(tree.text->plain_text());
    if (!platform::trim_white_space(text).empty()) texts.push_back(std::move(text));
  }
  if (const auto* children = tree.children())
    for (const Shape& c : *children) collect_shape_texts(c, texts);
}

std::string soft_breaks_to_newlines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\v') {
      // U+2028 takes three bytes in UTF-8; two are skipped here and the loop's own step passes the
      // third.
      out += '\n';
    } else if (text.substr(i, 3) == "\u2028") {
      out += '\n';
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace lumivo_edit
