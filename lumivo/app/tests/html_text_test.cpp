// The text of HTML another program offered without a plain form: what a
// reader of the page sees, a line per block.

#include <gtest/gtest.h>

#include "lumivo/app/html_text.hpp"

namespace lumivo_app {
namespace {

// The whole result is compared, so a stray blank or line end at either edge fails as well. In the
// second row the blanks before "eins" and after "drei" must vanish, while the line end inside the
// text becomes one blank.
TEST(LumivoHtmlText, WhatAReaderSees) {
  const struct {
    const char* why;
    std::string html, text;
  } rows[] = {
      {"paragraphs are lines, markup inside them goes", "<p>Umsatz <b>im</b> Norden</p><p>und S&uuml;den</p>",
       "Umsatz im Norden\nund S\u00fcden"},
      {"blanks run together, a break breaks", "<div>  eins\n   zwei<br>drei </div>", "eins zwei\ndrei"},
      {"scripts, styles and the head are not text",
       "<html><head><title>T</title><style>p{}</style></head><body><script>x()</script>Text</body></html>", "Text"},
      {"list items and table rows are lines, cells a tab apart",
       "<ul><li>a</li><li>b</li></ul><table><tr><td>1</td><td>2</td></tr></table>", "a\nb\n1\t2"},
      {"preformatted text keeps its blanks and lines", "<pre>a  b\nc</pre>", "a  b\nc"},
      {"a fragment as browsers copy it", "<meta charset='utf-8'><span>Grüße &amp; mehr</span>", "Grüße & mehr"},
      {"nothing", "", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(html_text(r.html), r.text) << r.why;
}

// None of the 100,000 spans is closed, so the word lies that many levels deep and the input ends
// with all of them open. Code that called itself once per level could run out of stack here.
TEST(LumivoHtmlText, DeepNestingIsNoTrouble) {
  std::string html;
  for (int i = 0; i < 100000; ++i) html += "<span>";
  html += "tief";
  EXPECT_EQ(html_text(html), "tief");
}

}  // namespace
}  // namespace lumivo_app
