/*
 * Checks html_plain_text by comparing its whole output with expected strings. One test goes
 * through short inputs, a construct or two in each; the other generates more paragraphs than
 * kMaxBlocks and builds the expected text in the same loop.
 */
#include "orbisk/html/convert.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "orbisk/html/model.hpp"

namespace orbisk_html {
namespace {

// HTML as a browser or an office program puts it on the clipboard, as the
// plain text a mail body takes.
TEST(HtmlPlainText, ClipboardHtmlAsBodyText) {
  struct Row {
    const char* html;
    const char* text;
    const char* why;
  };
  // The expectations also fix the separators: paragraphs and quotes are set apart by a blank line
  // without quote marks, list items and table rows by a single line break, and a nested item is
  // indented by two spaces.
  const Row rows[] = {
      {"", "", "nothing"},
      {"<meta charset=utf-8><b>Fett</b> und <i>kursiv</i>", "Fett und kursiv", "a fragment of runs"},
      {"<p>Guten Tag,</p><p>anbei das Angebot.<br>Gruß</p>", "Guten Tag,\n\nanbei das Angebot.\nGruß",
       "paragraphs apart by a blank line, a line break kept"},
      {"<ul><li>Dach</li><li>Dämmung<ul><li>Variante A</li></ul></li></ul><ol><li>eins</li><li>zwei</li></ol>",
       "- Dach\n- Dämmung\n  - Variante A\n1. eins\n2. zwei", "list items with their marks, one per line"},
      {"<blockquote><p>Zitat</p><blockquote>tiefer</blockquote></blockquote>", "> Zitat\n\n> > tiefer",
       "quotes with a mark per level"},
      {"<table><tr><th>Pos.</th><th>Preis</th></tr><tr><td>Dach</td><td>1.200 €</td></tr></table>",
       "Pos.\tPreis\nDach\t1.200 €", "a table's rows as lines of tab-separated cells"},
      {"<p>vor</p><script>alert(1)</script><style>p{}</style><p>nach</p>", "vor\n\nnach", "no scripts or styles"},
      {"<pre>  eingerückt\n  bleibt</pre>", "  eingerückt\n  bleibt", "preformatted text as it stands"},
      {"<p>&lt;Hallo&gt; &amp; &#x1F600;</p>", "<Hallo> & \xF0\x9F\x98\x80", "entities"},
  };
  // A failing row doesn't stop the loop, and its reason is printed to tell the rows apart.
  for (const Row& r : rows) EXPECT_EQ(html_plain_text(r.html), r.text) << r.why;
}

// A pasted page of more blocks than a mail's display keeps arrives whole.
TEST(HtmlPlainText, APageOfManyBlocksArrivesWhole) {
  std::string html, text;
  for (std::size_t i = 0; i < kMaxBlocks + 5000; ++i) {
    html += "<p>Absatz " + std::to_string(i) + "</p>";
    text += (i ? "\n\nAbsatz " : "Absatz ") + std::to_string(i);
  }
  const std::string pasted = html_plain_text(html);
  EXPECT_EQ(pasted.size(), text.size());
  // Compared as a bool, so a failure prints at most the last 40 bytes and not two texts of
  // thousands of paragraphs. The end is where a cut would show.
  EXPECT_TRUE(pasted == text) << pasted.substr(pasted.size() - std::min<std::size_t>(pasted.size(), 40));
}

}  // namespace
}  // namespace orbisk_html
