#pragma once
// The kernel's sort routines and the orderings built on the value order.
// Value::compare is not a strict weak order (an empty value equals 0 and the
// empty text, which differ), so every sort over values goes through these
// merge sorts, which always yield a permutation in O(n log n) predicate calls
// whatever the predicate answers.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tabrix/kern/base/value.hpp"
#include "tabrix/kern/workbook/stable_sort.hpp"

namespace tabrix_kern {

// Elements of which neither is less keep their input order.
template <class T, class Less>
void stable_sort(std::vector<T>& items, Less less) {
  stable_merge_sort(items, less);
}

// May reorder elements that cannot be told apart; the same bounded merge
// sort serves.
template <class T, class Less>
void unstable_sort(std::vector<T>& items, Less less) {
  stable_merge_sort(items, less);
}

// Three-way comparison of two rows for GROUPBY and PIVOTBY: the key column
// first, then column by column; kinds in the order numbers, texts, booleans,
// errors, empty values. Returns -1, 0 or +1.
int compare_group_rows(const std::vector<Value>& a, const std::vector<Value>& b, std::uint64_t key_column,
                       bool descending);

// SORTBY: one list of key values per key (one value per row) and its direction.
struct SortKey {
  std::vector<Value> values;
  std::uint8_t descending = 0;
};
// SORT's key position k (from 1): an omitted argument or one that is no
// number gives 1; otherwise truncated toward zero, negative and NaN as 0,
// beyond the unsigned 64-bit range its largest value. 0 or a k past the row
// width is the caller's #VALUE!.
std::uint64_t sort_key_position(const std::optional<Value>& argument);
// Descending when the argument reads as a negative number.
bool sort_order_descending(const std::optional<Value>& argument);
// SORT's order of rows (stable): the row indices in sorted order.
std::vector<std::size_t> sort_rows_order(const std::vector<std::vector<Value>>& rows, std::size_t key_index,
                                         bool descending);
// SORTBY's order of row indices 0 .. count-1 (stable).
std::vector<std::size_t> sortby_order(const std::vector<SortKey>& keys, std::size_t count);

// SORT: row a before row b by the value at the key position (k - 1).
bool sort_key_less(const std::vector<Value>& a, const std::vector<Value>& b, std::size_t key_index, bool descending);

bool sortby_less(const std::vector<SortKey>& keys, std::size_t i, std::size_t j);

// IEEE totalOrder of two numbers (-NaN, -inf, ..., -0, +0, ..., +inf, +NaN).
bool total_order_less(double a, double b);

}  // namespace tabrix_kern
