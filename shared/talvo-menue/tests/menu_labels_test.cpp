/*
 * Checks the menu label table, the lookup in it and the reading of language codes. The tests set
 * the language with set_menu_language and read the effect back through menu_tr or menu_language.
 * That language is shared state outside the tests, so the fixture puts it back to English after
 * each of them.
 */
#include "shared/talvo-menue/menu_labels.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace talvo_menue {
namespace {

class MenuLabels : public ::testing::Test {
 protected:
  // Runs even when an assertion ended the test early, so no later test starts in a leftover
  // language.
  void TearDown() override { set_menu_language("en"); }
};

struct Row {
  const char* english;
  const char* german;
  const char* turkish;
  const char* polish;
};

TEST_F(MenuLabels, EachLanguageGivesItsColumn) {
  // The rows include pairs that are easy to mix up: "Paste" and "Insert" share the German
  // "Einfügen", "Account" is "Konto" in both German and Polish, and "Zoom", "Zoom In" and "Zoom…"
  // are separate keys.
  const Row rows[] = {
      {"Copy", "Kopieren", "Kopyala", "Kopiuj"},
      {"Paste", "Einfügen", "Yapıştır", "Wklej"},
      {"Insert", "Einfügen", "Ekle", "Wstaw"},
      {"Export as PDF…", "Als PDF exportieren …", "PDF Olarak Dışa Aktar…", "Eksportuj jako PDF…"},
      {"Ask Talvo AI", "Talvo AI fragen", "Talvo AI'ya Sor", "Zapytaj Talvo AI"},
      {"Zoom", "Zoomen", "Büyüt", "Zmień rozmiar"},
      {"Zoom In", "Vergrößern", "Yakınlaştır", "Powiększ"},
      {"Zoom…", "Zoom …", "Yakınlaştır/Uzaklaştır…", "Powiększenie…"},
      {"Account", "Konto", "Hesap", "Konto"},
      {"Save As…", "Speichern unter …", "Farklı Kaydet…", "Zapisz jako…"},
      {"Window", "Fenster", "Pencere", "Okno"},
  };
  for (const Row& r : rows) {
    set_menu_language("en");
    EXPECT_EQ(menu_tr(r.english, false), r.english);
    EXPECT_EQ(menu_tr(r.english, true), r.german) << "the German flag wins over English";
    set_menu_language("tr");
    EXPECT_EQ(menu_tr(r.english, false), r.turkish);
    EXPECT_EQ(menu_tr(r.english, true), r.german) << "the German flag wins over Turkish";
    set_menu_language("pl");
    EXPECT_EQ(menu_tr(r.english, false), r.polish);
    set_menu_language("de");
    EXPECT_EQ(menu_tr(r.english, false), r.english) << "German comes only through the flag";
    EXPECT_EQ(menu_tr(r.english, true), r.german);
  }
}

TEST_F(MenuLabels, NearMissesAreNotInTheTable) {
  set_menu_language("tr");
  // The lookup is exact: other case, a trailing space, three full stops in place of "…", an empty
  // label or a German text all miss, and a miss hands the label back unchanged.
  for (const char* label : {"copy", "Copy ", "Zoom...", "Save As...", "", "Kopieren"})
    EXPECT_EQ(menu_tr(label, false), label);
  EXPECT_EQ(menu_tr("Zoom...", true), "Zoom...");
}

TEST_F(MenuLabels, LanguageCodes) {
  struct Case {
    const char* code;
    MenuLanguage want;
  };
  // The first two letters decide, in either case: "de-AT" and "deu" both give German, while "p" is
  // too short and "fr" is unknown, so both give English.
  const Case cases[] = {
      {"de", MenuLanguage::German},   {"DE", MenuLanguage::German},
      {"de-AT", MenuLanguage::German}, {"De_ch", MenuLanguage::German},
      {"tr", MenuLanguage::Turkish},  {"tr-TR", MenuLanguage::Turkish},
      {"PL", MenuLanguage::Polish},   {"pl_PL.UTF-8", MenuLanguage::Polish},
      {"p", MenuLanguage::English},   {"", MenuLanguage::English},
      {"en", MenuLanguage::English},  {"fr", MenuLanguage::English},
      {"deu", MenuLanguage::German},  // the third byte starts a new character
      {"d\xC3\xA9", MenuLanguage::English},  // "dé": the two bytes end inside "é"
      {"pl\xC3\xA9", MenuLanguage::Polish},  // "plé": "é" starts after the two letters
      {"\xC4\xB0T", MenuLanguage::English},
  };
  for (const Case& c : cases) {
    // Starts from Turkish, so a case that expects English proves that the code switched the
    // language and did not just leave the old one.
    set_menu_language("tr");
    set_menu_language(c.code);
    EXPECT_EQ(menu_language(), c.want) << c.code;
  }
}

TEST_F(MenuLabels, TableHasSixtyDistinctRowsWrittenInItsStyle) {
  auto labels = menu_labels();
  ASSERT_EQ(labels.size(), 60u);
  std::set<std::string_view> keys;
  const std::string_view ellipsis = "…";
  for (const MenuLabel& l : labels) {
    EXPECT_TRUE(keys.insert(l.english).second) << l.english;
    EXPECT_FALSE(l.german.empty() || l.turkish.empty() || l.polish.empty()) << l.english;
    bool dots = l.english.ends_with(ellipsis);
    // Comparing with dots works both ways: the ellipsis may be neither missing nor extra. German
    // puts a space before it, as in "Speichern unter …"; Turkish and Polish must not, as in
    // "Zapisz jako…".
    EXPECT_EQ(l.german.ends_with(" …"), dots) << l.german;
    EXPECT_EQ(l.turkish.ends_with(ellipsis) && !l.turkish.ends_with(" …"), dots) << l.turkish;
    EXPECT_EQ(l.polish.ends_with(ellipsis) && !l.polish.ends_with(" …"), dots) << l.polish;
    for (auto text : {l.english, l.german, l.turkish, l.polish})
      EXPECT_EQ(text.find("..."), std::string_view::npos) << text;
  }
  // The order is by bytes, so "Zoom" comes before "Zoom In", and that before "Zoom…", whose
  // ellipsis starts with a byte above ASCII.
  EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end(),
                             [](const MenuLabel& a, const MenuLabel& b) { return a.english < b.english; }));
}

}  // namespace
}  // namespace talvo_menue
