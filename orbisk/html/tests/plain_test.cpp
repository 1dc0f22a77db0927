#include "orbisk/html/plain.hpp"

#include <gtest/gtest.h>

#include "describe.hpp"

namespace orbisk_html {
namespace {

TEST(PlainText, Paragraphs) {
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
  EXPECT_EQ(plain_text_to_body(std::string(120, '>') + " deep").blocks.front().quote_depth(), 100);
}

TEST(PlainText, StopsAtTheBlockLimit) {
  std::string text;
  for (int i = 0; i < 20100; ++i) text += "p\n\n";
  EXPECT_EQ(plain_text_to_body(text).blocks.size(), kMaxBlocks);
}

}  // namespace
}  // namespace orbisk_html
