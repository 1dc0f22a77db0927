/*
 * Checks the interface texts from two sides: the tables hold exactly the keys of a fixture file,
 * and a lookup hits or misses on the exact bytes of its key. A miss must hand back the caller's
 * own view, so some tests compare data pointers and not just text. The current language is shared
 * by the whole process; tests that read through tr set it with test::Language, while tr_in takes
 * the language as an argument. The last test hands the texts to an external spelling checker.
 */
#include "vantrel/ui/tr.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "vantrel/ui/maker.hpp"
#include "vantrel/ui/tests/support.hpp"

namespace vantrel_ui {
namespace {

// The keys the tables hold, extracted once: every listed key, plus the
// rights sentence and the About window's web button.
std::set<std::string> fixture_keys() {
  // If the file cannot be opened, the loop reads nothing and only the two keys added below remain,
  // which the size check in the first test catches.
  std::ifstream in(std::string(QUENLOFT_TEST_DATA) + "/keys.txt");
  std::set<std::string> keys;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) keys.insert(line);
  keys.insert(std::string(rights_key()));
  keys.insert(web_link_key());
  return keys;
}

// The size is asserted first, so a missing or shortened fixture stops the test before the
// comparison. Comparing sets leaves the order of the tables out of it. English is not looked up,
// since there the key is the text.
TEST(Tr, EveryTableHoldsExactlyTheKeysOfTheFixtureWithATextForEach) {
  const auto expected = fixture_keys();
  ASSERT_EQ(expected.size(), 474u);
  std::set<std::string> keys(table_keys().begin(), table_keys().end());
  EXPECT_EQ(keys, expected);
  for (const auto& k : expected) {
    for (std::uint8_t language : {1, 2, 3}) EXPECT_FALSE(tr_in(language, k).empty()) << k;
  }
}

// Equal pointers show that the key comes back uncopied, for a listed key as for an unlisted one.
TEST(Tr, EnglishReturnsTheKeyItselfListedOrNot) {
  test::Language l(0);
  for (std::string_view key : {std::string_view("File"), std::string_view("not a key at all")}) {
    const std::string_view got = tr(key);
    EXPECT_EQ(got.data(), key.data());
    EXPECT_EQ(got.size(), key.size());
  }
}

// One lookup with its expected text; why is printed only on failure.
struct Case {
  std::uint8_t language;
  std::string_view key;
  std::string_view want;
  const char* why;
};

TEST(Tr, TellingRowsInFourLanguages) {
  const Case cases[] = {
      {1, "Smart Quotes", "Typografische Anführungszeichen", "two keys differing in case share a German text"},
      {1, "Smart quotes", "Typografische Anführungszeichen", ""},
      {2, "Smart Quotes", "Akıllı Tırnaklar", "but not in Turkish"},
      {2, "Smart quotes", "Akıllı tırnaklar", ""},
      {1, "Could not open", "Konnte nicht öffnen:", "colon added where the text continues"},
      {2, "Could not open", "Açılamadı:", ""},
      {1, "Saved as", "Gespeichert als", ""},
      {2, "Saved as", "Şu adla kaydedildi:", ""},
      {1, "of", "von", "two-byte key"},
      {2, "of", "/", ""},
      {1, "OK", "OK", "German equal to the key is still a hit"},
      {2, "OK", "Tamam", ""},
      {3, "Cancel", "Anuluj", "Polish"},
      {1, "Copy", "Kopieren", "the command"},
      {1, "Copy (file)", "Kopie", "the noun"},
      {4, "File", "Datei", "4 and above read as German"},
      {255, "Edit", "Bearbeiten", ""},
      {2, "Layout", "Düzen", ""},
      {1, "Font… (⌘D)", "Schriftart … (⌘D)", "glyphs and the ellipsis belong to the key"},
      {2, "Font…", "Yazı Tipi…", ""},
      {1, "Line Spacing 1.5", "Zeilenabstand 1,5", "decimal comma"},
  };
  for (const Case& c : cases) {
    // A new guard for each row, so the language from before the test is back between rows.
    test::Language l(c.language);
    EXPECT_EQ(tr(c.key), c.want) << c.key << " in " << int(c.language) << ": " << c.why;
  }
}

// Each entry misses by a little: case, a space before, after or doubled, three dots for the
// ellipsis, or a length of none, one or far too many bytes. Language 7 covers the bytes that read
// as German.
TEST(Tr, NearMissesComeBackUnchangedInEveryLanguage) {
  const std::string_view misses[] = {"ok", "OK ", " OK", "", "O", "x", "file", "Smart  Quotes", "Font...",
                                     "a key much longer than any key in the tables, so that it cannot match at all and "
                                     "must come back as it was"};
  for (std::uint8_t lang : {0, 1, 2, 3, 7}) {
    test::Language l(lang);
    for (std::string_view m : misses) {
      const std::string_view got = tr(m);
      EXPECT_EQ(got.data(), m.data()) << "'" << m << "' in " << int(lang);
    }
  }
}

TEST(Tr, AMissDoesNotFallBackToAnotherLanguage) {
  test::Language l(2);
  EXPECT_EQ(tr("Words, not a key"), "Words, not a key");
}

// The byte is kept as given and only its reading maps 4 and above to German. The guard at the end
// restores the byte from before the test, not the 9.
TEST(Tr, LanguageByteReadsAsGermanFromFourOn) {
  test::Language l(9);
  EXPECT_TRUE(language_is_german());
  EXPECT_EQ(current_language(), Language::German);
  EXPECT_EQ(ui_language(), 9) << "stored unchanged";
  set_ui_language(Language::Turkish);
  EXPECT_FALSE(language_is_german());
}

// The count arrives already formatted and is put before the noun as it stands. The noun has to
// match exactly: "Words" has a phrase, "words" has none and gives an empty result.
TEST(Tr, TurkishCountPhrase) {
  EXPECT_EQ(turkish_count_phrase("1.234", "matches"), "1.234 eşleşme");
  EXPECT_EQ(turkish_count_phrase("3", "Words"), "3 sözcük");
  EXPECT_FALSE(turkish_count_phrase("3", "Pages"));
  EXPECT_FALSE(turkish_count_phrase("3", "words"));
}

// Four readers make 20000 lookups each while the main thread cycles through languages 0, 1 and 2.
// A reader cannot know which one is current, so any of the three whole texts counts as right; a
// mixed or broken one sets bad.
TEST(Tr, ReadableFromManyThreadsWhileTheLanguageChanges) {
  std::vector<std::thread> readers;
  std::atomic<bool> bad = false;
  test::Language l(1);
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        auto s = tr("No connection to Talvo.");
        if (s != "No connection to Talvo." && s != "Keine Verbindung zu Talvo." && s != "Talvo ile bağlantı yok.") bad = true;
      }
    });
  for (int i = 0; i < 1000; ++i) set_ui_language(std::uint8_t(i % 3));
  // Joined before bad is read and before the guard restores the language.
  for (auto& r : readers) r.join();
  EXPECT_FALSE(bad);
}

// The written texts pass the dictionaries of Debian's hunspell; words the
// dictionaries do not know are listed here on purpose.
TEST(Tr, WrittenTextsPassTheSpellingDictionaries) {
  const char* dicts[3][2] = {{"de_DE", "/usr/share/hunspell/de_DE.dic"},
                             {"tr_TR", "/usr/share/hunspell/tr_TR.dic"},
                             {"pl_PL", "/usr/share/hunspell/pl_PL.dic"}};
  if (!std::filesystem::exists("/usr/bin/hunspell")) GTEST_SKIP() << "hunspell is missing";
  for (auto& d : dicts)
    if (!std::filesystem::exists(d[1])) GTEST_SKIP() << d[1] << " is missing";
  // Product names, file formats, key names and words our dictionaries lack.
  const std::set<std::string> known = {
#include "data/spelling_allowed.inc"
  };
  test::TempDir dir;
  // lang indexes the dictionaries from 0, while the language byte is one higher because 0 is
  // English. Both files are overwritten in each round, so every language is judged by itself.
  for (int lang = 0; lang < 3; ++lang) {
    std::ofstream out(dir / "texts.txt");
    for (auto key : table_keys()) {
      out << tr_in(std::uint8_t(lang + 1), key) << "\n";  // German, Turkish, Polish
    }
    // Closed before the command runs, or text still in the stream's buffer would not reach
    // hunspell.
    out.close();
    // With -l hunspell prints only the words it does not know, one to a line, which the loop below
    // filters against the allowed list.
    const std::string cmd = "hunspell -l -d " + std::string(dicts[lang][0]) + " " + (dir / "texts.txt").string() +
                            " > " + (dir / "unknown.txt").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir / "unknown.txt");
    std::set<std::string> unknown;
    for (std::string w; std::getline(in, w);)
      if (!known.count(w)) unknown.insert(w);
    // Joined into one line so that a failure names all the unknown words at once.
    std::string list;
    for (const auto& w : unknown) list += w + " ";
    EXPECT_TRUE(unknown.empty()) << dicts[lang][0] << ": " << list;
  }
}

}  // namespace
}  // namespace vantrel_ui
