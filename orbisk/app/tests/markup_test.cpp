/*
 * Checks how a line of markup is cut into styled runs and how markup is inserted around a
 * selection or before lines. Runs carry byte and character positions side by side, whereas
 * insertion takes and returns character positions only, so the umlauts in the samples matter.
 * Expected runs are written as plain text with style flags, which a helper derives from the real
 * runs.
 */
#include "orbisk/app/markup.hpp"

#include <gtest/gtest.h>

namespace orbisk_app {
namespace {

struct Piece {
  std::string text;
  MarkupKind kind;
  bool bold = false, italic = false, underline = false, strike = false;
  bool operator==(const Piece&) const = default;
};

// Cutting the text by the byte range tests the offsets along with the styles. The four flags are
// passed by position in the order of Piece, so reordering its fields would swap styles without a
// compile error.
std::vector<Piece> pieces(std::string_view line) {
  std::vector<Piece> out;
  for (const auto& r : markup_line_runs(line))
    out.push_back({std::string(line.substr(r.byte_start, r.byte_end - r.byte_start)), r.kind, r.bold, r.italic,
                   r.underline, r.strike});
  return out;
}

constexpr auto T = MarkupKind::Text;
constexpr auto M = MarkupKind::Marker;

TEST(Markup, LineRuns) {
  struct Row {
    const char* line;
    std::vector<Piece> runs;
    const char* why;
  };
  // Markers form runs of their own and stay unstyled; only the text after them carries the flags.
  // Quote and heading lines are not split any further, so a "**" inside them remains ordinary
  // content.
  const Row rows[] = {
      {"**fett** und _schräg_",
       {{"**", M}, {"fett", T, true}, {"**", M}, {" und ", T}, {"_", M}, {"schräg", T, false, true}, {"_", M}},
       "bold, plain, italic"},
      {"datei_name_v2.pdf", {{"datei_name_v2.pdf", T}}, "underscores inside a word"},
      {"über_größe", {{"über_größe", T}}, "letters in the Unicode sense"},
      {"__a__ ~~b~~", {{"__", M}, {"a", T, false, false, true}, {"__", M}, {" ", T}, {"~~", M},
                       {"b", T, false, false, false, true}, {"~~", M}}, "underline and strike"},
      {"__~~x", {{"__", M}, {"~~", M}, {"x", T, false, false, true, true}}, "both at once"},
      {"> **nicht**", {{"> **nicht**", MarkupKind::Quote}}, "a quote line is one run"},
      {"## Kopf **x**", {{"## Kopf **x**", MarkupKind::Heading}}, "a heading line is one run"},
      {"#Kein Kopf", {{"#Kein Kopf", T}}, "no blank after the hash"},
      {"**offen\n", {{"**", M}, {"offen\n", T, true}}, "an open switch runs to the line's end"},
  };
  for (const auto& r : rows) EXPECT_EQ(pieces(r.line), r.runs) << r.why;
}

TEST(Markup, LineRunsCountCharactersAndNoStyleCrossesALine) {
  const std::string first = "**äöü\n";
  const auto runs = markup_line_runs(first);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].char_start, 2u);
  EXPECT_EQ(runs[1].char_end, 6u);  // "äöü\n": four characters, seven bytes
  // Two bytes of marker, two for each of the three umlauts and one for the line break: 2 + 6 + 1 =
  // 9.
  EXPECT_EQ(runs[1].byte_end, 9u);
  EXPECT_TRUE(runs[1].bold);
  std::string joined;
  for (const auto& r : runs) joined += first.substr(r.byte_start, r.byte_end - r.byte_start);
  // The runs must cover the line without gap or overlap, markers included.
  EXPECT_EQ(joined, first);
  const auto next = markup_line_runs("plain");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].char_start, 0u);
  EXPECT_FALSE(next[0].bold) << "the next line starts plain";
}

TEST(Markup, Insertion) {
  struct Row {
    std::string text;
    std::size_t a, b;
    const char *prefix, *suffix;
    bool line;
    std::string after;
    std::pair<std::size_t, std::size_t> selection;
    const char* why;
  };
  // Positions are put in order and limited to the text first, then moved by what was inserted. For
  // 8 and 4 with a one-character prefix the result is 5 and 9. In line mode the selection
  // collapses to its end: 12 plus three times two is 18.
  const Row rows[] = {
      {"abcdefghij", 5, 5, "**", "**", false, "abcde****fghij", {7, 7}, "caret between the markers"},
      {"ein Wort hier", 8, 4, "[", "](https://)", false, "ein [Wort](https://) hier", {5, 9}, "selection kept, either order"},
      {"eins\nzwei\ndrei", 7, 7, "- ", "", true, "eins\n- zwei\ndrei", {9, 9}, "only the caret's line"},
      {"eins\nzwei\ndrei", 2, 12, "- ", "", true, "- eins\n- zwei\n- drei", {18, 18}, "three lines, six characters more"},
      {"a\nb", 99, 99, "> ", "", true, "a\n> b", {5, 5}, "past the end: the last line"},
      {"Grüße", 5, 5, "_", "_", false, "Grüße__", {6, 6}, "characters, not bytes"},
      {"x", 0, 1, "**", "**", false, "**x**", {2, 3}, "twice is twice (first)"},
  };
  for (const auto& r : rows) {
    // The text is changed in place, so each row works on a copy.
    std::string t = r.text;
    EXPECT_EQ(insert_markup(t, r.a, r.b, r.prefix, r.suffix, r.line), r.selection) << r.why;
    EXPECT_EQ(t, r.after) << r.why;
  }
  std::string t = "**x**";
  insert_markup(t, 2, 3, "**", "**", false);
  EXPECT_EQ(t, "****x****") << "nothing is toggled off";
}

}  // namespace
}  // namespace orbisk_app
