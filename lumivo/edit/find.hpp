#pragma once
// Find and replace over every text of the presentation (shape texts, table
// cells, group members; slides in order), letter case ignored. A body is
// lower-cased once, character by character, with a map back to its own
// positions, so a character whose lower case is longer (U+0130) keeps the
// found range exact, and replacing every occurrence takes one pass.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivo/edit/walkers.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

struct EditState;
class EditHost;

// One body's text lower-cased with the position of each lowered character.
class BodySearch {
 public:
  explicit BodySearch(const lumivo_model::TextBody& body);
  // The first occurrence of the needle (lower-cased here) beginning at or
  // after the character position `from`: the body's own range [start, end).
  std::optional<std::pair<std::size_t, std::size_t>> find(std::u32string_view needle, std::size_t from) const;

 private:
  std::u32string lowered_;
  std::vector<std::size_t> source_;  // body position of each lowered character
};

// The needle as BodySearch compares it.
std::u32string lowered_needle(std::string_view text);

// The searchable texts of the deck, in deck order.
std::vector<TextPlace> deck_text_places(const lumivo_model::Deck& deck);
const lumivo_model::TextBody* resolve_place(const lumivo_model::Deck& deck, const TextPlace& place);
lumivo_model::TextBody* resolve_place_mut(lumivo_model::Deck& deck, const TextPlace& place);

// Every occurrence replaced in one pass, each in the style of its first
// character; the count.
std::uint64_t replace_all_in_body(lumivo_model::TextBody& body, std::u32string_view needle, std::string_view replacement);

// Selects the next occurrence behind the caret (or from the current slide)
// in its text editor; false when there is none.
bool find_next(EditState& s, EditHost& host, std::string_view search);
// One undo step (also when nothing is found); ends text editing.
std::uint64_t replace_all(EditState& s, std::string_view search, std::string_view replacement);
// Code 23: opens the find dialog with the selected text of one line.
void open_find_dialog(EditState& s, bool replace);

}  // namespace lumivo_edit
