#pragma once
// Small walks over a shape tree (a shape and, for a group, its members,
// recursively; depth first means the shape before its members, members in
// their order): a shape with default settings, new ids for a copied tree,
// the leaves, the first shadow, the places that hold text and the plain
// texts of shapes. Group nesting is bounded by the model
// (kMaxGroupDepth), so the recursion is too.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/edit/text_edit.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

// One place of the deck that holds editable text.
struct TextPlace {
  std::uint64_t slide = 0;     // index in the deck
  std::uint64_t shape_id = 0;  // top level or inside a group
  TextTarget target;
  friend bool operator==(const TextPlace&, const TextPlace&) = default;
};

// A shape with default settings: no text, fill none, a line without colour
// 1 pt wide, opacity 1, nothing rotated, flipped, locked or hidden.
lumivo_model::Shape new_shape(std::string name, std::uint64_t id, lumivo_model::Rect frame, lumivo_model::Kind kind);

// Depth first: counter + 1 is the next id; the caller passes the deck's
// next_id, which ends at the last id given.
void renumber_ids(lumivo_model::Shape& tree, std::uint64_t& counter);

// Every shape of the tree that is not a group; groups are entered, never
// passed.
void visit_leaves(lumivo_model::Shape& tree, const std::function<void(lumivo_model::Shape&)>& visit);

// A table's cells, row by row (covered cells too); any other shape's own
// text (also an empty one); then a group's members.
void shape_text_places(const lumivo_model::Shape& tree, std::uint64_t slide, std::vector<TextPlace>& places);

// A table's rows (visible cells joined by tabs, also empty rows); another
// shape's plain text with soft breaks as line feeds, when it holds more than
// white space; then a group's members.
void collect_shape_texts(const lumivo_model::Shape& tree, std::vector<std::string>& texts);

// Vertical tabs and line separators (U+2028) become line feeds.
std::string soft_breaks_to_newlines(std::string_view text);

}  // namespace lumivo_edit
