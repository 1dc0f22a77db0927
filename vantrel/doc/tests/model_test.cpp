/*
 * Checks the document model from the bottom up: runs and the formats they carry, paragraphs split
 * and merged by character offsets, style names, colours, pictures with their hashes, table grids
 * and whole documents. Offsets count characters, with a picture as one, while the text itself is
 * UTF-8 bytes. Splitting may leave neighbouring runs of equal format, which normalize_runs joins
 * again, and check_invariants rejects a document where that was left undone. Copies share their
 * paragraphs until one side writes.
 */
#include "vantrel/doc/model.hpp"

#include <gtest/gtest.h>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/invariants.hpp"
#include "vantrel/doc/siphash.hpp"
#include "vantrel/doc/tests/builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;

TEST(Model, NewDocumentHasThePartsDefaults) {
  Document d;
  EXPECT_TRUE(check_invariants(d).empty());
  ASSERT_EQ(d.body.size(), 1u);
  EXPECT_EQ(d.body[0].runs.size(), 1u);
  EXPECT_EQ(d.font, "Arial");
  // Lengths are kept in points and the defaults are given in millimetres: 25 mm is 25 * 72 / 25.4,
  // about 70.87 points. The page of 210 by 297 mm is A4.
  EXPECT_FLOAT_EQ(d.margin_top, 25 * 72 / 25.4f);
  EXPECT_FLOAT_EQ(d.margin_bottom, 20 * 72 / 25.4f);
  EXPECT_FLOAT_EQ(d.page_width, 210 * 72 / 25.4f);
  EXPECT_FLOAT_EQ(d.page_height, 297 * 72 / 25.4f);
  EXPECT_EQ(d.font_size, 11);
}

TEST(Model, SplitAtBoundaries) {
  // The runs start at characters 0, 2 and 2, and the text ends at 4. split_at returns the index of
  // the run that begins at the cut, so the end gives 3, one past the last run, and 99 is clamped
  // to it. None of these cuts falls inside a run, so the count stays at three.
  Paragraph p = para({run("ab"), run("", bold()), run("cd", bold())});
  EXPECT_EQ(p.split_at(0), 0u);
  EXPECT_EQ(p.split_at(2), 1u) << "the first run starting there wins, even an empty one";
  EXPECT_EQ(p.split_at(4), 3u);
  EXPECT_EQ(p.split_at(99), 3u);
  EXPECT_EQ(p.runs.size(), 3u);
}

TEST(Model, SplitInsideRunKeepsFormatsAndNormalizeMergesAgain) {
  Paragraph p = para({run("h\xC3\xA9llo", bold())});  // héllo: the cut counts characters
  // Two characters are three bytes here, as the second letter takes two.
  EXPECT_EQ(p.split_at(2), 1u);
  ASSERT_EQ(p.runs.size(), 2u);
  EXPECT_EQ(p.runs[0].text, "h\xC3\xA9");
  EXPECT_EQ(p.runs[1].text, "llo");
  EXPECT_EQ(p.runs[0].format, p.runs[1].format);
  p.normalize_runs();
  ASSERT_EQ(p.runs.size(), 1u);
  EXPECT_EQ(p.runs[0].text, "h\xC3\xA9llo");
}

TEST(Model, FormatAtNeverContinuesLinksOrPictures) {
  Paragraph p = para({run("link", linked("x.html", bold())), run("after")});
  // Offset 4 lies between the two runs. The format comes from the run before it, so bold carries
  // on, but the link is taken off.
  RunFormat f = p.format_at(4);
  EXPECT_TRUE(f.bold);
  EXPECT_FALSE(f.link);

  // The text has two characters and the picture one, so 3 is the end. The picture is passed over
  // and the format comes from "ab".
  Paragraph q = para({run("ab", italic()), picture_run(bold())});
  EXPECT_TRUE(q.format_at(3).italic);
  EXPECT_FALSE(q.format_at(3).bold);
}

TEST(Model, PictureOnlyParagraph) {
  Paragraph p = para({picture_run(bold())});
  EXPECT_EQ(p.char_len(), 1u);
  EXPECT_FALSE(p.is_empty());
  EXPECT_TRUE(p.format_at(1).bold) << "the first run lends its format";
  // The paragraph's own text shows the picture as a replacement character, whereas the document's
  // plain_text leaves it out.
  EXPECT_EQ(p.text(), kObjectReplacement);
}

// Counting characters eight ASCII bytes at a time counts as the platform's
// decoder does, invalid bytes one each, at every alignment.
TEST(Model, CharacterCountsAndOffsetsOfMixedText) {
  // The split literals are needed: a hex escape takes in every hex digit that follows, so an "e"
  // written right after 9F would become part of it.
  const std::string pieces[] = {"plain ascii text ", "Gr\xC3\xBC\xC3\x9F" "e", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                "\xC3", "\xFF\xFE", "\x80x", "abcdefgh"};
  // Shifts 0 to 8 move the pieces through every position within a group of eight bytes. A step of
  // 5 among 8 pieces reaches them all in eight turns, so the 40 turns use each piece five times,
  // with changing neighbours.
  for (std::size_t shift = 0; shift < 9; ++shift) {
    std::string text(shift, 'a');
    for (int k = 0; k < 40; ++k) text += pieces[(k * 5 + shift) % 8];
    const vantrel_doc::TextRun run = vantrel_doc::TextRun::make(text);
    ASSERT_EQ(run.char_len(), platform::char_count(text)) << shift;
  }
}

// What a run lies in grows in place while one list holds it, and a copy
// taken before keeps what it held.
TEST(Model, EnclosuresGrowWithoutChangingACopy) {
  // The marks differ in nothing but their id, so comparing lists of them rests on it.
  auto mark = [](std::uint32_t id) {
    return std::make_shared<const Enclosure>(Enclosure{Enclosure::Kind::Point, {}, "<m/>", {}, id});
  };
  Enclosures grown;
  for (std::uint32_t id = 1; id <= 3; ++id) grown.push(mark(id));
  const Enclosures copy = grown;
  // The copy still holds the same list at this point, so this push must not write into what both
  // share.
  grown.push(mark(4));
  ASSERT_EQ(copy.items().size(), 3u);
  ASSERT_EQ(grown.items().size(), 4u);
  EXPECT_FALSE(copy == grown);
  EXPECT_EQ(grown.items()[3]->id, 4u);
  EXPECT_TRUE(grown.holds(*copy.items()[0]));
}

// A length counted up to a limit is the length where that is less, over
// runs, pictures and characters of several bytes.
TEST(Model, LengthUpToALimit) {
  // The characters are 2, 1 and 3, six in all. Limits of 7 to 9 go past the end and must still
  // give 6.
  const Paragraph p = para({run("a\xC3\xA9", italic()), picture_run(bold()), run("\xE2\x82\xAC" "bc")});
  ASSERT_EQ(p.char_len(), 6u);
  for (std::size_t limit = 0; limit <= 9; ++limit) EXPECT_EQ(p.char_len_up_to(limit), std::min<std::size_t>(limit, 6)) << limit;
}

TEST(Model, NormalizeRuns) {
  // An empty run next to text disappears and its format does not count, so the result is bold.
  Paragraph a = para({run(""), run("a", bold()), run("b", bold())});
  a.normalize_runs();
  ASSERT_EQ(a.runs.size(), 1u);
  EXPECT_EQ(a.runs[0].text, "ab");
  EXPECT_TRUE(a.runs[0].format.bold);

  Paragraph b = para({run("", bold()), run("", italic())});
  b.normalize_runs();
  ASSERT_EQ(b.runs.size(), 1u);
  EXPECT_TRUE(b.runs[0].format.bold) << "the first empty run stays";

  // x and y have the same format but must not be joined across the picture, or its place in the
  // text would be lost.
  Paragraph c = para({run("x"), picture_run(), run("y")});
  c.normalize_runs();
  EXPECT_EQ(c.runs.size(), 3u);

  Paragraph d;
  d.normalize_runs();
  EXPECT_EQ(d.runs.size(), 1u);

  RunFormat nan_size;
  nan_size.size = std::numeric_limits<float>::quiet_NaN();
  Paragraph e = para({run("a", nan_size), run("b", nan_size)});
  e.normalize_runs();
  EXPECT_EQ(e.runs.size(), 2u) << "a NaN size is never equal";
}

TEST(Model, StyleFromName) {
  struct Row {
    std::string_view name;
    std::optional<ParagraphStyle> style;
  };
  // Case and surrounding blanks don't matter, but the blank before the number does. The number may
  // have a sign and leading zeros, so "+002" is 2. 0 and 7 fall to Heading3, while 256 and a
  // trailing letter make the name unknown.
  const Row rows[] = {
      {"  Heading 2 ", ParagraphStyle::Heading2},
      {"\xC3\x9C" "berschrift 1", ParagraphStyle::Heading1},  // Überschrift 1
      {"heading 7", ParagraphStyle::Heading3},
      {"heading 0", ParagraphStyle::Heading3},
      {"heading +002", ParagraphStyle::Heading2},
      {"heading 256", std::nullopt},
      {"heading 2x", std::nullopt},
      {"heading ", std::nullopt},
      {"Heading1", std::nullopt},
      {"Intensives Zitat", ParagraphStyle::Quote},
      {"\xC2\xA0Standard\xE3\x80\x80", ParagraphStyle::Normal},  // NBSP and ideographic space trimmed
      {"TOC 3", ParagraphStyle::TOC3},
      {"HTML Preformatted", ParagraphStyle::Code},
      {"Untertitel", ParagraphStyle::Subtitle},
      {"Fancy", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(style_from_name(r.name), r.style) << r.name;
}

TEST(Model, HexColours) {
  const Rgb orange{255, 128, 0};
  for (std::string_view s : {"FF8000", "#FF8000", "##ff8000", "#fF8000"}) EXPECT_EQ(parse_hex_rgb(s), orange) << s;
  // After the leading signs there must be exactly six hex digits: three are not widened, and seven
  // are refused.
  for (std::string_view s : {"F80", "#FF80001", "auto", "", "#", "GG8000"}) EXPECT_FALSE(parse_hex_rgb(s)) << s;
  EXPECT_EQ((Rgb{255, 0, 128}.to_hex()), "FF0080");
}

TEST(Model, PictureSignatures) {
  // The bytes decide, not a name: three letters are too few for a GIF, and a BM signature is not
  // accepted.
  EXPECT_FALSE(Picture::from_bytes({'G', 'I', 'F'}, 1, 1));
  EXPECT_FALSE(Picture::from_bytes({'B', 'M', 0, 0, 0}, 1, 1));
  auto g = gif();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->format, "gif");
  EXPECT_EQ(Picture::from_bytes({0xFF, 0xD8, 0xFF, 0xE0}, 1, 1)->format, "jpeg");
  EXPECT_EQ(Picture::from_bytes({0x89, 'P', 'N', 'G', 13, 10}, 1, 1)->format, "png");
  // Two pictures made separately from the same bytes hash alike.
  EXPECT_EQ(gif()->hash, g->hash);
  // python3: PYTHONHASHSEED=0, hash((10).to_bytes(8, 'little') + b'GIF89a\x01\x00\x01\x00')
  EXPECT_EQ(g->hash, 0x7f2765fb9c1cb68bULL);
}

TEST(SipHash, ReferenceVectorsOf24) {
  // The published SipHash-2-4 vectors: key 00..0f, message 00..(n-1).
  std::uint8_t msg[64];
  for (int i = 0; i < 64; ++i) msg[i] = static_cast<std::uint8_t>(i);
  // SipHash reads its key as little-endian words, so the bytes 00 to 07 become 0x0706050403020100.
  const std::uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
  EXPECT_EQ(siphash({msg, 0}, k0, k1, 2, 4), 0x726fdb47dd0e0e31ULL);
  EXPECT_EQ(siphash({msg, 1}, k0, k1, 2, 4), 0x74f839c593dc67fdULL);
  // Fifteen bytes are one full block of eight and a tail of seven, the longest tail there is.
  EXPECT_EQ(siphash({msg, 15}, k0, k1, 2, 4), 0xa129ca6149be45e5ULL);
}

TEST(SipHash, OneThreeMatchesPython) {
  // Values of python3's hash() of bytes with PYTHONHASHSEED=0 (SipHash-1-3, zero key).
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(siphash13(abc), 0xc03bc3a0042630f2ULL);
  std::uint8_t msg[64];
  for (int i = 0; i < 64; ++i) msg[i] = static_cast<std::uint8_t>(i);
  // Here are eight full blocks with no tail, while "abc" above is a tail alone.
  EXPECT_EQ(siphash13(msg), 0x75e05fd5bbc870c6ULL);
}

TEST(Model, TableGridFillsColumnGapsAndDropsEmptyRows) {
  // Row 0 has columns 0 and 2, and the next row in use is 5. The grid fills column 1 with an empty
  // cell but closes up the rows, so row 5 becomes rows[1]. first and end bound the cells in the
  // list as a half-open range, 1 up to 4.
  ParagraphList list{para("x"), cell_para("a", 3, 0, 0), cell_para("c", 3, 0, 2), cell_para("d", 3, 5, 0),
                     para("y")};
  TableGrid g = table_grid(list, 3);
  EXPECT_EQ(g.first, 1u);
  EXPECT_EQ(g.end, 4u);
  ASSERT_EQ(g.rows.size(), 2u);
  ASSERT_EQ(g.rows[0].size(), 3u);
  EXPECT_TRUE(g.rows[0][1].empty());
  EXPECT_EQ(g.rows[0][2][0].text(), "c");
  EXPECT_TRUE(table_grid(list, 9).rows.empty());

  ParagraphList huge{cell_para("a", 1, 4000000000u, 0)};
  EXPECT_EQ(table_grid(huge, 1).rows.size(), 1u) << "a huge row number costs no memory";
}

TEST(Model, CopiesShareParagraphsUntilWritten) {
  Document a = doc_of({para("one"), para("two")});
  Document b = a;
  EXPECT_TRUE(b.body.shares(0, a.body, 0));
  // Writing through the copy gives it a paragraph of its own at index 1; index 0 stays shared.
  b.body[1].runs[0].text = "changed";
  EXPECT_EQ(a.body[1].text(), "two");
  EXPECT_TRUE(b.body.shares(0, a.body, 0));
  EXPECT_FALSE(b.body.shares(1, a.body, 1));
  EXPECT_NE(a, b);
}

TEST(Invariants, ReportBrokenDocuments) {
  Document d = doc_with_table();
  EXPECT_TRUE(check_invariants(d).empty());
  // The cells now name a table that has no definition.
  d.tables.clear();
  EXPECT_FALSE(check_invariants(d).empty());

  Document split = doc_with_table();
  // A plain paragraph among the cells breaks the rule that a table's cells stand together.
  split.body.insert(2, para("between"));
  EXPECT_FALSE(check_invariants(split).empty());

  // Two neighbouring runs of equal format are a broken state too, so code that splits runs has to
  // normalize them.
  Document runs = doc_of({para({run("a"), run("b")})});
  EXPECT_FALSE(check_invariants(runs).empty());
}

}  // namespace
}  // namespace vantrel_doc

namespace vantrel_doc {
namespace {

// Pictures hash their length and bytes without copying them into one buffer.
TEST(SipHash, LengthPrefixedEqualsHashOfTheJoinedBytes) {
  // The lengths run from nothing to five full blocks, with every tail length between.
  for (std::size_t n = 0; n <= 40; ++n) {
    std::vector<std::uint8_t> data(n);
    // The factor is odd, so the bytes within one buffer all differ after the cut to eight bits: i
    // = 7 gives 264, stored as 8. A byte hashed out of place would show.
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 5);
    std::vector<std::uint8_t> joined(8 + n);
    // The length goes first as eight bytes, lowest byte first.
    for (int i = 0; i < 8; ++i) joined[i] = static_cast<std::uint8_t>(std::uint64_t{n} >> (8 * i));
    std::copy(data.begin(), data.end(), joined.begin() + 8);
    EXPECT_EQ(siphash13_length_prefixed(data), siphash13(joined)) << n;
  }
}

}  // namespace
}  // namespace vantrel_doc
