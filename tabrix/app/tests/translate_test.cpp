/*
 * Guards the translation table and the lookups built on it. German text is itself the key,
 * optionally followed by "#" and a context, and a text that is no key comes back unchanged, so
 * mistakes would show only as stray German. The tests therefore check the table row by row, try
 * the lookups in several languages, and scan the program's sources for literals that are not keys.
 * The current language is process-wide and kept as a byte in the kernel's numbering, so tests that
 * change it hold a guard.
 */
#include "tabrix/app/translate.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/kern/base/language.hpp"

namespace tabrix_app {
namespace {

// The contexts a key may carry after its "#". A new context has to be added here, or the table
// test reports its keys as unknown.
const std::set<std::string_view> kContexts = {"paste", "group", "files", "format", "vertical",
                                              "clear", "style", "section", "border", "tab"};
// Keys whose "#" belongs to the text itself.
const std::set<std::string_view> kHashInText = {"Webseite, E-Mail (mailto:…) oder Zelle (#Blatt!A1)",
                                                "Eigenes Format, z. B. #.##0,00 €"};

// Reads the byte when it is constructed and writes it back when it goes out of scope, so it must
// be declared before the first language change.
struct LanguageGuard {
  std::uint8_t saved = ui_language_byte();
  ~LanguageGuard() { set_ui_language_byte(saved); }
};

// Counts exact "{}" pairs without overlap by searching on after each match: "{} von {}" gives 2.
std::size_t count_placeholders(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t p = s.find("{}"); p != std::string_view::npos; p = s.find("{}", p + 2)) ++n;
  return n;
}

// A translation with fewer or more placeholders than its key would lose an argument or leave a
// gap, so the counts have to agree in all three languages.
TEST(TabrixAppTranslate, TablesShareTheirKeysPlaceholdersAndContexts) {
  std::set<std::string_view> keys;
  std::size_t with_placeholders = 0;
  for (const TranslationRow& row : translation_rows()) {
    ASSERT_FALSE(row.key.empty());
    // insert() reports false in second for a key already present, which is how repeated rows are
    // found.
    EXPECT_TRUE(keys.insert(row.key).second) << "repeated key " << row.key;
    const std::size_t n = count_placeholders(row.key);
    with_placeholders += n > 0;
    for (std::string_view text : {row.en, row.tr, row.pl}) {
      EXPECT_FALSE(text.empty()) << row.key;
      EXPECT_EQ(count_placeholders(text), n) << row.key << " -> " << text;
    }
    // The last "#" starts the context: "Einfügen#paste" gives "paste". Keys in which the sign is
    // part of the text are exempt.
    const std::size_t hash = row.key.rfind('#');
    if (hash != std::string_view::npos && !kHashInText.count(row.key)) {
      EXPECT_TRUE(kContexts.count(row.key.substr(hash + 1))) << "unknown context in " << row.key;
    }
  }
  EXPECT_EQ(keys.size(), kTranslationRows);
  // A fixed count, so adding or removing a row with placeholders means changing this number too.
  EXPECT_EQ(with_placeholders, 28u);
}

// A lookup with a context tries the key with that context first, then the plain key, then returns
// the text itself. Polish shows the difference for "Einfügen": "Wstaw" alone, "Wstawianie" as a
// tab. In German the context never reaches the screen.
TEST(TabrixAppTranslate, LookupsFollowTheLanguage) {
  LanguageGuard guard;
  struct Case {
    Language language;
    std::string_view text, context, plain, in_context;
  } cases[] = {
      {Language::English, "Einfügen", "paste", "Insert", "Paste"},
      {Language::English, "Einfügen", "tab", "Insert", "Insert"},
      {Language::English, "Ohne Titel", "tab", "Untitled", "Untitled"},  // no such context: the plain key
      {Language::German, "Einfügen", "paste", "Einfügen", "Einfügen"},
      {Language::Polish, "Einfügen", "tab", "Wstaw", "Wstawianie"},
      {Language::Turkish, "Mitte", "vertical", "Ortala", "Orta"},
      {Language::English, "Blatt 7 von Anna", "tab", "Blatt 7 von Anna", "Blatt 7 von Anna"},  // not a key
  };
  for (const Case& c : cases) {
    set_ui_language(c.language);
    EXPECT_EQ(translate_ui(c.text), c.plain) << c.text;
    EXPECT_EQ(translate_ui_in(c.text, c.context), c.in_context) << c.text << "#" << c.context;
  }
}

// A placeholder without an argument becomes empty, and surplus arguments are dropped. Arguments go
// in by their order in the translated text, so a translation may move a placeholder but must not
// swap two of them.
TEST(TabrixAppTranslate, PlaceholdersFillLeftToRight) {
  LanguageGuard guard;
  set_ui_language(Language::German);
  EXPECT_EQ(translate_ui_fmt("{} doppelte Zeilen entfernt.", 3), "3 doppelte Zeilen entfernt.");
  EXPECT_EQ(translate_ui_fmt("{} doppelte Zeilen entfernt."), " doppelte Zeilen entfernt.");
  EXPECT_EQ(translate_ui_fmt("Version {}", "1.0", "zu viel"), "Version 1.0");
  set_ui_language(Language::English);
  EXPECT_EQ(translate_ui_fmt("{} doppelte Zeilen entfernt.", 3), "Duplicate rows removed: 3.");
  EXPECT_EQ(translate_ui_fmt("Möchten Sie „{}“ öffnen? Ihre ungesicherten Änderungen an „{}“ gehen dabei verloren.",
                             "A.xlsx", "B.xlsx"),
            "Do you want to open “A.xlsx”? Your unsaved changes to “B.xlsx” will be lost.");
}

// Key names are replaced inside longer labels too, along with the words around them, such as
// "oder" in the F2 label. German labels pass through unchanged.
TEST(TabrixAppTranslate, KeyNamesInShortcutLabels) {
  LanguageGuard guard;
  set_ui_language(Language::Polish);
  EXPECT_EQ(key_display_name("Strg+Umschalt+L"), "Ctrl+Shift+L");
  EXPECT_EQ(key_display_name("F2 oder Strg+U beim Bearbeiten"), "F2 lub Ctrl+U podczas edycji");
  set_ui_language(Language::Turkish);
  EXPECT_EQ(key_display_name("Strg+Leertaste"), "Ctrl+Ara Çubuğu");
  set_ui_language(Language::German);
  EXPECT_EQ(key_display_name("Strg+Umschalt+L"), "Strg+Umschalt+L");
}

// The two enums number the languages differently: English is 0 in the interface but 1 in the
// kernel. A plain cast between them would pick the wrong language, so each pair is converted in
// both directions. Unknown bytes such as 9 become German.
TEST(TabrixAppTranslate, InterfaceLanguageOrderDiffersFromTheKernels) {
  using tabrix_kern::UiLanguage;
  const std::pair<Language, UiLanguage> pairs[] = {{Language::English, UiLanguage::English},
                                                   {Language::German, UiLanguage::German},
                                                   {Language::Turkish, UiLanguage::Turkish},
                                                   {Language::Polish, UiLanguage::Polish}};
  for (auto [ui, kern] : pairs) {
    EXPECT_EQ(kernel_language_byte(ui), std::uint8_t(kern));
    EXPECT_EQ(language_of_byte(std::uint8_t(kern)), ui);
  }
  EXPECT_EQ(std::uint8_t(Language::English), 0);
  EXPECT_EQ(std::uint8_t(Language::German), 1);
  EXPECT_EQ(language_of_byte(9), Language::German);
}

TEST(TabrixAppTranslate, LanguageBytesMoveTogether) {
  LanguageGuard guard;
  set_ui_language(Language::English);
  // 1 is English in the kernel's numbering; read as the interface's own enum it would mean German.
  // One call has to move the interface and the kernel's default together.
  EXPECT_EQ(ui_language_byte(), 1);
  EXPECT_EQ(tabrix_kern::default_ui_language_byte(), 1);
  EXPECT_EQ(ui_language(), Language::English);
  set_ui_language_byte(7);  // past the known languages: German everywhere
  EXPECT_EQ(ui_language(), Language::German);
  EXPECT_EQ(translate_ui("Einfügen"), "Einfügen");
  EXPECT_EQ(key_display_name("Strg+A"), "Strg+A");
  EXPECT_EQ(tabrix_kern::ui_language(), tabrix_kern::UiLanguage::German);
}

// Every literal the program hands to the lookups must be a key, or the
// text would silently stay German.
TEST(TabrixAppTranslate, EveryLiteralInTheSourcesIsAKey) {
  std::set<std::string_view> keys;
  for (const TranslationRow& row : translation_rows()) keys.insert(row.key);
  const std::filesystem::path root = std::filesystem::path(QUENLOFT_SOURCE_DIR) / "tabrix";
  // Group 1 tells which lookup is called, group 2 holds its first literal and group 4 a second
  // literal directly after it. Calls that pass a variable do not match and are not checked.
  const std::regex call(R"re(translate_ui(_in|_fmt)?\(\s*"((?:[^"\\]|\\.)*)"(\s*,\s*"((?:[^"\\]|\\.)*)")?)re");
  std::size_t seen = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".hpp") continue;
    // Within the tree: a checkout may itself lie in a folder named "tests".
    if (("/" + std::filesystem::relative(entry.path(), root).generic_string()).find("/tests/") != std::string::npos)
      continue;
    const std::string text = test::read_text(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
      const std::string key = (*it)[2];
      ++seen;
      // Mirrors the lookup's fallback: the key with its context is enough, otherwise the plain key
      // must exist.
      if ((*it)[1] == "_in" && (*it)[4].matched && keys.count(key + "#" + std::string((*it)[4]))) continue;
      EXPECT_TRUE(keys.count(key)) << entry.path() << ": \"" << key << "\" is not a key";
    }
  }
  // Fails if the scan finds hardly anything, for example through a wrong root or an expression
  // that no longer matches; the loop alone would then pass without checking a literal.
  EXPECT_GT(seen, 20u);
}

}  // namespace
}  // namespace tabrix_app
