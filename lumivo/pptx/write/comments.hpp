#pragma once
// Comments of a slide as a comment part: one p:cm per comment and per reply
// (replies threaded to their comment), the deck-wide list of comment
// authors, and the program's own "done" flag.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

struct PackageParts;
class RelList;

inline constexpr std::string_view kDoneExtensionUri = "{6A1C3E52-9B7D-4F0A-8E21-5D4C7B9A2F13}";
inline constexpr std::string_view kDoneNamespace = "https://morvane.com/lumivo/2026";

struct CommentAuthor {
  std::string name;
  uint32_t comment_count = 0;  // comments and replies written; also the last idx used
};

// Deck-wide, in order of first appearance; authorId is the position.
struct CommentAuthors {
  std::vector<CommentAuthor> list;
  std::unordered_map<std::string, size_t> index;
};

// Appends one p:cm; returns (authorId, idx).
std::pair<size_t, uint32_t> write_pptx_comment(CommentAuthors& authors, std::string& out, std::string_view author,
                                               std::string_view date, float x, float y, std::string_view text,
                                               std::string_view extension);
// The comment part of slide `number` (1-based), registered with its
// "comments" relationship on the slide's list.
void write_pptx_comment_part(CommentAuthors& authors, PackageParts& parts, RelList& slide_rels,
                             const std::vector<lumivo_model::Comment>& comments, size_t number);
// YYYY-MM-DDTHH:MM:SSZ of a date text such as "2026-03-05" or
// "2026-03-05 14:07:09"; none when the text does not read as a date.
std::optional<std::string> normalize_comment_date(std::string_view text);
// The first character of each of the first three words.
std::string author_initials(std::string_view name);

}  // namespace lumivo_pptx
