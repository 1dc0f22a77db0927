// The handlers that came with the evaluator, checked against the edge lists
// of the functions they serve.

#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::Row;
using function_testing::spilled;

TEST(ExistingHandlers, TextSearchValueCase) {
  // No cells are set, so C9 and C10 are empty: VALUE(C9) gives 0 where VALUE("") is an error, and
  // two empty cells are EXACT. With an empty search text the start may be 4, one past the end of
  // "abc", but not 5. In the CONCATENATE row both later arguments fail, and the leftmost error is
  // the one shown.
  const Row rows[] = {
      {"=FIND(\"b\", \"abc\")", "2", ""},
      {"=FIND(\"B\", \"abc\")", "#VALUE!", ""},
      {"=SEARCH(\"B\", \"abc\")", "2", ""},
      {"=FIND(\"\", \"abc\", 3)", "3", ""},
      {"=FIND(\"\", \"abc\", 4)", "4", ""},
      {"=FIND(\"\", \"abc\", 5)", "#VALUE!", ""},
      {"=FIND(\"a\", \"abc\", 0)", "#VALUE!", ""},
      {"=SEARCH(\"b?d\", \"abcde\")", "2", ""},
      {"=SEARCH(\"*\", \"abc\")", "1", ""},
      {"=SEARCH(\"~*\", \"a*b\")", "2", ""},
      {"=SEARCH(\"x*\", \"abc\")", "#VALUE!", ""},
      {"=VALUE(\"12%\")", "0.12", ""},
      {"=VALUE(\"\")", "#VALUE!", ""},
      {"=VALUE(\"1,234.5\")", "1234.5", ""},
      {"=VALUE(TRUE)", "#VALUE!", ""},
      {"=VALUE(C9)", "0", ""},
      {"=VALUE(\"#N/A\")", "#VALUE!", ""},
      {"=EXACT(\"a\", \"A\")", "FALSE", ""},
      {"=EXACT(1, \"1\")", "TRUE", ""},
      {"=EXACT(C9, C10)", "TRUE", ""},
      {"=CONCATENATE(\"a\", NA(), 1/0)", "#N/A", ""},
      {"=UPPER(\"straße\")", "STRASSE", ""},
      {"=LOWER(\"ΟΔΟΣ\")", "οδος", "final sigma"},
      {"=COMPLEX(3, 4)", "3+4i", ""},
      {"=COMPLEX(3, 4, \"J\")", "#VALUE!", ""},
      {"=COMPLEX(0, -1)", "-i", ""},
      {"=DEC2BIN(-1)", "1111111111", ""},
      {"=DEC2BIN(512)", "#NUM!", ""},
      {"=HEX2DEC(\"FFFFFFFFFF\")", "-1", ""},
      {"=DEC2HEX(255, 4)", "00FF", ""},
      {"=PERCENTRANK({1,2,3,4}, 2.5)", "0.5", ""},
      {"=PERCENTRANK({1,2,3,4}, 5)", "#N/A", ""},
      {"=REGEXEXTRACT(\"abc123\", \"[0-9]+\")", "123", ""},
  };
  check_rows(rows);
  // An array argument gives one result per element, and a miss stays an error in its own place:
  // "a" is at 1 in "abc", absent from "b" and at 2 in "ba".
  EXPECT_EQ(spilled("=FIND(\"a\", {\"abc\";\"b\";\"ba\"})"), "1;#VALUE!;2");
}

TEST(ExistingHandlers, GermanInterface) {
  // The formulas keep English names and a decimal point; only texts read or shown at run time are
  // German. So 1.5 is a number literal, while "1.234,5" has a dot for thousands and a comma for
  // decimals.
  const Row rows[] = {
      {"=VALUE(\"1.234,5\")", "1234,5", ""},
      {"=UPPER(1.5)", "1,5", "the number's German text"},
      {"=EXACT(1.5, \"1,5\")", "WAHR", ""},
  };
  check_rows(rows, {}, UiLanguage::German);
}

}  // namespace
}  // namespace tabrix_kern
