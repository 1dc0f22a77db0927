/*
 * Checks HTML in both directions: export_html and html_paragraph_body write documents as markup,
 * import_html turns a page into plain text, and html_page_facts counts what that text leaves out.
 * Export cases compare exact strings, so a change to tag order, spacing or the style sheet shows
 * up here. Import cases cover blanks, entities, tables and the bounds on depth and size. The last
 * two cases bring in outside programs, html5lib as a strict judge of the exported page and
 * LibreOffice as a source of foreign HTML, and are skipped where these are not installed.
 */
#include "vantrel/doc/html.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"
#include "vantrel/doc/tests/builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;

// Cuts out what stands between the body tags, so that a case need not repeat the head. The page
// must hold both tags without attributes; 6 is the length of "<body>".
std::string body_of(const std::string& page) {
  auto start = page.find("<body>");
  auto end = page.find("</body>");
  return page.substr(start + 6, end - start - 6);
}

Paragraph listed(std::string text, ListKind kind, std::uint8_t level) {
  Paragraph p = para(std::move(text));
  p.list = ListInfo{kind, level};
  return p;
}

TEST(Html, ExportEmptyDocumentExactly) {
  Document d;
  d.title = "A & B";
  // A fresh document still exports one paragraph, and its line break keeps the empty line visible
  // in a browser. The title is escaped like any other text.
  EXPECT_EQ(export_html(d),
            "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>A &amp; B</title><style>"
            "body{font-family:Arial,sans-serif;font-size:11pt;max-width:42em;margin:2em auto;line-height:1.4}"
            "table{border-collapse:collapse}td{border:1px solid #999;padding:4px 6px;vertical-align:top}"
            "td p{margin:0}</style></head><body><p><br></p></body></html>\n");
  d.font_size = 10.5f;
  EXPECT_NE(export_html(d).find("font-size:10.5pt;"), std::string::npos);
  // The page names the document's own language, and none that is no tag.
  const std::pair<std::string_view, std::string_view> languages[] = {
      {"en-US", "<html lang=\"en-US\">"}, {"de-DE", "<html lang=\"de-DE\">"}, {"\"><script>", "<html>"}};
  // The same document is exported again with each language. The third is no language tag, so the
  // attribute is left out rather than escaped.
  for (auto [tag, start] : languages) {
    d.language = tag;
    EXPECT_NE(export_html(d).find(start), std::string::npos) << tag;
  }
}

TEST(Html, ExportParagraphs) {
  EXPECT_EQ(body_of(export_html(doc_of({para("a\nb")}))), "<p>a<br>b</p>");
  // The first item at a level decides the list's tag: "d" is numbered but follows bullets at level
  // 0, so it stays in their "ul" and no new list starts.
  EXPECT_EQ(body_of(export_html(doc_of({listed("a", ListKind::Bullet, 0), listed("b", ListKind::Bullet, 1),
                                        listed("c", ListKind::Bullet, 0), listed("d", ListKind::Numbered, 0)}))),
            "<ul><li>a<ul><li>b</li></ul></li><li>c</li><li>d</li></ul>")
      << "a deeper list stands inside its item";
  EXPECT_EQ(body_of(export_html(doc_of({listed("deep", ListKind::Numbered, 1), para("p")}))),
            "<ol><li style=\"list-style:none\"><ol><li>deep</li></ol></li></ol><p>p</p>")
      << "a level without an item holds one without a marker";
  Document styles = doc_of({Paragraph::with_style(ParagraphStyle::Title, "t"),
                            Paragraph::with_style(ParagraphStyle::Subtitle, "s"),
                            Paragraph::with_style(ParagraphStyle::Heading3, "h"),
                            Paragraph::with_style(ParagraphStyle::Quote, "q"),
                            Paragraph::with_style(ParagraphStyle::Code, "c")});
  EXPECT_EQ(body_of(export_html(styles)),
            "<h1>t</h1><p>s</p><h3>h</h3><blockquote>q</blockquote><pre>c</pre>");
}

TEST(Html, ExportTable) {
  // No table definition is added here; the cell references alone shape the table. "b" and "b2"
  // both name row 0, column 1, so they become two paragraphs of one cell.
  Document d = doc_of({cell_para("a", 1, 0, 0), cell_para("b", 1, 0, 1), cell_para("b2", 1, 0, 1),
                       cell_para("c", 1, 1, 0), cell_para("d", 1, 1, 1), para("")});
  EXPECT_EQ(body_of(export_html(d)),
            "<table><tr><td><p>a</p></td><td><p>b</p><p>b2</p></td></tr><tr><td><p>c</p></td><td><p>d</p></td></tr>"
            "</table><p><br></p>");
}

TEST(Html, ExportRunFormats) {
  RunFormat f = linked("https://x.example/a?b=1&c=2", bold());
  f.color = Rgb{255, 0, 0};
  Paragraph p = para({run("A<B", f)});
  p.align = Alignment::Center;
  // The nesting order is fixed: the link outermost, then the formats with tags of their own, then
  // one span that gathers colour, size and font. The "&" in the address is escaped within the
  // attribute.
  EXPECT_EQ(html_paragraph_body(p, "p"),
            "<p style=\"text-align:center\"><a href=\"https://x.example/a?b=1&amp;c=2\"><strong><span "
            "style=\"color:#FF0000;\">A&lt;B</span></strong></a></p>");

  RunFormat all;
  all.italic = all.underline = all.strike = true;
  all.vert_align = VertAlign::Superscript;
  all.highlight = Rgb{0, 255, 0};
  all.size = 12.5f;
  all.font = SharedText("Times New Roman");
  EXPECT_EQ(html_paragraph_body(para({run("x", all)}), "p"),
            "<p><sup><s><u><em><span style=\"background:#00FF00;font-size:12.5pt;font-family:'Times New Roman';\">x</span>"
            "</em></u></s></sup></p>");
}

TEST(Html, ExportRefusesUnsafeLinksAndFontNames) {
  // A refused target costs only the link; the text is still written. The blank before "file:" must
  // not get the address past the check.
  for (std::string_view target : {"javascript:alert(1)", "x.html", "data:text/html,x", " file:///etc/passwd"}) {
    EXPECT_EQ(html_paragraph_body(para({run("t", linked(std::string(target)))}), "p"), "<p>t</p>") << target;
  }
  // Accepted are places within the page, mail addresses and web addresses, the last whatever the
  // case of their letters.
  for (std::string_view target : {"#kapitel", "mailto:a@b.example", "HTTP://X.EXAMPLE"}) {
    EXPECT_NE(html_paragraph_body(para({run("t", linked(std::string(target)))}), "p").find("<a href"),
              std::string::npos)
        << target;
  }
  RunFormat f;
  f.font = SharedText("Evil'}body{background:url(x)};\"");
  // The name goes into a quoted value inside a style attribute, so quotes, braces, colons,
  // brackets and semicolons are taken out and the letters stay. Blanks are kept, as "Times New
  // Roman" shows above.
  EXPECT_EQ(html_paragraph_body(para({run("t", f)}), "p"),
            "<p><span style=\"font-family:'Evilbodybackgroundurlx';\">t</span></p>");
  Document d;
  d.font = SharedText("}</style><script>");
  // Here the name lands in the page's style element, where a closing tag would end the sheet;
  // without its signs only "stylescript" is left.
  std::string page = export_html(d);
  EXPECT_NE(page.find("font-family:stylescript,sans-serif;"), std::string::npos);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
}

TEST(Html, ExportPicture) {
  // Four bytes are no complete image, so the size comes from the numbers given here. It is scaled
  // by 4/3, the ratio of a point to a CSS pixel: 96 becomes 128 and 48 becomes 64.
  auto png = Picture::from_bytes({0x89, 'P', 'N', 'G'}, 96, 48);
  TextRun r = run(std::string(kObjectReplacement));
  r.picture = png;
  // The run's placeholder character is not written; the image takes its place.
  EXPECT_EQ(html_paragraph_body(para({r}), "p"), "<p><img src=\"data:image/png;base64,iVBORw==\" width=\"128\" height=\"64\"></p>");
}

TEST(Html, Base64) {
  // Three bytes make four characters. One byte left over ends in two "=", two bytes left over in
  // one, and a multiple of three needs none.
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (auto [in, out] : rows) {
    std::vector<std::uint8_t> bytes(in.begin(), in.end());
    EXPECT_EQ(text_base64_encode(bytes), out);
  }
}

TEST(Html, Import) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"<html><head><title>T</title><style>p{x}</style></head><body><p>Hello &amp; <b>you</b></p><p>x &lt; y</p>"
       "</body></html>",
       "Hello & you\nx < y"},
      {"<p>a</p>\n<p>b</p>", "a\n\nb"},
      {"x &amp;lt; y", "x &lt; y"},
      {"<script>if (a<b) go();</script>after", "after"},
      {"<table><tr><td>a</td><td>b</td></tr></table>", "a\tb"},
      {"<table>\n  <tr>\n    <th>A</th>\n    <th>B</th>\n  </tr>\n  <tr><td>1</td> <td>2</td><td>3</td></tr>\n</table>",
       "A\tB\n1\t2\t3"},
      {"a&nbsp;b<br>c", "a b\nc"},
      {"&#169; <ul><li>x</li><li>y</li></ul>", "\xC2\xA9 \nx\ny"},
      {"<p>unclosed <b", "unclosed"},
      {"", ""},
  };
  // Entities are decoded once, so "&amp;lt;" gives "&lt;" and not "<". Paragraphs that touch are
  // one line break apart, while a line break between them in the source adds an empty line. Cells
  // are joined by tabs and rows by line breaks, and blanks between the table's tags do not count.
  for (auto [in, out] : rows) EXPECT_EQ(import_html(in), out) << in;
}

// What a page's text leaves out, counted by kind; a page of paragraphs
// with the export's own style sheet loses nothing.
TEST(Html, PageFactsNameWhatTheTextLeavesOut) {
  Document d = doc_of({Paragraph::with_style(ParagraphStyle::Heading1, "Bericht"),
                       Paragraph::with_style(ParagraphStyle::Heading2, "Teil"), listed("eins", ListKind::Bullet, 0),
                       listed("zwei", ListKind::Bullet, 0),
                       para({run("fett", bold()), run(" und "), run("Link", linked("https://example.org"))}),
                       cell_para("a", 1, 0, 0), cell_para("b", 1, 0, 1), para({picture_run()})});
  d.tables.push_back(TableDef{{1, 1}, 1});
  d.title = "A & B";
  d.language = "de-DE";
  const HtmlPageFacts facts = html_page_facts(export_html(d));
  using namespace note_kind;
  // Two headings count as 2, but two items of one list as a single list. Kinds that do not occur
  // get no note.
  EXPECT_EQ(facts.notes, (std::vector<ImportNote>{
                             {kHeadings, 2}, {kLists, 1}, {kTables, 1}, {kPictures, 1}, {kLinks, 1}, {kFormatting, 1}}));
  EXPECT_EQ(facts.title, "A & B");
  EXPECT_EQ(facts.language, "de-DE");
  EXPECT_TRUE(html_page_facts(export_html(doc_of({para("a"), para("b")}))).notes.empty());
  const HtmlPageFacts other = html_page_facts(
      "<style>p{color:red}</style><P STYLE=\"x\">a</P><!-- <table> --><script>if (a<b) go();</script><form><input>"
      "</form><h4>x</h4><a name=\"here\">y</a>");
  // Tag names count in any case, and the table inside the comment does not. Formatting is the
  // style sheet and the paragraph's style attribute; embedded are the script, the form and its
  // input. An anchor without an address is no link.
  EXPECT_EQ(other.notes, (std::vector<ImportNote>{{kHeadings, 1}, {kFormatting, 2}, {kEmbedded, 3}}));
}

TEST(Html, ImportIsBoundedInDepth) {
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<div>";
  deep += "x";
  EXPECT_EQ(import_html(deep), "x");
  std::string medium;
  for (int i = 0; i < 300; ++i) medium += "<span>";
  EXPECT_EQ(import_html(medium + "y"), "y");
  // The 200000 open tags still stand before the table, so this takes the path without a tree,
  // which must set the tab and the line break by itself.
  EXPECT_EQ(import_html(deep + "<table><tr><td>a</td><td>b</td></tr></table>"), "x\na\tb")
      << "the cells of a row stay apart also where the page is too deep for a tree";
}

// The parser adds a tbody to every table, so nesting the tags keep within
// the bound can still make a deeper tree; its text must not be lost.
TEST(Html, DeepTreeFromShallowTagsKeepsItsText) {
  std::string tables;
  // Each round writes three tags but makes four nested elements: 170 rounds are 510 tags deep in
  // the source and 680 elements deep in the tree. Counting tags alone therefore understates the
  // depth.
  for (int i = 0; i < 170; ++i) tables += "<table><tr><td>";
  EXPECT_EQ(import_html(tables + "x"), "x");
  EXPECT_EQ(import_html(tables + "a &amp; b</td></tr></table>"), "a & b");
}

TEST(Html, ImportIsBoundedInSize) {
  // The limit counts bytes of HTML, tags included. "<p>abc" takes 6 and the next character needs
  // 2, so a cut at 7 would split it. With 8 in the next check, "<p>abcd" takes 7 and the same
  // character is split again.
  EXPECT_EQ(import_html("<p>abc\xC3\xA4xyz</p>", 7), "abc") << "cut before the character that does not fit";
  EXPECT_EQ(import_html("<p>abcd\xC3\xA4xyz</p>", 8), "abcd");
}

// html5lib, a parser no one here wrote, must read the page without errors.
TEST(Html, ExportParsesStrictlyAsHtml5) {
  Document d = doc_of({Paragraph::with_style(ParagraphStyle::Heading1, "T\xC3\xBCtel"), listed("a", ListKind::Bullet, 0),
                       listed("b", ListKind::Numbered, 1), para({run("x<y", linked("https://e.example")), picture_run()}),
                       cell_para("c", 1, 0, 0), cell_para("d", 1, 1, 0), para("")});
  d.tables.push_back(TableDef{{1}, 1});
  auto dir = platform::make_temp_folder("vantrel-html-");
  ASSERT_TRUE(dir);
  auto path = dir->path() / "page.html";
  // The unnamed stream is closed at the end of this statement, so the whole page is on disk before
  // Python opens it.
  std::ofstream(path) << export_html(d);
  auto result = platform::run_program(
      {"/usr/bin/python3", "-c",
       "import sys, html5lib\nhtml5lib.HTMLParser(strict=True).parse(open(sys.argv[1], 'rb').read().decode())\n"
       "print('ok')",
       path.string()});
  ASSERT_TRUE(result) << result.error().message;
  // Python itself may be there without the module, which shows only in its error output. This must
  // be asked before the comparison, or a missing module would count as a bad page.
  if (result->err.find("No module named") != std::string::npos) GTEST_SKIP() << "python3-html5lib is not installed";
  EXPECT_EQ(result->out, "ok\n") << result->err;
}

// HTML that LibreOffice writes must come in as the expected paragraphs.
TEST(Html, ImportsLibreOfficeHtml) {
  auto dir = platform::make_temp_folder("vantrel-lo-");
  ASSERT_TRUE(dir);
  auto src = dir->path() / "brief.txt";
  std::ofstream(src) << "Erste Zeile\nZweite Zeile mit \xC3\xA4 & <Zeichen>\n";
  platform::RunOptions options;
  options.time_limit = std::chrono::seconds(120);
  // A profile folder of its own keeps the run apart from the user's settings and from a
  // LibreOffice that is already open.
  auto result = platform::run_program(
      {"soffice", "-env:UserInstallation=file://" + (dir->path() / "profile").string(), "--headless", "--convert-to",
       "html", "--outdir", dir->path().string(), src.string()},
      options);
  // Only a program that cannot be found skips the test; any other error, such as running past the
  // time limit, fails at the next line.
  if (!result && result.error().kind == platform::ErrorKind::NotFound) GTEST_SKIP() << "LibreOffice is not installed";
  ASSERT_TRUE(result) << result.error().message;
  auto html = platform::read_file(dir->path() / "brief.html", 1 << 20);
  ASSERT_TRUE(html) << result->out << result->err;
  // The umlaut, the "&" and the angle brackets must survive being escaped by one program and
  // decoded by the other, and no blank line may slip in between the two paragraphs.
  EXPECT_EQ(import_html(*html), "Erste Zeile\nZweite Zeile mit \xC3\xA4 & <Zeichen>");
}

}  // namespace
}  // namespace vantrel_doc
