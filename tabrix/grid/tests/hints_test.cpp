/*
 * Checks the help offered while a formula is typed: which function's arguments to hint at, which
 * names to suggest for the last word, and how a signature reads. The functions under test take the
 * text typed so far, so its end stands for the cursor. Names and separators depend on the
 * interface language, which tests set for a scope where the result needs it.
 */
#include "tabrix/grid/hints.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"

namespace tabrix_grid {
namespace {

using tabrix_kern::ScopedUiLanguage;
using tabrix_kern::UiLanguage;

// Gives the entry's name, which is the English one even for German input, or "-" when there is no
// hint.
std::string hinted(std::string_view text) {
  const auto* e = hinted_function(text);
  return e ? std::string(e->name) : std::string("-");
}

TEST(GridHints, ArgumentHintFollowsTheOpenCall) {
  struct Case {
    const char* text;
    const char* hint;
    const char* why;
  };
  // Open calls behave like a stack: in =SUM(1))+MAX( the first ')' closes SUM, the second finds
  // nothing open, and MAX is then the innermost call.
  const Case cases[] = {
      {"=SU", "-", "no open call"},
      {"=SUMME(A1;MITTELWERT(B", "AVERAGE", "the innermost open call, German name"},
      {"=SUMME(A1;B1)", "-", "all closed"},
      {"=SUMME(A1;B1", "SUM", ""},
      {"=\"SUMME(\"", "-", "the parenthesis stands in a string"},
      {"=\"a(\"&SUM(", "SUM", "a '(' in a string does not open a call"},
      {"SUMME(", "-", "no leading '='"},
      {"=(1+", "-", "an unnamed parenthesis"},
      {"=STDEV.S(", "STDEV.S", "a dotted name"},
      {"=summe(", "SUM", "lower case"},
      {"=SUM(1))+MAX(", "MAX", "an extra ')' pops nothing"},
  };
  for (const auto& c : cases) EXPECT_EQ(hinted(c.text), c.hint) << c.text << " " << c.why;
}

TEST(GridHints, TrailingWord) {
  EXPECT_EQ(trailing_word("=2*summ"), "summ");
  EXPECT_EQ(trailing_word("=A1+STDEV.S"), "STDEV.S");
  // The umlaut takes two bytes in UTF-8, so the search backwards must not stop inside or after it.
  EXPECT_EQ(trailing_word("=1+ÄNDERN"), "ÄNDERN");
  EXPECT_EQ(trailing_word("=1+"), "");
}

TEST(GridHints, SuggestionsInGerman) {
  ScopedUiLanguage de(UiLanguage::German);
  auto su = function_suggestions("=SU", true);
  ASSERT_EQ(su.size(), 8u) << "at most 8";
  EXPECT_TRUE(std::is_sorted(su.begin(), su.end()));
  for (const auto& n : su) EXPECT_TRUE(n.starts_with("SU")) << n;
  EXPECT_EQ(su.front(), "SUCHEN");
  auto b = function_suggestions("=SUMME(A1;MITTELWERT(B", true);
  ASSERT_FALSE(b.empty()) << "B is not a cell reference";
  for (const auto& n : b) EXPECT_TRUE(n.starts_with("B")) << n;
  // Up to three bytes, letters followed by digits count as a cell, so B1 and AB1 offer nothing;
  // LOG1 has four and still completes.
  EXPECT_TRUE(function_suggestions("=SUMME(A1;B1", true).empty()) << "B1 is a short cell reference";
  EXPECT_TRUE(function_suggestions("=AB1", true).empty());
  EXPECT_FALSE(function_suggestions("=LOG1", true).empty()) << "4 bytes: LOG10 is offered";
  EXPECT_TRUE(function_suggestions("=1+2", true).empty()) << "starts with a digit";
  EXPECT_TRUE(function_suggestions("SU", true).empty()) << "no leading '='";
  EXPECT_TRUE(function_suggestions("=SUMMEWENNS", true).empty()) << "the only match is the word itself";
  // The typed word is replaced whatever its case, and the opening parenthesis is added.
  EXPECT_EQ(apply_suggestion("=2*summ", "SUMMEWENN"), "=2*SUMMEWENN(");
}

TEST(GridHints, SignatureTextByLanguage) {
  const auto* sum = tabrix_kern::help_entry("SUM");
  ASSERT_NE(sum, nullptr);
  struct Case {
    UiLanguage lang;
    const char* text;
  };
  // Words and separator are chosen separately: Turkish and Polish take the English words but the
  // semicolon.
  for (auto [lang, text] : {Case{UiLanguage::German, "SUMME(Zahl1; [Zahl2]; …)"},
                            Case{UiLanguage::English, "SUM(number1, [number2], …)"},
                            Case{UiLanguage::Turkish, "SUM(number1; [number2]; …)"},
                            Case{UiLanguage::Polish, "SUM(number1; [number2]; …)"}}) {
    ScopedUiLanguage scope(lang);
    EXPECT_EQ(function_signature_text(*sum), text);
  }
  ScopedUiLanguage en(UiLanguage::English);
  tabrix_kern::HelpEntry bare{"PI", "PI", "", 0};
  EXPECT_EQ(function_signature_text(bare), "PI()") << "a call form without '('";
}

}  // namespace
}  // namespace tabrix_grid
