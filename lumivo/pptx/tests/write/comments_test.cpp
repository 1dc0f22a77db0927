// Comment parts: threading of replies, per-author numbering, the "done"
// flag, dates and author initials.

#include <gtest/gtest.h>

#include "lumivo/pptx/tests/write/write_fixture.hpp"
#include "lumivo/pptx/write/comments.hpp"

namespace {

namespace lm = lumivo_model;
using namespace lumivo_pptx;

TEST(PptxWriteComments, Dates) {
  struct Case {
    const char* text;
    std::optional<std::string> want;
  };
  // A year below 1000, a month above 12 or an hour of 25 rejects the whole date, while a time that
  // cannot be read at all merely becomes midnight. Fractions and offsets are cut off without
  // converting: 14:07:09 at +02:00 stays 14:07:09Z. The day is not checked against its month, so
  // 31 February passes.
  const Case cases[] = {
      {"2026-03-05", "2026-03-05T00:00:00Z"},
      {"2026-03-05 14:07:09", "2026-03-05T14:07:09Z"},
      {"  2026-03-05T14:07:09.250+02:00 ", "2026-03-05T14:07:09Z"},
      {"2026-03-05T14", "2026-03-05T14:00:00Z"},
      {"2026-03-05Tx", "2026-03-05T00:00:00Z"},
      {"+026-03-05", std::nullopt},  // 26 < 1000
      {"2026-+3-05", "2026-03-05T00:00:00Z"},
      {"5.3.2026", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"0999-01-01", std::nullopt},
      {"2026-03-05T25:00:00", std::nullopt},
      {"2026-02-31", "2026-02-31T00:00:00Z"},
      {"2026-03-05X12:00:00", "2026-03-05T00:00:00Z"},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_comment_date(c.text), c.want) << c.text;
}

TEST(PptxWriteComments, Initials) {
  // One letter per word, at most three words, with case left as it is: the second example has five
  // words and gives "amb". Repeated spaces do not count as words, and a first letter of several
  // bytes is taken whole.
  EXPECT_EQ(author_initials("Anna Maria Berg"), "AMB");
  EXPECT_EQ(author_initials("  anna  maria berg von Hof"), "amb");
  EXPECT_EQ(author_initials("\xC3\x9Crsula \xC3\x96zt\xC3\xBCrk"), "\xC3\x9C\xC3\x96");
  EXPECT_EQ(author_initials(""), "");
}

TEST(PptxWriteComments, RepliesAreThreadedToTheirComment) {
  CommentAuthors authors;
  PackageParts parts;
  RelList rels;
  lm::Comment done{"Anna", "Bitte <pr\xC3\xBC" "fen>", 10.3f, -2, "2026-03-05", {}, true};
  // The second reply has a date that cannot be read, so its `dt` attribute must be missing
  // altogether.
  done.replies = {{"Bob", "Ja", "2026-03-06 08:00:00"}, {"Anna", "Danke", "kaputt"}};
  // The author list is shared by both calls while each call makes a part of its own. That is how
  // numbering can go on from slide 2 to slide 5.
  write_pptx_comment_part(authors, parts, rels, {done}, 2);
  lm::Comment later{"Anna", "Noch einer", 0, 0, "", {}, false};
  write_pptx_comment_part(authors, parts, rels, {later}, 5);

  ASSERT_EQ(parts.files.size(), 2u);
  EXPECT_EQ(parts.files[0].name, "ppt/comments/comment2.xml");
  EXPECT_EQ(parts.overrides[1].second, "application/vnd.openxmlformats-officedocument.presentationml.comments+xml");
  // A reply names its parent by author and number, here Anna's first comment. The same text serves
  // both replies, as both hang on that comment and not on each other.
  const std::string thread = "<p:extLst><p:ext uri=\"{C676402C-5697-4E1C-873F-D02D1690AC5C}\"><p15:threadingInfo "
                             "xmlns:p15=\"http://schemas.microsoft.com/office/powerpoint/2012/main\" "
                             "timeZoneBias=\"0\"><p15:parentCm authorId=\"0\" idx=\"1\"/></p15:threadingInfo></p:ext>"
                             "</p:extLst>";
  // Positions are written in eighths: 10.3 * 8 = 82.4 becomes 82, and -2 becomes -16. Replies take
  // the position of their comment. Numbers run per author, so Bob's reply is his number 1, while
  // Anna's reply is her number 2.
  EXPECT_EQ(parts.files[0].text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<p:cmLst "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
            "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cm authorId=\"0\" "
            "dt=\"2026-03-05T00:00:00Z\" idx=\"1\"><p:pos x=\"82\" y=\"-16\"/><p:text>Bitte &lt;pr\xC3\xBC" "fen&gt;"
            "</p:text><p:extLst><p:ext uri=\"{6A1C3E52-9B7D-4F0A-8E21-5D4C7B9A2F13}\"><lv:done "
            "xmlns:lv=\"https://morvane.com/lumivo/2026\"/></p:ext></p:extLst></p:cm><p:cm authorId=\"1\" "
            "dt=\"2026-03-06T08:00:00Z\" idx=\"1\"><p:pos x=\"82\" y=\"-16\"/><p:text>Ja</p:text>" +
                thread + "</p:cm><p:cm authorId=\"0\" idx=\"2\"><p:pos x=\"82\" y=\"-16\"/><p:text>Danke</p:text>" +
                thread + "</p:cm></p:cmLst>");
  EXPECT_NE(parts.files[1].text.find("<p:cm authorId=\"0\" idx=\"3\"><p:pos x=\"0\" y=\"0\"/><p:text>Noch einer"),
            std::string::npos)
      << "an author's comments are numbered across the deck";
  // Three comments by Anna share one entry, because authors are found again by name.
  ASSERT_EQ(authors.list.size(), 2u);
  EXPECT_EQ(authors.list[0].comment_count, 3u);
  EXPECT_EQ(authors.list[1].name, "Bob");
  ASSERT_EQ(rels.size(), 2u);
  EXPECT_EQ(rels[1].target, "../comments/comment5.xml");
}

}  // namespace
