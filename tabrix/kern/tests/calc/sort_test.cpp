/*
 * Checks the sorting code at three levels: the generic sorts that take a predicate, the comparison
 * rules for numbers, rows and sort keys, and the functions that return an order of row indices.
 * The first tests feed in predicates that break the rules of an ordering, because the sorts must
 * still return every element once. The later ones fix ties, directions and the reading of optional
 * arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "tabrix/kern/calc/sort.hpp"

namespace tabrix_kern {
namespace {

Value num(double x) { return Value::number(x); }
Value txt(const char* s) { return Value::text(SharedText(s)); }

TEST(Sort, RandomPredicatesAlwaysGiveAPermutation) {
  // The fixed seed gives the same lengths and answers on each run, so a failing round can be
  // repeated.
  std::mt19937_64 rng(12345);
  for (int round = 0; round < 300; ++round) {
    std::size_t n = rng() % 200;
    std::vector<int> items(n);
    for (std::size_t i = 0; i < n; ++i) items[i] = int(i);
    // A predicate that answers at random, also inconsistently for one pair.
    auto less = [&](int, int) { return (rng() & 3) == 0; };
    // Odd rounds take the stable sort and even rounds the unstable one, 150 each.
    if (round % 2) stable_sort(items, less);
    else unstable_sort(items, less);
    std::vector<int> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    // The items started as 0 to n - 1, so after sorting the copy, a lost or doubled element shows
    // up as a value that differs from its index.
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(sorted[i], int(i)) << "round " << round;
  }
}

TEST(Sort, NonTransitiveValueOrderStillPermutes) {
  std::vector<Value> values;
  for (int i = 0; i < 500; ++i) {
    switch (i % 4) {
      case 0: values.push_back(Value()); break;
      case 1: values.push_back(num(0)); break;
      case 2: values.push_back(txt("")); break;
      case 3: values.push_back(Value::boolean(false)); break;
    }
  }
  std::size_t calls = 0;
  stable_sort(values, [&](const Value& a, const Value& b) {
    ++calls;
    return Value::compare(a, b) < 0;
  });
  EXPECT_EQ(values.size(), 500u);
  EXPECT_EQ(std::count_if(values.begin(), values.end(), [](const Value& v) { return v.is_empty(); }), 125);
  // 500 * log2(500) is about 4,483, so the limit of 5,000 leaves little room beyond n log n.
  EXPECT_LT(calls, 500u * 10u) << "n log n predicate calls";
}

TEST(Sort, ShortListsDoNotCallThePredicate) {
  std::vector<int> none, one{1};
  auto never = [](int, int) -> bool { ADD_FAILURE() << "called"; return false; };
  stable_sort(none, never);
  stable_sort(one, never);
  EXPECT_EQ(one, std::vector<int>{1});
}

TEST(Sort, DescendingKeepsTiesInInputOrder) {
  std::vector<std::pair<std::string, int>> items{{"b", 1}, {"a", 2}, {"b", 3}};
  // Ties must hold in the descending direction too: reversing an ascending result would put b3
  // before b1.
  stable_sort(items, [](const auto& x, const auto& y) { return x.first > y.first; });
  EXPECT_EQ(items[0].second, 1);
  EXPECT_EQ(items[1].second, 3);
  EXPECT_EQ(items[2].second, 2);
}

TEST(Sort, TotalOrderOfNumbers) {
  double nan = std::numeric_limits<double>::quiet_NaN();
  double inf = std::numeric_limits<double>::infinity();
  std::vector<double> xs{1, -0.0, nan, 0.0, -inf, -nan};
  stable_sort(xs, total_order_less);
  // NaN is unequal to everything and -0.0 equals 0.0, so only the sign bit tells these entries
  // apart. The expected order is -NaN, -inf, -0, +0, 1, +NaN.
  EXPECT_TRUE(std::isnan(xs[0]) && std::signbit(xs[0]));
  EXPECT_EQ(xs[1], -inf);
  EXPECT_TRUE(xs[2] == 0 && std::signbit(xs[2]));
  EXPECT_TRUE(xs[3] == 0 && !std::signbit(xs[3]));
  EXPECT_EQ(xs[4], 1);
  EXPECT_TRUE(std::isnan(xs[5]) && !std::signbit(xs[5]));
}

TEST(Sort, GroupRows) {
  using Row = std::vector<Value>;
  // Column 0 numbers the rows from 1 to 6 so that the result can be read back; column 1 holds the
  // values that decide.
  std::vector<Row> rows{{num(1), num(5)}, {num(2), Value()}, {num(3), txt("x")}, {num(4), Value::boolean(true)},
                        {num(5), Value::error(ErrorCode::NA)}, {num(6), num(9)}};
  stable_sort(rows, [](const Row& a, const Row& b) { return compare_group_rows(a, b, 1, true) < 0; });
  std::vector<double> order;
  for (const auto& r : rows) order.push_back(r[0].as_number());
  EXPECT_EQ(order, (std::vector<double>{2, 5, 4, 3, 6, 1})) << "empty, error, boolean, text, numbers descending";
  EXPECT_EQ(compare_group_rows({num(1), num(2)}, {num(1), num(2), num(3)}, 0, false), 0) << "lengths not compared";
  // Column 7 lies past both rows, so the remaining columns decide from the left: 1 ties with 1,
  // then 2 < 3 gives -1. The last pair, 3 against 0, is not reached.
  EXPECT_EQ(compare_group_rows({num(1), num(2), num(3)}, {num(1), num(3), num(0)}, 7, false), -1);
}

TEST(Sort, Keys) {
  // Each key has one value per row and a flag, where 1 means descending. Rows 0 and 1 tie on the
  // first key with 1 and 1.
  std::vector<SortKey> keys{{{num(1), num(1), num(0)}, 0}, {{num(2), num(1), num(5)}, 1}};
  EXPECT_TRUE(sortby_less(keys, 2, 0));
  EXPECT_TRUE(sortby_less(keys, 0, 1)) << "second key breaks the tie, descending";
  EXPECT_FALSE(sortby_less(keys, 0, 0));
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

TEST(SortKeys, PositionAndOrderArguments) {
  auto txt = [](const char* s) { return Value::text(SharedText(s)); };
  EXPECT_EQ(sort_key_position(std::nullopt), 1u);
  EXPECT_EQ(sort_key_position(txt("x")), 1u) << "no number: position 1";
  // Fractions are cut off, negative numbers become 0 and numbers too large stop at the maximum
  // instead of wrapping.
  EXPECT_EQ(sort_key_position(Value::number(2.9)), 2u);
  EXPECT_EQ(sort_key_position(Value::number(-3)), 0u);
  EXPECT_EQ(sort_key_position(Value::number(1e300)), UINT64_MAX);
  EXPECT_EQ(sort_key_position(Value::error(ErrorCode::NA)), 1u);
  // The sign is judged before any rounding: -0.5 already means descending.
  EXPECT_TRUE(sort_order_descending(Value::number(-0.5)));
  EXPECT_FALSE(sort_order_descending(Value::number(2)));
  EXPECT_FALSE(sort_order_descending(Value::error(ErrorCode::NA)));
  EXPECT_FALSE(sort_order_descending(std::nullopt));
}

TEST(SortKeys, SortRowsIsStableBothWays) {
  auto num = [](double x) { return Value::number(x); };
  std::vector<std::vector<Value>> rows{{num(2), num(1)}, {num(1), num(2)}, {num(2), num(3)}};
  // The result lists input row indices in output order. Rows 0 and 2 both hold 2 in column 0 and
  // keep their order in either direction.
  EXPECT_EQ(sort_rows_order(rows, 0, false), (std::vector<std::size_t>{1, 0, 2}));
  EXPECT_EQ(sort_rows_order(rows, 0, true), (std::vector<std::size_t>{0, 2, 1}));
  std::vector<SortKey> keys{{{num(1), num(1), num(0)}, 0}, {{num(5), num(6), num(7)}, 1}};
  // Row 2 leads with 0 in the first key; rows 0 and 1 tie there, and the descending second key
  // puts 6 before 5.
  EXPECT_EQ(sortby_order(keys, 3), (std::vector<std::size_t>{2, 1, 0}));
}

}  // namespace
}  // namespace tabrix_kern
