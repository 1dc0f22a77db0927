// Each Word construct the reader meets is either kept (saving without an
// edit writes it back) or named among the import notes, which make saving
// go to a copy; text is never lost either way.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "shared/platform/zip.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/tests/docx/constructs.hpp"

namespace vantrel_doc {
namespace {

using namespace test;

std::string main_part(const std::string& package) {
  auto reader = platform::zip::Reader::open_memory(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(package.data()), package.size()));
  if (!reader) return {};
  for (std::size_t i = 0; i < reader->entries().size(); ++i)
    if (reader->entries()[i].name == "word/document.xml")
      if (auto data = reader->read(i)) return std::string(data->begin(), data->end());
  return {};
}

std::set<std::uint8_t> kinds(const Document& d) {
  std::set<std::uint8_t> out;
  for (const auto& n : d.import_notes) out.insert(n.kind);
  return out;
}

std::string all_text(const Document& d) {
  std::string out;
  for (const auto& p : d.body) out += p.text() + "\n";
  return out;
}

TEST(DocxConstructs, EachIsKeptBySavingOrNamed) {
  for (const Construct& c : word_constructs()) {
    SCOPED_TRACE(c.name);
    auto read = read_docx(construct_package(c));
    ASSERT_TRUE(read) << read.error();
    if (c.named) {
      EXPECT_TRUE(kinds(*read).contains(static_cast<std::uint8_t>(*c.named))) << "named among the import notes";
    } else {
      EXPECT_TRUE(read->import_notes.empty()) << "kept, so nothing to name";
    }
    const std::string text = all_text(*read);
    EXPECT_NE(text.find("Plain text."), std::string::npos) << text;
    if (!c.text.empty()) {
      EXPECT_NE(text.find(c.text), std::string::npos) << text;
    }
    // Saved without an edit, and again after reading that back: the same
    // text, and what was kept.
    auto saved = write_docx(*read);
    ASSERT_TRUE(saved) << saved.error();
    const std::string main = main_part(*saved);
    for (const auto& m : c.kept) EXPECT_NE(main.find(m), std::string::npos) << m << " in\n" << main;
    auto again = read_docx(*saved);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(all_text(*again), text);
    EXPECT_TRUE(c.named || again->import_notes.empty());
    auto twice = write_docx(*again);
    ASSERT_TRUE(twice);
    for (const auto& m : c.kept) EXPECT_NE(main_part(*twice).find(m), std::string::npos) << m;
  }
}

// The properties kept stand in the order Word's schema gives them, among
// the program's own, whatever order the file had them in.
TEST(DocxConstructs, KeptPropertiesStandInTheSchemasOrder) {
  Document d = *read_docx(docx_with_body(
      "<w:p><w:pPr><w:jc w:val=\"center\"/><w:bidi/><w:keepLines/><w:spacing w:before=\"240\"/>"
      "<w:pBdr><w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"1\" w:color=\"auto\"/></w:pBdr><w:keepNext/></w:pPr>"
      "<w:r><w:rPr><w:lang w:val=\"fr-FR\"/><w:u w:val=\"wave\"/><w:w w:val=\"80\"/><w:b/><w:dstrike/></w:rPr>"
      "<w:t>x</w:t></w:r></w:p>"));
  const std::string main = main_part(*write_docx(d));
  auto before = [&](std::string_view a, std::string_view b) {
    const auto i = main.find(a), j = main.find(b);
    return i != std::string::npos && j != std::string::npos && i < j;
  };
  for (auto [a, b] : {std::pair{"<w:keepNext/>", "<w:keepLines/>"}, {"<w:keepLines/>", "<w:pBdr>"}, {"<w:pBdr>", "<w:bidi/>"},
                      {"<w:bidi/>", "<w:spacing"}, {"<w:spacing", "<w:jc"}, {"<w:b/>", "<w:dstrike/>"},
                      {"<w:dstrike/>", "<w:w "}, {"<w:w ", "<w:u "}, {"<w:u w:val=\"wave\"/>", "<w:lang"}})
    EXPECT_TRUE(before(a, b)) << a << " before " << b << " in\n" << main;
  EXPECT_EQ(main.find("<w:strike/>"), std::string::npos) << "the double line stands for the strike";
}

// Switched off by an edit, a kept line goes with its flag; a bookmark held
// twice after a paragraph split is written once.
TEST(DocxConstructs, KeptLinesFollowTheirFlagsAndBookmarksAreWrittenOnce) {
  Document d = *read_docx(docx_with_body(
      "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Here\"/><w:r><w:rPr><w:u w:val=\"double\"/><w:dstrike/></w:rPr>"
      "<w:t>x</w:t></w:r></w:p>"));
  ASSERT_FALSE(d.body[0].bookmarks.empty());
  d.body[0].runs[0].format.underline = false;
  d.body[0].runs[0].format.strike = false;
  Paragraph copy = d.body[0];
  d.body.insert(1, copy);
  const std::string main = main_part(*write_docx(d));
  EXPECT_EQ(main.find("<w:u "), std::string::npos) << main;
  EXPECT_EQ(main.find("<w:dstrike"), std::string::npos) << main;
  const auto first = main.find("w:name=\"Here\"");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(main.find("w:name=\"Here\"", first + 1), std::string::npos) << main;
}

// Bookmarks between blocks go to the paragraph after them, those at the end
// of the body to its last one; each is written where its paragraph starts.
TEST(DocxConstructs, BookmarksBetweenBlocksGoToTheNextParagraph) {
  Document d = *read_docx(docx_with_body(
      "<w:bookmarkStart w:id=\"1\" w:name=\"a\"/><w:p><w:r><w:t>x</w:t></w:r></w:p><w:bookmarkEnd w:id=\"1\"/>"
      "<w:tbl><w:bookmarkStart w:id=\"2\" w:name=\"b\"/><w:tr><w:tc><w:p><w:r><w:t>c</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
      "<w:p><w:r><w:t>y</w:t></w:r></w:p><w:bookmarkStart w:id=\"3\" w:name=\"c\"/><w:bookmarkEnd w:id=\"3\"/>"));
  ASSERT_GE(d.body.size(), 3u);
  EXPECT_EQ(d.body[0].bookmarks, std::vector<SharedText>{"a"});
  EXPECT_EQ(d.body[1].bookmarks, std::vector<SharedText>{"b"});
  EXPECT_EQ(d.body[2].bookmarks, std::vector<SharedText>{"c"});
  const std::string main = main_part(*write_docx(d));
  EXPECT_NE(main.find(R"(<w:pPr></w:pPr><w:bookmarkStart w:id="2" w:name="c"/><w:bookmarkEnd w:id="2"/><w:r>)"),
            std::string::npos)
      << main;
}

// Signs of a symbol font not mapped here stay at their codes in that font,
// which shows them wherever it is installed.
TEST(DocxConstructs, AnUnknownSymbolFontsSignKeepsItsCodeAndFont) {
  Document d = *read_docx(docx_with_body(
      "<w:p><w:r><w:t>a</w:t><w:sym w:font=\"Wingdings 2\" w:char=\"F050\"/><w:t>b</w:t></w:r></w:p>"));
  ASSERT_EQ(d.body[0].runs.size(), 3u);
  EXPECT_EQ(d.body[0].runs[1].text, "\xEF\x81\x90");  // U+F050
  EXPECT_EQ(d.body[0].runs[1].format.font, std::optional<SharedText>("Wingdings 2"));
  EXPECT_TRUE(d.import_notes.empty());
}

}  // namespace
}  // namespace vantrel_doc
