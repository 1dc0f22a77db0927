/*
 * Tests the way formula trees are turned back into text, mostly by parsing a text and printing it
 * again. Canonical text must come back unchanged; the localized forms switch function names and
 * separators independently of each other. The tests also cover printing a formula as if it had
 * been moved, number literals, the quoting of sheet names, and the tables that translate function
 * names between English and German.
 */
#include "tabrix/kern/formula/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "tabrix/kern/base/function_names.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/rewrite.hpp"

namespace tabrix_kern {
namespace {

// The input is read in canonical form; the two flags affect only the output. Text that does not
// parse is reported and gives an empty string.
std::string reprint(std::string_view text, bool german_names = false, bool german_separators = false) {
  auto t = parse_formula_tree(text, false);
  EXPECT_TRUE(t) << text;
  return t ? write_formula(*t, german_names, german_separators) : "";
}

TEST(Writer, CanonicalTextIsStable) {
  // Equivalent spellings are not unified: the reversed corners of B5:A1 and the half-absolute $3:5
  // print as they were read.
  for (const char* text : {"A1+B1*2", "-(1+2)", "SUM(A1:B2,,3)", "{1,2;3,4}", "'My Sheet'!$A$1:B2", "F()",
                           "F(,1)", "\"a\"\"b\"", "$A:C", "$3:5", "A:XFD", "Sheet1!3:5", "#DIV/0!", "TRUE",
                           "1%", "B5:A1", "x", "_xlfn.FOOBAR(1)"}) {
    EXPECT_EQ(reprint(text), text);
  }
  // A range over all 1048576 rows is the one spelling here that changes, as it prints as whole
  // columns.
  EXPECT_EQ(reprint("A1:C1048576"), "A:C");
}

TEST(Writer, MovedPrintIsThePrintOfTheMovedTree) {
  const char* formulas[] = {"A1+$B$2*C$3-$D4", "SUM(A1:B5)", "A:A&B:B", "$3:5", "'My Sheet'!B2:C3", "XFD1048576+A1",
                            "LET(f,LAMBDA(x,x+A1),f(B2))", "{1,2}*A1%", "-A1", "#REF!+A2"};
  // The larger moves push references over the edge: 1048575 rows down takes A1 to the last row,
  // but B2 beyond it. The direct print has to treat those as the shifted tree does.
  const std::pair<std::int64_t, std::int64_t> moves[] = {{0, 0}, {1, 0}, {-1, 0}, {0, 3}, {1048575, 0}, {-5, -5}, {2, 16383}};
  for (const char* text : formulas) {
    auto tree = parse_formula_tree(text, false);
    ASSERT_TRUE(tree) << text;
    for (auto [drow, dcol] : moves) {
      std::string moved;
      write_moved_formula(*tree, drow, dcol, moved);
      // The moved text is written straight from the unmoved tree, so shifting a tree first and
      // printing that serves as the reference result.
      EXPECT_EQ(moved, write_formula(shift_relative_refs(*tree, drow, dcol), false, false))
          << text << " by " << drow << "," << dcol;
    }
  }
}

TEST(Writer, LocalizedForms) {
  EXPECT_EQ(reprint("1.5", false, true), "1,5");
  // With the comma taken as the decimal sign, German arrays separate columns with a point and rows
  // with a semicolon.
  EXPECT_EQ(reprint("{1,2;3,4}", false, true), "{1.2;3.4}");
  EXPECT_EQ(reprint("1.5E+20", false, true), "1,5E+20");
  EXPECT_EQ(reprint("TRUE", true, false), "WAHR");
  // This error reads the same in German, while #VALUE! below has a German name.
  EXPECT_EQ(reprint("#DIV/0!", true, false), "#DIV/0!");
  EXPECT_EQ(reprint("#VALUE!", true, false), "#WERT!");
  EXPECT_EQ(reprint("SUM(A1,B1)", true, true), "SUMME(A1;B1)");
  EXPECT_EQ(reprint("IF(A1,1,2)", true, true), "WENN(A1;1;2)");
  EXPECT_EQ(reprint("LET(x,1,x)", true, true), "LET(x;1;x)");
}

TEST(Writer, NumberLiterals) {
  struct Row { double x; const char* text; };
  // Marks where the notation switches: 999999999999999 is written out but 1E+15 has an exponent,
  // and 0.000000001 is written out but 1E-10 is not.
  for (auto row : {Row{1e15, "1E+15"}, Row{999999999999999, "999999999999999"},
                   Row{1.234567890123456e15, "1.234567890123456E+15"}, Row{1e-10, "1E-10"},
                   Row{2.5e-12, "2.5E-12"}, Row{1.5e20, "1.5E+20"}, Row{1e-9, "0.000000001"}, Row{0, "0"},
                   Row{0.1, "0.1"}, Row{100, "100"}, Row{1e100, "1E+100"}}) {
    EXPECT_EQ(number_literal_text(row.x, false), row.text);
  }
}

TEST(Writer, NonFiniteNumbersReadBack) {
  const double inf = std::numeric_limits<double>::infinity();
  // Infinity has to print as a number literal that parses back to infinity, so that saving and
  // reading a formula does not change its value.
  std::string text = number_literal_text(inf, false);
  auto back = parse_formula_tree(text, false);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->kind(), NodeKind::Number);
  EXPECT_EQ(back->as<node::Number>()->value, inf);
  // The localized literal must be read with the localized flag, or its separators would not match.
  auto localized = parse_formula_tree(number_literal_text(inf, true), true);
  ASSERT_TRUE(localized);
  EXPECT_EQ(localized->as<node::Number>()->value, inf);
  // NaN has no literal: it prints as the error it evaluates to.
  EXPECT_EQ(number_literal_text(std::numeric_limits<double>::quiet_NaN(), false), "#NUM!");
}

TEST(Writer, QuoteSheetName) {
  for (const char* plain : {"Sheet1", "Daten_2024", "Übersicht", "a.b"}) EXPECT_EQ(quote_sheet_name(plain), plain);
  EXPECT_EQ(quote_sheet_name("My Sheet"), "'My Sheet'");
  // A name that would read as a number or a cell address needs quotes even though it contains no
  // special character.
  EXPECT_EQ(quote_sheet_name("2024"), "'2024'");
  EXPECT_EQ(quote_sheet_name("A1"), "'A1'");
  EXPECT_EQ(quote_sheet_name("XFD100"), "'XFD100'");
  // An apostrophe inside the name is doubled, since a single one would end the quoted part.
  EXPECT_EQ(quote_sheet_name("It's"), "'It''s'");
  EXPECT_EQ(quote_sheet_name(""), "''");
  EXPECT_EQ(quote_sheet_name(".hidden"), "'.hidden'");
  // Quoting is only right if the parser finds the same sheet name again, so the quoted form is
  // read back as part of a reference.
  auto back = parse_formula_tree(quote_sheet_name(".hidden") + "!A1", false);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->as<node::CellRef>()->at.sheet->view(), ".hidden");
}

TEST(Writer, FunctionNames) {
  EXPECT_EQ(canonical_function_name("_xlfn.CONCAT"), "CONCAT");
  EXPECT_EQ(canonical_function_name("_xlfn._xlws.SORT"), "SORT");
  EXPECT_EQ(canonical_function_name("_XLFN._xlws.sort"), "SORT");
  // The prefix is removed only from names that are known; an unknown function keeps it, spelling
  // included.
  EXPECT_EQ(canonical_function_name("_xlfn.FOOBAR"), "_xlfn.FOOBAR");
  EXPECT_EQ(canonical_function_name("myFunc"), "MYFUNC");
  EXPECT_EQ(canonical_function_name("summe"), "SUM");
  EXPECT_EQ(canonical_function_name("wenn"), "IF");
  EXPECT_EQ(canonical_function_name("zählenwenn"), "COUNTIF");
  EXPECT_EQ(canonical_function_name("WEBDIENST"), "WEBSERVICE");
  EXPECT_EQ(german_function_name("SUM"), "SUMME");
  EXPECT_EQ(german_function_name("CONCAT"), "TEXTKETTE");
  EXPECT_EQ(german_function_name("Z.TEST"), "G.TEST");
  // The lookup expects the canonical upper-case name. Anything it does not find comes back
  // unchanged, as does FILTER, for which it has no German name.
  EXPECT_EQ(german_function_name("sum"), "sum");
  EXPECT_EQ(german_function_name("FILTER"), "FILTER");
}

TEST(FunctionNames, TablesAreComplete) {
  // These counts change with the tables, so adding or removing a function name means adjusting
  // them here.
  EXPECT_EQ(core_function_names().size(), 201u);
  EXPECT_EQ(more_function_names().size(), 292u);
  EXPECT_EQ(function_name_pairs().size(), 414u);
  std::size_t builtin_pairs = 0;
  for (const auto& pair : function_name_pairs()) {
    EXPECT_EQ(german_to_english(pair.german), pair.english);
    EXPECT_EQ(english_to_german(pair.english), pair.german);
    // No German name may also be an English key, or a typed name could mean two functions. It
    // follows that names alike in both languages have no pair.
    EXPECT_FALSE(english_to_german(pair.german)) << pair.german << " is also an English name";
    if (is_builtin_function(pair.english)) ++builtin_pairs;
  }
  // The other 13 of the 414 pairs only translate. WEBSERVICE is one: its German name is
  // understood, but it is not a built-in function.
  EXPECT_EQ(builtin_pairs, 401u);
  EXPECT_TRUE(is_builtin_function("SUM"));
  // The check takes the upper-case English name only, so typed names have to go through
  // canonical_function_name first.
  EXPECT_FALSE(is_builtin_function("sum"));
  EXPECT_FALSE(is_builtin_function("SUMME"));
  EXPECT_FALSE(is_builtin_function("WEBSERVICE"));
}

}  // namespace
}  // namespace tabrix_kern
