#include "vantrel/editor/spell.hpp"

#include <gtest/gtest.h>

namespace vantrel_editor {
namespace {

TEST(Spell, NoEngineNoUnderlinesAndABoundedCacheByText) {
  SpellState s;
  EXPECT_TRUE(spelling_underlines(s, "   ").empty());
  EXPECT_TRUE(s.cache.empty()) << "white space adds no entry";
  EXPECT_TRUE(spelling_underlines(s, "Ein Text").empty());
  spelling_underlines(s, "Ein Text");
  EXPECT_EQ(s.cache.size(), 1u) << "one entry per text";
  s.cache["Wrod here"] = {{0, 4}};
  EXPECT_EQ(spelling_underlines(s, "Wrod here").size(), 1u);
  s.ignore_word("wrod");
  EXPECT_EQ(spelling_underlines(s, "Wrod here").size(), 1u) << "ignoring compares exactly";
  s.ignore_word("Wrod");
  EXPECT_TRUE(spelling_underlines(s, "Wrod here").empty());
  s.cache["bad"] = {{2, 99}};
  EXPECT_TRUE(spelling_underlines(s, "bad").empty()) << "ranges past the text are dropped";
  for (std::size_t i = 0; i < SpellState::kMaxEntries + 5; ++i) spelling_underlines(s, "t" + std::to_string(i));
  EXPECT_LE(s.cache.size(), SpellState::kMaxEntries);
}

}  // namespace
}  // namespace vantrel_editor
