/*
 * Evaluates text formulas and compares the displayed results with expected texts, first under the
 * default test language and then under a German interface. The tables go through check_rows, with
 * a small set of filled cells where references matter; array results go through spilled, which
 * writes commas between columns and semicolons between rows. Many rows pin the order in which
 * arguments are checked: when two of them are bad, the expected error tells which one was read
 * first.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::Row;
using function_testing::spilled;

TEST(TextFunctions, MeasuringAndCutting) {
  // A2 starts with a character of two UTF-8 bytes, so cutting by bytes would split it. C9 is left
  // out on purpose, as the rows use it as the empty cell.
  const function_testing::Cells cells = {{"A1", "abc"}, {"A2", "äbc"}};
  // Counts lose their fraction: 2.9 cuts two characters and 0.9 none. 1/3 is measured by its
  // displayed text, "0." and 15 digits, which makes 17. REPT brackets the cell limit: 16383.5
  // becomes 16383 and gives 32766 characters, while 16384 would give 32768 and fails.
  const Row rows[] = {
      {"=LEN(C9)", "0", ""},
      {"=LEN(\"äöü\")", "3", "characters, not bytes"},
      {"=LEN(\"😀\")", "1", "outside the basic plane"},
      {"=LEN(1.5)", "3", ""},
      {"=LEN(1/3)", "17", ""},
      {"=LEN(FALSE)", "5", ""},
      {"=LEN(NA())", "#N/A", ""},
      {"=LEFT(\"abc\")", "a", ""},
      {"=LEFT(\"abc\",)", "a", "an omitted count is 1"},
      {"=LEFT(\"abc\", C9)", "a", "an empty cell as count is 1"},
      {"=LEFT(\"abc\", 0.9)", "", ""},
      {"=LEFT(\"abc\", 2.9)", "ab", ""},
      {"=LEFT(\"abc\", 10)", "abc", ""},
      {"=LEFT(\"abc\", -1)", "#VALUE!", ""},
      {"=LEFT(\"abc\", TRUE)", "a", ""},
      {"=LEFT(\"abc\", \"2\")", "ab", ""},
      {"=LEFT(\"abc\", 1E+300)", "abc", "saturates"},
      {"=RIGHT(\"abc\", 2)", "bc", ""},
      {"=RIGHT(\"abc\", 0)", "", ""},
      {"=LEFT(A2, 1)", "ä", ""},
      {"=LEFT(1234.5, 3)", "123", ""},
      {"=LEFT(NA(), \"x\")", "#N/A", "the text first"},
      {"=MID(\"abc\", 5, 2)", "", ""},
      {"=MID(\"abc\", 0, 1)", "#VALUE!", ""},
      {"=MID(\"abc\", 2, 0)", "", ""},
      {"=MID(\"abc\", 2, 1E+300)", "bc", ""},
      {"=MID(\"abc\", C9, 1)", "#VALUE!", "an empty start is 0"},
      {"=REPLACE(\"abc\", 2, 1, \"X\")", "aXc", ""},
      {"=REPLACE(\"abc\", 5, 0, \"X\")", "abcX", ""},
      {"=REPLACE(\"abc\", 1, 0, \"X\")", "Xabc", ""},
      {"=REPLACE(\"abc\", 0, 1, NA())", "#VALUE!", "start checked before the new text"},
      {"=LEN(REPT(\"ab\", 16383.5))", "32766", ""},
      {"=REPT(\"ab\", 16384)", "#VALUE!", "past the cell limit, before building"},
      {"=REPT(\"\", 1E+300)", "", ""},
      {"=REPT(NA(), 1/0)", "#DIV/0!", "times first"},
  };
  check_rows(rows, cells);
}

TEST(TextFunctions, CaseCleaningCodes) {
  // CHAR and CODE work on a single-byte code page in which 128 is the euro sign, while UNICHAR and
  // UNICODE use code points. A character the page lacks gives 63, the question mark. 55296 is the
  // first surrogate and 1114111 the last code point, so the rows stand on both edges. CODE(65)
  // reads the text "65" and returns 54 for its "6".
  const Row rows[] = {
      {"=PROPER(\"hello WORLD\")", "Hello World", ""},
      {"=PROPER(\"ßx\")", "SSx", ""},
      {"=PROPER(\"2nd o'neil\")", "2Nd O'Neil", ""},
      {"=TRIM(\"  a   b  \")", "a b", ""},
      {"=LEN(TRIM(\"a\tb\"))", "3", "tabs stay"},
      {"=CLEAN(\"a\tb\")", "ab", ""},
      {"=CHAR(65.9)", "A", ""},
      {"=CHAR(0)", "#VALUE!", ""},
      {"=CHAR(256)", "#VALUE!", ""},
      {"=CHAR(-1)", "#VALUE!", ""},
      {"=CHAR(128)", "€", ""},
      {"=UNICODE(CHAR(129))", "129", ""},
      {"=UNICODE(CHAR(TRUE))", "1", ""},
      {"=UNICODE(UNICHAR(0))", "0", ""},
      {"=UNICODE(UNICHAR(-5))", "0", ""},
      {"=UNICHAR(55296)", "#VALUE!", ""},
      {"=UNICHAR(1114112)", "#VALUE!", ""},
      {"=UNICODE(UNICHAR(1114111))", "1114111", ""},
      {"=UNICHAR(1E+300)", "#VALUE!", "clamped"},
      {"=CODE(\"\")", "#VALUE!", ""},
      {"=CODE(\"€\")", "128", ""},
      {"=CODE(UNICHAR(128))", "128", ""},
      {"=CODE(UNICHAR(256))", "63", ""},
      {"=CODE(\"Ω\")", "63", ""},
      {"=UNICODE(\"Ω\")", "937", ""},
      {"=UNICODE(\"😀\")", "128512", ""},
      {"=CODE(65)", "54", ""},
      {"=CODE(TRUE)", "84", ""},
      {"=CODE(C9)", "#VALUE!", ""},
  };
  check_rows(rows);
}

TEST(TextFunctions, SearchingAndJoining) {
  // A2 is missing so that A1:A3 has a gap for TEXTJOIN. B1:C2 is filled so that "abcd" comes out
  // only if the range is read row by row.
  const function_testing::Cells cells = {{"A1", "a"}, {"A3", "b"}, {"B1", "a"}, {"C1", "b"}, {"B2", "c"}, {"C2", "d"}};
  // A negative instance counts from the end: "a-b-c" has two delimiters, so -1 cuts at the last
  // one and -3 finds none. An empty delimiter matches at the start, or at the end for a negative
  // instance. The length limit applies to the finished text: 20000 letters doubled make 40000, and
  // the last TEXTJOIN makes 30000 + 1 + 3000 = 33001.
  const Row rows[] = {
      {"=TEXTBEFORE(\"a-b-c\", \"-\")", "a", ""},
      {"=TEXTBEFORE(\"a-b-c\", \"-\", 2)", "a-b", ""},
      {"=TEXTBEFORE(\"a-b-c\", \"-\", -1)", "a-b", ""},
      {"=TEXTBEFORE(\"a-b-c\", \"-\", 3)", "#N/A", ""},
      {"=TEXTBEFORE(\"a-b-c\", \"-\", -3)", "#N/A", ""},
      {"=TEXTBEFORE(\"a-b-c\", \"-\", 0)", "#VALUE!", ""},
      {"=TEXTAFTER(\"a-b-c\", \"-\")", "b-c", ""},
      {"=TEXTAFTER(\"a-b-c\", \"-\", -1)", "c", ""},
      {"=TEXTAFTER(\"a-b-c\", \"-\", 2)", "c", ""},
      {"=TEXTBEFORE(\"aaaa\", \"aa\", 2)", "aa", "no overlap"},
      {"=TEXTBEFORE(\"aaa\", \"aa\", 2)", "#N/A", ""},
      {"=TEXTBEFORE(\"abc\", \"B\")", "#N/A", "case-sensitive"},
      {"=TEXTBEFORE(1.5, \".\")", "1", "the number's English text"},
      {"=TEXTBEFORE(\"abc\", \"\")", "", ""},
      {"=TEXTAFTER(\"abc\", \"\")", "abc", ""},
      {"=TEXTBEFORE(\"abc\", \"\", -1)", "abc", ""},
      {"=TEXTAFTER(\"abc\", \"\", -1)", "", ""},
      {"=TEXTBEFORE(\"\", \"\")", "", ""},
      {"=TEXTBEFORE(\"\", \"x\")", "#N/A", ""},
      {"=TEXTBEFORE(\"a-b\", \"-\", -1E+300)", "#N/A", "saturates"},
      {"=SUBSTITUTE(\"aaa\", \"a\", \"b\")", "bbb", ""},
      {"=SUBSTITUTE(\"aaa\", \"a\", \"b\", 2)", "aba", ""},
      {"=SUBSTITUTE(\"aaa\", \"a\", \"b\", 4)", "aaa", ""},
      {"=SUBSTITUTE(\"aaa\", \"a\", \"b\", 0)", "#VALUE!", ""},
      {"=SUBSTITUTE(\"aaa\", \"aa\", \"b\")", "ba", ""},
      {"=SUBSTITUTE(\"aaa\", \"\", \"b\", NA())", "aaa", "the instance is not read"},
      {"=SUBSTITUTE(\"aaa\", \"a\", \"b\", C9)", "bbb", ""},
      {"=SUBSTITUTE(REPT(\"a\", 20000), \"a\", \"bb\")", "#VALUE!", "past the cell limit"},
      {"=TEXTJOIN(\"-\", TRUE, A1:A3)", "a-b", ""},
      {"=TEXTJOIN(\"-\", FALSE, A1:A3)", "a--b", ""},
      {"=TEXTJOIN(\"-\", NA(), A1:A3)", "a-b", "an error ignores empties"},
      {"=CONCAT(B1:C2)", "abcd", ""},
      {"=CONCAT(B1:C2, NA())", "#N/A", ""},
      {"=CONCAT(REPT(\"a\", 20000), REPT(\"b\", 20000))", "#VALUE!", "past the cell limit"},
      {"=TEXTJOIN(\",\", TRUE, REPT(\"a\", 30000), REPT(\"b\", 3000))", "#VALUE!", ""},
  };
  check_rows(rows, cells);
  // The second row has one piece only and is padded with #N/A to the width of the first.
  EXPECT_EQ(spilled("=TEXTSPLIT(\"a,b;c\", \",\", \";\")"), "a,b;c,#N/A");
  EXPECT_EQ(spilled("=TEXTSPLIT(\"a,,b\", \",\")"), "a,,b");
  EXPECT_EQ(spilled("=TEXTSPLIT(\"abc\", \"\")"), "abc");
  // TEXTSPLIT answers an error in its text with #VALUE!, where LEFT hands on the error itself.
  EXPECT_EQ(spilled("=TEXTSPLIT(NA(), \",\")"), "#VALUE!");
  // A column of two texts and a row of two counts spread into a 2 by 2 result, each text meeting
  // each count.
  EXPECT_EQ(spilled("=LEFT({\"ab\";\"cd\"}, {1,2})"), "a,ab;c,cd");
  // The third count has no text beside it, so only that place becomes #N/A.
  EXPECT_EQ(spilled("=LEFT({\"ab\";\"cd\"}, {1;2;3})"), "a;cd;#N/A");
  EXPECT_EQ(spilled("=TEXTBEFORE({\"a-b\";\"ab\"}, \"-\")"), "a;#N/A");
}

TEST(TextFunctions, NumberTexts) {
  // Halves round away from zero, so -0.5 becomes -1. The double nearest to 1.005 lies slightly
  // below it, yet DOLLAR must give 1.01, so rounding the exact binary value would fail here.
  // Negative decimals round left of the point: -2 turns 1234.567 into 1,200. VALUETOTEXT with
  // format 1 quotes texts and doubles inner quotes, but leaves numbers bare.
  const Row rows[] = {
      {"=FIXED(1234.567)", "1,234.57", ""},
      {"=FIXED(1234.567, -2)", "1,200", ""},
      {"=FIXED(-0.5, 0)", "-1", ""},
      {"=FIXED(2.5, 0, TRUE)", "3", ""},
      {"=FIXED(1234.5, 1, TRUE)", "1234.5", ""},
      {"=FIXED(1, 128)", "#VALUE!", "decimals past 127"},
      {"=FIXED(1E+308, -400)", "#NUM!", ""},
      {"=NUMBERVALUE(\"1.234,5\", \",\", \".\")", "1234.5", ""},
      {"=NUMBERVALUE(\" 1 234 \")", "1234", ""},
      {"=NUMBERVALUE(\"50%%\")", "0.5", ""},
      {"=NUMBERVALUE(\"1%2\")", "12", ""},
      {"=NUMBERVALUE(\"\")", "0", ""},
      {"=NUMBERVALUE(\"1e999\")", "#NUM!", ""},
      {"=NUMBERVALUE(\".\")", "#VALUE!", ""},
      {"=NUMBERVALUE(\"1.\")", "1", ""},
      {"=NUMBERVALUE(\"abc\")", "#VALUE!", ""},
      {"=TEXT(0.5, \"0%\")", "50%", ""},
      {"=TEXT(C9, \"0\")", "", ""},
      {"=TEXT(NA(), \"0\")", "#N/A", "an error stays an error"},
      {"=TEXT(\"12\", \"0.0\")", "12.0", ""},
      {"=DOLLAR(1234.567)", "$1,234.57", ""},
      {"=DOLLAR(-2.5, 0)", "($3)", ""},
      {"=DOLLAR(1234.5, -2)", "$1,200", ""},
      {"=DOLLAR(1.005)", "$1.01", ""},
      {"=DOLLAR(1.015)", "$1.02", ""},
      {"=DOLLAR(5, 128)", "#VALUE!", ""},
      {"=DOLLAR(5, 1.9)", "$5.0", ""},
      {"=DOLLAR(\"abc\")", "#VALUE!", ""},
      {"=DOLLAR(NA(), \"x\")", "#N/A", ""},
      {"=DOLLAR(1E+308, -400)", "#NUM!", "a rounded amount that is no number"},
      {"=USDOLLAR(1234.567)", "$1,234.57", ""},
      {"=VALUETOTEXT(\"abc\")", "abc", ""},
      {"=VALUETOTEXT(\"abc\", 1)", "\"abc\"", ""},
      {"=VALUETOTEXT(\"a\"\"b\", 1)", "\"a\"\"b\"", ""},
      {"=VALUETOTEXT(12.5, 1)", "12.5", ""},
      {"=VALUETOTEXT(NA())", "#N/A", "as a text"},
      {"=ISTEXT(VALUETOTEXT(NA()))", "TRUE", ""},
      {"=VALUETOTEXT(1, 2)", "#VALUE!", ""},
      {"=VALUETOTEXT(1, -1)", "#VALUE!", ""},
      {"=VALUETOTEXT(1, 0.9)", "1", ""},
  };
  check_rows(rows);
}

TEST(TextFunctions, GermanInterface) {
  // The formulas keep English names and comma separators; the interface language changes the texts
  // that functions build from values and the way results are shown. CODE(TRUE) is 87 because the
  // text is now WAHR and starts with W. USDOLLAR keeps its leading dollar sign but takes German
  // separators.
  const Row rows[] = {
      {"=LEN(FALSE)", "6", "FALSCH"},
      {"=LEN(1/3)", "17", ""},
      {"=LEFT(TRUE, 2)", "WA", ""},
      {"=CODE(TRUE)", "87", ""},
      {"=TEXTBEFORE(1.5, \".\")", "#NV", "the number's text has a comma"},
      {"=FIXED(1234.567)", "1.234,57", ""},
      {"=DOLLAR(1234.567)", "1.234,57 €", ""},
      {"=DOLLAR(-2.5, 0)", "-3 €", ""},
      {"=USDOLLAR(1234.567)", "$1.234,57", ""},
      {"=VALUETOTEXT(TRUE)", "WAHR", ""},
      {"=VALUETOTEXT(NA())", "#NV", ""},
      {"=CONCATENATE(\"a\", 1, TRUE)", "a1WAHR", ""},
      {"=EXACT(1.5, \"1,5\")", "WAHR", ""},
      {"=NUMBERVALUE(\"1.234,5\")", "1234,5", "German separators by default"},
  };
  // The empty braces stand for no cells; they are needed to reach the language argument.
  check_rows(rows, {}, UiLanguage::German);
}

}  // namespace
}  // namespace tabrix_kern
