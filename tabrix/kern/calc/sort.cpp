/*
 * Orders rows of values for sorting and grouping. Comparisons are reduced to -1, 0 or 1 so that a
 * descending order is a negation, and the order functions sort row indices with them, leaving the
 * rows in place. Grouping ranks values by kind first, while the sort predicates rely on
 * Value::compare alone.
 */
#include "tabrix/kern/calc/sort.hpp"

#include <bit>
#include <cmath>

#include "tabrix/kern/input/coerce.hpp"

namespace tabrix_kern {

namespace {

int group_kind(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Number: return 0;
    case ValueKind::Text: return 1;
    case ValueKind::Bool: return 2;
    case ValueKind::Error: return 3;
    case ValueKind::Empty: return 4;
  }
  return 4;
}

int sign_of(std::strong_ordering o) { return o < 0 ? -1 : (o > 0 ? 1 : 0); }

int compare_group_values(const Value& a, const Value& b) {
  int ka = group_kind(a), kb = group_kind(b);
  if (ka != kb) return ka < kb ? -1 : 1;
  return sign_of(Value::compare(a, b));
}

}  // namespace

// A key column past the end of either row is skipped, and rows that agree over the shorter width
// compare as 0. `descending` also turns the column-by-column tie-break.
int compare_group_rows(const std::vector<Value>& a, const std::vector<Value>& b, std::uint64_t key_column,
                       bool descending) {
  int result = 0;
  if (key_column < a.size() && key_column < b.size()) result = compare_group_values(a[key_column], b[key_column]);
  if (result == 0) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n && result == 0; ++i) result = compare_group_values(a[i], b[i]);
  }
  return descending ? -result : result;
}

std::uint64_t sort_key_position(const std::optional<Value>& argument) {
  if (!argument) return 1;
  auto n = value_to_number(*argument);
  if (!n) return 1;
  double x = *n;
  if (std::isnan(x) || x <= 0) return 0;
  // As a double the literal is 2^64, so every value the cast could not hold stops here; below it
  // 2.9 becomes 2 and 0.5 becomes 0.
  if (x >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<std::uint64_t>(x);
}

bool sort_order_descending(const std::optional<Value>& argument) {
  if (!argument) return false;
  auto n = value_to_number(*argument);
  return n && *n < 0;
}

std::vector<std::size_t> sort_rows_order(const std::vector<std::vector<Value>>& rows, std::size_t key_index,
                                         bool descending) {
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  stable_sort(order, [&](std::size_t a, std::size_t b) { return sort_key_less(rows[a], rows[b], key_index, descending); });
  return order;
}

std::vector<std::size_t> sortby_order(const std::vector<SortKey>& keys, std::size_t count) {
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  stable_sort(order, [&](std::size_t a, std::size_t b) { return sortby_less(keys, a, b); });
  return order;
}

// `key_index` counts from 0 and must lie within both rows; it is not checked here.
bool sort_key_less(const std::vector<Value>& a, const std::vector<Value>& b, std::size_t key_index, bool descending) {
  int c = sign_of(Value::compare(a[key_index], b[key_index]));
  // Negating the sign, not the answer, keeps ties false in both directions, so equal rows stay in
  // input order.
  return (descending ? -c : c) < 0;
}

bool sortby_less(const std::vector<SortKey>& keys, std::size_t i, std::size_t j) {
  for (const SortKey& key : keys) {
    int c = sign_of(Value::compare(key.values[i], key.values[j]));
    if (c == 0) continue;
    return (key.descending ? -c : c) < 0;
  }
  return false;
}

bool total_order_less(double a, double b) {
  // Flipping the low 63 bits of a negative puts larger magnitudes first; -0 maps to -1 and +0 to
  // 0.
  auto key = [](double d) {
    auto bits = std::bit_cast<std::int64_t>(d);
    return bits < 0 ? bits ^ 0x7FFFFFFFFFFFFFFFLL : bits;
  };
  return key(a) < key(b);
}

}  // namespace tabrix_kern
