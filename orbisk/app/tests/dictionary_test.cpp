/*
 * Checks the Turkish and Polish dictionaries against each other and against fixed translations.
 * Both must list the same English texts in the same order, which lets other checks read the
 * English side from one of them. A lookup tries the overrides first, by key and English text
 * together, and then the plain entries by the English text alone. The last test looks up the same
 * text from two threads on a dictionary not used before.
 */
#include "orbisk/app/dictionary.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

namespace orbisk_app {
namespace {

TEST(Dictionaries, ShareTheirKeysInOneOrder) {
  const Dictionary& tr = turkish_dictionary();
  const Dictionary& pl = polish_dictionary();
  // Both sizes are asserted before the loop, which indexes the two tables side by side.
  ASSERT_EQ(tr.entries().size(), kDictionaryEntries);
  ASSERT_EQ(pl.entries().size(), kDictionaryEntries);
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < kDictionaryEntries; ++i) {
    EXPECT_EQ(tr.entries()[i].english, pl.entries()[i].english) << i;
    EXPECT_TRUE(seen.insert(tr.entries()[i].english).second) << "twice: " << tr.entries()[i].english;
    EXPECT_FALSE(tr.entries()[i].translation.empty()) << tr.entries()[i].english;
    EXPECT_FALSE(pl.entries()[i].translation.empty()) << pl.entries()[i].english;
  }
  ASSERT_EQ(tr.overrides().size(), kDictionaryOverrides);
  ASSERT_EQ(pl.overrides().size(), kDictionaryOverrides);
  for (std::size_t i = 0; i < kDictionaryOverrides; ++i) {
    EXPECT_EQ(tr.overrides()[i].key, pl.overrides()[i].key);
    EXPECT_EQ(tr.overrides()[i].english, pl.overrides()[i].english);
    // Their English texts are no entries, except "From".
    if (tr.overrides()[i].english != "From") { EXPECT_FALSE(seen.contains(tr.overrides()[i].english)); }
  }
  EXPECT_EQ(tr.entries().front().english, "Inbox");
  EXPECT_EQ(tr.entries().back().english, "Mailbox connected. Its mail is being fetched now.");
}

TEST(Dictionaries, PlaceholdersSurviveTranslation) {
  for (const Dictionary* d : {&turkish_dictionary(), &polish_dictionary()})
    for (const DictionaryEntry& e : d->entries()) {
      auto count = [](std::string_view s) {
        std::size_t n = 0;
        // Steps over both braces, so each "{}" counts once; "Talvo answers with {}." gives 1 and
        // needs exactly one in each translation.
        for (auto at = s.find("{}"); at != std::string_view::npos; at = s.find("{}", at + 2)) ++n;
        return n;
      };
      EXPECT_EQ(count(e.english), count(e.translation)) << e.english << " -> " << e.translation;
    }
}

// The English texts are the English interface's own: English quotation
// marks and year-first dates, never the German „…“ or DD.MM.YYYY.
TEST(Dictionaries, EnglishTextsWriteEnglishQuotesAndDates) {
  // One dictionary is enough here, as the first test holds the English texts of both to be equal.
  for (const DictionaryEntry& e : turkish_dictionary().entries()) {
    EXPECT_EQ(e.english.find("„"), std::string_view::npos) << e.english;
    EXPECT_EQ(e.english.find("DD.MM"), std::string_view::npos) << e.english;
  }
}

TEST(Dictionaries, FixedRows) {
  struct Row {
    std::string_view english, turkish, polish;
  };
  const Row rows[] = {
      {"Inbox", "Gelen Kutusu", "Skrzynka odbiorcza"},
      {"Today", "Bugün", "Dzisiaj"},
      {"Yesterday", "Dün", "Wczoraj"},
      {"This week", "Bu hafta", "W tym tygodniu"},
      {"Last week", "Geçen hafta", "W zeszłym tygodniu"},
      {"This month", "Bu ay", "W tym miesiącu"},
      {"Older", "Daha eski", "Starsze"},
      {"Undo", "Geri al", "Cofnij"},
      {"hits", "sonuç", "Wyniki"},
      {"conversations selected", "konuşma seçildi", "Wybrane konwersacje"},
      {"YYYY-MM-DD HH:MM", "GG.AA.YYYY SS:DD", "DD.MM.RRRR GG:MM"},
      {"to", "-", "do"},
      {"of", "/", "z"},
      {"From", "Kimden", "Od"},
      {"Until", "Bitiş", "Do"},
      {"Ctrl + Enter", "Ctrl + Enter", "Ctrl + Enter"},
      {"Drafts", "Taslaklar", "Wersje robocze"},
      {"Sent", "Gönderilenler", "Wysłane"},
      {"Junk", "İstenmeyen", "Spam"},
      {"Trash", "Çöp kutusu", "Kosz"},
      {"Flagged", "İşaretli", "Oflagowane"},
      {"Talvo answers with {}.", "Talvo {} koduyla yanıt veriyor.", "Talvo odpowiada kodem {}."},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(turkish_dictionary().lookup("", r.english), r.turkish);
    EXPECT_EQ(polish_dictionary().lookup("", r.english), r.polish);
  }
  // A translation that equals the English text still counts as found and is returned, not reported
  // as absent.
  EXPECT_EQ(polish_dictionary().lookup("", "OK"), "OK");
  EXPECT_EQ(polish_dictionary().lookup("", "Link"), "Link");
}

TEST(Dictionaries, OverridesComeFirstAndNeedBothTexts) {
  const Dictionary& pl = polish_dictionary();
  EXPECT_EQ(pl.lookup("Zusage mit Vorbehalt", "Tentative"), "Wstępnie zaakceptowano");
  EXPECT_EQ(pl.lookup("Mit Vorbehalt", "Tentative"), "Wstępnie");
  // "Tentative" has overrides but no plain entry, so a key that matches none of them finds
  // nothing.
  EXPECT_EQ(pl.lookup("Vorbehalt", "Tentative"), std::nullopt);
  EXPECT_EQ(pl.lookup("absence", "From"), "Od");
  EXPECT_EQ(turkish_dictionary().lookup("absence", "From"), "Başlangıç");
  // No override has this key, so the lookup falls back to the plain entry, where "From" is the
  // sender and not the start of a period.
  EXPECT_EQ(turkish_dictionary().lookup("Von", "From"), "Kimden");
}

TEST(Dictionaries, FirstLookupsFromTwoThreadsAgree) {
  // A fresh dictionary on the same tables, so its map is built here.
  const Dictionary& pl = polish_dictionary();
  Dictionary fresh(pl.entries(), pl.overrides());
  std::optional<std::string_view> a, b;
  // Each thread writes only its own result, and both are joined before the results are read, so
  // the dictionary's map is all they share.
  std::thread t1([&] { a = fresh.lookup("", "Undo"); });
  std::thread t2([&] { b = fresh.lookup("", "Undo"); });
  t1.join();
  t2.join();
  EXPECT_EQ(a, "Cofnij");
  EXPECT_EQ(b, "Cofnij");
  // Without any rows a lookup finds nothing, also when it is the first one.
  Dictionary empty({}, {});
  EXPECT_EQ(empty.lookup("", "Undo"), std::nullopt);
}

}  // namespace
}  // namespace orbisk_app
