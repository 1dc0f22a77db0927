/*
 * Checks quote_split, which returns the index of the first block that belongs to the quoted part.
 * With no quote that is the number of blocks, and 0 means that nothing new was written.
 */
#include "orbisk/html/quote.hpp"

#include <gtest/gtest.h>

#include "orbisk/html/plain.hpp"

namespace orbisk_html {
namespace {

TEST(QuoteSplit, FindsWhereTheNewTextEnds) {
  // Without its colon, "Anna wrote" does not count as the quote's introduction and stays with the
  // new text, so the split moves from 1 to 2.
  const std::pair<const char*, std::size_t> cases[] = {
      {"a\n\nb", 2},
      {"new\n\nOn Mon, Anna wrote:\n> old\n> older", 1},
      {"new\n\n> old", 1},
      {"new\n\nOn Mon, Anna wrote\n> old", 2},
      {"new\n\nFrom: Anna\nSent: Monday\n\nmore", 1},
      {"new\n\nFrom: Anna\nTo: Bob\n\nmore", 3},
      {"new\n\n**From:** Anna\nDate: x", 1},
      {"new\n-----Original Message-----\nold", 1},
      {"new\n---- Weitergeleitete Nachricht ----", 1},
      {"new\n--- FORWARDED MESSAGE from x ---", 1},
      {"new\n----------\nx", 1},
      {"> all\n> quoted", 0},
      {"-----Original Message-----\nx", 0},
  };
  for (auto [text, want] : cases) EXPECT_EQ(quote_split(plain_text_to_body(text).blocks), want) << text;
}

// Dashes alone do not pass, nor do words with dashes on one side only; blanks around the line do
// not matter.
TEST(QuoteSplit, SeparatorLines) {
  EXPECT_TRUE(is_separator_line("  -----Ursprüngliche Nachricht-----  "));
  EXPECT_FALSE(is_separator_line("------"));
  EXPECT_FALSE(is_separator_line("--- original message"));
}

}  // namespace
}  // namespace orbisk_html
