/*
 * Checks the platform's bidirectional text helpers against hand-worked tables: levels and visual
 * order, the points where a change of script ends a stretch, and names with reordering controls
 * replaced. In the first test the levels computed for a row are passed on to visual_order, so a
 * wrong level can fail both checks.
 */
#include "shared/platform/bidi.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Levels and orders as the bidirectional algorithm gives them for a
// left-to-right paragraph (worked by hand from its rules).
TEST(Bidi, LevelsAndVisualOrderOfALeftToRightParagraph) {
  struct Case {
    std::u32string text;
    std::vector<std::uint8_t> levels;  // empty: nothing runs right to left
    // Entry i is the index in text of the character shown at place i from the left. Levels {1, 1,
    // 2, 2} first swap the digits, then reverse the whole line, giving {2, 3, 1, 0}: "12", the
    // space, the Hebrew letter.
    std::vector<std::uint32_t> order;  // of the whole text as one line
    const char* why;
  };
  const std::vector<Case> cases{
      {U"plain text", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "left to right takes no levels"},
      {U"ab \u05D0\u05D1 c", {0, 0, 0, 1, 1, 0, 0}, {0, 1, 2, 4, 3, 5, 6}, "a Hebrew word reads from the right"},
      {U"\u05D0\u05D1 ", {1, 1, 0}, {1, 0, 2}, "a trailing space drops to the paragraph's level"},
      {U"\u05D0 12", {1, 1, 2, 2}, {2, 3, 1, 0}, "digits after Hebrew keep their own order"},
      {U"\u05D0\u05D1\t\u05D2\u05D3", {1, 1, 0, 1, 1}, {1, 0, 2, 4, 3}, "a tab parts the stretches"},
      {U"\u0645\u0631 \u05E9\u05DC", {1, 1, 1, 1, 1}, {4, 3, 2, 1, 0}, "Arabic and Hebrew in one stretch"},
      {U"x\u202Eabc\u202C", {0, 1, 1, 1, 1, 0}, {0, 4, 3, 2, 1, 5}, "an override turns left-to-right letters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(platform::has_right_to_left(c.text), !c.levels.empty());
    const std::vector<std::uint8_t> levels = platform::bidi_levels(c.text);
    EXPECT_EQ(levels, c.levels);
    // Empty levels stand for all zeros and are written out here, one per character, so that the
    // sizes match.
    EXPECT_EQ(platform::visual_order(c.text, levels.empty() ? std::vector<std::uint8_t>(c.text.size(), 0) : levels),
              c.order);
  }
  // A line feed ends a paragraph; the levels go on past it.
  EXPECT_EQ(platform::bidi_levels(U"\u05D0\nb\u05D1"), (std::vector<std::uint8_t>{1, 0, 0, 1}));
  EXPECT_EQ(platform::visual_order(U"\u05D0\u05D1 \u05D2", std::vector<std::uint8_t>{1, 1, 1, 1}).front(), 3u)
      << "inside a paragraph, as one line's end";
  // The space comes in at level 1, yet stays last; reversing all three as given would yield {2, 1,
  // 0}.
  EXPECT_EQ(platform::visual_order(U"\u05D0\u05D1 ", std::vector<std::uint8_t>{1, 1, 1}),
            (std::vector<std::uint32_t>{1, 0, 2}))
      << "a space that ends a line drops to the paragraph's level";
  EXPECT_EQ(platform::visual_order(U"ab", std::vector<std::uint8_t>{1}), (std::vector<std::uint32_t>{0, 1}))
      << "levels that do not fit leave the order";
  EXPECT_TRUE(platform::visual_order(U"", {}).empty());
  EXPECT_TRUE(platform::bidi_levels(U"").empty());
}

TEST(Bidi, ShapingStretchesEndWhereTheScriptChanges) {
  // The calls share this state, so their order matters: the Hebrew letter sets it, and the space,
  // mark and digit leave it alone, which is why the Arabic letter reports a change.
  int script = 0;
  EXPECT_FALSE(platform::script_changes(script, U'\u05D0'));
  EXPECT_FALSE(platform::script_changes(script, U' ')) << "a space joins any script";
  EXPECT_FALSE(platform::script_changes(script, U'\u05B0')) << "so does a mark";
  EXPECT_FALSE(platform::script_changes(script, U'7'));
  EXPECT_TRUE(platform::script_changes(script, U'\u0645')) << "Arabic after Hebrew";
  int none = 0;
  EXPECT_FALSE(platform::script_changes(none, U' '));
  EXPECT_FALSE(platform::script_changes(none, U'\u0645')) << "the first letter sets the script";
}

// Names as the lists show them: what reorders the text becomes "_".
TEST(Bidi, ShownNames) {
  // Each control becomes one underscore, so nine give nine, while the cut-off sequence E2 80
  // becomes a single U+FFFD.
  const std::pair<std::string, std::string> rows[] = {
      {"Rechnung\u202Excod.pptx", "Rechnung_xcod.pptx"},
      {"Rechnung\u2067fdp.exe\u2069", "Rechnung_fdp.exe_"},
      {"\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069", "_________"},
      {"\u200F\u05D0\u05D1 Plan \u2013 2026", "\u200F\u05D0\u05D1 Plan \u2013 2026"},  // marks and letters stay
      {"a\xE2\x80", "a\uFFFD"},
      {"", ""},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(platform::shown_name(in), out) << in;
  EXPECT_TRUE(platform::is_bidi_control(0x202E));
  EXPECT_FALSE(platform::is_bidi_control(0x200F));
}

}  // namespace
