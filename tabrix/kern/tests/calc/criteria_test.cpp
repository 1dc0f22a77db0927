/*
 * Checks how a criterion is read and applied, from single wildcard patterns up to whole formulas.
 * Patterns are matched first on their own, then criteria parsed from values are tried against
 * single cell values, then COUNTIF, COUNTIFS, SUMIF and SUMIFS run over a small workbook, and last
 * a criteria range is turned into a table that selects rows of a database array. Tests that call
 * the parser directly set the interface language first, because how a text reads as a number or
 * date depends on it.
 */
#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/criteria.hpp"
#include "tabrix/kern/calc/wildcard.hpp"
#include "tabrix/kern/tests/calc/calc_test_util.hpp"

namespace tabrix_kern {
namespace {

using calc_testing::array_of;
using calc_testing::Book;
using calc_testing::eval_text;

Value num(double x) { return Value::number(x); }
Value txt(const char* s) { return Value::text(SharedText(s)); }

TEST(Wildcard, Match) {
  struct Row {
    const char* pattern;
    const char* text;
    bool expected;
  };
  // A tilde makes a following star, question mark or tilde literal, and at the end of the pattern
  // it stands for itself. The row with ü holds the matcher to counting characters, not UTF-8
  // bytes: the letter takes two bytes but one question mark must cover it.
  const Row rows[] = {
      {"a*", "apfel", true},   {"a*", "banane", false}, {"*", "", true},        {"?", "", false},
      {"?", "ü", true},         {"b*d", "bcd", true},    {"b*d", "bcde", false}, {"~*", "*", true},
      {"~*", "a", false},      {"*~?", "was?", true},   {"a~", "a~", true},     {"~~", "~", true},
      {"a*b*c", "aXbYbZc", true}, {"a*b*c", "aXbYc", true}, {"a*b*c", "acb", false}, {"**", "x", true},
  };
  for (const auto& r : rows) EXPECT_EQ(wildcard_match(r.pattern, r.text), r.expected) << r.pattern << " " << r.text;
}

// The first start from which the pattern matches a prefix, found with an
// early stop, agrees with trying every start; a long text without a match
// takes one pass instead of one per start.
TEST(Wildcard, FindAgreesWithEveryStart) {
  const char32_t pattern_chars[] = {U'a', U'b', U'*', U'?', U'~'};
  const char32_t text_chars[] = {U'a', U'b', U'*', U'?', U'~'};
  // The fixed seed repeats the same 20000 rounds on each run, so a reported round number can be
  // reproduced. The arithmetic wraps in unsigned 32 bits, and the shift drops the low bits, which
  // repeat quickly in this kind of generator.
  std::uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 20000; ++round) {
    // Lengths run from 0 to 5 for the pattern and 0 to 8 for the text, so empty ones occur too.
    // Five possible characters keep matches frequent and often put a tilde before a star or
    // question mark.
    std::vector<char32_t> pattern(next() % 6), text(next() % 9);
    for (auto& c : pattern) c = pattern_chars[next() % 5];
    for (auto& c : text) c = text_chars[next() % 5];
    std::optional<std::size_t> expected;
    // The end is included so that an empty text still gets one try, at start 0, where an empty
    // pattern or a lone star matches.
    for (std::size_t s = 0; s <= text.size() && !expected; ++s)
      if (wildcard_match_chars(pattern, text.data() + s, text.size() - s, true)) expected = s;
    ASSERT_EQ(wildcard_find_chars(pattern, text), expected) << round;
  }
  std::vector<char32_t> long_text(32000, U'a');
  EXPECT_FALSE(wildcard_find_chars(decode_chars("a*b"), long_text));
  // The star may take nothing, so the very first start already matches.
  EXPECT_EQ(wildcard_find_chars(decode_chars("*a"), long_text), 0u);
}

TEST(Criteria, Parse) {
  ScopedUiLanguage english(UiLanguage::English);
  Criterion c = parse_criteria(txt(">=10"));
  EXPECT_EQ(c.op, CriterionOp::Ge);
  EXPECT_EQ(c.operand.as_number(), 10);
  // Just one operator is taken off the front. What follows is operand text even when it looks like
  // another operator, so "==5" asks for the text "=5" and "=>5" for the text ">5".
  c = parse_criteria(txt("==5"));
  EXPECT_EQ(c.op, CriterionOp::Eq);
  EXPECT_EQ(c.operand.as_text(), "=5");
  c = parse_criteria(txt("=>5"));
  EXPECT_EQ(c.operand.as_text(), ">5");
  c = parse_criteria(txt("a*"));
  EXPECT_TRUE(c.pattern);
  // A tilde before an ordinary letter escapes nothing, so this stays a plain text comparison and
  // the tilde is kept.
  c = parse_criteria(txt("a~b"));
  EXPECT_FALSE(c.pattern);
}

TEST(Criteria, Matches) {
  ScopedUiLanguage english(UiLanguage::English);
  const Value empty;
  const Value err = Value::error(ErrorCode::Div0);
  struct Row {
    Value criterion;
    Value value;
    bool expected;
    const char* why;
  };
  // Empty cells, empty texts and zero are three different things here, and the kind of the
  // criterion decides which of them meet. The text "" takes empty cells and empty texts but not 0,
  // while an empty criterion cell acts as 0 and so takes 0 and FALSE. Equality lets the text "7"
  // meet the number 7, but an ordering such as ">5" does not.
  const Row rows[] = {
      {txt(""), empty, true, "empty text matches empty"},
      {txt(""), txt(""), true, "and the empty text"},
      {txt(""), num(0), false, "but not 0"},
      {txt("="), empty, true, "= alone"},
      {txt("<>"), num(0), true, "<> alone matches 0"},
      {txt("<>"), err, true, "and errors"},
      {txt("<>"), empty, false, "but not empty"},
      {empty, num(0), true, "empty criterion matches 0"},
      {empty, Value::boolean(false), true, "and FALSE"},
      {num(0), empty, true, "0 matches empty"},
      {txt("=0"), txt("0"), true, "texts that read as 0"},
      {txt("<>0"), empty, false, ""},
      {txt("<>0"), num(3), true, ""},
      {txt(">5"), num(7), true, ""},
      {txt(">5"), txt("7"), false, "ordering needs the operand's kind"},
      {txt("=7"), txt("7"), true, ""},
      {num(7), txt("7"), true, ""},
      {txt("<b"), txt("Apfel"), true, ""},
      {txt("<b"), txt("B"), false, ""},
      {txt("<b"), num(1), false, ""},
      {txt("<b"), empty, false, ""},
      {txt("a*"), txt("Anna"), true, ""},
      {txt("1*"), num(12), false, "only texts match a pattern"},
      {txt("~*"), txt("*"), true, ""},
      {txt("~*"), txt("x"), false, ""},
      {txt("a~b"), txt("A~B"), true, ""},
      {txt(">a*"), txt("b"), true, "no pattern under >"},
      {txt("#N/A"), err, true, "an error criterion matches every error"},
      {txt("#N/A"), num(0), false, ""},
      {txt("TRUE"), Value::boolean(true), true, ""},
      {txt("TRUE"), txt("TRUE"), false, ""},
      {Value::boolean(false), empty, true, ""},
      {txt("==5"), txt("=5"), true, ""},
  };
  for (const auto& r : rows) {
    Criterion c = parse_criteria(r.criterion);
    EXPECT_EQ(c.matches(r.value), r.expected)
        << calc_testing::Book::text_of(r.criterion) << " vs " << calc_testing::Book::text_of(r.value) << " " << r.why;
  }
}

TEST(Criteria, DateWithoutYearIsInTheYear2000) {
  ScopedUiLanguage german(UiLanguage::German);
  // German order puts the day first. Day 36526 is 1 January 2000, and 31 days of January plus 29
  // of February lead to 36586.
  Criterion c = parse_criteria(txt("1.3."));
  ASSERT_TRUE(c.operand.is_number());
  EXPECT_EQ(c.operand.as_number(), 36586);  // 1 March 2000
}

TEST(ConditionalAggregates, CountAndSum) {
  Book book;
  // A2 and A4 are formulas so that they hold the texts "5" and "" rather than a number and an
  // empty cell. A6 is left empty on purpose: it is the one cell that criterion 0 counts, and with
  // A4 it makes the 2 for "".
  book.set("A1", "5").set("A2", "=\"5\"").set("A3", "apfel").set("A4", "=\"\"").set("A5", "=1/0");
  book.set("B1", "1").set("B2", "2").set("B3", "3").set("B4", "4").set("B5", "5");
  struct Row {
    const char* formula;
    const char* expected;
  };
  // Ranges are paired by position. In the SUMIF with B1 as sum range, B1 grows to the shape of
  // A1:A3; A1 and A2 match 5, giving 1+2=3. In the first COUNTIFS only A1 passes ">0", but B1
  // beside it is 1 and fails ">1", hence 0.
  const Row rows[] = {
      {"=COUNTIF(A1:A6,0)", "1"},           {"=COUNTIF(A1:A6,\"\")", "2"},
      {"=COUNTIF(A1:A6,\"<>\")", "4"},      {"=COUNTIF(A1:A6,5)", "2"},
      {"=COUNTIF(A1:A6,\">4\")", "1"},      {"=COUNTIF(A1:A6,\"A*\")", "1"},
      {"=COUNTIF(A1:A6,\"#N/A\")", "1"},    {"=COUNTIFS(A1:A3,\">0\",B1:B9,\">1\")", "0"},
      {"=COUNTIFS(B1:B3,\">0\",{1;2},\">0\")", "2"}, {"=SUMIF(B1:B5,\">2\")", "12"},
      {"=SUMIF(A1:A3,5,B1)", "3"},         {"=SUMIFS(B1:B5,A1:A5,\"<>5\")", "12"},
      {"=SUMIF(B1:B5,\">100\")", "0"},
  };
  for (const auto& r : rows) EXPECT_EQ(eval_text(r.formula, book), r.expected) << r.formula;
}

TEST(ConditionalAggregates, WholeColumnsCountImplicitEmptiesAtOnce) {
  Book book;
  // Column A fills three of the 2000 rows, which leaves 1997 empties. With "<>x" 1998 rows remain,
  // and B3 is the one of them with a filled B, so again 1997.
  book.set("A1", "x").set("A3", "y").set("B3", "1").set("A2000", "x").set("B2000", "7").set("C1", "0");
  const struct {
    const char* formula;
    const char* expected;
  } rows[] = {
      {"=COUNTIFS(A:A,\"x\")", "2"},
      {"=COUNTIFS(A:A,\"\")", "1997"},  // rows 1..2000 are the used extent
      {"=COUNTIFS(A:A,\"<>x\",B:B,\"\")", "1997"},
      {"=SUMIFS(B:B,A:A,\"x\")", "7"},
      {"=SUMIFS(B:B,A:A,\"<>x\")", "1"},
      {"=COUNTIF(A1:A300,\"\")", "298"},
  };
  for (const auto& r : rows) EXPECT_EQ(eval_text(r.formula, book), r.expected) << r.formula;
  // The dense path agrees with the sparse one.
  EXPECT_EQ(eval_text("=COUNTIF(A1:A256,\"\")", book), "254");
}

TEST(CriteriaTable, BuildAndSelect) {
  ScopedUiLanguage english(UiLanguage::English);
  auto db = array_of({{txt("Name"), txt("Alter")},
                                   {txt("Müller"), num(30)},
                                   {txt("MÜNCHEN"), num(5)},
                                   {txt("Meier"), num(50)},
                                   {txt("Mü"), num(1)}});
  // A plain text criterion matches the beginning of a text without regard to case, so "Mü" picks
  // three names and leaves out Meier. The empty cell under the unknown heading Ort sets no
  // condition.
  auto crit = array_of({{txt("name"), txt("Ort")}, {txt("Mü"), Value()}});
  auto table = build_criteria_table(*crit, *db);
  auto picked = select_field_values(*db, table, 1, 1, db->rows);
  ASSERT_EQ(picked.size(), 3u);
  EXPECT_EQ(picked[0].as_number(), 30);
  EXPECT_EQ(picked[1].as_number(), 5);
  EXPECT_EQ(picked[2].as_number(), 1);

  // The leading equals sign asks for the whole text, which leaves only the last row.
  auto exact = array_of({{txt("Name")}, {txt("=Mü")}});
  EXPECT_EQ(select_field_values(*db, build_criteria_table(*exact, *db), 1, 1, db->rows).size(), 1u);
  // A heading without a row below selects nothing, whereas an empty row below it sets no condition
  // and selects all four records.
  auto header_only = array_of({{txt("Name")}});
  EXPECT_TRUE(select_field_values(*db, build_criteria_table(*header_only, *db), 1, 1, db->rows).empty());
  auto empty_row = array_of({{txt("Name")}, {Value()}});
  EXPECT_EQ(select_field_values(*db, build_criteria_table(*empty_row, *db), std::nullopt, 1, db->rows).size(), 4u);
  // The first criteria row asks for x under a heading the database lacks and selects nothing. The
  // second row still picks Meier.
  auto unknown = array_of({{txt("Ort"), txt("Name")}, {txt("x"), Value()}, {Value(), txt("Me")}});
  EXPECT_EQ(select_field_values(*db, build_criteria_table(*unknown, *db), 1, 1, db->rows).size(), 1u);
  // Criteria rows are alternatives, and a record that meets both counts once: 30 and 50 pass the
  // first, 50 also the second, giving 2.
  auto two_rows = array_of({{txt("Alter")}, {txt(">20")}, {txt(">40")}});
  EXPECT_EQ(select_field_values(*db, build_criteria_table(*two_rows, *db), 1, 1, db->rows).size(), 2u);
}

}  // namespace
}  // namespace tabrix_kern
