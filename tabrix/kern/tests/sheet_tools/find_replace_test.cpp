/*
 * These tests cover the texts a cell has for searching, the search over all sheets, and replacing
 * in a list of found cells. Input text and display text are written for the active UI language, so
 * each test that depends on them sets a ScopedUiLanguage first. Searching yields FoundCell entries
 * of sheet, row and column, the same form that replacing takes. Replaced text is read again as
 * cell input, so a cell may change its kind.
 */
#include "tabrix/kern/tools/find_replace.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "../workbook/test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;

constexpr std::int32_t kYear = 2026;

RecalcResult recalc(const Workbook& wb) { return recalculate(wb, RecalcResult{}, RecalcClock{}); }

TEST(CellTexts, InputAndDisplayText) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 0, number(1234.5));
  s.set_content(0, 1, formula("=SUM(A1,2.5)"));
  s.set_content(0, 2, CellContent(Value::boolean(true)));
  CellStyle percent;
  percent.number_format = SharedText("0.00%");
  s.put_cell(1, 0, SheetCell{number(0.5), percent});
  // The results are computed once, outside the language scopes; the texts below are put into the
  // language active at the moment of reading.
  const RecalcResult results = recalc(wb);
  {
    ScopedUiLanguage german(UiLanguage::German);
    EXPECT_EQ(cell_input_text(wb, 0, 0, 0), "1234,5");
    EXPECT_EQ(cell_input_text(wb, 0, 0, 1), "=SUMME(A1;2,5)");
    EXPECT_EQ(cell_input_text(wb, 0, 0, 2), "WAHR");
    EXPECT_EQ(cell_display_text(wb, results, 0, 1, 0), "50,00%");
  }
  {
    ScopedUiLanguage english(UiLanguage::English);
    EXPECT_EQ(cell_input_text(wb, 0, 0, 0), "1234.5");
    EXPECT_EQ(cell_input_text(wb, 0, 0, 1), "=SUM(A1,2.5)");
    // A cell that does not exist gives an empty text, not an error.
    EXPECT_EQ(cell_input_text(wb, 0, 5, 5), "");
  }
  {
    ScopedUiLanguage turkish(UiLanguage::Turkish);
    // Function name and separators are localized independently: Turkish keeps SUM but takes the
    // semicolon and the decimal comma.
    EXPECT_EQ(cell_input_text(wb, 0, 0, 1), "=SUM(A1;2,5)");
  }
}

TEST(FindInSheet, MatchesInVisitingOrder) {
  ScopedUiLanguage english(UiLanguage::English);
  Workbook wb = workbook_with({"A", "B"});
  // The cells are set out of order on purpose: matches must come by sheet, then row, then column,
  // whatever the order of insertion.
  wb.sheets[1].set_content(0, 0, text("anna"));
  wb.sheets[0].set_content(5, 0, text("Annabel"));
  wb.sheets[0].set_content(2, 3, text("Anna"));
  wb.sheets[0].set_content(2, 1, formula("=SUM(1,2)"));
  wb.sheets[0].set_content(7, 0, number(1234.5));
  wb.sheets[0].set_content(2, 0, text("ANNA"));
  const RecalcResult r = recalc(wb);
  using V = std::vector<FoundCell>;
  EXPECT_EQ(find_in_sheet(wb, r, "anna", false, false, false), (V{{0, 2, 0}, {0, 2, 3}, {0, 5, 0}, {1, 0, 0}}));
  // The second flag asks for the whole cell to match, which drops "Annabel"; the first one, used
  // next, respects case.
  EXPECT_EQ(find_in_sheet(wb, r, "anna", false, true, false), (V{{0, 2, 0}, {0, 2, 3}, {1, 0, 0}}));
  EXPECT_EQ(find_in_sheet(wb, r, "Anna", true, true, false), (V{{0, 2, 3}}));
  EXPECT_EQ(find_in_sheet(wb, r, "sum", false, false, true), (V{{0, 2, 1}}));
  EXPECT_EQ(find_in_sheet(wb, r, "sum", false, false, false), V{}) << "without in formulas only the result counts";
  // The whole-cell match for "3" hits the formula =SUM(1,2) through its result.
  EXPECT_EQ(find_in_sheet(wb, r, "3", false, true, false), (V{{0, 2, 1}}));
  // The third flag searches the input text, which a plain number has as well.
  EXPECT_EQ(find_in_sheet(wb, r, "1234.5", false, true, true), (V{{0, 7, 0}}));
  EXPECT_EQ(find_in_sheet(wb, r, "", false, false, false), V{});
}

TEST(ReplaceInCells, Table) {
  struct Row {
    std::string before;
    std::string search;
    std::string replacement;
    bool match_case;
    std::string after;
    // This counts changed cells, not occurrences: "ABCabc" has two matches and still counts 1.
    std::size_t counted;
    const char* why;
  };
  // With case ignored, the match is found in lower-cased text but cut from the original, and the
  // two can differ in length. "İ" has 2 bytes and its lower case, an i with a combining dot, has
  // 3, so offsets must be mapped back to the original characters.
  const std::vector<Row> rows = {
      {"ABCabc", "abc", "X", false, "XX", 1, "ignoring case"},
      {"xAbCy", "abc", "X", false, "xXy", 1, "case outside the match is kept"},
      {"ABCabc", "abc", "X", true, "ABCX", 1, "match case"},
      {"hello", "xyz", "X", false, "hello", 0, "no occurrence, no count"},
      {"aaa", "aa", "b", true, "ba", 1, "left to right without overlap"},
      {"İstanbul İzmir", "i̇", "I", false, "Istanbul Izmir", 1, "a lower case longer than its capital maps back"},
      {"ẞx", "ß", "s", false, "sx", 1, "capital sharp s"},
      {"abc", "", "X", false, "abc", 0, "an empty search changes nothing"},
  };
  ScopedUiLanguage english(UiLanguage::English);
  for (const Row& row : rows) {
    Workbook wb = workbook_with({"S"});
    wb.sheets[0].set_content(0, 0, text(row.before));
    EXPECT_EQ(replace_in_cells(wb, {{0, 0, 0}}, row.search, row.replacement, row.match_case, kYear), row.counted)
        << row.why;
    EXPECT_EQ(shown(wb.sheets[0], 0, 0), row.after) << row.why;
  }
}

TEST(ReplaceInCells, NeverSplitsACharacter) {
  // "Ω" lower-cases to "ω" (2 bytes each); a search for the byte-level tail
  // of a character must not produce invalid UTF-8.
  ScopedUiLanguage english(UiLanguage::English);
  Workbook wb = workbook_with({"S"});
  wb.sheets[0].set_content(0, 0, text("KΩ"));
  // In UTF-8 "Ω" is the bytes CE A9. Replacing the lone A9 would leave CE behind without its
  // second byte.
  EXPECT_EQ(replace_in_cells(wb, {{0, 0, 0}}, "\xA9", "x", false, kYear), 0u);
  EXPECT_EQ(shown(wb.sheets[0], 0, 0), "KΩ");
}

TEST(ReplaceInCells, FormulasOnlyWhenSearchingFormulas) {
  ScopedUiLanguage english(UiLanguage::English);
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 1, formula("=SUM(A1:A5)"));
  s.set_content(1, 1, number(5));
  // The last argument is left out, so formulas are skipped; the count of 1 comes from the constant
  // 5 in B2.
  EXPECT_EQ(replace_in_cells(wb, {{0, 0, 1}, {0, 1, 1}}, "5", "6", false, kYear), 1u);
  EXPECT_EQ(shown(s, 0, 1), "=SUM(A1:A5)") << "found by its shown result, the formula stays";
  EXPECT_EQ(shown(s, 1, 1), "6");
  // With the last argument true, the formula's own text is searched, and the new text has to parse
  // again before it is stored.
  EXPECT_EQ(replace_in_cells(wb, {{0, 0, 1}}, "A5", "A6", false, kYear, true), 1u);
  EXPECT_EQ(shown(s, 0, 1), "=SUM(A1:A6)");
  // The result would be "=SUM((A1:A6)" with an unclosed parenthesis.
  EXPECT_EQ(replace_in_cells(wb, {{0, 0, 1}}, "SUM(", "SUM((", false, kYear, true), 0u)
      << "a formula that no longer parses is left and not counted";
  EXPECT_EQ(shown(s, 0, 1), "=SUM(A1:A6)");
  s.set_content(2, 0, text("x"));
  EXPECT_EQ(replace_in_cells(wb, {{0, 2, 0}}, "x", "=1+1", false, kYear), 1u);
  EXPECT_EQ(shown(s, 2, 0), "=1+1") << "a constant can become a formula";
}

}  // namespace
}  // namespace tabrix_kern
