/*
 * Checks reading clipboard HTML into a document fragment, from ordinary browser markup to broken
 * or oversized input. read_html_fragment returns an optional document, empty where the HTML has
 * nothing to show. The tests compare paragraph texts, run formats written out as short strings,
 * lists and cells, then ask check_invariants whether the result is sound. One case feeds
 * export_html's own output back in, and the last also pastes its fragments with insert_document,
 * since a fragment must be sound within its target too.
 */
#include "vantrel/doc/html_fragment.hpp"

#include <gtest/gtest.h>

#include "vantrel/doc/fragment.hpp"
#include "vantrel/doc/html.hpp"
#include "vantrel/doc/invariants.hpp"
#include "vantrel/doc/tests/builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;

// "text" runs of a paragraph with the formats that matter here: b, i, u,
// s, ^ (super), c (code font), and the link target after "->".
std::string runs_of(const Paragraph& p) {
  // Brackets keep blanks at a run's edges visible, as in "[a ] [b |b]". The marks come in a fixed
  // order whatever the nesting in the HTML, so an underlined, struck and italic run reads "ius".
  std::string out;
  for (const TextRun& r : p.runs) {
    if (!out.empty()) out += " ";
    out.append("[").append(r.text);
    const RunFormat& f = r.format;
    std::string marks;
    if (f.bold) marks += "b";
    if (f.italic) marks += "i";
    if (f.underline) marks += "u";
    if (f.strike) marks += "s";
    if (f.vert_align == VertAlign::Superscript) marks += "^";
    if (f.font) marks += "c";
    if (!marks.empty()) out += "|" + marks;
    if (f.link) out += "->" + f.link->str();
    out += "]";
  }
  return out;
}

Document read(std::string_view html) {
  auto d = read_html_fragment(html);
  EXPECT_TRUE(d) << html;
  // A failed read has been reported above; an empty document then stands in, so the optional is
  // not dereferenced without a value.
  return d ? *d : Document{};
}

// What a browser offers for a copied part of a page.
constexpr std::string_view kPage =
    "<meta charset=\"utf-8\"><h1>Plan</h1>\n<p>Some <b>bold</b>, <i>italic</i>, <u>underlined</u> and "
    "<a href=\"https://example.com/x\">a link</a>.</p>\n<ul>\n  <li>one</li>\n  <li>two\n    <ul><li>two a</li></ul>\n"
    "  </li>\n</ul><ol><li>first</li></ol><table><tbody><tr><th>Name</th><th>Value</th></tr><tr><td>a</td>"
    "<td>b <i>c</i></td></tr></tbody></table><p>after</p>";

TEST(HtmlFragment, ReadsWhatABrowserCopies) {
  const Document d = read(kPage);
  ASSERT_EQ(texts(d), (std::vector<std::string>{"Plan", "Some bold, italic, underlined and a link.", "one", "two",
                                                "two a", "first", "Name", "Value", "a", "b c", "after"}));
  EXPECT_EQ(d.body[0].style, ParagraphStyle::Heading1);
  EXPECT_EQ(runs_of(d.body[1]),
            "[Some ] [bold|b] [, ] [italic|i] [, ] [underlined|u] [ and ] [a link->https://example.com/x] [.]");
  const struct {
    std::size_t para;
    ListKind kind;
    std::uint8_t level;
  } items[] = {{2, ListKind::Bullet, 0}, {3, ListKind::Bullet, 0}, {4, ListKind::Bullet, 1}, {5, ListKind::Numbered, 0}};
  for (const auto& item : items) {
    ASSERT_TRUE(d.body[item.para].list) << item.para;
    EXPECT_EQ(d.body[item.para].list->kind, item.kind) << item.para;
    EXPECT_EQ(d.body[item.para].list->level, item.level) << item.para;
  }
  EXPECT_FALSE(d.body[1].list);
  ASSERT_EQ(d.tables.size(), 1u);
  EXPECT_EQ(d.tables[0].widths.size(), 2u);
  const CellRef cells[] = {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
  // The four cells follow the six paragraphs before the table, so they are body[6] to body[9], row
  // by row; the cell reference reads table, row, column, and the last two count from 0.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(d.body[6 + i].cell, cells[i]) << i;
  EXPECT_EQ(runs_of(d.body[6]), "[Name|b]") << "a header cell is bold";
  EXPECT_EQ(runs_of(d.body[9]), "[b ] [c|i]");
  EXPECT_FALSE(d.body[10].cell);
  EXPECT_TRUE(check_invariants(d, false).empty());
}

TEST(HtmlFragment, FormatsAndBlocksTable) {
  struct Row {
    std::string_view html;
    std::vector<std::string> texts;
    std::string first_runs;  // of the first paragraph
    const char* why;
  };
  const Row rows[] = {
      {"  a \n  <b> b </b>\tc  ", {"a b c"}, "[a ] [b |b] [c]", "blanks collapse"},
      {"<b style=\"font-weight:normal\" id=\"docs-internal-guid-1\"><span style=\"font-weight:700\">x</span> y</b>",
       {"x y"}, "[x|b] [ y]", "a style wins over its element"},
      {"<span style=\"font-style:italic;text-decoration:underline line-through\">z</span>", {"z"}, "[z|ius]",
       "styles of a span"},
      {"<p>a<br>b<br></p><p><br></p><p></p><p>c</p>", {"a\nb", "", "c"}, "[a\nb]",
       "a line break in a paragraph; a paragraph of one is an empty line, one of nothing is none"},
      {"<pre>a  b\n c</pre>", {"a  b\n c"}, "[a  b\n c]", "blanks of preformatted text stay"},
      {"<p>x<sup>2</sup> <code>f()</code></p>", {"x2 f()"}, "[x] [2|^] [ ] [f()|c]", "superscript and code"},
      {"<a href=\"javascript:alert(1)\">no</a> <a href=\" mailto:a@b.c\">mail</a>", {"no mail"}, "[no ] [mail->mailto:a@b.c]",
       "a script address is no link"},
      {"<blockquote><p>q</p></blockquote><h4>four</h4>", {"q", "four"}, "[q]", "quotes; deeper headings as the third"},
      {"a &amp; b &lt;c&gt; &nbsp;d", {"a & b <c>  d"}, "[a & b <c>  d]", "entities; a no-break space is kept"},
  };
  for (const auto& r : rows) {
    const Document d = read(r.html);
    EXPECT_EQ(texts(d), r.texts) << r.why;
    // Guards the index only: a body that is empty against expectation has already failed the text
    // comparison.
    if (!d.body.empty()) { EXPECT_EQ(runs_of(d.body[0]), r.first_runs) << r.why; }
    EXPECT_TRUE(check_invariants(d, false).empty()) << r.why;
  }
  EXPECT_EQ(read("<blockquote>q</blockquote>").body[0].style, ParagraphStyle::Quote);
  EXPECT_EQ(read("<h4>q</h4>").body[0].style, ParagraphStyle::Heading3);
  EXPECT_EQ(read("<pre>q</pre>").body[0].style, ParagraphStyle::Code);
  EXPECT_EQ(read("<p style=\"text-align:center\">q</p>").body[0].align, Alignment::Center);
}

// Our own copy, as another Vantrel puts it on the clipboard, reads back.
TEST(HtmlFragment, ReadsTheExportOfADocument) {
  // The item sits at level 1 with no item at level 0 above it. The export wraps it in an outer
  // item without a marker, and that holder must not come back as a paragraph. The empty paragraph
  // travels as a lone line break and must come back as an empty one.
  Document source = doc_of({Paragraph::with_style(ParagraphStyle::Heading2, "Title"),
                            para({run("plain "), run("strong", bold())}), para(""), para("item")});
  source.body[3].list = ListInfo{ListKind::Numbered, 1};
  const Document d = read(export_html(source));
  EXPECT_EQ(texts(d), texts(source));
  EXPECT_EQ(d.body[0].style, ParagraphStyle::Heading2);
  EXPECT_EQ(runs_of(d.body[1]), "[plain ] [strong|b]");
  ASSERT_TRUE(d.body[3].list);
  EXPECT_EQ(d.body[3].list->kind, ListKind::Numbered);
}

// The reader's hostile inputs: each gives a sound fragment (or none).
TEST(HtmlFragment, HostileInputs) {
  std::string deep;
  // These tags are not closed, so each opens one level deeper; a reader that recursed once per
  // element could run out of stack here.
  for (int i = 0; i < 200000; ++i) deep += "<div>";
  std::string many;
  // The "<=" makes one paragraph more than the limit, the smallest input that goes over it.
  for (std::size_t i = 0; i <= kMaxFragmentParagraphs; ++i) many += "<p>x</p>";
  std::string nested_tables;
  for (int i = 0; i < 40; ++i) nested_tables += "<table><tr><td>";
  std::string utf16 = "\xFF\xFE";
  // Behind the little-endian mark FF FE each character is its byte followed by a zero byte, so E4
  // 00 is U+00E4, which the row below expects as the UTF-8 bytes C3 A4.
  for (char c : std::string_view("<b>\xE4</b>")) utf16 += std::string{c, '\0'};
  struct Row {
    std::string html;
    // No value means the reader must return no fragment at all, except in the row for too many
    // paragraphs, whose result is checked apart.
    std::optional<std::vector<std::string>> texts;
    const char* why;
  };
  const Row rows[] = {
      {deep + "x", std::vector<std::string>{"x"}, "too deep: the plain text"},
      {many, std::nullopt, "too many paragraphs: the plain text"},
      {nested_tables + "inner", std::vector<std::string>{"inner"}, "tables do not nest"},
      {"<table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td></tr><tr></tr></table>",
       std::vector<std::string>{"a", "b", "c", "d", "", ""}, "short rows are filled, empty ones dropped"},
      {"<table></table><table><tr></tr></table>", std::nullopt, "tables without cells"},
      {"<p>unclosed <b>bold <i>and", std::vector<std::string>{"unclosed bold and"}, "unclosed tags"},
      {"<script>a()</script><style>p{}</style><title>t</title>", std::nullopt, "nothing to show"},
      {"", std::nullopt, "empty"},
      {"\xC3\x28 <p>\xFF</p>", std::vector<std::string>{"\xEF\xBF\xBD(", "\xEF\xBF\xBD"}, "invalid UTF-8"},
      {utf16, std::vector<std::string>{"\xC3\xA4"}, "UTF-16 with a byte-order mark"},
      {"Version:0.9\r\nStartHTML:0000000055\r\nEndHTML:0000000066\r\n<p>page</p>", std::vector<std::string>{"page"},
       "a clipboard envelope"},
      {"<ul><ul><ul><ul><ul><ul><ul><ul><ul><ul><li>x</li></ul></ul></ul></ul></ul></ul></ul></ul></ul></ul>",
       std::vector<std::string>{"x"}, "list levels end at the ninth"},
  };
  for (const auto& r : rows) {
    auto d = read_html_fragment(r.html);
    // This row does give a document, by way of the plain text, so its missing texts are not an
    // expectation. Only the paragraph count and the absence of tables are checked, and the paste
    // below is skipped.
    if (r.html == many) {
      ASSERT_TRUE(d);
      EXPECT_GE(d->body.size(), kMaxFragmentParagraphs) << r.why;
      EXPECT_TRUE(d->tables.empty()) << r.why;
      continue;
    }
    ASSERT_EQ(d.has_value(), r.texts.has_value()) << r.why;
    if (!d) continue;
    EXPECT_EQ(texts(*d), *r.texts) << r.why;
    EXPECT_TRUE(check_invariants(*d, false).empty()) << r.why;
    // Pasted into a document, every fragment keeps it sound.
    Document target = doc_with_table();
    // The paste splits "before" at offset 3, outside the target's table, so a table in the
    // fragment comes in beside the one already there.
    insert_document(target, {0, 3}, *d);
    EXPECT_TRUE(check_invariants(target, false).empty()) << r.why;
  }
  // Picks the row of nested lists by its position, so a row added or removed before it needs this
  // index changed. Levels count from 0: the tenth list would be level 9 and is held at 8, the
  // ninth level.
  auto levels = read_html_fragment(rows[11].html);
  ASSERT_TRUE(levels && levels->body[0].list);
  EXPECT_EQ(levels->body[0].list->level, 8);
}

}  // namespace
}  // namespace vantrel_doc
