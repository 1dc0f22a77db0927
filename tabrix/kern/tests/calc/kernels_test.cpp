/*
 * Runs text, number and array kernels against fixed answers. Most tests hand a table of formulas
 * to check, which evaluates them against a Book and compares the displayed text, so numbers,
 * booleans and error codes are tested the same way. Results that fill several cells are entered as
 * cell formulas instead; the book must then be calculated before its shown cells and spill areas
 * are read. The regex limits and the array traversals are tested by calling their functions
 * directly.
 */
#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/kernels.hpp"
#include "tabrix/kern/calc/lift.hpp"
#include "tabrix/kern/calc/regex.hpp"
#include "tabrix/kern/calc/wildcard.hpp"
#include "tabrix/kern/tests/calc/calc_test_util.hpp"

namespace tabrix_kern {
namespace {

using calc_testing::array_of;
using calc_testing::Book;
using calc_testing::eval_text;

struct Case {
  const char* formula;
  const char* expected;
};

// Without a book argument the formulas run against an empty workbook, so a reference such as B1
// reads an empty cell. A mismatch is reported with its formula and the loop goes on to the next
// case.
void check(std::span<const Case> cases, const Book& book = Book()) {
  for (const auto& c : cases) EXPECT_EQ(eval_text(c.formula, book), c.expected) << c.formula;
}

TEST(TextKernels, FindAndSearch) {
  // Start positions count from 1 and may point just past the end: an empty needle in "abc" is
  // found at 4 but not at 5. A fractional start is cut, so 2.9 searches from 2 and still finds b.
  // With errors in both arguments the first one is returned. In SEARCH, ~* stands for a literal
  // star, while a ~ with nothing after it matches itself.
  const Case cases[] = {
      {"=FIND(\"\",\"abc\")", "1"},
      {"=FIND(\"\",\"abc\",4)", "4"},
      {"=FIND(\"\",\"abc\",5)", "#VALUE!"},
      {"=FIND(\"b\",\"abc\",0)", "#VALUE!"},
      {"=FIND(\"B\",\"abc\")", "#VALUE!"},
      {"=SEARCH(\"B\",\"abc\")", "2"},
      {"=FIND(\"c\",\"abcabc\",4)", "6"},
      {"=SEARCH(\"b*d\",\"abcde\")", "2"},
      {"=SEARCH(\"?c\",\"abc\")", "2"},
      {"=SEARCH(\"~*\",\"a*b\")", "2"},
      {"=SEARCH(\"~\",\"a~b\")", "2"},
      {"=SEARCH(\"x*\",\"abc\")", "#VALUE!"},
      {"=FIND(1/0,NA())", "#DIV/0!"},
      {"=FIND(\"b\",\"abc\",\"x\")", "#VALUE!"},
      {"=FIND(\"b\",\"abc\",2.9)", "2"},
      {"=SEARCH(\"Ü\",\"grün\")", "3"},
      {"=EXACT(\"a\",\"A\")", "FALSE"},
      {"=EXACT(1,\"1\")", "TRUE"},
      {"=VALUE(\"\")", "#VALUE!"},
      {"=VALUE(\"  \")", "#VALUE!"},
      {"=VALUE(B1)", "0"},
      {"=VALUE(\"12%\")", "0.12"},
      {"=VALUE(TRUE)", "#VALUE!"},
      {"=UPPER(TRUE)", "TRUE"},
      {"=UPPER(\"straße\")", "STRASSE"},
      {"=LOWER(1.5)", "1.5"},
  };
  // The empty book matters for VALUE(B1): an empty cell reads as 0, whereas the empty text gives
  // #VALUE!.
  check(cases);
}

TEST(TextKernels, SearchWithWildcardsOnLongTextsStaysLinearPerStart) {
  std::string text(3000, 'a');
  Book book;
  book.set("A1", text);
  const Case cases[] = {{"=SEARCH(\"a*b\",A1)", "#VALUE!"}, {"=SEARCH(\"*a\",A1)", "1"}};
  check(cases, book);
}

// A pattern that fails after a `*` fails from every later start too: a text
// of 32000 characters took seconds per SEARCH.
TEST(TextKernels, SearchWithoutAMatchStopsAfterTheFirstHopelessStart) {
  Book book;
  book.set("A1", std::string(32000, 'a'));
  // The b is character 32001, so "?b" first fits at 32000. The last row of the table starts at
  // 31990 and gets 31990 back: results count from the beginning of the text, not from the start
  // argument.
  book.set("A2", std::string(32000, 'a') + "b");
  const Case cases[] = {
      {"=SEARCH(\"a*b\",A1)", "#VALUE!"}, {"=SEARCH(\"*b\",A1)", "#VALUE!"}, {"=SEARCH(\"a?*b\",A1)", "#VALUE!"},
      {"=SEARCH(\"a*b\",A2)", "1"},       {"=SEARCH(\"?b\",A2)", "32000"},   {"=SEARCH(\"a*b\",A2,31990)", "31990"},
  };
  check(cases, book);
}

TEST(TextKernels, Regexextract) {
  // The third argument picks the mode (0 first match, 1 all matches, 2 groups) and the fourth
  // ignores case when 1; values outside these give #VALUE!. A pattern that does not compile also
  // gives #VALUE!, while a valid pattern without a match gives #N/A.
  const Case cases[] = {
      {"=REGEXEXTRACT(\"abc123def\",\"[0-9]+\")", "123"},
      {"=REGEXEXTRACT(\"abc\",\"[0-9]+\")", "#N/A"},
      {"=REGEXEXTRACT(\"abc\",\"(\")", "#VALUE!"},
      {"=REGEXEXTRACT(\"abc\",\"B\",0,2)", "#VALUE!"},
      {"=REGEXEXTRACT(\"abc\",\"B\",0,1)", "b"},
      {"=REGEXEXTRACT(\"abc\",\"B\")", "#N/A"},
      {"=REGEXEXTRACT(\"grün 12\",\"\\d+\")", "12"},
      {"=REGEXEXTRACT(\"abc\",\"b\",3)", "#VALUE!"},
  };
  check(cases);
  // Modes 1 and 2 give arrays, so they need cells to spill into: matches run down a column, groups
  // run across a row.
  Book book;
  book.set("A1", "=REGEXEXTRACT(\"a1b22c333\",\"[0-9]+\",1)");
  book.set("C1", "=REGEXEXTRACT(\"key=val\",\"(\\w+)=(\\w+)\",2)");
  book.calc();
  EXPECT_EQ(book.shown("A1") + "," + book.shown("A2") + "," + book.shown("A3"), "1,22,333");
  EXPECT_EQ(book.shown("C1") + "," + book.shown("D1"), "key,val");
}

// The text is encoded once per search, not once per start position: a long
// text without a match took a minute.
TEST(TextKernels, RegexextractOnLongTextsIsOneSearch) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "ü";
  Book book;
  book.set("A1", text).set("A2", text + "x12y345");
  const Case cases[] = {
      {"=REGEXEXTRACT(A1,\"[0-9]+\")", "#N/A"},
      {"=REGEXEXTRACT(A1,\"[0-9]+\",1)", "#N/A"},
      {"=REGEXEXTRACT(A2,\"[0-9]+\")", "12"},
      {"=REGEXEXTRACT(A2,\"Y\",0,1)", "y"},
      {"=REGEXEXTRACT(\"ää1ö22\",\"[0-9]+\",1)", "1"},
  };
  // A formula evaluated here shows just the first element of an array, hence "1" for the two
  // matches 1 and 22. The next step puts such a formula in a cell to see the rest.
  check(cases, book);
  book.set("C1", "=REGEXEXTRACT(A2,\"[0-9]+\",1)").set("D1", "=REGEXEXTRACT(\"ab\",\"x*\",1)");
  book.calc();
  EXPECT_EQ(book.shown("C1") + "," + book.shown("C2"), "12,345");
  auto empties = book.result.spill_area_at(CellKey{0, 0, 3});  // an empty match before each character and at the end
  ASSERT_TRUE(empties);
  // r1 is the last row, counted from 0 and included, so 2 means three empty matches for the two
  // characters of "ab".
  EXPECT_EQ(empties->r1, 2u);
}

TEST(TextKernels, CatastrophicPatternEndsWithoutAMatch) {
  // The nested repeats can divide a run of a's in exponentially many ways, and the final b makes
  // all of them fail.
  std::vector<char32_t> pattern = decode_chars("(a+)+$");
  auto compiled = regex_compile(pattern);
  ASSERT_TRUE(compiled);
  std::vector<char32_t> text = decode_chars(std::string(5000, 'a') + "b");
  const RegexFound stopped = regex_search(compiled->regex, regex_subject(text), 0, false);
  EXPECT_FALSE(stopped && *stopped) << "the limits end the search without a match";
  // An outer value with an empty inner one means the search ran to its end and found nothing. The
  // check above accepts that or a missing outer value.
  const RegexFound spans = regex_search(compiled->regex, regex_subject(decode_chars("xaay")), 1, false);
  ASSERT_TRUE(spans);
  EXPECT_FALSE(*spans) << "no $ after aa";
  const RegexFound search =
      regex_search(regex_compile(decode_chars("a(x)?a"))->regex, regex_subject(decode_chars("üaa")), 1, false);
  ASSERT_TRUE(search && *search);
  const RegexSpans& found = **search;
  // Spans count characters, not bytes, and leave the end out: ü is character 0, so "aa" covers 1
  // up to 3.
  EXPECT_EQ(found[0]->start, 1u);
  EXPECT_EQ(found[0]->end, 3u);
  EXPECT_FALSE(found[1]) << "a group that took no part has no span";
}

TEST(NumericKernels, ComplexAndRadix) {
  // A bad suffix wins over an error in a number, so "k" hides 1/0. Negative numbers use ten digits
  // of two's complement: binary input and output cover -512 to 511, and the places argument is
  // ignored for negatives. Octal 7777777000 is 2^30 - 512 in 30 bits, thus -512, which is
  // 1000000000 in binary.
  const Case cases[] = {
      {"=COMPLEX(3,4)", "3+4i"},
      {"=COMPLEX(3,-1)", "3-i"},
      {"=COMPLEX(0,1)", "i"},
      {"=COMPLEX(2.5,0)", "2.5"},
      {"=COMPLEX(0,0)", "0"},
      {"=COMPLEX(1,-1,\"j\")", "1-j"},
      {"=COMPLEX(1,1,\"I\")", "#VALUE!"},
      {"=COMPLEX(1/0,1,\"k\")", "#VALUE!"},
      {"=COMPLEX(0,-2.5)", "-2.5i"},
      {"=DEC2BIN(-1)", "1111111111"},
      {"=DEC2BIN(512)", "#NUM!"},
      {"=DEC2BIN(5,4)", "0101"},
      {"=DEC2BIN(5,2)", "#NUM!"},
      {"=DEC2BIN(-1,12)", "1111111111"},
      {"=DEC2HEX(255.9)", "FF"},
      {"=DEC2HEX(1E300)", "#NUM!"},
      {"=DEC2HEX(-1E300)", "#NUM!"},
      {"=DEC2HEX(5,1E300)", "#NUM!"},
      {"=HEX2DEC(\"ff\")", "255"},
      {"=HEX2DEC(\"FFFFFFFFFF\")", "-1"},
      {"=HEX2DEC(\"12345678901\")", "#NUM!"},
      {"=BIN2DEC(\"\")", "0"},
      {"=BIN2DEC(2)", "#NUM!"},
      {"=OCT2BIN(\"7777777000\")", "1000000000"},
      {"=BIN2OCT(\"1111111111\")", "7777777777"},
      {"=HEX2BIN(\"1FF\")", "111111111"},
      {"=OCT2HEX(\"17\",4)", "000F"},
      {"=BIN2HEX(\" 1\")", "#NUM!"},
  };
  check(cases);
}

TEST(NumericKernels, Percentrank) {
  Book book;
  book.set("A1", "1").set("A2", "2").set("A3", "3").set("A4", "4");
  // 2.5 lies 1.5 steps along the 3 steps from 1 to 4, giving 0.5; the exclusive form divides by
  // count + 1, so 1 gives 1/5. Results are cut to three digits by default: 2.5/3 becomes 0.833.
  const Case cases[] = {
      {"=PERCENTRANK(A1:A4,2.5)", "0.5"},
      {"=PERCENTRANK.EXC(A1:A4,1)", "0.2"},
      {"=PERCENTRANK(A1:A3,5)", "#N/A"},
      {"=PERCENTRANK(A1:A4,2,0)", "#NUM!"},
      {"=PERCENTRANK(A1:A4,2,1E300)", "#NUM!"},
      {"=PERCENTRANK(A1:A4,2,400)", "#NUM!"},
      {"=PERCENTRANK(B1:B4,2)", "#NUM!"},
      {"=PERCENTRANK.INC(A1:A4,3.5)", "0.833"},
      {"=PERCENTRANK(A1,1)", "1"},
  };
  check(cases, book);
}

TEST(Lifting, Shapes) {
  Book book;
  // A column of 3 and a row of 4 combine to 3 x 4, with D3 joining c and 4.
  book.set("A1", "=CONCATENATE({\"a\";\"b\";\"c\"},{1,2,3,4})");
  // Two rows do not stretch to three, so the third row has no partner and becomes #N/A.
  book.set("F1", "=CONCATENATE({1,2;3,4;5,6},{\"x\",\"y\";\"z\",\"w\"})");
  book.set("H1", "=CONCATENATE({\"q\"},\"r\")").set("H2", "=UPPER(B9)");
  book.set("J1", "=CONCATENATE({\"a\";\"b\"},1/0)");
  book.calc();
  EXPECT_EQ(*book.result.spill_area_at({0, 0, 0}), (Area{0, 0, 2, 3}));
  EXPECT_EQ(book.shown("D3"), "c4");
  EXPECT_EQ(book.shown("F3") + book.shown("G3"), "#N/A#N/A");
  EXPECT_EQ(book.shown("G2"), "4w");
  EXPECT_EQ(book.shown("H1"), "qr");
  EXPECT_FALSE(book.result.spill_area_at({0, 0, 7})) << "a 1 x 1 array argument gives a scalar";
  EXPECT_EQ(book.shown("J1") + book.shown("J2"), "#DIV/0!#DIV/0!");
}

TEST(Traversals, GathersAndFills) {
  Value n1 = Value::number(1), n2 = Value::number(2), n3 = Value::number(3);
  auto a = array_of({{n1, n2}, {n3, n1}});
  auto row = array_of({{n1, n2}});
  std::vector<ArrayPtr> arrays{a, row};
  auto gathered = map_array_elements(arrays, 1, 0);
  EXPECT_TRUE(gathered[1].scalar()->is_error()) << "MAP does not broadcast";
  std::vector<Value> out;
  // The same position as above, but here the one-row array supplies its first element for row 1.
  collect_broadcast_elements(arrays, 1, 0, out);
  EXPECT_EQ(out[1].as_number(), 1) << "a single row repeats down";

  auto include = array_of(
      {{Value::boolean(true), Value::number(0), Value::text(SharedText("wahr")), Value::error(ErrorCode::NA), Value()}});
  // The number 0, the error and the empty value are left out; true and the text at index 2 are
  // kept.
  EXPECT_EQ(filter_include_iter(*include, 6, false), (std::vector<std::uint32_t>{0, 2}));

  auto stacked = stack_rows(std::vector<ArrayPtr>{array_of({{n1, n2, n3}}),
                                                  array_of({{n1}, {n2}})});
  ASSERT_TRUE(stacked);
  EXPECT_EQ((*stacked)->rows, 3u);
  // The narrower array is padded to width 3 with errors.
  EXPECT_TRUE((*stacked)->at(2, 2).is_error());
  auto t = ValueArray::transpose(*array_of({{n1, n2, n3}, {n3, n2, n1}}));
  EXPECT_EQ(t->rows, 3u);
  EXPECT_EQ(t->at(2, 1).as_number(), 1);
  auto expanded = expand_fill(*ValueArray::single(n1), 2, 2, n3);
  EXPECT_EQ((*expanded)->at(1, 1).as_number(), 3);
  // 2^20 rows by 2^14 columns would be 2^34 cells, so no array comes back.
  EXPECT_FALSE(expand_fill(*ValueArray::single(n1), 1u << 20, 1u << 14, n3)) << "too large";
  auto texts = arraytotext_rows(*array_of({{n1, Value()}}));
  EXPECT_EQ(texts[0][1].kind(), NodeKind::Missing);
}

}  // namespace
}  // namespace tabrix_kern
