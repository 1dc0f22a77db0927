/*
 * Feeds small HTML strings to html_to_body and compares the result, written out by describe, with
 * a literal. Each row of kCases is one rule of the conversion. The separate tests cover what that
 * text form does not show or a literal cannot hold: the count of remote pictures, the block limit
 * and its truncated flag, very deep nesting, and decode_base64 on its own.
 */
#include "orbisk/html/dom.hpp"

#include <gtest/gtest.h>

#include "describe.hpp"

namespace orbisk_html {
namespace {

using test::describe;

struct Case {
  const char* html;
  const char* model;
  const char* why;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing parameter would be printed as raw bytes of the struct instead of the
// reason.
void PrintTo(const Case& c, std::ostream* os) { *os << c.why; }

class HtmlWalk : public ::testing::TestWithParam<Case> {};

TEST_P(HtmlWalk, GivesTheModel) {
  const Case& c = GetParam();
  EXPECT_EQ(describe(html_to_body(c.html)), c.model) << c.why << "\n" << c.html;
}

// Many rows leave out end tags and quotes, so the expected text also rests on how an HTML parser
// closes elements: "<td>a<td>b" makes two cells. A few results are easy to misread. In the nested
// link, b has no link at all instead of keeping the outer one. In the colspan row 5000 becomes
// 1000, while 0 and 70000 both end as 1, which describe does not print. The four base64 characters
// of the upper-case picture decode to three bytes, hence the ":3".
const Case kCases[] = {
    {"", "", "an empty body has no blocks"},
    {"<p> \u00a0 </p><p>\u200b</p><p>\u00ad</p>", "", "invisible paragraphs make no block"},
    {"<p>one   \n two </p>", "P0 one two", "white space collapses and is trimmed"},
    {"<p>a<br>b</p>", "P0 a\nb", "one break is a line feed"},
    {"<p>a<br><br>b</p>", "P0 a\nP0 b", "two breaks end the paragraph"},
    {"<p><br>a</p>", "P0 a", "a break at the start does nothing"},
    {"<b>a</b><strong>b</strong>", "P0 [b]ab", "equal neighbours become one run"},
    {"<p>x<span style='display:none'>hidden</span><span hidden>h</span><span style='font-size:1px'>t</span>y</p>",
     "P0 xy", "hidden text is left out"},
    {"<div style='width:0;overflow:hidden'>gone</div><div style='width:0'>kept</div>", "P0 kept",
     "zero size hides only with clipping"},
    {"<script>alert(1)</script><style>p{}</style><iframe>i</iframe><p>t</p>", "P0 t",
     "script, style and iframe text never reaches the model"},
    {"<ol start=5><li>a<li>b<li>c</ol>", "L0 0#5 a\nL0 0#6 b\nL0 0#7 c", "a start value numbers on from it"},
    {"<ol><li value=10>a<li>b</ol>", "L0 0#10 a\nL0 0#11 b", "an item's value numbers on"},
    {"<ol start=-3><li>a</ol>", "L0 0#0 a", "a negative start numbers from 0"},
    {"<ul><li><p></p>text</li></ul>", "L0 0* text", "an empty first paragraph keeps the item"},
    {"<ul><li>a<ul><li>b</ul></ul>", "L0 0* a\nL0 1* b", "nested lists have level 1"},
    {"<h2 align=center>Title</h2>", "H2/0 Title", "headings keep their level"},
    {"<div class=gmail_quote><blockquote>q<blockquote>qq</blockquote></blockquote></div>", "P1 q\nP2 qq",
     "a quote container's own blockquote adds nothing"},
    {"<p>new</p><div id=divRplyFwdMsg>From</div><p>old</p><div id=divRplyFwdMsg>x</div>",
     "P0 new\nP1 From\nP1 old\nP1 x", "a reply separator quotes the rest once"},
    {"<table border=1><tr><td><div id=divRplyFwdMsg>a</div><td>b</table><p>c</p>", "TABLE0 [P0 a;P0 b]\nP0 c",
     "a separator inside a data table changes nothing"},
    {"<mark><span style='color:white'>w</span></mark>", "P0 [^255,255,0]w", "white text on yellow loses its colour"},
    {"<span style='background:#123456;color:#fff'>w</span>", "P0 [%255,255,255^18,52,86]w",
     "white on a dark ground keeps its colour"},
    {"<a href='https://x.org'>a<a href='javascript:alert(1)'>b</a></a>", "P0 [@https://x.org]a|b",
     "a refused address takes the link away"},
    {"<pre>a<div>b</div>c\n d</pre>", "PRE0 abc\n d", "blocks inside pre add no breaks"},
    {"<img src='https://x.org/a.png'>", "IMG0 https://x.org/a.png", "a remote picture"},
    {"<img src=x.png width=1 height=1><img src='https://t.x/p' width=0>", "", "tracking pixels make no block"},
    {"<img src='https://x.org/a' width='50%'>", "IMG0 https://x.org/a", "a percentage width is ignored"},
    {"<img src='https://x.org/a' style='width:200px' width=50>", "IMG0 https://x.org/a w200",
     "the style width wins"},
    {"<img src='cid: <part1@x> '>", "IMG0 cid:part1@x", "angle brackets leave the content id"},
    {"<img src='data:image/svg+xml;base64,PHN2Zz4='><img src='data:image/png,abc'><img src='data:image/png;base64,a*b'>",
     "", "SVG, non-base64 and bad base64 pictures are dropped"},
    {"<img src='DATA:IMAGE/PNG;BASE64,iVBO'>", "IMG0 data:image/png:3", "upper-case data addresses are read"},
    {"<a href='https://x.org'><img src='https://x.org/i' alt=' a  b '></a>", "IMG0 https://x.org/i @https://x.org alt=a b",
     "a linked picture"},
    {"<table border=1><tr><td>a<td>b</table>", "TABLE0 [P0 a;P0 b]", "a bordered two-column table"},
    {"<table><tr><td>a<td>b</table>", "P0 a\nP0 b", "a borderless table is read as flow"},
    {"<table border=1><tr><td>a</table>", "P0 a", "a one-column table is read as flow"},
    {"<table border=1><tr><td><table><tr><td>x</table><td>b</table>", "P0 x\nP0 b",
     "a table holding a table is read as flow"},
    {"<table border=1><tr><td colspan=0>a<td colspan=5000>b<td colspan=70000>c</table>",
     "TABLE0 [P0 a;span1000:P0 b;P0 c]", "colspans are clamped and stored in 16 bits"},
    {"<table border=1><caption>Cap</caption><tr><td><td></table>", "P0 Cap", "an empty data table leaves its caption"},
    {"<ul><li>x<table border=1><tr><th>h<td><ul><li>in</ul></table>y</ul>",
     "L0 0* x\nTABLE0 [th:P0 h;L0 0* in]\nP0 y", "lists in cells start at level 0"},
    {"<table><tr><th>a</th><td style='background:#ffffff'>b</td><td bgcolor=#ccc>c</td></table>",
     "TABLE0 [th:P0 a;P0 b;bg:P0 c]", "near-white cell grounds are dropped"},
};

// Each row becomes a test of its own, numbered by its place in the array, in the suite
// "Cases/HtmlWalk". That prefix keeps the rows apart from the plain TESTs below, which use the
// suite name "HtmlWalk" without the fixture class.
INSTANTIATE_TEST_SUITE_P(Cases, HtmlWalk, ::testing::ValuesIn(kCases));

// One picture sits in a table cell and one outside, one with https and one with http; a count of 2
// needs both places and both schemes.
TEST(HtmlWalk, CountsRemotePicturesInCells) {
  auto m = html_to_body("<table border=1><tr><td><img src='https://a.b/c'><td>x</table><img src='http://a.b/d'>");
  EXPECT_EQ(m.remote_image_count, 2u);
  EXPECT_TRUE(body_has_remote_images(m.blocks));
}

// The walk stops at the block limit and the model says it holds only the
// beginning, for paragraphs, pictures and tables alike; a body that fits,
// or whose rest shows nothing, is whole.
TEST(HtmlWalk, StopsAtTheBlockLimitAndSaysSo) {
  const auto paragraphs = [](int n) {
    std::string html;
    for (int i = 0; i < n; ++i) html += "<p>p" + std::to_string(i) + "</p>";
    return html;
  };
  // One block that holds two more, a paragraph in each cell. The cells count towards the limit:
  // even with the table itself counted, 19997 + 1 + 2 = 20000 still fits. After 19999 paragraphs
  // there is no room, and the table is left out whole, so 19999 blocks remain.
  const std::string table = "<table border=1><tr><td>a<td>b</table>";
  // Hides the outer Case inside this test. The input is a std::string because it is built at run
  // time.
  struct Case {
    std::string html;
    std::size_t blocks;
    bool truncated;
    const char* why;
  };
  // The literal counts assume that kMaxBlocks is 20000: the second row expects 20000 paragraphs to
  // fill it exactly. Whoever changes the limit must change these numbers too.
  const Case cases[] = {
      {paragraphs(30000), kMaxBlocks, true, "paragraphs past the limit"},
      {paragraphs(20000), kMaxBlocks, false, "exactly the limit"},
      {paragraphs(20000) + "<p> </p><p hidden>x</p><img src='https://a.b/1.png' width=1 height=1>", kMaxBlocks, false,
       "the rest shows nothing"},
      {paragraphs(20000) + "<img src='https://a.b/c.png'>", kMaxBlocks, true, "a picture past the limit"},
      {paragraphs(19999) + table, 19999, true, "a table whose cells reach past the limit"},
      {paragraphs(19997) + table, 19998, false, "a table that fits"},
      {paragraphs(10), 10, false, "a short body"},
  };
  for (const Case& c : cases) {
    const BodyModel m = html_to_body(c.html);
    EXPECT_EQ(m.blocks.size(), c.blocks) << c.why;
    EXPECT_EQ(m.truncated, c.truncated) << c.why;
  }
}

// The expected text has no "[b]" mark: at this depth the bold is given up along with the nesting,
// and "deep" and "text" join into one run.
TEST(HtmlWalk, DeepNestingFlattensButKeepsText) {
  std::string html;
  for (int i = 0; i < 250; ++i) html += "<div>";
  html += "deep <b>text</b>";
  for (int i = 0; i < 250; ++i) html += "</div>";
  EXPECT_EQ(describe(html_to_body(html)), "P0 deep text");
}

// No start tag is ever closed, and "<b><i>" opens two elements a round, so it reaches 200000. The
// shape of the result differs from tag to tag, hence the checks ask only that the text survives
// and that script and style content stays out even at this depth.
TEST(HtmlWalk, HostileNestingConvertsWithoutStalling) {
  for (const char* open : {"<div>", "<span>", "<b><i>", "<table><tr><td>", "<ul><li>", "<font size=2>"}) {
    std::string html;
    for (int i = 0; i < 100000; ++i) html += open;
    html += "end<script>secret</script><style>css</style>";
    const BodyModel m = html_to_body(html);
    ASSERT_FALSE(m.blocks.empty()) << open;
    const std::string d = describe(m);
    EXPECT_NE(d.find("end"), std::string::npos) << open;
    EXPECT_EQ(d.find("secret"), std::string::npos) << open;
    EXPECT_EQ(d.find("css"), std::string::npos) << open;
  }
}

TEST(HtmlWalk, Base64TakesBothAlphabets) {
  // "+" and "-" both stand for 62, "/" and "_" both for 63, so the mixed input must decode like
  // "+/+/". The right side is an empty optional if "////" fails to decode.
  EXPECT_EQ(decode_base64("+/-_"), decode_base64("////").has_value() ? decode_base64("+/+/") : std::nullopt);
  EXPECT_EQ(*decode_base64("aGVsbG8="), (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}));
  // White space is skipped wherever it stands, even between the last letter and the padding.
  EXPECT_EQ(*decode_base64("aGVs\nbG8 ="), (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}));
  // A character outside both alphabets refuses the whole input; no decoded beginning is returned.
  EXPECT_FALSE(decode_base64("aGVs*"));
}

}  // namespace
}  // namespace orbisk_html
