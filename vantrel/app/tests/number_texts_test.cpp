/*
 * Checks the texts the program makes out of numbers: grouped digits, counted nouns, decimals and
 * import warnings. None of the calls takes a language, so a Language object has to be in place
 * before each one. It is made inside a loop body or block where several languages are tried, which
 * keeps one alive at a time.
 */
#include "vantrel/app/number_texts.hpp"

#include <gtest/gtest.h>

#include "vantrel/app/tests/env.hpp"
#include "vantrel/app/texts.hpp"

namespace vantrel_app {
namespace {

using test::Language;

TEST(ShellGroupDigits, Table) {
  struct Row {
    std::uint8_t language;
    std::uint64_t n;
    std::string expected;
  };
  const Row rows[] = {
      {0, 0, "0"},
      {1, 999, "999"},
      {0, 1000, "1,000"},
      {1, 1000, "1.000"},
      {2, 1000, "1.000"},
      {3, 1000, "1\u00A0000"},
      {9, 1000, "1.000"},
      {0, 1234567, "1,234,567"},
      {0, 18446744073709551615ull, "18,446,744,073,709,551,615"},
  };
  for (const Row& r : rows) {
    Language l(r.language);
    EXPECT_EQ(group_digits(r.n), r.expected) << int(r.language) << " " << r.n;
  }
}

TEST(ShellCountLabel, Table) {
  struct Row {
    std::uint8_t language;
    std::uint64_t n;
    std::string_view noun;
    std::string expected;
  };
  // Polish puts the noun first for words and matches, with the number grouped as in the table
  // above. Slides comes out as the key itself.
  const Row rows[] = {
      {0, 1, "Words", "1 Words"},  // no singular form; the key itself in English
      {2, 1, "Words", "1 sözcük"},
      {2, 3, "matches", "3 eşleşme"},
      {3, 1200, "Words", "Liczba wyrazów: 1\u00A0200"},
      {3, 5, "matches", "Liczba wyników: 5"},
      {0, 2500, "matches", "2,500 matches"},
      {3, 2, "Pages", "2 Strony"},  // any other noun: digits, blank, the translated key
      {3, 2, "Slides", "2 Slides"},
  };
  for (const Row& r : rows) {
    Language l(r.language);
    EXPECT_EQ(count_label(r.n, r.noun), r.expected);
  }
}

TEST(ShellLocalizeDecimal, CommaOutsideEnglish) {
  {
    Language l(1);
    EXPECT_EQ(localize_decimal("10.5"), "10,5");
  }
  Language l(0);
  EXPECT_EQ(localize_decimal("10.5"), "10.5");
}

TEST(ShellImportWarnings, CountsOnlyWhereShown) {
  Language l(0);
  // Nine notes give six texts: 99, 128 and 136 add none. The notes 11 and 8 appear without their
  // counts.
  std::vector<vantrel_doc::ImportNote> notes = {{0, 3}, {11, 1}, {8, 2}, {13, 4}, {99, 1}, {128, 1}, {129, 6}, {135, 2}, {136, 1}};
  EXPECT_EQ(import_warning_features(notes),
            (std::vector<std::string>{"footnotes and endnotes (3)", "macros",
                                      "sections, columns or a different first page",
                                      "pictures in formats Vantrel can't show (EMF, WMF, TIFF, SVG, BMP) (4)",
                                      "headings (6)", "scripts, forms and embedded content (2)"}));
}

TEST(ShellImportWarnings, WordsConstructsAreNamedInGermanAndEnglish) {
  const std::vector<vantrel_doc::ImportNote> notes = {{16, 2}, {17, 1}, {18, 3}};
  {
    Language l(1);
    // The literal is split because a \x escape takes in every hex digit after it, and the c of
    // "che" is one.
    EXPECT_EQ(import_warning_features(notes),
              (std::vector<std::string>{"verborgener Text (2)", "Tabellenzeilen mit ausgelassenen Zellen (1)",
                                        "Spalten- und Textumbr\xC3\xBC" "che (3)"}));
  }
  Language l(0);
  EXPECT_EQ(import_warning_features(notes),
            (std::vector<std::string>{"hidden text (2)", "table rows with cells left out (1)",
                                      "column and text wrapping breaks (3)"}));
}

}  // namespace
}  // namespace vantrel_app
