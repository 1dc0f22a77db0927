/*
 * Checks the spelling code in two ways: with planted cache entries and fake engines, whose answers
 * are known, and with the dictionaries installed on the machine. Text goes through
 * spelling_underlines, which asks the engine once per text or piece, keeps the answer in
 * SpellState::cache and leaves ignored words out of the result. Tests that need a real dictionary
 * skip themselves when there is none.
 */
#include "vantrel/editor/spell.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "shared/platform/unicode.hpp"

namespace vantrel_editor {
namespace {

TEST(Spell, NoEngineNoUnderlinesAndABoundedCacheByText) {
  SpellState s;
  EXPECT_TRUE(spelling_underlines(s, "   ").empty());
  EXPECT_TRUE(s.cache.empty()) << "white space adds no entry";
  EXPECT_TRUE(spelling_underlines(s, "Ein Text").empty());
  spelling_underlines(s, "Ein Text");
  EXPECT_EQ(s.cache.size(), 1u) << "one entry per text";
  // No engine is set, so this planted entry is the only possible source of an underline.
  s.cache["Wrod here"] = {{0, 4}};
  EXPECT_EQ(spelling_underlines(s, "Wrod here").size(), 1u);
  s.ignore_word("wrod");
  EXPECT_EQ(spelling_underlines(s, "Wrod here").size(), 1u) << "ignoring compares exactly";
  s.ignore_word("Wrod");
  EXPECT_TRUE(spelling_underlines(s, "Wrod here").empty());
  s.cache["bad"] = {{2, 99}};
  EXPECT_TRUE(spelling_underlines(s, "bad").empty()) << "ranges past the text are dropped";
  // Five more texts than the cache may hold, each one different, so the limit has to take effect.
  for (std::size_t i = 0; i < SpellState::kMaxEntries + 5; ++i) spelling_underlines(s, "t" + std::to_string(i));
  EXPECT_LE(s.cache.size(), SpellState::kMaxEntries);
}

}  // namespace
}  // namespace vantrel_editor

namespace vantrel_editor {
namespace {

TEST(SpellEngine, FindsMisspelledWordsInEachLanguage) {
  struct Case {
    const char* language;
    const char* text;
    // Start and end in characters, not bytes, with the end just past the word. In "Ładny dzieńn"
    // the second word is 6 to 12, although Ł alone takes two bytes.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
  };
  // Besides plain mistakes, the rows cover what must not be reported: words with digits, mail
  // addresses and web addresses. In the third row only the last wrod, at 55 to 59, is an error;
  // the same letters inside the link are not.
  const Case cases[] = {
      {"en", "This sentense has a mistake, doesn't it?", {{5, 13}}},
      {"en", "Call 0800abc or mail abcxyz@example.org", {}},
      {"en", "See https://qzxv.example/wrod and www.qzxv.example, or wrod.", {{55, 59}}},
      {"de", "Die Straße ist schön, aber das Wetter ist schlecht.", {}},
      {"de", "Ein Satz mit einem Fehlerr.", {{19, 26}}},
      {"pl", "Zażółć gęślą jaźń", {}},
      {"pl", "Ładny dzieńn", {{6, 12}}},
      {"tr", "Bugün hava çok güzel", {}},
  };
  for (const auto& c : cases) {
    auto engine = system_spell_engine(c.language);
    // The skip returns from the test at the first language without a dictionary.
    if (!engine) GTEST_SKIP() << "no dictionary for " << c.language;
    EXPECT_EQ(engine->misspelled(c.text), c.ranges) << c.text;
  }
  EXPECT_FALSE(system_spell_engine("xx")) << "no dictionary, no engine";
}

TEST(SpellEngine, UnderlinesSuggestsIgnoresAndLearns) {
  SpellState s;
  s.engine = system_spell_engine("en");
  if (!s.engine) GTEST_SKIP() << "no English dictionary";
  EXPECT_EQ(spelling_underlines(s, "A wrod and a qzxvwrd here"), (SpellRanges{{2, 6}, {13, 20}}));
  auto suggestions = spelling_suggestions(s, "wrod");
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "word"), suggestions.end());
  s.ignore_word("wrod");
  // Ignoring filters the result, so the same text now gives only the second word, at 13 to 20.
  EXPECT_EQ(spelling_underlines(s, "A wrod and a qzxvwrd here"), (SpellRanges{{13, 20}}));
  // Learning a word can change the answer for any text already checked, so the whole cache has to
  // go.
  s.learn_word("qzxvwrd");
  EXPECT_TRUE(s.cache.empty());
  EXPECT_TRUE(spelling_underlines(s, "A wrod and a qzxvwrd here").empty());
  // Offset 3 lies inside the first teh (2 to 5), so the search goes on to the next one, at 8 to
  // 11.
  auto found = next_misspelled(s, vantrel_doc::Document::from_plain_text("Fine text.\nA teh b teh").body, {1, 3});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first, (vantrel_doc::DocPos{1, 8}));
  EXPECT_EQ(found->second, (vantrel_doc::DocPos{1, 11}));
  // A paragraph too long to check whole is checked slice by slice.
  std::string words;
  while (words.size() < 40'000) words += "fine text ";
  // The filler is correct throughout, so the first mistake starts right after it, at character
  // 40000. The search from offset 5 has to carry its position across the slices to report that.
  const std::size_t at = platform::char_count(words);
  auto far = next_misspelled(s, vantrel_doc::Document::from_plain_text(words + "teh end").body, {0, 5});
  ASSERT_TRUE(far);
  EXPECT_EQ(far->first, (vantrel_doc::DocPos{0, at}));
  EXPECT_EQ(far->second, (vantrel_doc::DocPos{0, at + 3}));
}

class FakeEngine final : public SpellEngine {
 public:
  // Calls the first four characters wrong whatever the text, which is enough where a test only
  // counts loads and results.
  SpellRanges misspelled(std::string_view) override { return {{0, 4}}; }
  std::vector<std::string> suggestions(std::string_view) override { return {"word"}; }
  void learn(std::string_view) override {}
};

// Words holding "qq" are wrong; it counts the characters it was asked about.
class QqEngine final : public SpellEngine {
 public:
  SpellRanges misspelled(std::string_view text) override {
    asked += platform::char_count(text);
    SpellRanges out;
    const std::u32string t = platform::decode_utf8_lossy(text);
    // Words are split at spaces alone, and positions count decoded characters. The step past the
    // space also ends the loop when the last word reaches the end of the text.
    for (std::size_t k = 0; k < t.size();) {
      std::size_t e = k;
      while (e < t.size() && t[e] != U' ') ++e;
      if (platform::encode_utf8(std::u32string_view(t).substr(k, e - k)).find("qq") != std::string::npos)
        out.push_back({k, e});
      k = e + 1;
    }
    return out;
  }
  std::vector<std::string> suggestions(std::string_view) override { return {}; }
  void learn(std::string_view) override {}
  std::size_t asked = 0;
};

// What a page of a long paragraph shows is looked up in pieces cut where
// the words say: the underlines are those of the whole text, and after a
// key the checker is asked about the piece it changed alone.
TEST(Spell, APageOfALongTextIsLookedUpInPiecesAndAKeyAsksForItsPieceAlone) {
  // The first word, äpfel0, holds a two-byte letter, so byte and character positions differ from
  // there on; a mix-up of the two would shift the underlines.
  std::string text;
  for (int k = 0; text.size() < 6000; ++k)
    text += (k % 17 == 5 ? "qqx" : k % 13 == 0 ? "\xC3\xA4pfel" : "word") + std::to_string(k) + " ";
  auto engine = std::make_shared<QqEngine>();
  SpellState s;
  s.engine = engine;
  // A fresh engine works out the expected ranges, so the count in the shared one is not touched.
  const auto whole = [&](const std::string& t) { return QqEngine{}.misspelled(t); };
  const std::size_t from = 40, to = 3000;
  // Keeps ranges that overlap a to b, including words cut by either edge.
  auto inside = [](SpellRanges all, std::size_t a, std::size_t b) {
    std::erase_if(all, [&](auto r) { return !(r.second > a && r.first < b); });
    return all;
  };
  EXPECT_EQ(spelling_underlines(s, text, from, to), inside(whole(text), from, to));
  const std::size_t first = engine->asked;
  EXPECT_GT(first, to - from);
  // A key at the start moves the page's text on by one.
  const std::string typed = "N" + text;
  EXPECT_EQ(spelling_underlines(s, typed, from + 1, to + 1), inside(whole(typed), from + 1, to + 1));
  // The limit is 296 characters for a page of 2960.
  EXPECT_LT(engine->asked - first, (to - from) / 10) << "the pieces after the key came from the cache";
}

TEST(Spell, TheEngineLoadsOnceAndOnlyWhenAWordNeedsIt) {
  SpellState s;
  int loads = 0;
  // The callback runs at the first text with a word in it; the suggestions and the second text
  // then use the engine already loaded.
  s.load_engine = [&] {
    ++loads;
    return std::make_shared<FakeEngine>();
  };
  EXPECT_TRUE(spelling_underlines(s, "").empty());
  EXPECT_TRUE(spelling_underlines(s, " \t ").empty());
  EXPECT_EQ(loads, 0) << "nothing to check, no dictionary";
  EXPECT_EQ(spelling_underlines(s, "Wrod here").size(), 1u);
  EXPECT_EQ(spelling_suggestions(s, "Wrod"), std::vector<std::string>{"word"});
  EXPECT_EQ(spelling_underlines(s, "Other text").size(), 1u);
  EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace vantrel_editor
