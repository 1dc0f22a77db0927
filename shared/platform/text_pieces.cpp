#include "shared/platform/text_pieces.hpp"

#include <algorithm>

namespace platform {

TextCut next_text_cut(std::string_view s, std::size_t held, std::size_t piece) {
  using Kind = TextCut::Kind;
  // What fits in one piece stays whole.
  if (piece == 0 || held + s.size() <= 2 * piece) return {};
  const std::size_t lo = held < piece ? piece - held : 0;
  const std::size_t hi = held < 2 * piece ? 2 * piece - held : 0;
  if (hi > lo) {
    const std::string_view window = s.substr(lo, hi - lo);
    if (auto lf = window.find('\n'); lf != std::string_view::npos) return {lo + lf, Kind::LineFeed};
    if (auto blank = window.find(' '); blank != std::string_view::npos) return {lo + blank, Kind::Space};
  }
  // A full piece ends before `s` at the latest; never within a character.
  std::size_t at = hi;
  while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  if (at == 0 && held == 0) at = hi;  // not UTF-8 there: cut all the same
  return {at, Kind::Inside};
}

std::vector<TextCut> text_cuts(std::string_view text, std::size_t piece) {
  std::vector<TextCut> cuts;
  std::size_t start = 0;
  for (TextCut c; (c = next_text_cut(text.substr(start), 0, piece)).kind != TextCut::Kind::None;) {
    c.at += start;
    cuts.push_back(c);
    start = c.next();
  }
  return cuts;
}

std::string_view cut_text(TextCut::Kind kind) {
  switch (kind) {
    case TextCut::Kind::LineFeed: return "\n";
    case TextCut::Kind::Space: return " ";
    default: return {};
  }
}

}  // namespace platform
