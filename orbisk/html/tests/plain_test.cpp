/*
 * Checks how plain_text_to_body splits text into paragraphs, reads ">" as quote depth and turns
 * addresses into links, with describe giving the form to compare. A second test pins the block
 * limit and when the model counts as truncated.
 */
#include "orbisk/html/plain.hpp"

#include <gtest/gtest.h>

#include "describe.hpp"

namespace orbisk_html {
namespace {

TEST(PlainText, Paragraphs) {
  // A line holding only blanks or invisible characters separates paragraphs like an empty one.
  // Leading blanks stay, hence three spaces after "P0" in the indented row. The signature line
  // starts a paragraph of its own.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"a\nb", "P0 a\nb"},
      {"a\r\n\r\nb", "P0 a\nP0 b"},
      {"> q", "P1 q"},
      {">> q\n> > r", "P2 q\nr"},
      {"a\n> q", "P0 a\nP1 q"},
      {"a\n   \n\u200b\nb", "P0 a\nP0 b"},
      {"text\n-- \nAnna\nFirma\n\nx", "P0 text\nP0 --\nAnna\nFirma\nP0 x"},
      {"a\n-----Original Message-----\nb", "P0 a\nP0 -----Original Message-----\nP0 b"},
      {"  indented\nline  ", "P0   indented\nline"},
      {"Mail anna@x.example or see https://x.example.",
       "P0 Mail |[@mailto:anna@x.example]anna@x.example| or see |[@https://x.example]https://x.example|."},
  };
  for (auto [in, want] : cases) EXPECT_EQ(test::describe(plain_text_to_body(in)), want) << in;
  // Quote depth stops at 100, however many ">" a line has.
  EXPECT_EQ(plain_text_to_body(std::string(120, '>') + " deep").blocks.front().quote_depth(), 100);
}

// As the HTML walk: cut at the block limit, and marked so only when a
// visible line was left out.
TEST(PlainText, StopsAtTheBlockLimitAndSaysSo) {
  const auto paragraphs = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "p" + std::to_string(i) + "\n\n";
    return text;
  };
  struct Case {
    std::string text;
    bool truncated;
    const char* why;
  };
  // The last two rows differ in one thing: a second plain line joins paragraph 20000, while a
  // quoted line would need block 20001.
  const Case cases[] = {
      {paragraphs(20100), true, "paragraphs past the limit"},
      {paragraphs(20001), true, "one paragraph past the limit"},
      {paragraphs(20000), false, "exactly the limit"},
      {paragraphs(20000) + "\n  \n>\n> \u200b\n", false, "the rest shows nothing"},
      {paragraphs(19999) + "last\nline", false, "the last paragraph has two lines"},
      {paragraphs(19999) + "last\n> quoted", true, "a quoted line after the last paragraph"},
  };
  for (const Case& c : cases) {
    const BodyModel m = plain_text_to_body(c.text);
    EXPECT_EQ(m.blocks.size(), kMaxBlocks) << c.why;
    EXPECT_EQ(m.truncated, c.truncated) << c.why;
  }
  EXPECT_FALSE(plain_text_to_body(paragraphs(10)).truncated);
}

}  // namespace
}  // namespace orbisk_html
