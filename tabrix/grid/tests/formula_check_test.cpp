/*
 * Pins down how formulas are read and shown under different interface languages. Two things steer
 * the results: the flag given to the parser chooses the syntax it reads, while the language in
 * force at the moment of the call chooses the error text and the displayed form. Each test
 * therefore sets a ScopedUiLanguage before it parses or displays.
 */
#include "tabrix/grid/formula_check.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/parser.hpp"

namespace tabrix_grid {
namespace {

using tabrix_kern::ScopedUiLanguage;
using tabrix_kern::UiLanguage;

struct Messages {
  UiLanguage lang;
  const char* empty;
  const char* too_many;
  const char* error;
};

TEST(GridFormulaCheck, TheThreeMessagesInFourLanguages) {
  const Messages table[] = {
      {UiLanguage::German, "Die Formel ist leer.", "Eine Klammer „)“ zu viel.", "Die Formel enthält einen Fehler."},
      {UiLanguage::English, "The formula is empty.", "One “)” too many.", "The formula contains an error."},
      {UiLanguage::Turkish, "Formül boş.", "Bir “)” fazla.", "Formülde bir hata var."},
      {UiLanguage::Polish, "Formuła jest pusta.", "O jeden nawias „)” za dużo.", "Formuła zawiera błąd."},
  };
  for (const auto& m : table) {
    ScopedUiLanguage scope(m.lang);
    // English reads commas between arguments; the other three read the localized syntax with
    // semicolons.
    bool loc = m.lang != UiLanguage::English;
    EXPECT_EQ(tabrix_kern::parse_formula("", loc).error(), m.empty);
    EXPECT_EQ(tabrix_kern::parse_formula("=", loc).error(), m.empty);
    EXPECT_EQ(tabrix_kern::parse_formula("=   ", loc).error(), m.empty) << "blanks make no tokens";
    EXPECT_EQ(check_formula_input("", loc).error(), m.empty);
    // SUMME is fed to the Turkish and Polish rounds too: the surplus bracket is reported there
    // just as in German.
    EXPECT_EQ(tabrix_kern::parse_formula(loc ? "=SUMME(1;2))" : "=SUM(1,2))", loc).error(), m.too_many);
    EXPECT_EQ(tabrix_kern::parse_formula("=1 2", loc).error(), m.error);
  }
}

TEST(GridFormulaCheck, OnlyOneEqualsSignIsDropped) {
  ScopedUiLanguage scope(UiLanguage::English);
  EXPECT_TRUE(tabrix_kern::parse_formula("=1", false).has_value());
  auto twice = tabrix_kern::parse_formula("==1", false);
  ASSERT_FALSE(twice.has_value()) << "==1 reads as =1 with a stray '='";
  EXPECT_FALSE(twice.error().empty());
  EXPECT_FALSE(check_formula_input("=1", false).has_value()) << "the input check takes the text after '='";
}

TEST(GridFormulaCheck, DisplayTextInFourLanguages) {
  ScopedUiLanguage en(UiLanguage::English);
  auto f = tabrix_kern::parse_formula("=SUM(A1,2.5)", false);
  ASSERT_TRUE(f.has_value());
  ASSERT_EQ(f->text().view(), "SUM(A1,2.5)");
  struct Case {
    UiLanguage lang;
    const char* shown;
  };
  // One formula, parsed once under English, serves all four rounds. Only German renames the
  // function; the three localized languages share the semicolon and the decimal comma, so 2.5
  // shows as 2,5.
  for (auto [lang, shown] : {Case{UiLanguage::German, "=SUMME(A1;2,5)"}, Case{UiLanguage::English, "=SUM(A1,2.5)"},
                             Case{UiLanguage::Turkish, "=SUM(A1;2,5)"}, Case{UiLanguage::Polish, "=SUM(A1;2,5)"}}) {
    ScopedUiLanguage scope(lang);
    EXPECT_EQ(formula_display_text(*f), shown);
    EXPECT_EQ(localized_syntax(), lang != UiLanguage::English);
  }
}

}  // namespace
}  // namespace tabrix_grid
