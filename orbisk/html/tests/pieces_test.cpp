#include "orbisk/html/pieces.hpp"

#include <gtest/gtest.h>

#include "orbisk/html/convert.hpp"
#include "orbisk/html/dom.hpp"
#include "orbisk/html/plain.hpp"

namespace orbisk_html {
namespace {

using Cut = BodyBlock::Cut;

std::string repeat(std::string_view s, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += s;
  return out;
}

std::size_t piece_bytes(const BodyBlock& b) {
  std::size_t n = 0;
  if (const auto* p = std::get_if<BodyBlock::Paragraph>(&b.value))
    for (const auto& r : p->runs) n += r.text.size();
  if (const auto* t = std::get_if<BodyBlock::Preformatted>(&b.value)) n = t->text.size();
  return n;
}

// Long blocks of every kind of text: the pieces read as the block did, hold
// kPieceBytes to twice that, and cut where the text lets them.
TEST(Pieces, LongBlocksAreCutWhereTheirTextLetsThem) {
  struct Row {
    const char* what;
    BodyModel model;
    Cut cut;  // of the pieces after the first
  };
  const std::string lines = repeat("Eine Zeile eines langen Protokolls, 42 Zeichen.\n", 300'000);
  const std::string words = repeat("Wort ", 300'000);
  const std::string token = repeat("\xC3\xA4" "bc", 300'000);  // no blank, and letters of two bytes
  std::vector<Row> rows;
  rows.push_back({"plain text without a blank line", plain_text_to_body(lines), Cut::LineFeed});
  rows.push_back({"one line of words", plain_text_to_body(words), Cut::Space});
  rows.push_back({"one word", plain_text_to_body(token), Cut::Inside});
  rows.push_back({"a preformatted text", html_to_body("<pre>" + lines + "</pre>"), Cut::LineFeed});
  rows.push_back({"a quoted text", plain_text_to_body(repeat("> Zitat einer langen Mail\n", 200'000)), Cut::LineFeed});
  for (Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(row.model.blocks.size(), 1u);
    const std::string before = body_plain_text(row.model);
    const std::uint8_t depth = row.model.blocks[0].quote_depth();
    cut_long_blocks(row.model);
    const auto& pieces = row.model.blocks;
    ASSERT_GT(pieces.size(), 30u);
    EXPECT_EQ(pieces[0].cut, Cut::None);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) {
        EXPECT_EQ(pieces[i].cut, row.cut) << i;
      }
      if (i + 1 < pieces.size()) {
        EXPECT_GE(piece_bytes(pieces[i]), kPieceBytes) << i;
      }
      EXPECT_LE(piece_bytes(pieces[i]), 2 * kPieceBytes) << i;
      EXPECT_EQ(pieces[i].quote_depth(), depth) << i;
    }
    EXPECT_EQ(body_plain_text(row.model), before) << "the pieces read as the block did";
  }
}

// Short blocks stay as they are; a long paragraph's runs keep their looks
// and links in its pieces; the body job cuts what it converts.
TEST(Pieces, FormatsStayAndShortBlocksAreLeft) {
  BodyModel model = html_to_body("<p>kurz</p><p><b>" + repeat("fett ", 6000) + "</b><a href=\"https://a.example/\">link</a>" +
                                 repeat(" normal", 6000) + "</p><h1>Titel</h1>");
  const BodyModel uncut = model;
  cut_long_blocks(model);
  ASSERT_GT(model.blocks.size(), uncut.blocks.size());
  EXPECT_EQ(model.blocks.front(), uncut.blocks.front());
  EXPECT_EQ(model.blocks.back(), uncut.blocks.back());
  // Bold up to the link, which is whole in its piece, and plain after it.
  bool link = false;
  for (std::size_t i = 1; i + 1 < model.blocks.size(); ++i)
    for (const InlineRun& r : std::get<BodyBlock::Paragraph>(model.blocks[i].value).runs) {
      if (r.link) {
        EXPECT_FALSE(link);
        EXPECT_EQ(r.text, "link");
        link = true;
      } else {
        EXPECT_EQ(r.bold, !link) << r.text.substr(0, 20);
      }
    }
  EXPECT_TRUE(link);
  EXPECT_EQ(body_plain_text(model), body_plain_text(uncut));

  orbisk_engine::MessageBody body;
  body.text = repeat("Zeile\n", 10'000);
  EXPECT_GT(body_model(body).blocks.size(), 1u);
}

}  // namespace
}  // namespace orbisk_html
