// Dynamic array functions: TRANSPOSE, SEQUENCE, SORT, SORTBY, UNIQUE,
// FILTER, VSTACK, HSTACK, TAKE and DROP. Each returns a new array (or an
// error); errors inside the inputs travel as elements.

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/sort.hpp"
#include "tabrix/kern/functions/lifting.hpp"
#include "tabrix/kern/functions/lookup.hpp"

namespace tabrix_kern::functions {
namespace {

// Arrays built at a requested size are refused past this many values.
constexpr std::uint64_t kMaxBuiltValues = 4000000;

Operand calc_error() { return error_operand(ErrorCode::Calc); }

ArrayPtr array_arg(EvalContext& ctx, const Node& node) { return to_array(ctx, evaluate(ctx, node)); }

// An argument can be left out in two ways: the list ends before it, or its place is blank, as the
// second one in SORT(A1:B9,,-1). Both must read as absent so that the defaults apply.
bool present(std::span<const Node> args, std::size_t i) { return i < args.size() && args[i].kind() != NodeKind::Missing; }

// An optional boolean; omitted or an error gives FALSE.
bool flag_arg(EvalContext& ctx, std::span<const Node> args, std::size_t i) {
  if (!present(args, i)) return false;
  auto b = eval_bool(ctx, args[i]);
  return b && *b;
}

Operand fn_transpose(EvalContext& ctx, std::span<const Node> args) {
  return ValueArray::transpose(*array_arg(ctx, args[0]));
}

Operand fn_sequence(EvalContext& ctx, std::span<const Node> args) {
  // Rows, columns, start and step, in that order, each 1 when left out. SEQUENCE(2,3,10,5) gives
  // 10, 15, 20 in the first row and 25, 30, 35 in the second.
  double n[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!present(args, i)) continue;
    auto x = eval_number(ctx, args[i]);
    // Whatever error the argument held, the result is #VALUE!.
    if (!x) return error_operand(ErrorCode::Value);
    n[i] = *x;
  }
  std::int64_t rows = to_int64(n[0]), cols = to_int64(n[1]);
  // Zero is tested before the limits because it has its own error, #CALC!, while negative and too
  // large sizes give #VALUE!.
  if (rows == 0 || cols == 0) return calc_error();
  // Each side is bounded before the two are multiplied, so the product is at most 4000000 squared,
  // or 1.6E+13, and cannot overflow 64 bits. Negative sizes must be gone before the casts to
  // unsigned.
  if (rows < 0 || cols < 0 || rows > std::int64_t(kMaxBuiltValues) || cols > std::int64_t(kMaxBuiltValues) ||
      std::uint64_t(rows) * std::uint64_t(cols) > kMaxBuiltValues)
    return error_operand(ErrorCode::Value);
  std::vector<Value> values;
  values.reserve(std::size_t(rows * cols));
  // Each value is computed from its index instead of by adding the step repeatedly, so rounding
  // errors do not build up along the sequence.
  for (std::int64_t i = 0; i < rows * cols; ++i) values.push_back(Value::number(n[2] + n[3] * double(i)));
  return ValueArray::make(std::uint32_t(rows), std::uint32_t(cols), std::move(values));
}

std::vector<std::vector<Value>> rows_of(const ValueArray& a) {
  std::vector<std::vector<Value>> rows;
  rows.reserve(a.rows);
  for (std::uint32_t r = 0; r < a.rows; ++r) rows.emplace_back(a.row(r).begin(), a.row(r).end());
  return rows;
}

// Builds an array from the listed rows in the listed order. The list may be a permutation, as for
// sorting, or a subset, as for UNIQUE, but each index must be below a.rows.
ArrayPtr from_rows(const ValueArray& a, std::span<const std::size_t> order) {
  std::vector<Value> values;
  values.reserve(order.size() * a.cols);
  for (std::size_t r : order)
    for (const Value& v : a.row(r)) values.push_back(v);
  return ValueArray::make(std::uint32_t(order.size()), a.cols, std::move(values));
}

Operand fn_sort(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr a = array_arg(ctx, args[0]);
  bool by_col = flag_arg(ctx, args, 3);
  // Sorting columns is done as sorting the rows of the transposed array and turning the result
  // back. From here on a->cols is the number of keys to choose from in both directions, so the
  // check of k must follow this step.
  if (by_col) a = ValueArray::transpose(*a);
  std::optional<Value> index_arg, order_arg;
  if (present(args, 1)) index_arg = eval_scalar(ctx, args[1]);
  if (present(args, 2)) order_arg = eval_scalar(ctx, args[2]);
  std::uint64_t k = sort_key_position(index_arg);
  // Key positions count from 1. Zero has to be refused here, as k - 1 would wrap to a huge index.
  if (k == 0 || k > a->cols) return error_operand(ErrorCode::Value);
  std::vector<std::size_t> order = sort_rows_order(rows_of(*a), std::size_t(k - 1), sort_order_descending(order_arg));
  ArrayPtr sorted = from_rows(*a, order);
  return by_col ? ValueArray::transpose(*sorted) : sorted;
}

Operand fn_sortby(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr a = array_arg(ctx, args[0]);
  std::vector<SortKey> keys;
  // After the array, arguments come in pairs of key and direction; the last direction may be
  // absent.
  for (std::size_t i = 1; i < args.size(); i += 2) {
    ArrayPtr k = array_arg(ctx, args[i]);
    SortKey key;
    key.values = k->values;  // one column or all values in row order: the same list
    // There must be one key value per row, as the order found from the keys is applied to the rows
    // of a.
    if (key.values.size() != a->rows) return error_operand(ErrorCode::Value);
    if (i + 1 < args.size()) {
      auto d = eval_number(ctx, args[i + 1]);
      // Only a negative number sorts downward. A direction that evaluates to an error counts as
      // ascending.
      key.descending = d && *d < 0;
    }
    keys.push_back(std::move(key));
  }
  return from_rows(*a, sortby_order(keys, a->rows));
}

// A key under which rows without empty values are equal exactly when the
// lookup rule finds them equal.
std::optional<std::string> row_key(std::span<const Value> row) {
  std::string key;
  for (const Value& v : row)
    if (!append_value_key(key, v)) return std::nullopt;
  return key;
}

// Both rows must have the same length, which holds for rows of one array; b is read up to a's size
// without a check.
bool rows_equal(std::span<const Value> a, std::span<const Value> b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!lookup_equal(a[i], b[i])) return false;
  return true;
}

// Rows grouped in input order: a row joins the first group whose first row
// it equals. Rows without empty values are matched through a hash of their
// key; an empty value equals 0, "" and FALSE alike, so rows and groups that
// hold one are compared one by one.
Operand fn_unique(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr a = array_arg(ctx, args[0]);
  bool by_col = flag_arg(ctx, args, 1);
  bool exactly_once = flag_arg(ctx, args, 2);
  if (by_col) a = ValueArray::transpose(*a);
  // first is the row that stands for the group in comparisons and in the output; count is how many
  // rows have joined, itself included.
  struct Group {
    std::size_t first;
    std::size_t count;
  };
  std::vector<Group> groups;
  std::vector<std::size_t> with_empty;  // groups whose first row holds an empty value
  std::unordered_map<std::string, std::size_t> by_key;
  for (std::size_t r = 0; r < a->rows; ++r) {
    std::span<const Value> row = a->row(r);
    std::optional<std::string> key = row_key(row);
    std::optional<std::size_t> match;
    if (key) {
      if (auto it = by_key.find(*key); it != by_key.end()) match = it->second;
      // A hash hit is not final: an earlier group that starts with an empty value may equal the
      // row too, and the earliest group wins. with_empty is filled in rising order, so the search
      // can stop once it passes the hit. For the column empty, 0, 5, 0 both zeros join the first
      // group, and the empty value and 5 remain.
      for (std::size_t g : with_empty) {
        if (match && g > *match) break;
        if (rows_equal(row, a->row(groups[g].first))) {
          match = g;
          break;
        }
      }
    } else {
      // Such a row has no key, so it is compared with the groups in order until the first match.
      for (std::size_t g = 0; g < groups.size() && !match; ++g)
        if (rows_equal(row, a->row(groups[g].first))) match = g;
    }
    if (match) {
      // A joining row is not remembered, so later rows are compared with the group's first row
      // alone. As equality through empty values does not carry over, the column 0, empty, "" gives
      // two groups: the empty value joins 0, but "" does not equal 0.
      ++groups[*match].count;
      continue;
    }
    groups.push_back({r, 1});
    if (key) by_key.emplace(*key, groups.size() - 1);
    else with_empty.push_back(groups.size() - 1);
  }
  std::vector<std::size_t> kept;
  for (const Group& g : groups)
    if (!exactly_once || g.count == 1) kept.push_back(g.first);
  // Possible when single occurrences are asked for: 1, 1, 2, 2 leaves no group with a count of 1.
  if (kept.empty()) return calc_error();
  ArrayPtr result = from_rows(*a, kept);
  return by_col ? ValueArray::transpose(*result) : result;
}

Operand fn_filter(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr a = array_arg(ctx, args[0]);
  ArrayPtr include = array_arg(ctx, args[1]);
  bool rows;
  // The include list's shape decides the direction: a column as long as the array is high picks
  // rows, a row as long as it is wide picks columns.
  if (include->cols == 1 && include->rows == a->rows) rows = true;
  else if (include->rows == 1 && include->cols == a->cols) rows = false;
  else return error_operand(ErrorCode::Value);
  std::vector<std::uint32_t> kept = filter_include_iter(*include, rows ? a->rows : a->cols, rows);
  // The fallback argument is evaluated only when nothing was kept, and its operand is returned
  // unchanged.
  if (kept.empty()) return args.size() > 2 ? evaluate(ctx, args[2]) : calc_error();
  std::vector<Value> values;
  if (rows) {
    for (std::uint32_t r : kept)
      for (const Value& v : a->row(r)) values.push_back(v);
    return ValueArray::make(std::uint32_t(kept.size()), a->cols, std::move(values));
  }
  // Values are stored row by row, so the outer loop runs over rows even though columns are being
  // picked.
  for (std::uint32_t r = 0; r < a->rows; ++r)
    for (std::uint32_t c : kept) values.push_back(a->at_ref(r, c));
  return ValueArray::make(a->rows, std::uint32_t(kept.size()), std::move(values));
}

template <bool Vertical>
Operand fn_stack(EvalContext& ctx, std::span<const Node> args) {
  std::vector<ArrayPtr> arrays;
  for (const Node& arg : args) {
    ArrayPtr a = array_arg(ctx, arg);
    // HSTACK turns its inputs, stacks them as rows and turns the result back, so stack_rows serves
    // both functions.
    arrays.push_back(Vertical ? a : ValueArray::transpose(*a));
  }
  auto stacked = stack_rows(arrays);
  if (!stacked) return error_operand(ErrorCode::Value);
  return Vertical ? *stacked : ValueArray::transpose(**stacked);
}

// Kept [first, last) of a dimension of n for a count k.
std::pair<std::int64_t, std::int64_t> kept_range(std::int64_t k, std::int64_t n, bool take) {
  // Clamping makes a count beyond the dimension mean all of it. For n = 5, taking 2 keeps [0, 2),
  // taking -2 keeps [3, 5), dropping 2 keeps [2, 5), dropping -2 keeps [0, 3), and dropping 9
  // becomes 5 and keeps the empty [5, 5).
  k = std::clamp(k, -n, n);
  if (take) return k >= 0 ? std::pair{std::int64_t(0), k} : std::pair{n + k, n};
  return k >= 0 ? std::pair{k, n} : std::pair{std::int64_t(0), n + k};
}

template <bool Take>
Operand fn_take_drop(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr a = array_arg(ctx, args[0]);
  auto count = [&](std::size_t i, std::int64_t fallback) -> std::int64_t {
    if (!present(args, i)) return fallback;
    auto n = eval_number(ctx, args[i]);
    // A count that is an error reads as 0, so TAKE keeps nothing and ends in #CALC!, while DROP
    // removes nothing.
    return n ? to_int64(*n) : 0;
  };
  std::int64_t R = a->rows, C = a->cols;
  // The fallbacks differ so that an omitted count leaves its dimension whole: TAKE takes all of
  // it, DROP drops none.
  auto [r0, r1] = kept_range(count(1, Take ? R : 0), R, Take);
  auto [c0, c1] = kept_range(count(2, Take ? C : 0), C, Take);
  if (r1 <= r0 || c1 <= c0) return calc_error();
  std::vector<Value> values;
  values.reserve(std::size_t((r1 - r0) * (c1 - c0)));
  for (std::int64_t r = r0; r < r1; ++r)
    for (std::int64_t c = c0; c < c1; ++c) values.push_back(a->at_ref(std::size_t(r), std::size_t(c)));
  return ValueArray::make(std::uint32_t(r1 - r0), std::uint32_t(c1 - c0), std::move(values));
}

constexpr Binding kHandlers[] = {
    {"TRANSPOSE", fn_transpose},
    {"SEQUENCE", fn_sequence},
    {"SORT", fn_sort},
    {"SORTBY", fn_sortby},
    {"UNIQUE", fn_unique},
    {"FILTER", fn_filter},
    {"VSTACK", fn_stack<true>},
    {"HSTACK", fn_stack<false>},
    {"TAKE", fn_take_drop<true>},
    {"DROP", fn_take_drop<false>},
};

}  // namespace

std::span<const Binding> array_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
