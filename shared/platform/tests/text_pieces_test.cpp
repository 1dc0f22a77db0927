#include "shared/platform/text_pieces.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using Kind = TextCut::Kind;

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Each kind of text, cut into pieces of 100 bytes: where the cuts fall, how
// long the pieces are, and the text put back together from them.
TEST(TextPieces, CutsFallAtLineFeedsElseBlanksElseBetweenCharacters) {
  struct Row {
    const char* what;
    std::string text;
    Kind kind;           // of every cut
    std::size_t pieces;  // how many
  };
  const Row rows[] = {
      {"short", "kurz", Kind::None, 1},
      {"twice a piece", std::string(200, 'x'), Kind::None, 1},
      {"lines", repeat("zehn Bytes\n", 100), Kind::LineFeed, 10},
      {"a line feed beats a blank", repeat("a b c d e f g h i j k l m n\n", 40), Kind::LineFeed, 10},
      {"words", repeat("Wort ", 200), Kind::Space, 9},
      {"one long word", repeat("abcd", 100), Kind::Inside, 2},
      {"letters of two bytes", repeat("\xC3\xA4", 150), Kind::Inside, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto cuts = text_cuts(row.text, 100);
    EXPECT_EQ(cuts.size() + 1, row.pieces);
    std::string back;
    std::size_t start = 0;
    for (const TextCut& c : cuts) {
      EXPECT_EQ(c.kind, row.kind);
      EXPECT_GE(c.at - start, 100u);
      EXPECT_LE(c.at - start, 200u);
      EXPECT_NE(static_cast<unsigned char>(row.text[c.next()]) & 0xC0, 0x80) << "never inside a character";
      back += row.text.substr(start, c.at - start);
      back += cut_text(c.kind);
      start = c.next();
    }
    back += row.text.substr(start);
    EXPECT_EQ(back, row.text);
  }
}

// A piece that holds bytes of a text before this one ends sooner; one that
// is full ends before it.
TEST(TextPieces, WhatThePieceHoldsAlreadyCounts) {
  EXPECT_EQ(next_text_cut(repeat("Wort ", 30), 60, 100).at, 44u);
  EXPECT_EQ(next_text_cut(repeat("Wort ", 30), 10, 100).kind, Kind::None) << "the piece takes all 150 bytes";
  const TextCut full = next_text_cut("abcdef", 200, 100);
  EXPECT_EQ(full.kind, Kind::Inside);
  EXPECT_EQ(full.at, 0u);
}

}  // namespace
}  // namespace platform
