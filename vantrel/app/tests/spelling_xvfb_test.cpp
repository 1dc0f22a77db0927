// Spelling as you type in the real window: misspelled words of the
// document's language get red wavy underlines, found in screenshots; a word
// typed wrong gets one once the caret leaves it; the page's menu replaces a
// word by a suggestion and ignores another everywhere. The saved file has
// the text. A document is checked in its own language, whatever the
// interface's, and a new one is written in the interface's.

#include <algorithm>
#include <sstream>

#include "vantrel/app/tests/real_window.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::docx_paragraphs;
using test::python;

struct SpellCase {
  const char* language;
  const char* text;   // two misspelled words
  const char* typed;  // one more, typed at the end
  const char* saved;  // the paragraph as saved: the first word mended, the second ignored
};

// A red wavy line of a screenshot: from x0 to x1, around row y.
struct Underline {
  int x0, x1, y;
};

// A Word file of one paragraph in a language ("de" is saved as de-DE).
void write_letter(const fs::path& doc, const std::string& text, const std::string& language) {
  python(R"PY(
import docx, sys
from docx.oxml.ns import qn
d = docx.Document()
tags = {"en": "en-US", "de": "de-DE"}
d.styles.element.find(qn("w:docDefaults")).find(qn("w:rPrDefault")).find(qn("w:rPr")).find(qn("w:lang")).set(
    qn("w:val"), tags[sys.argv[3]])
d.add_paragraph(sys.argv[2])
d.save(sys.argv[1])
)PY",
         {doc.string(), text, language});
}

// The language the file's document defaults name.
std::string saved_language(const fs::path& docx) {
  return python(R"PY(
import docx, sys
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
print(d.styles.element.find(qn("w:docDefaults")).find(qn("w:rPrDefault")).find(qn("w:rPr")).find(qn("w:lang")).get(
    qn("w:val")))
)PY",
                {docx.string()});
}

class SpellingWindow : public test::RealWindow, public ::testing::WithParamInterface<SpellCase> {
 protected:
  // The underlines once at least `count` show: a document just opened is
  // checked beside the window. The last seen when they never do.
  std::vector<Underline> underlines_once(const std::string& name, std::size_t count) {
    const auto deadline = gui::testing::deadline_in(30);
    std::vector<Underline> found = underlines(name);
    while (found.size() < count && std::chrono::steady_clock::now() < deadline) {
      settle(250);
      found = underlines(name);
    }
    return found;
  }
  // The red wavy lines of a screenshot: runs of strong red columns at least
  // 12 pixels wide, each with the middle row of its red pixels.
  std::vector<Underline> underlines(const std::string& name) {
    const fs::path png = shot(name);
    std::string out = python(R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
px = im.load()
rows = {}
for y in range(h):
    for x in range(w):
        r, g, b = px[x, y]
        if r > 170 and g < 100 and b < 100:
            rows.setdefault(x, []).append(y)
groups = []
for x in sorted(rows):
    if groups and x - groups[-1][1] <= 6:
        groups[-1][1] = x
        groups[-1][2] += rows[x]
    else:
        groups.append([x, x, list(rows[x])])
for a, b, ys in groups:
    if b - a >= 12:
        ys.sort()
        print(a, b, ys[len(ys) // 2])
)PY",
                             {png.string()});
    std::vector<Underline> found;
    std::istringstream in(out);
    Underline u{};
    while (in >> u.x0 >> u.x1 >> u.y) found.push_back(u);
    return found;
  }
  void click_at(int x, int y, int button) {
    test::run_output({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)},
                     xenv());
    settle();
  }
};

std::string describe(const std::vector<Underline>& us) {
  std::string s;
  for (const auto& u : us) s += std::to_string(u.x0) + "-" + std::to_string(u.x1) + "@" + std::to_string(u.y) + " ";
  return s;
}

TEST_P(SpellingWindow, MisspelledWordsAreUnderlinedAsTypedAndTheMenuMendsThem) {
  const SpellCase c = GetParam();
  const fs::path doc = home / "docs" / (std::string("spelling_") + c.language + ".docx");
  fs::create_directories(doc.parent_path());
  write_letter(doc, c.text, c.language);
  start({doc.string()}, c.language);
  ASSERT_FALSE(wait_for_window(doc.filename().string() + " - Vantrel").empty());
  const std::string lang = c.language;
  auto found = underlines_once("spelling_" + lang + ".png", 2);
  ASSERT_EQ(found.size(), 2u) << describe(found);
  EXPECT_EQ(found[0].y, found[1].y) << "both under the one line of text: " << describe(found);

  // Typed at the end: underlined once the caret has left the word.
  key("ctrl+End");
  type(std::string(" ") + c.typed);
  EXPECT_EQ(underlines("spelling_" + lang + "_typing.png").size(), 2u) << "not while the word is typed";
  type(" ");
  auto typed = underlines("spelling_" + lang + "_typed.png");
  ASSERT_EQ(typed.size(), 3u) << describe(typed);
  EXPECT_GT(typed[2].x0, found[1].x1) << describe(typed);

  // The page's menu on the first word: its first suggestion replaces it.
  const int word_y = found[0].y - 7;
  click_at((found[0].x0 + found[0].x1) / 2, word_y, 3);
  shot("spelling_" + lang + "_menu.png");
  click_at((found[0].x0 + found[0].x1) / 2 + 30, word_y + 16, 1);
  auto mended = underlines("spelling_" + lang + "_mended.png");
  ASSERT_EQ(mended.size(), 2u) << describe(mended);

  // Ignore All on the second: the row after the suggestions. The menu is
  // found by its rows; "Ignore All" is the last row above the first
  // separator.
  click_at((mended[0].x0 + mended[0].x1) / 2, word_y, 3);
  const fs::path menu = shot("spelling_" + lang + "_menu2.png");
  const std::string rows = python(R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
px = im.load()
x0, y0 = int(sys.argv[2]), int(sys.argv[3])
# The separators of the menu: thin rows of one grey across its width.
seps = [y for y in range(y0, min(y0 + 400, im.size[1]))
        if all(abs(px[x, y][0] - px[x0 + 20, y][0]) < 4 and 150 < px[x, y][0] < 235 and px[x, y][0] == px[x, y][2]
               for x in range(x0 + 20, x0 + 120, 5))]
print(seps[0] if seps else -1)
)PY",
                                  {menu.string(), std::to_string((mended[0].x0 + mended[0].x1) / 2), std::to_string(word_y)});
  const int separator = std::atoi(rows.c_str());
  ASSERT_GT(separator, word_y) << "no separator in the menu";
  click_at((mended[0].x0 + mended[0].x1) / 2 + 30, separator - 14, 1);
  key("ctrl+End");
  auto ignored = underlines("spelling_" + lang + "_ignored.png");
  ASSERT_EQ(ignored.size(), 1u) << describe(ignored);

  const fs::path saved = home / "docs" / (std::string("spelling_") + c.language + "_saved.docx");
  ASSERT_TRUE(save_as(saved));
  auto paras = docx_paragraphs(saved);
  ASSERT_FALSE(paras.empty());
  EXPECT_EQ(paras[0], c.saved);
}

// A German letter opened in an English window is checked in German: only
// its one wrong word is underlined, and it is saved German still.
TEST_F(SpellingWindow, ALetterIsCheckedInItsOwnLanguage) {
  window_manager();
  const fs::path doc = home / "docs" / "brief.docx";
  fs::create_directories(doc.parent_path());
  write_letter(doc, "Sehr geehrte Damen und Herren, vielen Dank für Ihren Brief vom Montag. Ein Fehlerr.", "de");
  start({doc.string()}, "en");
  ASSERT_FALSE(wait_for_window("brief.docx - Vantrel").empty());
  const auto found = underlines_once("spelling_letter_de_in_en.png", 1);
  EXPECT_EQ(found.size(), 1u) << describe(found);
  const fs::path saved = home / "docs" / "brief_saved.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(saved_language(saved), "de-DE\n");
}

// The middle row of each band of the selection's colour on the page, left
// of the spelling window.
std::vector<int> highlighted_rows(const fs::path& png, int x0, int x1) {
  const std::string out = python(R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
px = im.load()
x0, x1 = int(sys.argv[2]), int(sys.argv[3])
rows = [y for y in range(im.size[1])
        if sum(1 for x in range(x0, x1) if abs(px[x, y][0] - 203) < 8 and abs(px[x, y][1] - 222) < 8
               and abs(px[x, y][2] - 252) < 8) > 5]
bands = []
for y in rows:
    if bands and y - bands[-1][1] <= 1:
        bands[-1][1] = y
    else:
        bands.append([y, y])
for a, b in bands:
    print((a + b) // 2)
)PY",
                                 {png.string(), std::to_string(x0), std::to_string(x1)});
  std::vector<int> ys;
  std::istringstream in(out);
  for (int y = 0; in >> y;) ys.push_back(y);
  return ys;
}

// The spelling window's word is the one highlighted on the page, at once:
// after Ignore the next word is, not the one before it.
TEST_F(SpellingWindow, TheWordAskedAboutIsTheOneHighlighted) {
  window_manager();
  const fs::path doc = home / "docs" / "two_mistakes.docx";
  fs::create_directories(doc.parent_path());
  write_letter(doc, "First paragraph with a mistaek here.", "en");
  python(R"PY(
import docx, sys
d = docx.Document(sys.argv[1])
d.add_paragraph("Fine text in between.")
d.add_paragraph("Another wrongg word.")
d.save(sys.argv[1])
)PY",
         {doc.string()});
  start({doc.string()}, "en");
  const std::string window = wait_for_window("two_mistakes.docx - Vantrel");
  ASSERT_FALSE(window.empty());
  auto words = underlines_once("spelling_dialog_words.png", 2);
  ASSERT_EQ(words.size(), 2u) << describe(words);
  std::sort(words.begin(), words.end(), [](const Underline& a, const Underline& b) { return a.y < b.y; });
  ASSERT_GT(words[1].y, words[0].y + 20) << "two lines apart";
  const auto g = gui::testing::window_geometry(window, gui::testing::display_env(x));
  key("F7");
  auto near = [](const std::vector<int>& rows, int y) {
    return std::any_of(rows.begin(), rows.end(), [&](int r) { return std::abs(r - y) < 14; });
  };
  auto first = highlighted_rows(shot("spelling_dialog_first.png"), g.x + 250, g.x + 960);
  EXPECT_TRUE(near(first, words[0].y)) << "the first word";
  // The spelling window's Ignore, 183 points left of the window's right edge.
  test::run_output({"xdotool", "mousemove", std::to_string(g.x + g.w - 183), std::to_string(g.y + 360), "click", "1"},
                   xenv());
  settle();
  auto second = highlighted_rows(shot("spelling_dialog_second.png"), g.x + 250, g.x + 960);
  EXPECT_TRUE(near(second, words[1].y)) << "the second word";
  EXPECT_FALSE(near(second, words[0].y)) << "the first word is no longer highlighted";
}

// The word asked about is brought into view at once: after Ignore and
// after Change, the next one, pages further on, shows highlighted.
TEST_F(SpellingWindow, TheWordAskedAboutComesIntoView) {
  window_manager();
  const fs::path doc = home / "docs" / "far_mistake.docx";
  fs::create_directories(doc.parent_path());
  write_letter(doc, "First paragraph with a mistaek.", "en");
  python(R"PY(
import docx, sys
d = docx.Document(sys.argv[1])
for i in range(120):
    d.add_paragraph("Fine text in between, line after line.")
d.add_paragraph("Here stands a wrongg word.")
for i in range(120):
    d.add_paragraph("Fine text in between, line after line.")
d.add_paragraph("And a thirdd one.")
d.save(sys.argv[1])
)PY",
         {doc.string()});
  start({doc.string()}, "en");
  const std::string window = wait_for_window("far_mistake.docx - Vantrel");
  ASSERT_FALSE(window.empty());
  const auto g = gui::testing::window_geometry(window, gui::testing::display_env(x));
  key("F7");
  EXPECT_FALSE(highlighted_rows(shot("spelling_far_first.png"), g.x + 250, g.x + 960).empty()) << "the first word";
  test::run_output({"xdotool", "mousemove", std::to_string(g.x + g.w - 183), std::to_string(g.y + 360), "click", "1"},
                   xenv());  // Ignore
  settle();
  EXPECT_FALSE(highlighted_rows(shot("spelling_far_second.png"), g.x + 250, g.x + 960).empty())
      << "the word on a later page";
  test::run_output({"xdotool", "mousemove", std::to_string(g.x + g.w - 300), std::to_string(g.y + 360), "click", "1"},
                   xenv());  // Change
  settle();
  EXPECT_FALSE(highlighted_rows(shot("spelling_far_third.png"), g.x + 250, g.x + 960).empty())
      << "the word after the one changed";
}

// A new document of an English window is English, in the file too.
TEST_F(SpellingWindow, ANewDocumentIsInTheInterfaceLanguage) {
  window_manager();
  start({"--leer"}, "en");
  ASSERT_FALSE(wait_for_window("Document1 - Vantrel").empty());
  type_keys("Thank you for your letter. A mistaek.");
  type_keys(" ");
  const auto found = underlines("spelling_new_en.png");
  EXPECT_EQ(found.size(), 1u) << describe(found);
  const fs::path saved = home / "new_en.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(saved_language(saved), "en-US\n");
}

INSTANTIATE_TEST_SUITE_P(, SpellingWindow,
                         ::testing::Values(SpellCase{"en", "Correct words and a sentense with a mistaek in it.", "anothr",
                                                     "Correct words and a sentence with a mistaek in it. anothr "},
                                           SpellCase{"de", "Richtige Wörter und ein Fehlerr im Satzz hier.", "Wortt",
                                                     "Richtige Wörter und ein Fehler im Satzz hier. Wortt "}),
                         [](const auto& info) { return std::string(info.param.language); });

}  // namespace
}  // namespace vantrel_app
