/*
 * Checks how codes written in symbol fonts become plain Unicode, and how list bullets use that
 * result. symbol_font_text answers with an optional: text to show, or nothing when a code has no
 * known character. bullet_label turns that second answer into the built-in bullet of the level, so
 * the two tests cover both halves of one path.
 */
#include "vantrel/doc/symbol_fonts.hpp"

#include <gtest/gtest.h>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {
namespace {

// An ordinary font or an empty font name gives the text back unchanged, and empty text gives an
// empty string rather than nullopt.
TEST(SymbolFonts, CharactersShowAsTheirFontsMapThem) {
  struct Row {
    const char* font;
    const char* text;
    std::optional<std::string> shown;
    const char* why;
  };
  const Row rows[] = {
      {"Symbol", "\uF0B7", "\u2022", "Word's first bullet: Symbol's dot, moved up into the private range"},
      {"Symbol", "\u00B7", "\u2022", "the same code written as it is"},
      {"SYMBOL", "\uF0B7", "\u2022", "font names compare without case"},
      {"Symbol", "\uF061\uF062\uF0A5", "\u03B1\u03B2\u221E", "Greek letters and infinity"},
      {"Symbol", "\uF020", " ", "the first code"},
      {"Symbol", "\uF0FE", "\u23AD", "the last code with a glyph"},
      {"Symbol", "\uF0F0", std::nullopt, "the maker's logo has no character"},
      {"Wingdings", "\uF0A7", "\u25AA", "Word's third bullet: a small square"},
      {"Wingdings", "\uF0D8", "\u27A2", "an arrowhead"},
      {"Wingdings", "\uF0FC", "\u2714", "a check mark"},
      {"Wingdings", "\uF0FE", "\u2611", "a ticked box"},
      {"Wingdings", "\uF0FD", "\u2612", "a crossed box"},
      {"Wingdings", "\uF06F", "\u25A1", "an empty box"},
      {"Wingdings", "\u00A7", "\u25AA", "a code written as it is"},
      {"Wingdings", "\uF0F9", std::nullopt, "a code not known here"},
      {"Wingdings 2", "\uF097", std::nullopt, "another symbol font's codes"},
      {"MS Gothic", "\u2610", "\u2610", "a Unicode box in an ordinary font"},
      {"Courier New", "o", "o", "a letter"},
      {"", "-", "-", "no font"},
      {"Symbol", "", "", "no text"},
  };
  // The reason is printed with a failure, since the loop reports the same source line for each
  // row.
  for (const Row& r : rows) EXPECT_EQ(symbol_font_text(r.font, r.text), r.shown) << r.why;
}

TEST(SymbolFonts, BulletLabels) {
  ListInfo program;
  program.level = 1;
  EXPECT_EQ(bullet_label(program), "\u25E6") << "the program's bullet of the level";
  ListInfo box = program;
  box.own_bullet = true;
  box.pattern = "\u2612";
  EXPECT_EQ(bullet_label(box), "\u2612") << "a crossed box as the file has it";
  // Each step changes one field of the same ListInfo, so the order matters: the font set next
  // still applies to the unknown code and the empty pattern below.
  box.pattern = "\uF0FD";
  box.bullet_font = "Wingdings";
  EXPECT_EQ(bullet_label(box), "\u2612") << "the same box in Wingdings";
  box.pattern = "\uF0F9";
  EXPECT_EQ(bullet_label(box), "\u25E6") << "a character not known here shows the program's";
  box.pattern = "";
  EXPECT_EQ(bullet_label(box), "") << "a level whose text is empty shows none";
}

}  // namespace
}  // namespace vantrel_doc
