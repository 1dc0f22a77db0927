/*
 * Checks how clipboard markup is turned into tab-separated text, with one line for each table row
 * or block of text. A table of small inputs covers the conversion rules, a second test passes the
 * result on to parse_tsv to get the cells back, and the last one uses very large or unclosed
 * input.
 */
#include "tabrix/kern/workbook/html_clip.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/workbook/clip.hpp"

namespace tabrix_kern {
namespace {

using namespace std::string_view_literals;

// Tabs separate fields and line feeds separate rows, so a cell that itself holds a line feed or a
// quote has to be quoted. The UTF-16 input needs the sv suffix, because a plain literal would end
// at its first zero byte.
TEST(HtmlClip, TablesBecomeRowsOfFieldsAndTheRestLines) {
  struct Row {
    std::string_view html;
    std::string_view text;
    const char* why;
  } rows[] = {
      {"<meta charset='utf-8'><table><tbody><tr><th>Name</th><th>Wert</th></tr>\n"
       "<tr><td>Anna</td><td>1,5</td></tr></tbody></table>",
       "Name\tWert\nAnna\t1,5", "a table as a browser copies it"},
      {"<table><tr><td colspan=\"2\">Kopf</td><td>x</td></tr><tr><td>a</td><td>b</td><td>c</td></tr></table>",
       "Kopf\t\tx\na\tb\tc", "a cell spanning two columns leaves an empty field"},
      {"<tr><td>a<br>b</td><td> c </td></tr>", "\"a\nb\"\tc", "a cell of two lines is quoted"},
      {"<td>sagt &quot;hallo&quot;</td>", "\"sagt \"\"hallo\"\"\"", "quotes are doubled inside quotes"},
      {"<tr><td>&nbsp;</td><td>1</td></tr>", "\t1", "a blank cell stays empty"},
      {"<table><tr><td>a<td>b<tr><td>c</table>", "a\tb\nc", "cells and rows that are not closed"},
      {"<p>eins</p><p>zwei \n  drei</p>text<br>mehr", "eins\nzwei drei\ntext\nmehr", "blocks and breaks are lines"},
      {"<style>td{color:red}</style><!-- <td>x</td> --><script>if (a<b) x();</script><b>fett</b>", "fett",
       "styles, comments and scripts leave nothing"},
      {"&amp; &lt;&gt; &#228;&#xE4; &euro;&unbekannt; &#0; a < b", "& <> ää €&unbekannt; \xEF\xBF\xBD a < b",
       "references are read, others stay as written"},
      {"<img src=\"x.png\" alt=\"a > b\">", "", "no text"},
      {"\xFF\xFE<\0t\0d\0>\0\xE4\0<\0/\0t\0d\0>\0"sv, "\xC3\xA4", "UTF-16 with its mark"},
  };
  for (const Row& row : rows) EXPECT_EQ(html_clip_text(row.html), row.text) << row.why;
}

TEST(HtmlClip, ItsTextPastesAsTheTablesCells) {
  // Quoting must survive the round trip: the break inside the first cell may not start a new row,
  // and the literal quotes around x must come back. The second row keeps its single field and is
  // not padded to two.
  const TextGrid grid = parse_tsv(html_clip_text("<table><tr><td>a<br>b</td><td>\"x\"</td></tr><tr><td>3</td></tr></table>"));
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_EQ(grid[0], (std::vector<std::string>{"a\nb", "\"x\""}));
  EXPECT_EQ(grid[1], (std::vector<std::string>{"3"}));
}

TEST(HtmlClip, HostileMarkupIsReadInOnePass) {
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<span>";
  deep += "tief";
  EXPECT_EQ(html_clip_text(deep), "tief");
  // Spans cannot make the text much longer than the markup.
  std::string cells = "<tr>";
  // Taken literally, these spans would ask for about ten billion columns. Each cell is 18 bytes of
  // markup, so the text may have at most about 3.6 million bytes.
  for (int i = 0; i < 100000; ++i) cells += "<td colspan=99999>";
  EXPECT_LE(html_clip_text(cells).size(), 2 * cells.size());
  EXPECT_EQ(html_clip_text("<td colspan=5000>a").size(), 1 + 999) << "a span of at most a thousand columns";
  EXPECT_EQ(html_clip_text("<script>" + std::string(1000, 'x')), "") << "a script that is not closed";
  EXPECT_EQ(html_clip_text("abcdef", 3), "abc") << "read as far as the bound";
}

}  // namespace
}  // namespace tabrix_kern
