/*
 * Checks how values are ordered, compared for equality and share their text, what errors are
 * called in two languages, and how cell keys sort. Ordering is driven by a table whose rows go
 * through cmp in both directions; values_equal is a separate function and gets its own cases. The
 * helpers num and txt keep the operands of a case readable.
 */
#include "tabrix/kern/base/value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace tabrix_kern {
namespace {

Value num(double x) { return Value::number(x); }
Value txt(const char* s) { return Value::text(SharedText(s)); }

// Folds the ordering to -1, 0 or 1, so that the table can check a swapped pair by negating the
// expected number.
int cmp(const Value& a, const Value& b) {
  auto o = Value::compare(a, b);
  return o < 0 ? -1 : (o > 0 ? 1 : 0);
}

TEST(Value, IsSixteenBytesAndSharesText) {
  static_assert(sizeof(Value) == 16);
  Value a = txt("Umsatz");
  Value b = a;
  EXPECT_TRUE(a.shared_text().shares_with(b.shared_text()));
  EXPECT_EQ(b.as_text(), "Umsatz");
}

TEST(Value, CountsAreSafeAcrossThreads) {
  Value shared = txt("geteilt");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Capturing by value gives each thread its own copy, from which it makes and drops 10,000
    // more, all of one text. That text must still be intact after the joins.
    threads.emplace_back([shared] {
      for (int i = 0; i < 10000; ++i) {
        Value copy = shared;
        (void)copy;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(shared.as_text(), "geteilt");
}

struct CompareRow {
  Value a;
  Value b;
  int expected;
  const char* why;
};

TEST(Value, CompareOrdersAsTheTableSays) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Empty equals both 0 and FALSE, which makes compare non-transitive: empty equals FALSE and
  // comes before "a", yet "zzz" comes before FALSE too. A sort over mixed kinds cannot treat empty
  // as an ordinary member.
  std::vector<CompareRow> rows = {
      {Value(), num(0), 0, "empty equals 0"},
      {Value(), num(-0.0), 0, "empty equals -0"},
      {Value(), txt(""), 0, "empty equals the empty text"},
      {Value(), Value::boolean(false), 0, "empty equals FALSE"},
      {Value(), Value::boolean(true), -1, "empty before TRUE"},
      {Value(), txt("a"), -1, "empty before a text"},
      {Value(), num(1), -1, "empty before 1"},
      {Value(), num(-1), 1, "empty after -1"},
      {Value(), Value::error(ErrorCode::NA), -1, "empty before an error"},
      {num(1), txt("1"), -1, "number before text"},
      {txt("1"), Value::boolean(true), -1, "text before bool"},
      {Value::boolean(true), Value::error(ErrorCode::Div0), -1, "bool before error"},
      {txt("zzz"), Value::boolean(false), -1, "any text before FALSE"},
      {Value::error(ErrorCode::NA), Value::error(ErrorCode::Div0), 0, "errors are all equal"},
      {txt("Apfel"), txt("apfel"), 0, "case does not decide"},
      {txt("apfel"), txt("Apfelbaum"), -1, "prefix first"},
      {txt("Zebra"), txt("apfel"), 1, "lower-cased order"},
      {txt("ΟΔΟΣ"), txt("οδος"), 0, "final sigma"},
      {txt("10"), txt("9"), -1, "no numeric order of digit runs"},
      {txt("straße"), txt("STRASSE"), 1, "lower-casing does not fold ß"},
      {num(0), num(-0.0), 0, "zeros are equal"},
      {num(nan), num(inf), 1, "positive NaN above infinity"},
      {num(-nan), num(-inf), -1, "negative NaN below minus infinity"},
      {num(-2), num(1), -1, "ordinary order"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(cmp(row.a, row.b), row.expected) << row.why;
    EXPECT_EQ(cmp(row.b, row.a), -row.expected) << row.why << " (reversed)";
  }
  // Lower-casing ΟΔΟΣ gives a final sigma, ς, so a spelling that ends in σ stays a different text.
  EXPECT_NE(cmp(txt("ΟΔΟΣ"), txt("οδοσ")), 0);
}

TEST(Value, EqualityKeepsKindsApart) {
  EXPECT_FALSE(values_equal(num(1), txt("1")));
  EXPECT_FALSE(values_equal(Value::boolean(true), num(1)));
  EXPECT_TRUE(values_equal(Value(), num(0)));
  EXPECT_TRUE(values_equal(Value(), txt("")));
  EXPECT_TRUE(values_equal(Value(), Value::boolean(false)));
  EXPECT_TRUE(values_equal(txt("ABC"), txt("abc")));
  EXPECT_TRUE(values_equal(Value::error(ErrorCode::NA), Value::error(ErrorCode::Div0)));
}

TEST(Value, ErrorNamesInBothLanguages) {
  EXPECT_EQ(error_name(ErrorCode::Value, false), "#VALUE!");
  EXPECT_EQ(error_name(ErrorCode::Value, true), "#WERT!");
  EXPECT_EQ(error_name(ErrorCode::Spill, true), "#ÜBERLAUF!");
  // The size counts UTF-8 bytes: ten characters, of which Ü takes two bytes, make 11.
  EXPECT_EQ(error_name(ErrorCode::Spill, true).size(), 11u);
  EXPECT_EQ(error_name(ErrorCode::NA, true), "#NV");
}

TEST(CellKey, OrdersBySheetRowColumn) {
  // The parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_LT((CellKey{0, 5, 9}), (CellKey{1, 0, 0}));
  EXPECT_LT((CellKey{1, 0, 9}), (CellKey{1, 1, 0}));
  EXPECT_LT((CellKey{1, 1, 0}), (CellKey{1, 1, 1}));
}

}  // namespace
}  // namespace tabrix_kern
