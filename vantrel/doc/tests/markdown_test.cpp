/*
 * Runs import_markdown and export_markdown on short texts and on documents put together by the
 * builders, then in round trips through both. Import makes a body of paragraphs with a style, an
 * optional list entry and formatted runs, and the tests read those fields back. Export has two
 * paths that the tests keep apart: a paragraph unchanged since import goes out as the lines it
 * came from, while a built or changed one is written anew. Further tests hand the result to an
 * outside reader, feed in damaged bytes and bound the number of runs and the size of the output.
 */
#include "vantrel/doc/markdown.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "shared/platform/process.hpp"
#include "vantrel/doc/invariants.hpp"
#include "vantrel/doc/table.hpp"
#include "vantrel/doc/tests/builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;
using V = std::vector<std::string>;

// The level counts from zero, so 1 means nested one deep. No item number is given here; export
// works it out from the items around it, as ExportNumbering checks.
Paragraph numbered(std::string text, std::uint8_t level) {
  Paragraph p = para(std::move(text));
  p.list = ListInfo{ListKind::Numbered, level};
  return p;
}

TEST(Markdown, ImportBlockKinds) {
  // (A "- " right under a paragraph's line would underline it as a heading;
  // a line that starts no block goes on in the paragraph above it.)
  Document d = import_markdown("# A\n\n## B\n### C\nD\n\n#A\n####  x\n    - x\n12. x\n\n1.5 kg\n\na. b\n\n- \n> q\n* star");
  // An empty list field demands that the paragraph is no list item, so a line wrongly read as one
  // fails too.
  struct Row {
    std::string text;
    ParagraphStyle style;
    std::optional<ListInfo> list;
  };
  // The near misses matter most: "#A" lacks the blank after its mark, four hashes are one more
  // than the three heading levels, and "1.5 kg" and "a. b" are no list markers. A marker with
  // nothing behind it stays as the text "-", its trailing blank gone. The number 12 is not kept:
  // the item is simply Numbered at level 0.
  const Row rows[] = {
      {"A", ParagraphStyle::Heading1, {}},
      {"B", ParagraphStyle::Heading2, {}},
      {"C", ParagraphStyle::Heading3, {}},
      {"D", ParagraphStyle::Normal, {}},
      {"#A", ParagraphStyle::Normal, {}},
      {"####  x", ParagraphStyle::Normal, {}},
      {"x", ParagraphStyle::Normal, ListInfo{ListKind::Bullet, 2}},
      {"x", ParagraphStyle::Normal, ListInfo{ListKind::Numbered, 0}},
      {"1.5 kg", ParagraphStyle::Normal, {}},
      {"a. b", ParagraphStyle::Normal, {}},
      {"-", ParagraphStyle::Normal, {}},
      {"q", ParagraphStyle::Quote, {}},
      {"star", ParagraphStyle::Normal, ListInfo{ListKind::Bullet, 0}},
  };
  // This has to stop the test on a mismatch, because the loop below indexes the body by the rows'
  // count.
  ASSERT_EQ(d.body.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(d.body[i].text(), rows[i].text) << i;
    EXPECT_EQ(d.body[i].style, rows[i].style) << i;
    EXPECT_EQ(d.body[i].list, rows[i].list) << i;
  }
  EXPECT_TRUE(check_invariants(d).empty());
}

// Consecutive lines are one paragraph, as every Markdown reader has it
// (pandoc wraps at 72 columns); read without a change, it is written back
// as the lines it was read from.
TEST(Markdown, ConsecutiveLinesAreOneParagraph) {
  // Each row goes through three stages: read, written back untouched, then changed and written
  // anew.
  struct Row {
    const char* markdown;
    V texts;  // the paragraphs read
    std::vector<ParagraphStyle> styles;
    const char* why;
    const char* written = nullptr;  // saved without a change; none: as read
  };
  using S = ParagraphStyle;
  const Row rows[] = {
      {"eins\nzwei\ndrei\n", {"eins zwei drei"}, {S::Normal}, "a wrapped paragraph"},
      {"  eins  \n   zwei\n", {"eins\nzwei"}, {S::Normal}, "two blanks at a line's end break the line"},
      {"eins\\\nzwei\n", {"eins\nzwei"}, {S::Normal}, "so does a backslash, as pandoc writes it"},
      {"**fett\nweiter** dann\n", {"fett weiter dann"}, {S::Normal}, "bold across the line's end"},
      {"> ein\n> Zitat\nweiter\n", {"ein Zitat weiter"}, {S::Quote}, "a quote, a line without its marker too"},
      {"> eins\n>\n> zwei\n", {"eins", "zwei"}, {S::Quote, S::Quote}, "two paragraphs of one quote"},
      {"-   ein Punkt\n    weiter\n-   zwei\n", {"ein Punkt weiter", "zwei"}, {S::Normal, S::Normal},
       "a list item's lines, its text after the marker's blanks"},
      {"Titel in\nzwei Zeilen\n===\n", {"Titel in zwei Zeilen"}, {S::Heading1}, "an underlined heading"},
      {"Im Jahr\n2024. war es\n", {"Im Jahr 2024. war es"}, {S::Normal}, "only a 1. starts a list in a paragraph"},
      {"Text\n# Titel\nText\n", {"Text", "Titel", "Text"}, {S::Normal, S::Heading1, S::Normal},
       "a heading is one line; blocks get a blank line between them", "Text\n\n# Titel\n\nText\n"},
  };
  // The sample text is traced both ways. "eins\nzwei\ndrei\n" reads as one paragraph "eins zwei
  // drei", yet its untouched export has the three lines again, so the paragraph must remember more
  // than its joined text.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Document d = import_markdown(row.markdown);
    V read;
    for (const auto& p : d.body) read.push_back(p.text());
    // Equal vectors also prove that the body has as many paragraphs as the row has texts, which
    // the indexing by styles below relies on.
    ASSERT_EQ(read, row.texts);
    for (std::size_t i = 0; i < row.styles.size(); ++i) EXPECT_EQ(d.body[i].style, row.styles[i]) << i;
    EXPECT_TRUE(check_invariants(d).empty());
    EXPECT_EQ(export_markdown(d), row.written ? row.written : row.markdown) << "written back as read";
    // Written anew, it reads back the same.
    for (std::size_t i = 0; i < d.body.size(); ++i) d.body[i].runs.push_back(run(" "));  // no longer as read
    Document fresh = import_markdown(export_markdown(d));
    ASSERT_EQ(fresh.body.size(), d.body.size()) << export_markdown(d);
    for (std::size_t i = 0; i < d.body.size(); ++i) {
      EXPECT_EQ(fresh.body[i].text(), read[i]) << export_markdown(d);
      EXPECT_EQ(fresh.body[i].style, d.body[i].style) << export_markdown(d);
    }
  }
}

TEST(Markdown, ImportInlineMarkers) {
  // The lambda returns the runs by value, which it must, since the document they come from is a
  // temporary. It looks at the first paragraph alone.
  auto runs = [](std::string_view md) { return import_markdown(md).body[0].runs; };
  auto a = runs("**fett** und *kursiv*");
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0], run("fett", bold()));
  EXPECT_EQ(a[1], run(" und "));
  EXPECT_EQ(a[2], run("kursiv", italic()));

  // Three stars set both flags on a single run; no empty run is left over between the markers.
  auto b = runs("***x***");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_TRUE(b[0].format.bold && b[0].format.italic);

  // An underscore inside a word is a marker here as well, so the line becomes "snake", an italic
  // "case" and "name", and both underscores leave the text.
  auto c = runs("snake_case_name");
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[1], run("case", italic()));

  // Inline code is recognised by the font its run carries.
  auto d = runs("`code`");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].format.font, SharedText("Courier New"));

  auto e = runs("open **bold");
  ASSERT_EQ(e.size(), 2u);
  EXPECT_TRUE(e[1].format.bold) << "an unclosed marker runs to the line's end";
}

TEST(Markdown, ImportListNesting) {
  // A paragraph outside a list gives -1, which keeps it apart from an item at level 0.
  auto levels = [](std::string_view md) {
    std::vector<int> out;
    for (const auto& p : import_markdown(md).body) out.push_back(p.list ? p.list->level : -1);
    return out;
  };
  EXPECT_EQ(levels("- a\n  - b\n    - c\n  - d\n- e"), (std::vector<int>{0, 1, 2, 1, 0}));
  // A nested item may start where its parent's text starts: "1. " is three wide, so three blanks
  // mean level 1 and six mean level 2.
  EXPECT_EQ(levels("1. a\n   1. b\n      1. c\n2. d"), (std::vector<int>{0, 1, 2, 0})) << "CommonMark indents";
  EXPECT_EQ(levels("1. a\n  1. b\n    1. c"), (std::vector<int>{0, 1, 2})) << "two spaces per level";
  // The marker "10. " is four wide, so four blanks are one level here. Counted in pairs, as for an
  // item with no open parent, they would be two.
  EXPECT_EQ(levels("10. a\n    - b"), (std::vector<int>{0, 1}));
  EXPECT_EQ(levels("      - x"), (std::vector<int>{3})) << "without an open item: pairs of spaces";
  // A blank line alone does not end the list, so b still nests under a. "Text" after a blank line
  // does end it, and c then gets its level from its own indent: two blanks, one pair, level 1.
  EXPECT_EQ(levels("- a\n\n  - b\n\nText\n  - c"), (std::vector<int>{0, 1, -1, 1}));
  EXPECT_EQ(levels("- a\n\n  - b\nText\n  - c"), (std::vector<int>{0, 1, 1})) << "a line that goes on in the item";
}

TEST(Markdown, ExportedListsReadBack) {
  // With the bullet put in at index 3 the levels run 0, 1, 2, 3 and back to 0, and the kind
  // changes at the deepest point. The plain "x" at the end must not be drawn into the last item.
  Document d = doc_of({numbered("a", 0), numbered("b", 1), numbered("c", 2), numbered("d", 0), para("x")});
  Paragraph bullet = para("e");
  bullet.list = ListInfo{ListKind::Bullet, 3};
  d.body.insert(3, bullet);
  Document back = import_markdown(export_markdown(d));
  ASSERT_EQ(back.body.size(), d.body.size());
  for (std::size_t i = 0; i < d.body.size(); ++i) {
    EXPECT_EQ(back.body[i].list, d.body[i].list) << i;
    EXPECT_EQ(back.body[i].text(), d.body[i].text()) << i;
  }
}

TEST(Markdown, ImportCrlfAndEmpty) {
  // Whole documents are compared, so a carriage return left in any text or kept as part of the
  // source lines would show.
  EXPECT_EQ(import_markdown("# A\r\nb\r\n"), import_markdown("# A\nb\n"));
  // Blank input still gives a body with one empty paragraph, not an empty body.
  Document empty = import_markdown(" \n\t\n");
  EXPECT_EQ(texts(empty), (V{""}));
}

TEST(Markdown, ExportExample) {
  Paragraph eins = para({run("eins", bold())});
  eins.list = ListInfo{ListKind::Bullet, 0};
  // "zwei" sits at level 1 below a bullet, so it is indented by two, the width of "- ", and its
  // numbering starts at 1.
  Document d = doc_of({Paragraph::with_style(ParagraphStyle::Heading1, "Plan"), eins, numbered("zwei", 1),
                       para("Ende")});
  // A blank line closes the list, so that "Ende" is not read as part of the last item.
  EXPECT_EQ(export_markdown(d), "# Plan\n\n- **eins**\n  1. zwei\n\nEnde\n\n");
}

TEST(Markdown, ExportInline) {
  // Bold on nothing but blanks is dropped while the blanks stay, as stars around blanks would not
  // read as emphasis.
  EXPECT_EQ(export_markdown(doc_of({para({run("x"), run("  ", bold())})})), "x  \n\n");
  EXPECT_EQ(export_markdown(doc_of({para("a\nb")})), "a  \nb\n\n");
  // The emphasis goes outside the link's brackets.
  EXPECT_EQ(export_markdown(doc_of({para({run("hier", linked("ziel.html", italic()))})})), "*[hier](ziel.html)*\n\n");
  // A picture leaves no trace in the output, so its neighbours end up side by side.
  EXPECT_EQ(export_markdown(doc_of({para({run("a"), picture_run(), run("b", bold())})})), "a**b**\n\n");
  // A Title is written with the mark of a first-level heading, so reading it back gives Heading1.
  EXPECT_EQ(export_markdown(doc_of({Paragraph::with_style(ParagraphStyle::Title, "T"),
                                    Paragraph::with_style(ParagraphStyle::Quote, "Q")})),
            "# T\n\n> Q\n\n");
}

TEST(Markdown, ExportNumbering) {
  // The plain paragraph ends the list, so d starts again at 1. The output ends in a single line
  // end because the last block is a list item; a closing paragraph would add a blank line.
  Document a = doc_of({numbered("a", 0), numbered("b", 0), numbered("c", 0), para("n"), numbered("d", 0)});
  EXPECT_EQ(export_markdown(a), "1. a\n2. b\n3. c\n\nn\n\n1. d\n");
  // The count of the inner level goes on across its parents: b is 1 below a, and d is 2 below c
  // although c is a new parent.
  Document b = doc_of({numbered("a", 0), numbered("b", 1), numbered("c", 0), numbered("d", 1)});
  EXPECT_EQ(export_markdown(b), "1. a\n   1. b\n2. c\n   2. d\n") << "nested under the parent's content";
}

TEST(Markdown, ExportTableAsPipeRows) {
  // The numbers given to cell_para are the table, the row and the column. d1 and d2 share row 1,
  // column 1, and are joined by a break tag because a pipe row has to stay on one line. The bar
  // inside "a|b" is escaped, or it would open another cell.
  Document d = doc_of({para("x"), cell_para("a|b", 1, 0, 0), cell_para("h2", 1, 0, 1), cell_para("c", 1, 1, 0),
                       cell_para("d1", 1, 1, 1), cell_para("d2", 1, 1, 1), para("after")});
  d.tables.push_back(TableDef{{1, 1}, 1});
  EXPECT_EQ(export_markdown(d), "x\n\n| a\\|b | h2 |\n| --- | --- |\n| c | d1<br>d2 |\n\nafter\n\n");
}

// Rows are not padded to the widest row: one wide row among many narrow
// ones would otherwise write rows times columns cells.
TEST(Markdown, TableRowsAreNotPadded) {
  // The first row is the exception: it sets the column count for the reader, so "a" is filled up
  // to the three cells of the widest row, while "e" stays alone.
  Document d = doc_of({cell_para("a", 1, 0, 0), cell_para("b", 1, 1, 0), cell_para("c", 1, 1, 1),
                       cell_para("d", 1, 1, 2), cell_para("e", 1, 2, 0), para("")});
  d.tables.push_back(TableDef{{1, 1, 1}, 1});
  // The four line ends at the close are the last row's own, the blank line after the table and the
  // two of the empty paragraph.
  EXPECT_EQ(export_markdown(d), "| a |  |  |\n| --- | --- | --- |\n| b | c | d |\n| e |\n\n\n\n");

  Document wide;
  // A new document already holds one empty paragraph, which would otherwise stand before the
  // table.
  wide.body.clear();
  for (std::uint32_t c = 0; c < 4000; ++c) wide.body.push_back(cell_para("w", 1, 0, c));
  for (std::uint32_t r = 1; r <= 4000; ++r) wide.body.push_back(cell_para("n", 1, r, 0));
  wide.body.push_back(para(""));
  wide.tables.push_back(TableDef{{1}, 1});
  // The header takes about 16,000 bytes, the dashes below it 24,000 and the 4000 short rows
  // 24,000, some 64,000 in all. Padding would write about 16 million cells.
  EXPECT_LT(export_markdown(wide).size(), 100'000u);
}

// Pipe tables and fenced code blocks are read as written, line by line,
// and written back so: a table's lines stay one block, a code block keeps
// its blank lines, its indents and lines that would read as list items.
TEST(Markdown, TablesAndCodeBlocksAreWrittenBackAsRead) {
  const std::string kept =
      "| Name | Wert |\n|:-----|-----:|\n| a_b  | **1** |\n| c    | 2    |\n\n"
      "```sh\n  make   all\n* no item\n\ndone\n```\n\n"
      "| x |\n|---|\n\n| y |\n|---|\n\n";
  const std::string text = "# Plan\n\nIntro.\n\n" + kept + "Ende\n\n";
  Document d = import_markdown(text);
  EXPECT_TRUE(check_invariants(d).empty());
  // A kept block has one paragraph per line: the heading is 0, the intro 1, and the table's lines
  // are 2 to 5.
  EXPECT_EQ(texts(d)[2], "| Name | Wert |");
  EXPECT_EQ(texts(d)[8], "  make   all") << "the indent is the code's";
  EXPECT_TRUE(d.body[9].as_written);
  EXPECT_FALSE(d.body[9].list) << "no list item in a code block";
  EXPECT_EQ(export_markdown(d), text);
  // A second trip must change nothing either, so saving again and again leaves the text as it is.
  EXPECT_EQ(export_markdown(import_markdown(export_markdown(d))), text);
  // A row typed below the table belongs to it.
  Paragraph row = Paragraph::from_text("| e | 5 |", {});
  // The flag is what ties the row to the lines above it, since ordinary paragraphs are set apart
  // by a blank line. Index 6 is the place right behind the table's last line.
  row.as_written = true;
  d.body.insert(6, row);
  EXPECT_NE(export_markdown(d).find("| c    | 2    |\n| e | 5 |\n\n```sh"), std::string::npos) << export_markdown(d);
}

TEST(Markdown, PlainText) {
  Document d = doc_of({para("a"), para({picture_run()}), para("b")});
  // The picture's paragraph gives an empty line, and nothing follows the last paragraph.
  EXPECT_EQ(d.plain_text(), "a\n\nb");
  EXPECT_EQ(Document::from_plain_text(""), Document{});
  // A line end at the close of the text opens one more, empty paragraph here.
  EXPECT_EQ(texts(Document::from_plain_text("a\r\nb\r\n")), (V{"a", "b", ""}));
}

// cmark-gfm, a CommonMark reader no one here wrote, must see our structure.
TEST(Markdown, CommonMarkReaderKeepsStructure) {
  Paragraph item = para({run("eins", bold())});
  item.list = ListInfo{ListKind::Bullet, 0};
  Document d = doc_of({Paragraph::with_style(ParagraphStyle::Heading2, "Plan"), item, numbered("zwei", 1),
                       numbered("drei", 1), para({run("Ende", italic())}), cell_para("k", 1, 0, 0),
                       cell_para("v", 1, 0, 1), cell_para("1", 1, 1, 0), cell_para("2", 1, 1, 1), para("")});
  d.tables.push_back(TableDef{{1, 1}, 1});
  auto path = std::filesystem::temp_directory_path() / "vantrel_doc_markdown_check.md";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the program reads it.
  std::ofstream(path) << export_markdown(d);
  auto result = platform::run_program({"cmark-gfm", "-e", "table", path.string()});
  // Removing the file comes before the skip and the asserts, which may leave the test early.
  std::filesystem::remove(path);
  // A missing program skips the test; a failure of another kind goes on to the assert and fails
  // it.
  if (!result && result.error().kind == platform::ErrorKind::NotFound) GTEST_SKIP() << "cmark-gfm is not installed";
  ASSERT_TRUE(result) << result.error().message;
  const std::string& html = result->out;
  EXPECT_NE(html.find("<h2>Plan</h2>"), std::string::npos) << html;
  // The inner list has to lie inside the bullet's own item, which depends on the indent. Items
  // without paragraph tags show that no blank line got between them.
  EXPECT_NE(html.find("<ul>\n<li><strong>eins</strong>\n<ol>\n<li>zwei</li>\n<li>drei</li>\n</ol>\n</li>\n</ul>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<p><em>Ende</em></p>"), std::string::npos) << html;
  EXPECT_NE(html.find("<th>k</th>"), std::string::npos) << html;
  EXPECT_NE(html.find("<td>2</td>"), std::string::npos) << html;
}

}  // namespace
}  // namespace vantrel_doc

namespace vantrel_doc {
namespace {

TEST(Markdown, ImportDamagedText) {
  // Neither byte is valid UTF-8 where it stands: B1 can't begin a character, and C3 is cut off
  // before its second byte. The first comes out as U+FFFD, and ahead of the dot it makes no list
  // number.
  Document d = import_markdown("  \xB1. zwei\n- \xC3");
  EXPECT_TRUE(check_invariants(d).empty());
  EXPECT_EQ(d.body[0].text(), "\xEF\xBF\xBD. zwei");
}

}  // namespace
}  // namespace vantrel_doc

namespace vantrel_doc {
namespace {

// Every marker used to make a run, empty ones included: a line of markers
// cost a hundred times its size. Past the bound markers stay as text.
TEST(Markdown, RunsAreBoundedAndNoTextIsLost) {
  std::string line;
  // This many markers would pass the bound by far if each still opened a run.
  const std::size_t pairs = kMaxMarkdownRuns + 100'000;
  line.reserve(2 * pairs);
  for (std::size_t i = 0; i < pairs; ++i) line += "a*";
  Document d = import_markdown(line);
  ASSERT_EQ(d.body.size(), 1u);
  // The one run beyond the bound is for the rest of the line, which stays in one piece.
  EXPECT_LE(d.body[0].runs.size(), kMaxMarkdownRuns + 1);
  const std::string text = d.body[0].text();
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), 'a')), pairs);
  EXPECT_TRUE(text.ends_with("a*a*"));

  // Markers with no text between them make no runs of their own; the paragraph keeps a single
  // empty one.
  Document markers = import_markdown(std::string(1000, '*'));
  EXPECT_EQ(markers.body[0].runs.size(), 1u);
  EXPECT_EQ(markers.body[0].text(), "");
}

}  // namespace
}  // namespace vantrel_doc
