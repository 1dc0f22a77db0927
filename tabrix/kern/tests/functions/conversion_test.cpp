/*
 * Checks functions that turn values into text or tell about cells, sheets and the program, first
 * in English and then with German and Turkish separators and names. The English formulas share one
 * workbook with a second sheet, while the other languages go through spilled, one formula at a
 * time.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::Cells;
using function_testing::spilled;

// The B functions count characters and not bytes: äöü has length 3, though it takes six bytes in
// UTF-8. ENCODEURL does work on those bytes, so ä becomes %C3%A4. Negative places in DOLLAR round
// before the point: -2 turns 1234.567 into $1,200.
TEST(Conversion, EnglishTable) {
  // D1 is a formula because FORMULATEXT gives #N/A for a cell with a plain value, as A1 shows.
  const Cells cells = {{"A1", "1"}, {"B1", "2"}, {"A2", "a"}, {"B2", "=TRUE"}, {"D1", "=A1+1"},
                       {"E1", "äöü"}};
  const std::pair<const char*, const char*> cases[] = {
      {"=VALUETOTEXT(\"a\"\"b\", 1)", "\"a\"\"b\""},
      {"=VALUETOTEXT(\"a\"\"b\")", "a\"b"},
      {"=VALUETOTEXT(\"ab\", A9)", "ab"},
      {"=ARRAYTOTEXT(A1:B2)", "1, 2, a, TRUE"},
      {"=ARRAYTOTEXT(A1:B2, 1)", "{1,2;\"a\",TRUE}"},
      {"=ARRAYTOTEXT(A1:B2, 2)", "#VALUE!"},
      {"=ARRAYTOTEXT({1,#N/A})", "1, #N/A"},
      {"=DOLLAR(1234.567)", "$1,234.57"},
      {"=DOLLAR(-1234.567)", "($1,234.57)"},
      {"=DOLLAR(1234.567, -2)", "$1,200"},
      {"=DOLLAR(1, 128)", "#VALUE!"},
      {"=ENCODEURL(\"a b&c\")", "a%20b%26c"},
      {"=ENCODEURL(\"~-._ä\")", "~-._%C3%A4"},
      {"=LENB(E1)", "3"},
      {"=LEFTB(E1, 2)", "äö"},
      {"=FINDB(\"ü\", E1)", "3"},
      {"=REPLACEB(E1, 2, 1, \"x\")", "äxü"},
      {"=ASC(\"ＡＢ\")", "ＡＢ"},
      {"=JIS(1/0)", "#DIV/0!"},
      {"=CELL(\"TYPE\", A2)", "l"},
      {"=CELL(\"type\", C9)", "b"},
      {"=CELL(\"typ\", A1)", "v"},
      {"=CELL(\"address\", B2)", "$B$2"},
      {"=CELL(\"address\", Other!C3)", "Other!$C$3"},
      {"=CELL(\"row\", B2)", "2"},
      {"=CELL(\"col\", B2)", "2"},
      {"=CELL(\"contents\", A2)", "a"},
      {"=CELL(\"prefix\", A2)", "'"},
      {"=CELL(\"filename\", A2)", ""},
      {"=CELL(\"format\", A1)", "G"},
      {"=CELL(\"nonsense\", A1)", "#VALUE!"},
      {"=CELL(\"type\", 5)", "#VALUE!"},
      {"=INFO(\"numfile\")", "2"},
      {"=INFO(\"recalc\")", "Automatic"},
      {"=INFO(\"directory\")", ""},
      {"=INFO(\"osversion\")", "Tabrix"},
      {"=INFO(\"x\")", "#VALUE!"},
      {"=SHEET()", "1"},
      {"=SHEET(Other!A1)", "2"},
      {"=SHEET(\"other\")", "2"},
      {"=SHEET(\"nope\")", "#N/A"},
      {"=SHEET(5)", "#VALUE!"},
      {"=SHEETS()", "2"},
      {"=SHEETS(A1:B2)", "1"},
      {"=SHEETS(1/0)", "#VALUE!"},
      {"=AREAS(A1:B2)", "1"},
      {"=AREAS(5)", "#VALUE!"},
      {"=FORMULATEXT(D1)", "=A1+1"},
      {"=FORMULATEXT(A1)", "#N/A"},
      {"=FORMULATEXT(5)", "#N/A"},
  };
  calc_testing::Book book;
  // The second sheet is what SHEETS() counts and what the references to Other need.
  book.sheet("Other");
  for (const auto& [a1, content] : cells) book.set(a1, content);
  // Rows and columns count from 0 in put, so row 100 and column 10 are cell K101, which the loop
  // below reads back. The formulas sit well away from the cells they refer to, so none of them
  // falls into a tested range.
  for (std::size_t i = 0; i < std::size(cases); ++i) book.put(0, std::uint32_t(100 + i), 10, cases[i].first);
  // One calculation serves all the cases, so it has to come after the last formula is placed.
  book.calc();
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(calc_testing::Book::text_of(book.value(std::string("K") + std::to_string(101 + i))), cases[i].second)
        << cases[i].first;
}

// The decimal comma forces other separators: a list uses semicolons, and an array written out uses
// a point between columns, as in {1.2;"a".WAHR}. DOLLAR follows the language and writes euros in
// German, while USDOLLAR keeps the dollar sign and changes only the separators.
TEST(Conversion, GermanForms) {
  const Cells cells = {{"A1", "1"}, {"B1", "2"}, {"A2", "a"}, {"B2", "=TRUE"}, {"D1", "=SUM(A1,1.5)"}};
  EXPECT_EQ(spilled("=ARRAYTOTEXT(A1:B2)", cells, UiLanguage::German), "1; 2; a; WAHR");
  EXPECT_EQ(spilled("=ARRAYTOTEXT(A1:B2, 1)", cells, UiLanguage::German), "{1.2;\"a\".WAHR}");
  EXPECT_EQ(spilled("=DOLLAR(1234.567)", cells, UiLanguage::German), "1.234,57 €");
  EXPECT_EQ(spilled("=USDOLLAR(1234.567)", cells, UiLanguage::German), "$1.234,57");
  // INFO also accepts the German keyword, and the answer is translated.
  EXPECT_EQ(spilled("=INFO(\"neuberechnung\")", cells, UiLanguage::German), "Automatisch");
  // The formula was entered with English names and comes back with the German function name,
  // semicolon and decimal comma.
  EXPECT_EQ(spilled("=FORMULATEXT(D1)", cells, UiLanguage::German), "=SUMME(A1;1,5)");
  EXPECT_EQ(spilled("=ARRAYTOTEXT({1.5,2})", cells, UiLanguage::Turkish), "1,5; 2");
}

}  // namespace
}  // namespace tabrix_kern
