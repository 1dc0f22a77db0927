#pragma once
// Where a long text is cut into pieces that are laid out one at a time, so
// that drawing a text of megabytes (a log in a mail, an answer pasted whole)
// costs the pieces in view, not the whole text. A text of up to twice
// `piece` bytes stays whole; a longer one is cut where a piece holds `piece`
// to twice as many bytes: at the first line feed in that stretch, else at
// its first blank, and only in a stretch of neither between two characters.
// The line feed or blank at a cut belongs to neither piece.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

struct TextCut {
  enum class Kind : std::uint8_t { None, LineFeed, Space, Inside };
  std::size_t at = 0;  // where the piece ends
  Kind kind = Kind::None;
  // Where the next piece starts: past the line feed or blank.
  std::size_t next() const { return kind == Kind::Inside ? at : at + 1; }
};

// The cut in `text` for a piece that holds `held` bytes already (of texts
// before this one); Kind::None where the piece takes all of `text`.
TextCut next_text_cut(std::string_view text, std::size_t held, std::size_t piece);

// Every cut of one text, in order.
std::vector<TextCut> text_cuts(std::string_view text, std::size_t piece);

// The text a cut took out: "\n", " " or nothing.
std::string_view cut_text(TextCut::Kind kind);

}  // namespace platform
