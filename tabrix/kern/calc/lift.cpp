/*
 * Walks arrays by row and column to gather, stack, pad or filter their elements, and runs scalar
 * kernels over whole arrays. In lifting, the arguments are evaluated first, then either passed to
 * the kernel once as scalars or turned into arrays and visited position by position, with
 * broadcast_get choosing the element of each. Results are filled row by row, the order in which
 * ValueArray::make is given them. The builders check the result size before they reserve memory.
 */
#include "tabrix/kern/calc/lift.hpp"

#include <algorithm>

#include "tabrix/kern/input/coerce.hpp"

namespace tabrix_kern {

// A static, because broadcast_get returns a reference that has to outlive the call.
const Value& na_filler() {
  static const Value na = Value::error(ErrorCode::NA);
  return na;
}

// Against a 3×2 result, a 1×2 array gives its row 0 for every row, while a 2×2 array gives #N/A in
// row 2. The reference points into the array, so it must not outlive it.
const Value& broadcast_get(const ValueArray& a, std::uint64_t r, std::uint64_t c) {
  std::uint64_t row = a.rows == 1 ? 0 : r;
  std::uint64_t col = a.cols == 1 ? 0 : c;
  if (row >= a.rows || col >= a.cols) return na_filler();
  return a.at_ref(row, col);
}

void collect_broadcast_elements(std::span<const ArrayPtr> arrays, std::uint64_t r, std::uint64_t c,
                                std::vector<Value>& out) {
  // Clearing keeps the capacity, so a caller looping over positions does not allocate for each
  // one.
  out.clear();
  for (const ArrayPtr& a : arrays) out.push_back(broadcast_get(*a, r, c));
}

// A 1×1 array is not repeated here: past its only element the position is outside.
std::vector<Operand> map_array_elements(std::span<const ArrayPtr> arrays, std::uint64_t r, std::uint64_t c) {
  std::vector<Operand> out;
  out.reserve(arrays.size());
  for (const ArrayPtr& a : arrays) out.emplace_back(a->at(r, c));
  return out;
}

std::vector<std::uint32_t> filter_include_iter(const ValueArray& include, std::uint32_t count, bool rows) {
  std::vector<std::uint32_t> kept;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto truth = value_to_bool(rows ? include.at(i, 0) : include.at(0, i));
    // A value that cannot be converted, such as an error, drops its index just as FALSE does; the
    // failure is not reported.
    if (truth && *truth) kept.push_back(i);
  }
  return kept;
}

// Stacking a 1×2 on a 2×3 array gives 3×3, with #N/A at row 0, column 2.
std::optional<ArrayPtr> stack_rows(std::span<const ArrayPtr> arrays) {
  // Summed in 64 bits so that the size check sees the true total before it is narrowed to 32 bits.
  std::uint64_t width = 0, rows = 0;
  for (const ArrayPtr& a : arrays) {
    width = std::max<std::uint64_t>(width, a->cols);
    rows += a->rows;
  }
  if (!array_size_allowed(rows, width)) return std::nullopt;
  std::vector<Value> values;
  values.reserve(rows * width);
  for (const ArrayPtr& a : arrays)
    for (std::uint32_t r = 0; r < a->rows; ++r)
      for (std::uint64_t c = 0; c < width; ++c) values.push_back(a->at(r, c));
  return ValueArray::make(std::uint32_t(rows), std::uint32_t(width), std::move(values));
}

// A source larger than the target is cut to the target's rows and columns.
std::optional<ArrayPtr> expand_fill(const ValueArray& source, std::uint64_t rows, std::uint64_t cols,
                                    const Value& pad) {
  if (!array_size_allowed(rows, cols)) return std::nullopt;
  std::vector<Value> values;
  values.reserve(rows * cols);
  for (std::uint64_t i = 0; i < rows * cols; ++i) {
    std::uint64_t r = i / cols, c = i % cols;
    values.push_back(r < source.rows && c < source.cols ? source.at_ref(r, c) : pad);
  }
  return ValueArray::make(std::uint32_t(rows), std::uint32_t(cols), std::move(values));
}

// Five values in 2×3 leave one pad at the end; values beyond rows × cols are left out.
std::optional<ArrayPtr> wrap_fill(std::span<const Value> vector, std::uint64_t rows, std::uint64_t cols,
                                  const Value& pad) {
  if (!array_size_allowed(rows, cols)) return std::nullopt;
  std::vector<Value> values;
  values.reserve(rows * cols);
  for (std::uint64_t i = 0; i < rows * cols; ++i) values.push_back(i < vector.size() ? vector[i] : pad);
  return ValueArray::make(std::uint32_t(rows), std::uint32_t(cols), std::move(values));
}

// Each value keeps its kind, so the number 1 and the text "1" become different literals.
std::vector<std::vector<Node>> arraytotext_rows(const ValueArray& array) {
  std::vector<std::vector<Node>> rows;
  for (std::uint32_t r = 0; r < array.rows; ++r) {
    std::vector<Node> row;
    for (const Value& v : array.row(r)) {
      switch (v.kind()) {
        case ValueKind::Number: row.push_back(Node::number(v.as_number())); break;
        case ValueKind::Text: row.push_back(Node::text(v.shared_text())); break;
        case ValueKind::Bool: row.push_back(Node::boolean(v.as_bool())); break;
        case ValueKind::Error: row.push_back(Node::error(v.as_error())); break;
        case ValueKind::Empty: row.push_back(Node::missing()); break;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

Operand lift_operands(EvalContext& ctx, std::span<const Operand> given, Kernel kernel) {
  // A kernel's error becomes an ordinary value, so in an array one failing position leaves the
  // others intact.
  auto to_value = [](KernelResult r) { return r ? std::move(*r) : Value::error(r.error()); };
  // Each parameter takes one value: ranges meet the cell under the older meaning.
  std::vector<Operand> taken;
  // The vector is declared outside the branch because operands may become a view of it and is read
  // until the end.
  std::span<const Operand> operands = given;
  if (std::any_of(given.begin(), given.end(), [](const Operand& o) { return o.ref() && !o.ref()->single_cell(); })) {
    taken.reserve(given.size());
    for (const Operand& o : given) taken.push_back(take_single(ctx, o));
    operands = taken;
  }
  // Also true without any operands: the kernel then runs once on an empty span.
  bool single = std::all_of(operands.begin(), operands.end(), [](const Operand& o) { return o.is_single(); });
  if (single) {
    std::vector<Value> values;
    values.reserve(operands.size());
    for (const Operand& o : operands) values.push_back(to_scalar(ctx, o));
    return to_value(kernel(values));
  }
  std::vector<ArrayPtr> arrays;
  std::uint32_t rows = 0, cols = 0;
  for (const Operand& o : operands) {
    arrays.push_back(to_array(ctx, o));
    rows = std::max(rows, arrays.back()->rows);
    cols = std::max(cols, arrays.back()->cols);
  }
  // Checked before the reserve and before any kernel call, so an oversized result costs neither.
  if (!array_size_allowed(rows, cols)) return Operand::error(ErrorCode::Num);
  std::vector<Value> values;
  values.reserve(std::size_t(rows) * cols);
  std::vector<Value> gathered;
  // The result takes the largest rows and columns: 3×1 with 1×2 gives 3×2 and six kernel calls.
  for (std::uint32_t r = 0; r < rows; ++r)
    for (std::uint32_t c = 0; c < cols; ++c) {
      collect_broadcast_elements(arrays, r, c, gathered);
      values.push_back(to_value(kernel(gathered)));
    }
  return ValueArray::make(rows, cols, std::move(values));
}

// Every argument is evaluated, in order, before the kernel runs. An error among them does not stop
// this; it reaches the kernel as a value.
Operand lift(EvalContext& ctx, std::span<const Node> args, Kernel kernel) {
  std::vector<Operand> operands;
  operands.reserve(args.size());
  for (const Node& arg : args) operands.push_back(evaluate(ctx, arg));
  return lift_operands(ctx, operands, kernel);
}

}  // namespace tabrix_kern
