// Array shaping: TOCOL, TOROW, CHOOSEROWS, CHOOSECOLS, EXPAND, WRAPROWS and
// WRAPCOLS. They move values, never compute new ones; error values inside
// the input are copied like any other value.

#include <vector>

#include "tabrix/kern/functions/lifting.hpp"

namespace tabrix_kern::functions {
namespace {

// Results of a requested size are refused past this many values, before
// anything is allocated.
constexpr std::uint64_t kMaxBuiltValues = 4000000;

// An argument skipped between commas counts as absent, so callers fall back to their default for
// it.
bool present(std::span<const Node> args, std::size_t i) { return i < args.size() && args[i].kind() != NodeKind::Missing; }
ArrayPtr array_arg(EvalContext& ctx, const Node& node) { return to_array(ctx, evaluate(ctx, node)); }
// Both sides are bounded before they are multiplied, so the 64-bit product cannot wrap. A negative
// size cast to unsigned becomes huge and fails here too.
bool within_limit(std::uint64_t rows, std::uint64_t cols) {
  return rows <= kMaxBuiltValues && cols <= kMaxBuiltValues && rows * cols <= kMaxBuiltValues;
}

// Flattens the array in row order, dropping what the flags exclude. Both forms share the scan and
// differ only in the shape of the result.
template <bool Column>
Operand fn_toshape(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr a = array_arg(ctx, args[0]);
  std::int64_t ignore = 0;
  if (present(args, 1)) {
    auto x = eval_number(ctx, args[1]);
    if (!x) return error_operand(x.error());
    ignore = to_int64(*x);
    // Negative values keep their two lowest bits as the flags.
    if (ignore > 3) return error_operand(ErrorCode::Value);
  }
  if (present(args, 2)) {
    auto by_column = eval_bool(ctx, args[2]);
    if (!by_column) return error_operand(by_column.error());
    // Transposing first makes the row scan below run down the columns: 1, 2 over 3, 4 comes out as
    // 1, 3, 2, 4.
    if (*by_column) a = ValueArray::transpose(*a);
  }
  const bool skip_empty = ignore & 1, skip_errors = ignore & 2;
  std::vector<Value> kept;
  kept.reserve(a->values.size());
  for (const Value& v : a->values) {
    if ((skip_empty && v.is_empty()) || (skip_errors && v.is_error())) continue;
    kept.push_back(v);
  }
  // Filtering can remove everything, and an array with no values is never built.
  if (kept.empty()) return error_operand(ErrorCode::Calc);
  // The count is taken before the vector is moved, since the order in which call arguments are
  // evaluated is not fixed.
  auto n = std::uint32_t(kept.size());
  return Column ? ValueArray::make(n, 1, std::move(kept)) : ValueArray::make(1, n, std::move(kept));
}

// Columns are chosen by transposing, picking rows and transposing back, so the checks exist once.
template <bool Columns>
Operand fn_choose(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr a = array_arg(ctx, args[0]);
  if (Columns) a = ValueArray::transpose(*a);
  // Held as a signed 64-bit number so that -rows below is truly negative.
  const std::int64_t rows = a->rows;
  std::vector<std::uint32_t> picked;
  for (std::size_t i = 1; i < args.size(); ++i) {
    ArrayPtr positions = array_arg(ctx, args[i]);
    for (const Value& v : positions->values) {
      auto x = number_arg(v);
      if (!x) return error_operand(x.error());
      std::int64_t k = to_int64(*x);
      if (k == 0 || k > rows || k < -rows) return error_operand(ErrorCode::Value);
      // Negative positions count from the end: with 4 rows, 1 becomes index 0 and -1 becomes index
      // 3. Repeats are allowed and copy the row again.
      picked.push_back(std::uint32_t(k > 0 ? k - 1 : rows + k));
      // Checked on each pick, so a long list of positions is stopped before the row copies are
      // made.
      if (!within_limit(picked.size(), a->cols)) return error_operand(ErrorCode::Value);
    }
  }
  std::vector<Value> values;
  values.reserve(picked.size() * a->cols);
  for (std::uint32_t r : picked) values.insert(values.end(), a->row(r).begin(), a->row(r).end());
  ArrayPtr result = ValueArray::make(std::uint32_t(picked.size()), a->cols, std::move(values));
  return Columns ? ValueArray::transpose(*result) : result;
}

Operand fn_expand(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr a = array_arg(ctx, args[0]);
  // A dimension that is not given keeps its present size.
  std::int64_t size[2] = {a->rows, a->cols};
  for (std::size_t i = 0; i < 2; ++i) {
    if (!present(args, i + 1)) continue;
    auto x = eval_number(ctx, args[i + 1]);
    if (!x) return error_operand(x.error());
    size[i] = to_int64(*x);
  }
  // The signed comparisons reject shrinking and negative sizes before the casts to unsigned.
  if (size[0] < std::int64_t(a->rows) || size[1] < std::int64_t(a->cols) ||
      !within_limit(std::uint64_t(size[0]), std::uint64_t(size[1])))
    return error_operand(ErrorCode::Value);
  // The filler is evaluated only after the sizes are accepted, so a bad size is reported first.
  Value pad = present(args, 3) ? eval_scalar(ctx, args[3]) : na_filler();
  auto result = expand_fill(*a, std::uint64_t(size[0]), std::uint64_t(size[1]), pad);
  if (!result) return error_operand(ErrorCode::Value);
  return *result;
}

template <bool Columns>
Operand fn_wrap(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr a = array_arg(ctx, args[0]);
  // Only a single row or a single column has one clear order to wrap.
  if (a->rows >= 2 && a->cols >= 2) return error_operand(ErrorCode::Value);
  auto count = eval_number(ctx, args[1]);
  if (!count) return error_operand(count.error());
  std::int64_t w = to_int64(*count);
  // The test on the number itself refuses NaN and fractions below 1 whatever the conversion made
  // of them.
  if (!(*count >= 1) || w < 1) return error_operand(ErrorCode::Num);
  Value pad = present(args, 2) ? to_scalar(ctx, evaluate(ctx, args[2])) : na_filler();
  const std::uint64_t n = a->values.size();
  // Rounds up without adding to n first, which could overflow for a huge w. Seven values in threes
  // need 2 + 1 = 3 groups.
  const std::uint64_t groups = n / std::uint64_t(w) + (n % std::uint64_t(w) != 0 ? 1 : 0);
  // The limit covers the padded size, so one value wrapped at five million is refused.
  if (!within_limit(std::uint64_t(w), groups)) return error_operand(ErrorCode::Value);
  auto result = wrap_fill(a->values, groups, std::uint64_t(w), pad);
  if (!result) return error_operand(ErrorCode::Value);
  // Groups are always built as rows, and WRAPCOLS turns them into columns at the end.
  return Columns ? ValueArray::transpose(**result) : *result;
}

constexpr Binding kHandlers[] = {
    {"TOCOL", fn_toshape<true>},        {"TOROW", fn_toshape<false>}, {"CHOOSEROWS", fn_choose<false>},
    {"CHOOSECOLS", fn_choose<true>},    {"EXPAND", fn_expand},        {"WRAPROWS", fn_wrap<false>},
    {"WRAPCOLS", fn_wrap<true>},
};

}  // namespace

std::span<const Binding> shaping_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
